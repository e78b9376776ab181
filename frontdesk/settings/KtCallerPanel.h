#pragma once
// The KT page of the caller-ID settings window: the stored switch, user ID and
// password of the KT PC caller-ID service ([KT] of LOG\KVUSER.INI) and a test
// log-in through the window's own KT control (never the caller-ID log window's).
//
// The control is the program's (CreateKtCallerControl) unless one is given. With the
// unavailable control, 로그인 shows its reason in the status label and the
// control's own windows (환경설정, 신규회원가입) say they are not available.

#include "platform/KtCallerControl.h"

#include <QString>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class TxEdit;

class KtCallerPanel : public QWidget {
  Q_OBJECT
 public:
  explicit KtCallerPanel(std::unique_ptr<KtCallerControl> control, QWidget* parent = nullptr);
  ~KtCallerPanel() override;

  // The stored values in the boxes, and back.
  void showStored(bool used, const QString& userId, const QString& password);
  bool used() const;
  QString userId() const;
  QString password() const;

  // The buttons.
  void LoginClick();
  void LogoutClick();
  void SettingsClick();
  void ForceOutClick();
  void JoinClick();

  // On show of the window: status cleared and the logged-out state (the control is
  // logged out). On close: the control is logged out when its log-in succeeded.
  void ResetLoggedOut();
  void CloseService();
  // F3 / F4: the password in clear text, or masked.
  void showPassword(bool clear);

  bool loggedIn() const { return loggedIn_; }
  KtCallerControl& control() { return *KTPCBizX1; }

  QCheckBox* CheckBoxQookOK = nullptr;
  TxEdit* xEditKTID = nullptr;
  TxEdit* xEditKTPW = nullptr;
  QPushButton* ButtonLogin = nullptr;
  QPushButton* ButtonSettings = nullptr;
  QPushButton* ButtonForceOut = nullptr;
  QPushButton* ButtonLogout = nullptr;
  QPushButton* ButtonJoin = nullptr;
  QLabel* LabelConnectQook = nullptr;

 private:
  void onConnect(int result);
  void onLogin(int result);

  std::unique_ptr<KtCallerControl> KTPCBizX1;
  bool loggedIn_ = false;
};
