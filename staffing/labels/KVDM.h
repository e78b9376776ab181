#pragma once
// TFormKVDM: D.M address labels (caption " D.M'출력") for the records of a table, on
// label sheets, wrappers, envelopes and postcards in one of 22 layouts.
//
// The opening window fills the DMSource part (the table, the marked-records condition,
// the record fields), shows the window modally and frees it:
//   TFormKVDM dm(this);
//   dm.LabelTable = &sites;  dm.SelectionFilter = "KVM99 = \"" + code + "\"";
//   dm.MailFlagField = "KVM39";  dm.PostCodeField = "KVM31";  ...
//   dm.exec();
// Margins, honorifics, options and line fonts are kept per layout in
// <program>\LOG\KVDM.INI (staffing/labels/DMPaper.h), read on show and written, all in one
// rewrite, on close. Each print button sets up the printer (TFormKVDMPageSetUp), prints
// (staffing/labels/DMSheet.h, DMPrint.h) and closes the window; settings that cannot print are
// refused with a message and the window stays. Printed to the "PDF 파일" printer, the
// user is told where the file went.

#include "staffing/labels/DMPaper.h"
#include "staffing/labels/DMSheet.h"

#include <QDialog>

#include <array>
#include <vector>

class DMIllustration;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QStackedWidget;
class TxEdit;

class TFormKVDM : public QDialog, public DMSource {
  Q_OBJECT
 public:
  explicit TFormKVDM(QWidget* parent = nullptr);

  std::vector<TPaperData> aPaperData;  // the 22 layouts
  int PaperNo = 1;                     // 1..22
  TDMInformation DMInformation;

  void LoadPapers();
  void ShowPaper(int n);
  void StorePaperControls(int n);
  // Writes the 22 sections and PAPERNO; false (after telling the user) when it cannot.
  bool SavePapers();
  void LoadSender();
  // The font chooser for a label line (T1 ... F4) of the current paper.
  void ChooseLineFont(int line);
  // The printer set-up; true when the user starts printing.
  bool SetUpPage();

  // The three print runs (buttons F7, F8, F9).
  void PrintCurrent();
  void PrintFromCurrent();
  void PrintMarked();

  // What the last print did (for the opening window and tests).
  DMRunResult LastRun;
  QString LastPdfFile;  // the PDF written by the last run, when printed to the PDF printer

  QComboBox* ComboBoxSelPaper = nullptr;
  QStackedWidget* PageControlPaper = nullptr;
  std::vector<DMIllustration*> Illustrations;
  QGroupBox* GroupBoxMargin = nullptr;
  TxEdit* xEditTopMargin = nullptr;
  TxEdit* xEditLeftMargin = nullptr;
  TxEdit* xEditCRowMargin = nullptr;
  TxEdit* xEditRowMargin = nullptr;
  TxEdit* xEditColMargin = nullptr;
  TxEdit* xEditNameColMargin = nullptr;
  TxEdit* xEditPostColMargin = nullptr;
  TxEdit* xEditPColMargin = nullptr;
  QGroupBox* GroupBoxIS = nullptr;
  TxEdit* xEditToIS = nullptr;
  TxEdit* xEditFromIS = nullptr;
  QGroupBox* GroupBoxOption = nullptr;
  QCheckBox* CheckBoxSeqOK = nullptr;
  QCheckBox* CheckBoxSendOK = nullptr;
  QCheckBox* CheckBoxCompOK = nullptr;
  QCheckBox* CheckBoxReveOK = nullptr;
  QCheckBox* CheckBoxDamdangOK = nullptr;
  QCheckBox* CheckBoxChanInfoOK = nullptr;
  QCheckBox* CheckBoxInfoOK = nullptr;
  QCheckBox* CheckBoxAirOK = nullptr;
  QPushButton* BitBtnPrt1 = nullptr;
  QPushButton* BitBtnPrt2 = nullptr;
  QPushButton* BitBtnPrt3 = nullptr;
  QPushButton* BitBtnSet = nullptr;
  QPushButton* BitBtnClose = nullptr;

 public slots:
  void done(int r) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  enum class Run { Current, FromCurrent, Marked };
  void print(Run run);
  void paperChosen(int index);
  void senderSettings();
  TPaperData& paper() { return aPaperData[static_cast<std::size_t>(PaperNo - 1)]; }

  bool shown_ = false;
  // The printer set-up's results.
  QString printer_;
  bool landscape_ = false;
  DMPage page_;
  QString pdfFile_;
};
