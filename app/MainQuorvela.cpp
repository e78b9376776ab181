/*
 * Runs the bar with its caller button and tray icon, and hands what the operator does there to
 * callbacks that other code fills in. A show not triggered by the window system resolves the data
 * folder, connects the caller window and then shows it, in that order. Minimizing and the tray's
 * hide command both lead to hideToTray, while its exit command is an ordinary close. Closing shuts
 * the tables at once or sets tablesToClose_, and then finishClosing must follow. Register requests
 * pass through openDoor, which turns a failure into a message and false.
 */
#include "app/MainQuorvela.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QPushButton>

#include "app/AppIcon.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/LockWait.h"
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
  // Picked up as the menu's last action, so this must run before the exit entry is added;
  // otherwise register entries would land below the separator.
  registerSeparator_ = CoolTrayIcon1->menu()->actions().back();
  PopUpExit = CoolTrayIcon1->addItem(QStringLiteral("종료"));
  connect(PopUpShowWindow, &QAction::triggered, this, [this] { PopUpShowWindowClick(); });
  connect(PopUpHideWindow, &QAction::triggered, this, [this] { PopUpHideWindowClick(); });
  connect(PopUpExit, &QAction::triggered, this, [this] { PopUpExitClick(); });
  CoolTrayIcon1->show();

  // The tray menu also opens with a right click on the bar, so that its entries stay
  // reachable on a desktop without a tray.
  for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(SpeedButtonCaller)}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this,
            [this, w](const QPoint& at) { CoolTrayIcon1->menu()->popup(w->mapToGlobal(at)); });
  }

  placeAtTopRight();
}

TFormMainQuorvela::~TFormMainQuorvela() = default;

void TFormMainQuorvela::placeAtTopRight() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // Once the window frame is known, the whole frame sits inside the screen.
  const int outerWidth = isVisible() ? frameGeometry().width() : width();
  // On a 1920-pixel screen starting at 0, the bare 213-pixel bar goes to x = 1707, and a 229-pixel
  // frame to 1691. Adding the screen's own x keeps this right when the primary screen starts
  // elsewhere.
  move(screen->geometry().x() + screen->geometry().width() - outerWidth, 30);
}

void TFormMainQuorvela::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;  // restored from minimized: nothing to set up again
  // The frame's size may not be known during the show itself, so the check waits for the event
  // loop. It runs once, so later shows leave a bar the operator has moved where it is.
  if (!placedWithFrame_) {
    placedWithFrame_ = true;
    QTimer::singleShot(0, this, [this] {
      if (frameGeometry().width() != width()) placeAtTopRight();
    });
  }
  FormShow();
}

void TFormMainQuorvela::FormShow() {
  // Must come first: the connect hook gets only the bar and reads the folder from it through
  // dataFolder().
  dataFolder_ = GetDataFolder();
  if (connectCallerWindow) connectCallerWindow(*this);
  if (showCallerWindow) showCallerWindow();
}

// The separator standing directly after the hide entry means that no register entry exists yet.
// Inserting before registerSeparator_ keeps the order of the calls: after A and B the menu reads
// show, hide, separator, A, B, separator, exit.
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

// Qt sends a close event to a hidden window too, so leaving from the tray still passes through
// closeEvent and its handling of the tables.
void TFormMainQuorvela::PopUpExitClick() { close(); }

void TFormMainQuorvela::receiveHandOver() {
  if (!isVisible() || isMinimized()) PopUpShowWindowClick();
  raise();
  activateWindow();
  // A bar that was already visible gets no show event, so FormShow has not shown the caller window
  // for it.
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
      // Checked again because the bar may have been restored or hidden before the timer fired; a
      // second balloon would otherwise appear.
      if (isMinimized() && isVisible()) hideToTray();
    });
}

