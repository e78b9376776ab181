/*
 * Wraps a system tray icon and its pop-up menu, and triggers the menu's default action on a double
 * click. Items are added after construction, so until one is marked default a double click does
 * nothing.
 */
#include "platform/TrayIcon.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(const QIcon& icon, const QString& hint, QObject* parent) : QObject(parent) {
  menu_ = new QMenu;
  tray_ = new QSystemTrayIcon(icon, this);
  tray_->setToolTip(hint);
  tray_->setContextMenu(menu_);
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick && default_) default_->trigger();
  });
}

TrayIcon::~TrayIcon() {
  // The menu has no parent, so it is deleted here; the tray icon, a child of this object, outlives
  // it and must let go of it first.
  tray_->setContextMenu(nullptr);
  delete menu_;
}

QAction* TrayIcon::addItem(const QString& text, bool isDefault) {
  QAction* action = menu_->addAction(text);
  if (isDefault) {
    default_ = action;
    menu_->setDefaultAction(action);
  }
  return action;
}

void TrayIcon::addSeparator() { menu_->addSeparator(); }

bool TrayIcon::available() const {
  return availability_ ? availability_() : QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::show() { tray_->show(); }
void TrayIcon::hide() { tray_->hide(); }
QString TrayIcon::hint() const { return tray_->toolTip(); }

void TrayIcon::showBalloon(const QString& title, const QString& text, int seconds) {
  if (!available()) return;
  lastBalloonTitle_ = title;
  lastBalloonText_ = text;
  QString shown = text;
  // Pairs go first: otherwise "a\r\nb" would get two line breaks instead of one.
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (tray_->isVisible()) tray_->showMessage(title, shown.trimmed(), QSystemTrayIcon::Information, seconds * 1000);
}
