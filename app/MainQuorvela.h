#pragma once
// The main bar: a small stay-on-top bar at the top right of the screen with the
// caller button and the tray icon. Closing it ends the program. A right click on the
// bar opens the tray icon's menu too (desktops without a tray).
//
// The bar knows nothing of the front desk's windows. The front desk fills its
// hooks when its windows exist (see app/StartupWindows.cpp):
//   connectCallerWindow  run at every show, after the data folder is resolved:
//                        wires the caller-ID log window to the registers, opens
//                        the tables and starts the call intake
//   showCallerWindow     shows the caller-ID log window (every show, and when a
//                        second start hands over)
//   callerButtonClicked  the caller button (the front desk calls
//                        SpeedButtonCallerClick with the last call)
//   closeTables          when the bar closes: closes the site, team, member and
//                        call-log tables (once the work under way has wound down
//                        when the bar closes in the middle of it: finishClosing)
// A hook left empty does nothing.
//
// The registers are reached through the bar's doors (app/RegisterDoors.h), one per
// operation, which each register fills beside its window in app/StartupWindows.cpp.

#include "app/RegisterDoors.h"

#include <QString>
#include <QWidget>
#include <functional>

class QAction;
class QPushButton;
class TrayIcon;

class TFormMainQuorvela : public QWidget {
  Q_OBJECT
 public:
  explicit TFormMainQuorvela(QWidget* parent = nullptr);
  ~TFormMainQuorvela() override;

  std::function<void(TFormMainQuorvela&)> connectCallerWindow;
  std::function<void()> showCallerWindow;
  std::function<void()> callerButtonClicked;
  std::function<void()> closeTables;

  RegisterDoors doors;

  // The caller-ID log window's record hooks. Kind "S" the site register, "T" the
  // team register, "P" the member register, any other kind nothing; date and line
  // are not used. True when a register was opened; an empty door tells the operator
  // the register is not available, a door that fails tells what went wrong.
  bool ShowCustomer(const QString& date, const QString& telephone, const QString& customerNo, const QString& mode,
                    const QString& line, const QString& serial);
  // A new site with the caller's telephone (line not used).
  bool NewCustomer(const QString& telephone, const QString& line, const QString& serial);
  // The consultation register prefilled with the caller.
  bool OpenConsultation(const QString& customerNo, const QString& name, const QString& telephone);

  // The last live call the caller-ID log window remembers (its LastCall... fields).
  struct LastCall {
    QString telephone, customerNo, mode, line, serial;
  };
  // The caller button: while its caption is "발신자표시" it shows the caller-ID log
  // window; once it shows a caller, the last call opens: its record when it has a
  // customer number, else a new site with its telephone and serial.
  void SpeedButtonCallerClick(const LastCall& last);

  // The data folder as resolved at the last show.
  QString dataFolder() const { return dataFolder_; }
  // The caller button, handed to the caller-ID log window.
  QPushButton* callerButton() const { return SpeedButtonCaller; }
  TrayIcon* trayIcon() const { return CoolTrayIcon1; }

  // Adds an entry to the tray menu for a register that no other window opens; the
  // entries stand in the order added, after "화면 감추기".
  QAction* addRegisterEntry(const QString& caption, std::function<void()> open);

  // Tray menu commands.
  void PopUpShowWindowClick();
  void PopUpHideWindowClick();
  void PopUpExitClick();
  // A second start asked the running program to show itself.
  void receiveHandOver();
  // The bar closed while a window's work was under way (inside a question, a wait or
  // a send): its tables are closed now, once that work has ended.
  void finishClosing();

  static QString hideBalloonTitle();
  static QString hideBalloonText();
  // The text shown when a register the operator asked for is not part of this system yet.
  static QString registerUnavailableMessage(const QString& registerName);

  QPushButton* SpeedButtonCaller = nullptr;
  TrayIcon* CoolTrayIcon1 = nullptr;
  QAction* PopUpShowWindow = nullptr;
  QAction* PopUpHideWindow = nullptr;
  QAction* PopUpExit = nullptr;

 signals:
  // The bar was closed: the program ends.
  void closed();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FormShow();
  void FormClose();
  // Hides the bar to the tray with the balloon; without a tray it is only minimized,
  // so that it stays reachable from the task bar.
  void hideToTray();
  void placeAtTopRight();
  // Runs a door; false (and the operator told) when it is empty or fails.
  bool openDoor(const QString& registerName, bool filled, const std::function<void()>& open);

  QString dataFolder_;
  QAction* registerSeparator_ = nullptr;  // ends the register entries
  bool placedWithFrame_ = false;
  bool closing_ = false;
  bool tablesToClose_ = false;
};
