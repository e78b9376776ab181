#pragma once
// TFormKVDMPageSetUp: the printer set-up of the D.M labels (caption " 인쇄작업 ( code )").
//
// It shows the printer, its resolution and the printable page in dots, inches and
// millimetres for the chosen orientation ("넓은방향"), and, for the "PDF 파일" printer
// (the default where no printer is installed), the file the labels go to (default
// <program>\DOC\DM-<code>-<date>-<time>.pdf). "프린터설정[F3]" chooses among
// printing::printerNames(); "인쇄시작[F5]" closes with OK; "인쇄취소[Esc]" with Cancel.
// The printer and orientation live in [DMPRINT] of KVDM.INI, written on close.

#include "staffing/labels/DMPaper.h"
#include "staffing/labels/DMSheet.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class TxEdit;

class TFormKVDMPageSetUp : public QDialog {
  Q_OBJECT
 public:
  explicit TFormKVDMPageSetUp(const QString& paperCode, QWidget* parent = nullptr);

  // Results (also while open, after each change).
  QString PrinterName;
  bool Landscape = false;
  int DpiX = 0;
  int DpiY = 0;
  DMPage Page;
  QString PdfFileName;  // for the PDF printer
  DMPrintSettings Settings;

  // Chooses a printer among printing::printerNames() and the orientation; false when
  // cancelled. Replaced by tests.
  static std::function<bool(QWidget* parent, QString* printer, bool* landscape)> PrinterSetupRunner;

  // Computes and shows the figures of the printer and orientation in Settings.
  void ShowFigures();
  bool isPdf() const;

  TxEdit* xEditName = nullptr;
  TxEdit* xEditV = nullptr;
  TxEdit* xEditH = nullptr;
  TxEdit* xEditPixelY = nullptr;
  TxEdit* xEditPixelX = nullptr;
  TxEdit* xEditMMY = nullptr;
  TxEdit* xEditMMX = nullptr;
  TxEdit* xEditInchY = nullptr;
  TxEdit* xEditInchX = nullptr;
  QLabel* LabelPdf = nullptr;
  TxEdit* xEditPdf = nullptr;
  QCheckBox* CheckBoxLandScape = nullptr;
  QPushButton* BitBtnPrtSet = nullptr;
  QPushButton* BitBtnPrint = nullptr;
  QPushButton* BitBtnCancel = nullptr;

 public slots:
  void done(int r) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void printerSetup();
  void startPrinting();
  QString code_;
  bool shown_ = false;
};
