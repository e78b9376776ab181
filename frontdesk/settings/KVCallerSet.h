#pragma once
// TFormKVCallerSet, " 환경설정": the settings of the caller-ID front desk on nine
// pages, opened modally by the caller-ID log window's 설정 command.
//
// Stores:
// - [SET] of <program>\LOG\KVCALLER.INI (CallerSetValues.h), written by 저장[F12]
//   only, every key in one rewrite. Texts that cannot be stored (characters without
//   a CP949 form, beyond their byte limits) and the away notice switched on without
//   a mobile number are refused with a message naming the field; a file that cannot
//   be written is reported. In both cases nothing is written and the window stays.
// - [KT] and [LGCEN] of <program>\LOG\KVUSER.INI (the telephone services' stored
//   log-ins), written whenever the window closes, by either button or its close
//   box, before the log window reads them again. When that file cannot be written
//   the user is told and asked whether to close without them.
// - its position under "KVCallerSet2" of KVPOSITION.INI.
//
// The result is OK after 저장 (also when the window was then closed some other way,
// since [SET] changed), Cancel otherwise. Pages 5 and 6 carry live panels of the KT
// and LG U+ services through the window's own controls (KtCallerPanel,
// LgCenPanel). Keys: F12 저장, Esc 취소, F3 shows the KT password and the LG U+
// passwords of lines 01 to 03, F4 masks them again. Checking option 8 (TOPON)
// unchecks option 3 (SCRON) and the other way round; checking the away notice
// unchecks the big pop-up (BIGON).

#include "frontdesk/settings/CallerSetValues.h"
#include "frontdesk/devices/TelephoneServices.h"
#include "frontdesk/settings/TelephoneSettings.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TxEdit;
class KtCallerPanel;
class LgCenPanel;

class TFormKVCallerSet : public QDialog {
  Q_OBJECT
 public:
  // telephones: the window's own controls of the services (the program's by default).
  explicit TFormKVCallerSet(QWidget* parent = nullptr,
                            TelephoneControls telephones = TelephoneControls::createDefault());
  ~TFormKVCallerSet() override;

  // "저장[F12]": checks and writes [SET], then closes with OK. False (the window
  // stays open) when the values were refused or the file could not be written.
  bool Save();
  // "회선정보추가(20회선)".
  void OpenPortSet();

  // The values as the controls hold them, and the controls from values.
  CallerSetValues values() const;
  void showValues(const CallerSetValues& values);
  TelephoneLogins logins() const;
  void showLogins(const TelephoneLogins& logins);

  KtCallerPanel* ktPanel() const { return PanelKT; }
  LgCenPanel* lgPanel() const { return PanelLG; }

  QTabWidget* PageControl1 = nullptr;
  QPushButton* ButtonSave = nullptr;    // 저장[F12]
  QPushButton* ButtonCancel = nullptr;  // 취소[Esc]
  // Page 1.
  QCheckBox *CheckBoxCIDNo = nullptr, *CheckBoxCIDSH = nullptr, *CheckBoxScrOn = nullptr, *CheckBoxAutGo = nullptr,
            *CheckBoxBigOn = nullptr, *CheckBoxDDDNo = nullptr, *CheckBoxCurGo = nullptr, *CheckBoxTopOn = nullptr;
  // Page 2.
  QCheckBox *CheckBoxPrtOn = nullptr, *CheckBoxAddNo = nullptr, *CheckBoxClpOn = nullptr, *CheckBoxMosOn = nullptr,
            *CheckBoxCopOn = nullptr, *CheckBoxMemOn = nullptr, *CheckBoxMemGo = nullptr, *CheckBoxColOn = nullptr,
            *CheckBoxEntOn = nullptr, *CheckBoxTimOn = nullptr, *CheckBoxDayOn = nullptr;
  // Page 3.
  QRadioButton *RadioButtonF7 = nullptr, *RadioButtonF8 = nullptr, *RadioButtonF5 = nullptr,
               *RadioButtonF4 = nullptr, *RadioButtonF9 = nullptr;
  // Page 4: CheckBoxCIDP[port - 1], xEditCIDN[port - 1][line - 1].
  QCheckBox* CheckBoxCIDP[5] = {};
  TxEdit* xEditCIDN[5][5] = {};
  QPushButton* ButtonPortSet = nullptr;
  // Pages 5 and 6.
  KtCallerPanel* PanelKT = nullptr;
  LgCenPanel* PanelLG = nullptr;
  // Page 7.
  QCheckBox *CheckBoxNoBal = nullptr, *CheckBoxNoLen = nullptr, *CheckBoxSpmOn = nullptr;
  // Page 8.
  QCheckBox* CheckBoxMyCall = nullptr;
  TxEdit* xEditMyCall = nullptr;
  // Page 9.
  QCheckBox *CheckBoxChkNA = nullptr, *CheckBoxChkNB = nullptr, *CheckBoxMemOff = nullptr;
  TxEdit *xEditFldNA = nullptr, *xEditFldNB = nullptr;
  QRadioButton *RadioButtonS1 = nullptr, *RadioButtonS2 = nullptr, *RadioButtonL11 = nullptr,
               *RadioButtonL06 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  QWidget* buildPage1();
  QWidget* buildPage2();
  QWidget* buildPage3();
  QWidget* buildPage4();
  QWidget* buildPage7();
  QWidget* buildPage8();
  QWidget* buildPage9();
  QCheckBox* option(const char* name, const QString& caption, QWidget* parent);
  void showPasswords(bool clear);
  // Brings the page of a settings key forward and focuses its control.
  void showField(const QString& key);
  // Writes [KT] and [LGCEN]; false when the window is to stay open.
  bool storeLogins();

  QButtonGroup* models_ = nullptr;
  bool shown_ = false;
  bool setWritten_ = false;  // [SET] was saved during this opening
  bool closing_ = false;
};
