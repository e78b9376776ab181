#include "core/ui/LockWait.h"

#include "core/lib/ProgramEnd.h"
#include "engine/xbase/Error.h"
#include "engine/xbase/LockWaitHook.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <vector>

namespace lockwait {
namespace {

using namespace std::chrono_literals;

// Waits shorter than this show nothing and run no events: most locks are taken at
// the first or second try.
constexpr auto kShowAfter = 150ms;
constexpr int kEventSliceMs = 10;

struct Level {
  QPointer<QWidget> window;  // the window input is held back from (may be none)
  QPointer<QLabel> label;
  bool shown = false;
  bool hadCursor = false;    // the window had a cursor of its own before
  QCursor cursor;
  bool overrideCursor = false;
  bool runsEvents = true;    // false: the wait began inside a paint event
};

// Eats input and close requests for the windows whose wait runs.
class InputHold : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

std::vector<Level>& levels() {
  static std::vector<Level> v;
  return v;
}
bool hookInstalled = false;
InputHold* inputHold = nullptr;

std::vector<QPointer<QWidget>>& actingWindows() {
  static std::vector<QPointer<QWidget>> v;
  return v;
}

bool heldBack(const QWidget* w) {
  if (!w) return false;
  const QWidget* top = w->window();
  for (const Level& l : levels())
    if (l.shown && l.window && l.window == top) return true;
  return false;
}

void raiseNotices();

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::WindowActivate:
      // A window shown or raised while a wait goes on (a call's window) stays below
      // the notice.
      if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow() &&
          watched->objectName() != QLatin1String("LockWaitNotice") && !levels().empty())
        QTimer::singleShot(0, [] { raiseNotices(); });
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close: {
      if (!watched->isWidgetType()) return false;
      if (!heldBack(static_cast<QWidget*>(watched))) return false;
      event->ignore();
      return true;
    }
    default:
      return false;
  }
}

// A wait that began while a widget paints (a list reading its rows) must not run
// events: a nested paint of the same widget is not allowed. It waits as before.
bool somethingPaints() {
  for (QWidget* w : QApplication::allWidgets())
    if (w->testAttribute(Qt::WA_WState_InPaintEvent)) return true;
  return false;
}

QWidget* windowThatWaits() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  const auto& acting = actingWindows();
  for (auto it = acting.rbegin(); it != acting.rend(); ++it)
    if (*it && (*it)->isVisible()) return (*it)->window();
  if (QWidget* active = QApplication::activeWindow()) return active;
  if (QWidget* focus = QApplication::focusWidget()) return focus->window();
  return nullptr;
}

QLabel* makeNotice() {
  auto* label = new QLabel(kNoticeText);
  label->setObjectName(QStringLiteral("LockWaitNotice"));
  // A window of its own above every other: a call that raises a window while the wait
  // goes on does not hide it.
  label->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  label->setAttribute(Qt::WA_ShowWithoutActivating);
  label->setAttribute(Qt::WA_DeleteOnClose);
  label->setStyleSheet(QStringLiteral("QLabel { background: #FFFFE1; color: black; border: 1px solid #808080; "
                                      "padding: 6px 12px; }"));
  label->adjustSize();
  return label;
}

// Lays the notice over the lower edge of the waiting window (the screen's centre
// without one) and puts it on top.
void place(Level& level) {
  QLabel* label = level.label;
  if (!label) return;
  label->adjustSize();
  QRect over;
  if (level.window && level.window->isVisible()) {
    over = level.window->frameGeometry();
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    over = screen->availableGeometry();
    over.setHeight(over.height() / 2 + label->height());
  }
  bool moved = !label->isVisible();
  if (over.isValid()) {
    const QPoint at(over.center().x() - label->width() / 2, over.bottom() - label->height() - 8);
    if (label->pos() != at) {
      label->move(at);
      moved = true;
    }
  }
  if (!label->isVisible()) label->show();
  if (moved) label->raise();
}

// Puts every notice back on top (another window was shown or raised).
void raiseNotices() {
  for (Level& l : levels())
    if (l.label && l.label->isVisible()) l.label->raise();
}

void show(Level& level) {
  level.shown = true;
  QWidget* window = level.window;
  if (window && window->isVisible()) {
    level.hadCursor = window->testAttribute(Qt::WA_SetCursor);
    level.cursor = window->cursor();
    window->setCursor(Qt::WaitCursor);
  } else {
    level.window = nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    level.overrideCursor = true;
  }
  level.label = makeNotice();
  place(level);
}

void hide(Level& level) {
  if (!level.shown) return;
  if (level.label) level.label->close();
  if (level.window) {
    if (level.hadCursor) level.window->setCursor(level.cursor);
    else level.window->unsetCursor();
  }
  if (level.overrideCursor) QApplication::restoreOverrideCursor();
}

void onWait(xbase::ofd::WaitPhase phase, std::chrono::milliseconds elapsed) {
  // Only the event loop's own thread runs events; other threads simply wait.
  if (!qApp || QThread::currentThread() != qApp->thread()) return;
  auto& all = levels();
  switch (phase) {
    case xbase::ofd::WaitPhase::Begin: {
      Level level;
      level.window = windowThatWaits();
      level.runsEvents = !somethingPaints();
      all.push_back(level);
      return;
    }
    case xbase::ofd::WaitPhase::Waiting: {
      // The program is ending: the wait ends as if its time had run out.
      if (programend::ending()) throw xbase::Error(xbase::Error::Kind::Locked, xbase::kLockFailureMessage);
      if (all.empty() || elapsed < kShowAfter || !all.back().runsEvents) return;
      if (!all.back().shown) show(all.back());
      if (all.back().label) {
        const int seconds = int(elapsed.count() / 1000);
        const QString text = seconds > 0 ? kNoticeText + QStringLiteral(" (%1초)").arg(seconds) : kNoticeText;
        if (all.back().label->text() != text) {
          all.back().label->setText(text);
          all.back().label->raise();
        }
        place(all.back());  // where the waiting window is now
      }
      QApplication::processEvents(QEventLoop::AllEvents, kEventSliceMs);
      return;
    }
    case xbase::ofd::WaitPhase::End: {
      if (all.empty()) return;
      Level level = all.back();
      all.pop_back();
      hide(level);
      return;
    }
  }
}

}  // namespace

void install() {
  if (hookInstalled) return;
  if (!inputHold) {
    inputHold = new InputHold;
    if (qApp) {
      inputHold->setParent(qApp);
      qApp->installEventFilter(inputHold);
    }
  }
  xbase::ofd::setWaitHook(&onWait);
  hookInstalled = true;
}

void uninstall() {
  if (!hookInstalled) return;
  xbase::ofd::setWaitHook(nullptr);
  hookInstalled = false;
}

bool installed() { return hookInstalled; }

bool waiting() { return !levels().empty(); }
int depth() { return int(levels().size()); }

QWidget* notice() {
  const auto& all = levels();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (it->label) return it->label;
  return nullptr;
}

ActingWindow::ActingWindow(QWidget* window) { actingWindows().push_back(window); }
ActingWindow::~ActingWindow() { actingWindows().pop_back(); }

QWidget* waitingWindow() {
  const auto& all = levels();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (it->shown && it->window) return it->window;
  return nullptr;
}

}  // namespace lockwait