// Loop level 1 is the application's main event loop; a dialog's exec() raises it to 2, so the
// tables stay open for the code waiting below. closed() is emitted in both cases and does not mean
// that the tables are closed.
void TFormMainQuorvela::closeEvent(QCloseEvent* event) {
  closing_ = true;
  event->accept();
  // A command of some window may be under way below this close (a question open, a
  // wait for a record, a send): it still uses its tables as it winds down, so they
  // are closed when it has (finishClosing), not under it.
  if (QThread::currentThread()->loopLevel() <= 1 && !lockwait::waiting()) FormClose();
  else tablesToClose_ = true;
  emit closed();
}

void TFormMainQuorvela::finishClosing() {
  if (!tablesToClose_) return;
  // Cleared before the hook runs, so a repeated call finds nothing pending.
  tablesToClose_ = false;
  FormClose();
}

void TFormMainQuorvela::FormClose() {
  if (closeTables) closeTables();
}

// ---- the record hooks and the doors ----------------------------------------------

QString TFormMainQuorvela::registerUnavailableMessage(const QString& registerName) {
  return QStringLiteral("%1 창은 아직 이 시스템에서 열 수 없습니다.").arg(registerName);
}

// The filled flag is passed separately because open wraps the door in a lambda and is never empty
// itself. The lambda may capture by reference, as it runs before this returns. Exceptions stop
// here rather than travelling through Qt's event handling.
bool TFormMainQuorvela::openDoor(const QString& registerName, bool filled, const std::function<void()>& open) {
  if (!filled) {
    MessageOk(registerUnavailableMessage(registerName));
    return false;
  }
  try {
    open();
    return true;
  } catch (const std::exception& e) {
    MessageOk(QStringLiteral("%1 창을 여는 중에 문제가 발생하였습니다.\r\n").arg(registerName) +
              QString::fromUtf8(e.what()));
  } catch (...) {
    MessageOk(QStringLiteral("%1 창을 여는 중에 알 수 없는 문제가 발생하였습니다.").arg(registerName));
  }
  return false;
}

// The kind must match exactly: "s" or "S " opens nothing and still returns true, without a
// message.
bool TFormMainQuorvela::ShowCustomer(const QString&, const QString& telephone, const QString& customerNo,
                                     const QString& mode, const QString&, const QString& serial) {
  if (mode == QLatin1String("S"))
    return openDoor(QStringLiteral("현장(거래처)등록"), bool(doors.ShowSite),
                    [&] { doors.ShowSite(telephone, customerNo, serial); });
  if (mode == QLatin1String("T"))
    return openDoor(QStringLiteral("팀(소속)등록"), bool(doors.ShowTeam), [&] { doors.ShowTeam(telephone, customerNo); });
  if (mode == QLatin1String("P"))
    return openDoor(QStringLiteral("멤버등록"), bool(doors.ShowMember),
                    [&] { doors.ShowMember(telephone, customerNo); });
  return true;  // a caller of no kind: nothing to open
}

bool TFormMainQuorvela::NewCustomer(const QString& telephone, const QString&, const QString& serial) {
  return openDoor(QStringLiteral("현장(거래처)등록"), bool(doors.NewSiteWithPhone),
                  [&] { doors.NewSiteWithPhone(telephone, serial); });
}

bool TFormMainQuorvela::OpenConsultation(const QString& customerNo, const QString& name, const QString& telephone) {
  return openDoor(QStringLiteral("상담내역"), bool(doors.ShowConsultation),
                  [&] { doors.ShowConsultation(customerNo, name, telephone); });
}

void TFormMainQuorvela::SpeedButtonCallerClick(const LastCall& last) {
  // The caption serves as the state, so this text must stay equal to the one set in the
  // constructor.
  if (SpeedButtonCaller->text().trimmed() == QStringLiteral("발신자표시")) {
    if (showCallerWindow) showCallerWindow();
    return;
  }
  if (!last.customerNo.trimmed().isEmpty())
    ShowCustomer(QString(), last.telephone, PadLeft(last.customerNo.trimmed(), 10), last.mode, last.line, last.serial);
  else
    NewCustomer(last.telephone, last.line, last.serial);
}
