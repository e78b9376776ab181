#include "core/ui/LockWait.h"

#include "engine/xbase/LockWaitHook.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QThread>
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

bool heldBack(const QWidget* w) {
  if (!w) return false;
  const QWidget* top = w->window();
  for (const Level& l : levels())
    if (l.shown && l.window && l.window == top) return true;
  return false;
}

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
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
  if (QWidget* active = QApplication::activeWindow()) return active;
  if (QWidget* focus = QApplication::focusWidget()) return focus->window();
  return nullptr;
}

void show(Level& level) {
  level.shown = true;
  QWidget* window = level.window;
  if (window && window->isVisible()) {
    level.hadCursor = window->testAttribute(Qt::WA_SetCursor);
    level.cursor = window->cursor();
    window->setCursor(Qt::WaitCursor);
    auto* label = new QLabel(kNoticeText, window);
    label->setObjectName(QStringLiteral("LockWaitNotice"));
    label->setStyleSheet(QStringLiteral("QLabel { background: #FFFFE1; color: black; border: 1px solid #808080; "
                                        "padding: 3px 8px; }"));
    label->adjustSize();
    label->move(std::max(0, (window->width() - label->width()) / 2), std::max(0, window->height() - label->height() - 4));
    label->show();
    label->raise();
    level.label = label;
  } else {
    level.window = nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    level.overrideCursor = true;
    auto* label = new QLabel(kNoticeText);
    label->setObjectName(QStringLiteral("LockWaitNotice"));
    label->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus);
    label->setAttribute(Qt::WA_ShowWithoutActivating);
    label->setAttribute(Qt::WA_DeleteOnClose);
    label->setStyleSheet(QStringLiteral("QLabel { background: #FFFFE1; color: black; border: 1px solid #808080; "
                                        "padding: 6px 12px; }"));
    label->adjustSize();
    label->show();
    level.label = label;
  }
}

void hide(Level& level) {
  if (!level.shown) return;
  if (level.label) {
    if (level.label->parent()) delete level.label.data();
    else level.label->close();
  }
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
      if (all.empty() || elapsed < kShowAfter || !all.back().runsEvents) return;
      if (!all.back().shown) show(all.back());
      if (all.back().label) {
        const int seconds = int(elapsed.count() / 1000);
        const QString text = seconds > 0 ? kNoticeText + QStringLiteral(" (%1초)").arg(seconds) : kNoticeText;
        if (all.back().label->text() != text) {
          all.back().label->setText(text);
          all.back().label->adjustSize();
        }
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

QWidget* waitingWindow() {
  const auto& all = levels();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (it->shown && it->window) return it->window;
  return nullptr;
}

}  // namespace lockwait
