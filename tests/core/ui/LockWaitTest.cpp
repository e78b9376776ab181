// Waiting for a record another process holds: the event loop keeps running (timers
// fire), the waiting window shows the wait cursor and the notice and takes no input,
// other windows do; the time-out and its message stay; nested waits unwind.

#include "core/ui/LockWait.h"

#include "core/lib/ProgramEnd.h"

#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "tests/ByteLockHolder.h"
#include "tests/TempDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

class KeyCounter : public QWidget {
 public:
  int keys = 0;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    ++keys;
    e->accept();
  }
};

class LockWaitTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::shared_ptr<xbase::Table> table;
  void SetUp() override {
    const std::string path = dir.file("KVWAIT.DBF").toStdString();
    {
      auto t = xbase::Table::create(path, {{"NAME", xbase::FieldType::Character, 10, 0}});
      xbase::Cursor c(t);
      for (const char* name : {"one", "two", "three"}) {
        c.append();
        c.setString("NAME", name);
        c.post();
      }
      c.unlockRecord();
    }
    table = xbase::Table::open(path, xbase::OpenMode::Shared);
    lockwait::install();
  }
  void TearDown() override { lockwait::uninstall(); }
  QString file() const { return dir.file("KVWAIT.DBF"); }
};

TEST_F(LockWaitTest, EventsRunWhileARecordOfAnotherProcessIsAwaitedAndTheTimeOutStays) {
  ByteLockHolder other(file(), xbase::kRecordLockBase + 2);
  ASSERT_TRUE(other.locked()) << other.error();

  KeyCounter waiting, other_window;
  waiting.setGeometry(300, 200, 400, 200);
  other_window.resize(200, 100);
  waiting.show();
  other_window.show();
  QApplication::setActiveWindow(&waiting);

  int ticks = 0, keysSentToOther = 0;
  bool noticeSeen = false, cursorSeen = false, depthSeen = false;
  QString noticeText;
  QTimer timer;
  timer.setInterval(40);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    if (!lockwait::waiting()) return;
    depthSeen = depthSeen || lockwait::depth() == 1;
    if (auto* label = qobject_cast<QLabel*>(lockwait::notice())) {
      // With QV_SCREENSHOTS set, the waiting window is saved there once to look at.
      if (!noticeSeen && label->isVisible() && qEnvironmentVariableIsSet("QV_SCREENSHOTS"))
        waiting.grab().save(qEnvironmentVariable("QV_SCREENSHOTS") + QStringLiteral("/LockWait.png"));
      // On the waiting window: laid over its lower edge, above every other window.
      noticeSeen = noticeSeen || (label->isVisible() && waiting.frameGeometry().contains(label->geometry()) &&
                                  label->geometry().bottom() > waiting.frameGeometry().center().y() &&
                                  (label->windowFlags() & Qt::WindowStaysOnTopHint));
      noticeText = label->text();
    }
    cursorSeen = cursorSeen || waiting.cursor().shape() == Qt::WaitCursor;
    // Keys reach the other window, not the waiting one.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&waiting, &press);
    QKeyEvent press2(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&other_window, &press2);
    ++keysSentToOther;
  });
  timer.start();

  xbase::Cursor c(table);
  c.setLockTimeout(1200);
  c.go(2);
  const auto start = std::chrono::steady_clock::now();
  try {
    c.lockRecord();
    ADD_FAILURE() << "took a record another process holds";
  } catch (const xbase::Error& e) {
    EXPECT_EQ(e.kind(), xbase::Error::Kind::Locked);
    EXPECT_STREQ(e.what(), "Record Lock Failure. May be locked by another user or task.");
  }
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1100));
  timer.stop();

  EXPECT_GE(ticks, 10) << "the event loop stood still during the wait";
  EXPECT_TRUE(depthSeen);
  EXPECT_TRUE(noticeSeen);
  EXPECT_TRUE(noticeText.startsWith(lockwait::kNoticeText)) << noticeText.toStdString();
  EXPECT_TRUE(cursorSeen);
  EXPECT_EQ(waiting.keys, 0);
  EXPECT_EQ(other_window.keys, keysSentToOther);
  EXPECT_GT(keysSentToOther, 0);
  // Afterwards: nothing left of the wait, the window takes keys again.
  EXPECT_FALSE(lockwait::waiting());
  EXPECT_EQ(lockwait::notice(), nullptr);
  EXPECT_EQ(waiting.findChildren<QLabel*>().size(), 0);
  EXPECT_NE(waiting.cursor().shape(), Qt::WaitCursor);
  QKeyEvent after(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(&waiting, &after);
  EXPECT_EQ(waiting.keys, 1);
}

