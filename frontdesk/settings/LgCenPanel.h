#pragma once
// The LG U+ page of the caller-ID settings window: the stored switch, the line of
// this desk and the nine lines ([LGCEN] of LOG\KVUSER.INI), and a live panel
// through the window's own nine LG U+ controls (never the caller-ID log window's):
// log-in of the ticked lines, their calls as they ring and connect, dialling,
// pick-up, reject, hold, recording and call forwarding.
//
// Each line's state is a TLGCen; RefreshLinePanel draws the rows from them
// (TelephonePanels.h). With the unavailable controls, 로그인 puts the control's
// reason into the hint of each ticked line.

#include "frontdesk/settings/TelephoneSettings.h"
#include "platform/LgUplusControl.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;
class TxEdit;

class LgCenPanel : public QWidget {
  Q_OBJECT
 public:
  using Controls = std::array<std::unique_ptr<LgUplusControl>, kLgLineCount>;
  explicit LgCenPanel(Controls controls, QWidget* parent = nullptr);
  ~LgCenPanel() override;

  // The stored values in the boxes, and back (into the [LGCEN] part of logins).
  void showStored(const TelephoneLogins& logins);
  void collect(TelephoneLogins& logins) const;

  // The buttons.
  void LoginClick();
  void LogoutClick();
  void DialClick();     // 걸기
  void PickUpClick();   // 당겨받기
  void ForwardClick();  // 진행
  void RejectClick(int line);
  void HoldClick(int line);
  void RecordClick(int line);

  // The events of line 1 ... 9.
  void onLoginResult(int line, const QString& text);
  void onRing(int line, const QString& text);
  void onChannelList(int line, const QString& text);
  void onChannelOut(int line, const QString& text);

  void RefreshLinePanel();
  // F3 / F4: the passwords of lines 01 to 03 in clear text, or masked.
  void showPasswords(bool clear);

  const TLGCen& line(int k) const { return lines_[std::size_t(k - 1)]; }
  LgUplusControl& control(int k) { return *controls_[std::size_t(k - 1)]; }

  QCheckBox* CheckBoxLGCenOK = nullptr;
  QPushButton* ButtonLogin = nullptr;
  QPushButton* ButtonLogout = nullptr;
  QPushButton* ButtonForward = nullptr;  // 진행
  QComboBox* ComboBoxLGCenLine = nullptr;
  TxEdit* xEditLGCenCall = nullptr;
  QPushButton* ButtonCall = nullptr;     // 걸기
  QComboBox* ComboBoxLGCenPickUp = nullptr;
  QPushButton* ButtonPickUp = nullptr;   // 당겨받기
  // Rows, index 0 for line 01.
  std::array<QCheckBox*, kLgLineCount> CheckBoxLGCenU{};
  std::array<TxEdit*, kLgLineCount> xEditLGCenID{};
  std::array<TxEdit*, kLgLineCount> xEditLGCenPW{};
  std::array<TxEdit*, kLgLineCount> xEditLGCenNE{};
  std::array<TxEdit*, kLgLineCount> xEditLGCenTE{};
  std::array<QPushButton*, kLgLineCount> SpeedButtonLGCenTE{};
  std::array<QPushButton*, kLgLineCount> SpeedButtonLGCenHG{};
  std::array<QPushButton*, kLgLineCount> SpeedButtonLGCenRC{};
  std::array<TxEdit*, kLgLineCount> xEditLGCenFT{};
  std::array<QComboBox*, kLgLineCount> ComboBoxLGCenFW{};
  std::array<TxEdit*, kLgLineCount> xEditLGCenFD{};

 private:
  void buildRows(class QGridLayout* grid);
  int deskLine() const;  // this desk's line, 1 ... 9
  bool validLine(int k) const { return k >= 1 && k <= kLgLineCount; }

  Controls controls_;
  std::array<TLGCen, kLgLineCount> lines_{};
};
