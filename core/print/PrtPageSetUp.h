#pragma once
// TFormPrtPageSetUp: the print dialog of text reports.
//
// It shows the printer, the page grid (lines and characters per inch, font, margins,
// fine offsets, copies, orientation) and the range, and closes with a target:
// "PRT" (인쇄시작[F5]), "SCR" (미리보기[F6]), "TXT" (문서파일[F7], after a save
// dialog), "EXIT" (양식변경[F8] opens the print form for editing; 인쇄취소[Esc]),
// "EXC" (엑셀저장[F9]), "LOOP" (a save dialog cancelled); the close box leaves it empty.
// The settings are kept per print form in KVPRINT.INI (PrintSettings); values fixed
// by the report override them and lock their controls. A page setting that cannot
// work is refused with a message and the dialog stays open.

#include <QDialog>
#include <QString>
#include <functional>

#include "core/print/PrintSettings.h"
#include "core/print/PrinterTarget.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class TxEdit;

class TFormPrtPageSetUp : public QDialog {
  Q_OBJECT
 public:
  explicit TFormPrtPageSetUp(const QString& formName, QWidget* parent = nullptr);

  // --- set by the engine before the dialog is shown ---
  QString FixedFontName;       // blank: the user's choice
  int FixedFontSize = 0;
  int FixedLPI = 0;
  QString FixedCPI;
  int FixedTop = 0;            // 0: the user's choice; -1 fixes it at 0
  int FixedLeft = 0;
  int FixedBottom = 0;
  bool FixedLandscape = false;
  bool AutoStart = false;
  bool PreviewOff = false;
  bool ExcelAllowed = false;
  QString RangeStyle;          // "ALL" or "ONE"
  bool RangeChoice = false;
  bool FromStartOnly = false;

  // --- results ---
  QString Target;
  QString TextFileName;
  QString PdfFileName;
  PrintSettings Settings;             // the values in force
  printing::PageMetrics Metrics;      // of the chosen printer
  double LinesPerPage = 0;            // lines per page (rounded for the engine)
  int CharsPerPage = 0;               // columns per page
  QString printerName() const;
  QString rangeText() const;
  QString formName() const { return formName_; }
  // The print form file: <data>\sys\<name>.TXT, or <data>\sys\<name> when the name has a ".".
  QString formFilePath() const;

  // Opens the print form file for editing; replaced by tests. Default: the desktop's
  // text editor; false when none starts.
  static std::function<bool(const QString& path)> FormFileOpener;
  // The printer set-up dialog; replaced by tests. Gets the printer and orientation in
  // force, returns false when cancelled.
  static std::function<bool(QWidget* parent, QString* printer, bool* landscape)> PrinterSetupRunner;

  void LoadSettings();
  void SaveSettings();
  void ReadControls();
  void ComputeMetrics();
  // Empty when the settings in the controls can print; otherwise the message.
  QString CheckSettings();

  // Controls.
  TxEdit* xEditName = nullptr;
  QPushButton* SpeedButtonPrtSet = nullptr;
  QComboBox* ComboBoxLPI = nullptr;
  QComboBox* ComboBoxCPI = nullptr;
  QComboBox* ComboBoxFName = nullptr;
  TxEdit* xEditFSize = nullptr;
  QLabel* LabelFont = nullptr;
  TxEdit* EditTop = nullptr;
  TxEdit* EditLeft = nullptr;
  TxEdit* EditBottom = nullptr;
  TxEdit* EditTopMise = nullptr;
  TxEdit* EditLeftMise = nullptr;
  TxEdit* EditDupe = nullptr;
  QCheckBox* CheckBoxLandScape = nullptr;
  QCheckBox* CheckBoxLoopMenu = nullptr;
  QCheckBox* CheckBoxFontBold = nullptr;
  QComboBox* ComboBoxTarget = nullptr;
  QPushButton* BitBtnPrtAll = nullptr;
  QPushButton* BitBtnScr = nullptr;
  QPushButton* BitBtnDoc = nullptr;
  QPushButton* BitBtnForm = nullptr;
  QPushButton* BitBtnExcel = nullptr;
  QPushButton* BitBtnCancel = nullptr;
  QGroupBox* GroupBoxDpi = nullptr;
  QGroupBox* GroupBoxMode = nullptr;
  TxEdit* xEditV = nullptr;
  TxEdit* xEditH = nullptr;
  TxEdit* xEditPixelY = nullptr;
  TxEdit* xEditPixelX = nullptr;
  TxEdit* xEditMMY = nullptr;
  TxEdit* xEditMMX = nullptr;
  TxEdit* xEditInchY = nullptr;
  TxEdit* xEditInchX = nullptr;
  TxEdit* xEditMaxLine = nullptr;
  TxEdit* xEditMaxChar = nullptr;

  // The items of the range list.
  static QStringList rangeItems();

 public slots:
  void done(int r) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();
  void lock(QWidget* w);
  void showFontSample();
  void fillFontList();
  bool checkBeforePrinting();
  void finish(const QString& target);
  void onPrint();
  void onDocument();
  void onForm();
  void onPrinterSetup();

  QString formName_;
  QTimer* autoStartTimer_ = nullptr;
  bool shown_ = false;
  bool closing_ = false;
};