TEST_F(LockWaitTest, TheRecordIsTakenOnceItsHolderLetsGoDuringTheWait) {
  auto other = std::make_unique<ByteLockHolder>(file(), xbase::kRecordLockBase + 3);
  ASSERT_TRUE(other->locked()) << other->error();
  QWidget window;
  window.show();
  QApplication::setActiveWindow(&window);
  bool released = false;
  QTimer::singleShot(300, [&] {
    other->release();
    released = true;
  });
  xbase::Cursor c(table);
  c.setLockTimeout(20000);
  c.go(3);
  EXPECT_NO_THROW(c.lockRecord());
  EXPECT_TRUE(released);
  EXPECT_TRUE(c.locked());
  c.setString("NAME", "changed");
  c.unlockRecord();
  EXPECT_EQ(c.getTrimmed("NAME"), "changed");
  EXPECT_FALSE(lockwait::waiting());
}

// The program is told to end during a wait (by a timer: as the termination signal's
// handler runs from the wait's events): the wait gives up at once with the time-out's
// message, and a wait that begins afterwards does too.
TEST_F(LockWaitTest, AWaitGivesUpOnceTheProgramIsEnding) {
  ByteLockHolder other(file(), xbase::kRecordLockBase + 2);
  ASSERT_TRUE(other.locked()) << other.error();
  struct EndingGuard {
    ~EndingGuard() { programend::resetForTests(); }
  } guard;
  QWidget window;
  window.show();
  QApplication::setActiveWindow(&window);
  QTimer::singleShot(300, [] { programend::begin(); });
  xbase::Cursor c(table);
  c.setLockTimeout(30000);
  c.go(2);
  QElapsedTimer t;
  t.start();
  try {
    c.lockRecord();
    ADD_FAILURE() << "the record was taken";
  } catch (const xbase::Error& e) {
    EXPECT_EQ(e.kind(), xbase::Error::Kind::Locked);
    EXPECT_STREQ(e.what(), xbase::kLockFailureMessage);
  }
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_GE(t.elapsed(), 250);
  EXPECT_FALSE(lockwait::waiting());
  EXPECT_FALSE(c.locked());
  EXPECT_THROW(c.lockRecord(), xbase::Error);
  // A record nobody holds is still taken.
  c.go(1);
  EXPECT_NO_THROW(c.lockRecord());
  c.unlockRecord();
}

