#pragma once
// TFormKVTaxSet, " 세금계산서/거래명세서 환경설정": the [SGS] keys of LOG\KVTYPE.INI
// on four pages (tax invoice, statement, common, supplier). Reads the file at show with
// the dialog's defaults and writes every key in one rewrite on "저장[F12]"; a file
// that cannot be written is told and the dialog stays open.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TxEdit;

class TFormKVTaxSet : public QDialog {
  Q_OBJECT
 public:
  explicit TFormKVTaxSet(QWidget* parent = nullptr);

  // Fills the controls from the file (done at show).
  void LoadValues();
  // Writes every key; false (after telling the user) when the file was not written.
  bool SaveValues();

  QTabWidget* PageControl1 = nullptr;
  QComboBox *ComboBoxSForm = nullptr, *ComboBoxGForm = nullptr;
  QCheckBox *CheckBoxSLineOK = nullptr, *CheckBoxDanOK = nullptr, *CheckBoxSeqOK = nullptr, *CheckBoxSSpcOK = nullptr;
  TxEdit *xEditSLine = nullptr, *xEditGLine = nullptr;
  QRadioButton *RadioButtonD1 = nullptr, *RadioButtonD2 = nullptr;
  QCheckBox *CheckBoxGLineOK = nullptr, *CheckBoxGDate = nullptr, *CheckBoxGSpcOK = nullptr, *CheckBoxGTrmOK = nullptr;
  QRadioButton *RadioButtonM0 = nullptr, *RadioButtonM1 = nullptr, *RadioButtonM2 = nullptr;
  QCheckBox *CheckBoxHANName = nullptr, *CheckBoxHANSpec = nullptr, *CheckBoxZeroHide = nullptr, *CheckBoxNoDans = nullptr,
            *CheckBoxZeroBuga = nullptr, *CheckBoxBugaOK = nullptr, *CheckBoxChangeNo = nullptr, *CheckBoxOrgDan = nullptr,
            *CheckBoxNewDan = nullptr;
  TxEdit* xEditBugaPer = nullptr;
  TxEdit *xEditFrNo = nullptr, *xEditFrNoJong = nullptr, *xEditFrComp = nullptr, *xEditFrName = nullptr,
         *xEditFrAddr1 = nullptr, *xEditFrAddr2 = nullptr, *xEditFrUp = nullptr, *xEditFrJong = nullptr,
         *xEditFrTel1 = nullptr, *xEditFrTel2 = nullptr, *xEditFrContact = nullptr, *xEditFrMobile = nullptr,
         *xEditFrEMail = nullptr;
  QLabel *LabelMsg = nullptr, *LabelMsg2 = nullptr;
  QPushButton* BitBtnOk = nullptr;    // "저장[F12]"
  QPushButton* BitBtnExit = nullptr;  // "취소[Esc]"

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void checkNumber(TxEdit* edit, QLabel* label);
};
