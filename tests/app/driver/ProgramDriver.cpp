// A Qt generic plugin that drives the real program the way a user would, for tests
// that start the program itself: loaded by Qt when the program is started with
//   QT_PLUGIN_PATH=<folder holding generic/>  QT_QPA_GENERIC_PLUGINS=quorvela-driver
// it reads its steps from QV_DRIVE (one a line, fields split by "|") and runs them one
// after another from the program's own event loop (also inside modal dialogs and
// waits, which run event loops of their own):
//   tray|TEXT                 triggers the menu entry TEXT (the tray menu of the bar)
//   click|WINDOW|TEXT         clicks the button whose caption begins with TEXT in the
//                             shown window WINDOW (class or object name)
//   key|WINDOW|KEY            presses KEY ("F10", "Ctrl+F4") in that window
//   menu|WINDOW|TEXT          triggers the entry beginning with TEXT of a menu of the window
//   shown|WINDOW              waits until the window is shown
//   modal|WINDOW              waits until WINDOW is the modal window in front
// WINDOW "*" is whatever modal window is in front (a question box, a dialog).
//   say|TEXT                  writes "driver: TEXT" to the standard error
// A step that finds nothing to act on is tried again until 30 seconds have passed;
// then "driver: failed: STEP" is written and the driver stops.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGenericPlugin>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

QString plain(QString text) { return text.remove(QLatin1Char('&')).trimmed(); }

QWidget* shownWindow(const QString& name) {
  if (name == QLatin1String("*")) return QApplication::activeModalWidget();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible()) continue;
    if (QString::fromLatin1(w->metaObject()->className()) == name || w->objectName() == name) return w;
  }
  return nullptr;
}

class Driver : public QObject {
 public:
  Driver() {
    steps_ = qEnvironmentVariable("QV_DRIVE").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    clock_.start();
    next();
  }

 private:
  void next() { QTimer::singleShot(150, this, [this] { tick(); }); }

  void tick() {
    if (at_ >= steps_.size()) return;
    if (!qApp) return next();
    const QString step = steps_.at(at_);
    if (run(step.split(QLatin1Char('|')))) {
      ++at_;
      clock_.restart();
    } else if (clock_.elapsed() > 30000) {
      say(QStringLiteral("failed: ") + step);
      at_ = steps_.size();
      return;
    }
    next();
  }

  static void say(const QString& text) {
    std::fprintf(stderr, "driver: %s\n", text.toUtf8().constData());
    std::fflush(stderr);
  }

  static bool run(const QStringList& f) {
    const QString verb = f.value(0);
    if (verb == QLatin1String("say")) {
      say(f.value(1));
      return true;
    }
    if (verb == QLatin1String("tray")) {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        QList<QMenu*> menus = w->findChildren<QMenu*>();
        if (auto* own = qobject_cast<QMenu*>(w)) menus.append(own);
        for (QMenu* menu : menus)
          for (QAction* a : menu->actions())
            if (plain(a->text()) == f.value(1) && a->isEnabled()) {
              QMetaObject::invokeMethod(a, "trigger", Qt::QueuedConnection);
              return true;
            }
      }
      return false;
    }
    QWidget* window = shownWindow(f.value(1));
    if (!window) return false;
    if (verb == QLatin1String("shown")) return true;
    if (verb == QLatin1String("modal")) return QApplication::activeModalWidget() == window;
    if (verb == QLatin1String("click")) {
      for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && plain(b->text()).startsWith(f.value(2))) {
          QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
          return true;
        }
      return false;
    }
    if (verb == QLatin1String("menu")) {
      for (QMenu* menu : window->findChildren<QMenu*>())
        for (QAction* a : menu->actions())
          if (plain(a->text()).startsWith(f.value(2)) && a->isEnabled()) {
            QMetaObject::invokeMethod(a, "trigger", Qt::QueuedConnection);
            return true;
          }
      return false;
    }
    if (verb == QLatin1String("key")) {
      const QKeySequence keys = QKeySequence::fromString(f.value(2));
      if (keys.isEmpty()) return false;
      const QKeyCombination k = keys[0];
      QWidget* target = window->focusWidget() ? window->focusWidget() : window;
      QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, k.key(), k.keyboardModifiers()));
      QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, k.key(), k.keyboardModifiers()));
      return true;
    }
    return false;
  }

  QStringList steps_;
  int at_ = 0;
  QElapsedTimer clock_;
};

}  // namespace

class ProgramDriverPlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "driver.json")
 public:
  QObject* create(const QString&, const QString&) override { return new Driver; }
};

#include "ProgramDriver.moc"