// The command of one window waits while another window is active (a call raised it, or
// the question that started the command has just closed): the notice goes on the window
// whose command waits, and a window shown during the wait stays below it.
TEST_F(LockWaitTest, TheNoticeGoesOnTheWindowWhoseCommandWaits) {
  ByteLockHolder other(file(), xbase::kRecordLockBase + 2);
  ASSERT_TRUE(other.locked()) << other.error();
  QWidget callLog, raised, shownDuringWait;
  callLog.setGeometry(600, 300, 500, 300);
  raised.setGeometry(10, 10, 300, 200);
  shownDuringWait.setGeometry(650, 350, 400, 200);
  callLog.show();
  raised.show();
  QApplication::setActiveWindow(&raised);

  QRect noticeAt;
  bool onTop = false;
  QTimer::singleShot(400, [&] {
    shownDuringWait.show();  // a call's window
    QApplication::setActiveWindow(&shownDuringWait);
  });
  QTimer::singleShot(700, [&] {
    if (QWidget* n = lockwait::notice()) {
      noticeAt = n->geometry();
      onTop = n->isVisible() && (n->windowFlags() & Qt::WindowStaysOnTopHint);
      // With QV_SCREENSHOTS set (under a real X server), the screen is saved there to look at.
      if (qEnvironmentVariableIsSet("QV_SCREENSHOTS") && QGuiApplication::primaryScreen())
        QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("QV_SCREENSHOTS") +
                                                             QStringLiteral("/LockWaitOnTheWaitingWindow.png"));
    }
  });
  {
    lockwait::ActingWindow acting(&callLog);
    xbase::Cursor c(table);
    c.setLockTimeout(1000);
    c.go(2);
    EXPECT_THROW(c.lockRecord(), xbase::Error);
  }
  EXPECT_TRUE(onTop);
  EXPECT_TRUE(callLog.frameGeometry().contains(noticeAt)) << noticeAt.x() << "," << noticeAt.y();
  EXPECT_FALSE(raised.frameGeometry().intersects(noticeAt));
  EXPECT_EQ(lockwait::notice(), nullptr);
  EXPECT_NE(callLog.cursor().shape(), Qt::WaitCursor);
}

TEST_F(LockWaitTest, AWaitStartedByATimerDuringAWaitNestsAndBothEnd) {
  ByteLockHolder other(file(), xbase::kRecordLockBase + 1);
  ASSERT_TRUE(other.locked()) << other.error();
  QWidget window;
  window.show();
  QApplication::setActiveWindow(&window);
  int deepest = 0;
  bool innerFailed = false;
  QTimer::singleShot(250, [&] {
    xbase::Cursor inner(table);
    inner.setLockTimeout(400);
    inner.go(1);
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { deepest = std::max(deepest, lockwait::depth()); });
    probe.start(30);
    try {
      inner.lockRecord();
    } catch (const xbase::Error& e) {
      innerFailed = e.kind() == xbase::Error::Kind::Locked;
    }
  });
  xbase::Cursor outer(table);
  outer.setLockTimeout(1200);
  outer.go(1);
  EXPECT_THROW(outer.lockRecord(), xbase::Error);
  EXPECT_TRUE(innerFailed);
  EXPECT_EQ(deepest, 2);
  EXPECT_FALSE(lockwait::waiting());
  EXPECT_EQ(window.findChildren<QLabel*>().size(), 0);
}

}  // namespace

namespace {

// A widget whose paint event waits for a record: the wait runs no events then.
class WaitingPainter : public QWidget {
 public:
  std::shared_ptr<xbase::Table> table;
  int paints = 0, ticksDuringWait = 0;
  bool failed = false;
  QTimer* ticker = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (++paints > 1) return;
    xbase::Cursor c(table);
    c.setLockTimeout(500);
    c.go(2);
    const int before = ticks();
    try {
      c.lockRecord();
    } catch (const xbase::Error&) {
      failed = true;
    }
    ticksDuringWait = ticks() - before;
  }

 public:
  int tickCount = 0;
  int ticks() const { return tickCount; }
};

}  // namespace

TEST_F(LockWaitTest, AWaitInsideAPaintEventRunsNoEvents) {
  ByteLockHolder other(file(), xbase::kRecordLockBase + 2);
  ASSERT_TRUE(other.locked()) << other.error();
  WaitingPainter w;
  w.table = table;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++w.tickCount; });
  timer.start(20);
  w.resize(100, 100);
  w.show();
  QApplication::processEvents();
  w.repaint();
  ASSERT_GE(w.paints, 1);
  EXPECT_TRUE(w.failed);
  EXPECT_EQ(w.ticksDuringWait, 0);
  EXPECT_FALSE(lockwait::waiting());
}
