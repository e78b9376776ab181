#pragma once
// The program's icon in the desktop's tray, with its pop-up menu and balloon.
// A thin layer over QSystemTrayIcon: the menu's default item runs on a double
// click. On a desktop without a tray, available() is false and the windows must
// stay reachable some other way (the main bar minimizes instead of hiding).

#include <QIcon>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;

class TrayIcon : public QObject {
  Q_OBJECT
 public:
  TrayIcon(const QIcon& icon, const QString& hint, QObject* parent = nullptr);
  ~TrayIcon() override;

  // Adds a menu item; the default one is shown bold and runs on a double click.
  QAction* addItem(const QString& text, bool isDefault = false);
  void addSeparator();
  QMenu* menu() const { return menu_; }
  QAction* defaultItem() const { return default_; }

  // True when the desktop has a tray to show the icon in.
  bool available() const;
  void show();
  void hide();
  QString hint() const;
  // Balloon with the information icon for the given number of seconds (nothing
  // without a tray). Carriage returns in the text break lines.
  void showBalloon(const QString& title, const QString& text, int seconds);
  // The last balloon asked for while a tray was there (title and text as given).
  QString lastBalloonTitle() const { return lastBalloonTitle_; }
  QString lastBalloonText() const { return lastBalloonText_; }

  // Replaces the desktop's answer to available() (tests run without a tray).
  void setAvailabilityCheck(std::function<bool()> check) { availability_ = std::move(check); }

 private:
  QSystemTrayIcon* tray_ = nullptr;
  QMenu* menu_ = nullptr;
  QAction* default_ = nullptr;
  QString lastBalloonTitle_;
  QString lastBalloonText_;
  std::function<bool()> availability_;
};
