#pragma once
// The main bar: a small stay-on-top bar at the top right of the screen with the
// caller button and the tray icon. Closing it ends the program.
//
// The bar knows nothing of the front desk's windows. The front desk fills its
// hooks when its windows exist (see app/StartupWindows.cpp):
//   connectCallerWindow  run at every show, after the data folder is resolved:
//                        wires the caller-ID log window to the registers, opens
//                        the tables and starts the call intake
//   showCallerWindow     shows the caller-ID log window (every show, and when a
//                        second start hands over)
//   callerButtonClicked  the caller button
//   closeTables          when the bar closes: closes the site, team, member and
//                        call-log tables
// A hook left empty does nothing.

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

  static QString hideBalloonTitle();
  static QString hideBalloonText();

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

  QString dataFolder_;
  QAction* registerSeparator_ = nullptr;  // ends the register entries
  bool placedWithFrame_ = false;
  bool closing_ = false;
};
