#include "app/MainQuorvela.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QPushButton>

#include "app/AppIcon.h"
#include "core/lib/Settings.h"
#include "platform/TrayIcon.h"

QString TFormMainQuorvela::hideBalloonTitle() { return QStringLiteral("도움말"); }

QString TFormMainQuorvela::hideBalloonText() {
  return QStringLiteral("창을 닫거나 최소화시켜도 이곳에서 실행되고있으므로\r완전히 종료하려면 이곳에서 종료해야합니다.\r");
}

TFormMainQuorvela::TFormMainQuorvela(QWidget* parent) : QWidget(parent) {
  setObjectName("TFormMainQuorvela");
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setWindowTitle(QStringLiteral(" Quorvela(CID)"));
  setWindowIcon(appIcon());
  setFont(QFont(QStringLiteral("굴림체"), 9));
  setFixedSize(213, 46);

  // A button that never takes the focus, with its picture and caption centred together.
  SpeedButtonCaller = new QPushButton(QIcon(callerPicture(24)), QStringLiteral("발신자표시"), this);
  SpeedButtonCaller->setObjectName("SpeedButtonCaller");
  SpeedButtonCaller->setIconSize(QSize(24, 24));
  SpeedButtonCaller->setGeometry(8, 6, 197, 33);
  SpeedButtonCaller->setFocusPolicy(Qt::NoFocus);
  SpeedButtonCaller->setAutoDefault(false);
  connect(SpeedButtonCaller, &QPushButton::clicked, this, [this] {
    if (callerButtonClicked) callerButtonClicked();
  });

  CoolTrayIcon1 = new TrayIcon(appIcon(), QStringLiteral("Quorvela"), this);
  PopUpShowWindow = CoolTrayIcon1->addItem(QStringLiteral("화면 보이기"), true);
  PopUpHideWindow = CoolTrayIcon1->addItem(QStringLiteral("화면 감추기"));
  CoolTrayIcon1->addSeparator();
  registerSeparator_ = CoolTrayIcon1->menu()->actions().back();
  PopUpExit = CoolTrayIcon1->addItem(QStringLiteral("종료"));
  connect(PopUpShowWindow, &QAction::triggered, this, [this] { PopUpShowWindowClick(); });
  connect(PopUpHideWindow, &QAction::triggered, this, [this] { PopUpHideWindowClick(); });
  connect(PopUpExit, &QAction::triggered, this, [this] { PopUpExitClick(); });
  CoolTrayIcon1->show();

  placeAtTopRight();
}

TFormMainQuorvela::~TFormMainQuorvela() = default;

void TFormMainQuorvela::placeAtTopRight() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // Once the window frame is known, the whole frame sits inside the screen.
  const int outerWidth = isVisible() ? frameGeometry().width() : width();
  move(screen->geometry().x() + screen->geometry().width() - outerWidth, 30);
}

void TFormMainQuorvela::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;  // restored from minimized: nothing to set up again
  if (!placedWithFrame_) {
    placedWithFrame_ = true;
    QTimer::singleShot(0, this, [this] {
      if (frameGeometry().width() != width()) placeAtTopRight();
    });
  }
  FormShow();
}

void TFormMainQuorvela::FormShow() {
  dataFolder_ = GetDataFolder();
  if (connectCallerWindow) connectCallerWindow(*this);
  if (showCallerWindow) showCallerWindow();
}

QAction* TFormMainQuorvela::addRegisterEntry(const QString& caption, std::function<void()> open) {
  QMenu* menu = CoolTrayIcon1->menu();
  // The first entry gets a separator of its own after "화면 감추기".
  if (menu->actions().indexOf(registerSeparator_) == menu->actions().indexOf(PopUpHideWindow) + 1)
    menu->insertSeparator(registerSeparator_);
  auto* entry = new QAction(caption, menu);
  menu->insertAction(registerSeparator_, entry);
  connect(entry, &QAction::triggered, this, [open = std::move(open)] {
    if (open) open();
  });
  return entry;
}

void TFormMainQuorvela::PopUpShowWindowClick() {
  showNormal();
  raise();
  activateWindow();
}

void TFormMainQuorvela::PopUpHideWindowClick() { hideToTray(); }

void TFormMainQuorvela::PopUpExitClick() { close(); }

void TFormMainQuorvela::receiveHandOver() {
  if (!isVisible() || isMinimized()) PopUpShowWindowClick();
  raise();
  activateWindow();
  if (showCallerWindow) showCallerWindow();
}

void TFormMainQuorvela::hideToTray() {
  if (!CoolTrayIcon1->available()) {
    // No tray to come back from: keep the bar on the task bar.
    if (!isMinimized()) showMinimized();
    return;
  }
  hide();
  CoolTrayIcon1->showBalloon(hideBalloonTitle(), hideBalloonText(), 10);
}

void TFormMainQuorvela::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isMinimized() && !closing_ && CoolTrayIcon1->available())
    QTimer::singleShot(0, this, [this] {
      if (isMinimized() && isVisible()) hideToTray();
    });
}

void TFormMainQuorvela::closeEvent(QCloseEvent* event) {
  closing_ = true;
  FormClose();
  event->accept();
  emit closed();
}

void TFormMainQuorvela::FormClose() {
  if (closeTables) closeTables();
}
