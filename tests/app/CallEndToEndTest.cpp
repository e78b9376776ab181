// A call from a caller-ID box reaches the call log and finds its caller: the real
// program started headless on a demo data folder, the caller-ID box simulator on a
// pseudo-terminal as COM1.
#include "core/data/DataSet.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableOpeners.h"
#include "core/lib/PhoneNumbers.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Cursor.h"
#include "tests/TempDir.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>

namespace {

// Asks done about every 100 ms until it holds or ms have passed, then once more, so that a
// condition met during the last sleep still counts. The limit is looked at only between calls, so
// a done that blocks for a while itself lengthens the wait.
bool waitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    if (done()) return true;
    QThread::msleep(100);
  }
  return done();
}

// Holds only a reference, so it must be declared after its QProcess: it then goes first and ends
// the program while the QProcess still lives, also when a failed ASSERT leaves the test early.
struct Stopper {
  QProcess& p;
  ~Stopper() {
    // processId() is 0 once the process has ended, and a kill to process 0 would signal the test's
    // own process group.
    if (p.state() == QProcess::NotRunning) return;
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    if (!p.waitForFinished(5000)) p.kill();
  }
};

}  // namespace

TEST(CallEndToEnd, CallFromTheBoxIsRecordedWithItsCaller) {
  TempDir home;
  const QString data = home.file("data");
  home.write("LOG/KVUSER.INI", "[SERVER]\r\nServerName=" + data.toUtf8() + "\r\n");
  home.write("LOG/KVCALLER.INI", "[SET]\r\nCIDIS=7\r\nCIDP1=Y\r\n");
  ASSERT_EQ(QProcess::execute(QV_DATAFOLDER_BINARY, {data, "--demo"}), 0);

  // A demo member's mobile number, as the box would send it.
  QString number, name;
  {
    DataSet members;
    OpenMemberTable(data, members, false);
    // Order 0 is record order, so last() lands on the record with the highest number, whatever
    // indexes the table has.
    members.cursor().setOrder(0);
    members.cursor().last();
    number = DigitsOnly(members.text("PJP05"));
    name = members.trimmed("PJP04");
  }
  ASSERT_GE(number.size(), 10);

  QProcess box;
  box.setProcessChannelMode(QProcess::MergedChannels);
  box.start(QV_CIDSIM_BINARY, {"--model", "7", "--link", home.file("COM1")});
  // Objects go in reverse order: the program is stopped before the box, and the temporary folder
  // is removed after both.
  Stopper stopBox{box};
  ASSERT_TRUE(box.waitForStarted());
  // The program starts only once the name exists, so its port is there at the first attempt to
  // open it.
  ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(home.file("COM1")); }, 5000));

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Set for the child process only; through this folder the program finds the two INI files
  // written above, and by them the data folder.
  env.insert("QUORVELA_HOME", home.path());
  env.insert("QUORVELA_COM1", home.file("COM1"));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess app;
  app.setProcessEnvironment(env);
  app.setProcessChannelMode(QProcess::MergedChannels);
  app.start(QV_QUORVELA_BINARY, {});
  Stopper stopApp{app};
  ASSERT_TRUE(app.waitForStarted());

  // The program polls a model-7 box as soon as its port is open.
  QByteArray boxLog;
  // No event loop runs here, so the output arrives only through waitForReadyRead. It is gathered
  // in boxLog because the words may come in pieces over several reads.
  ASSERT_TRUE(waitFor([&] {
    box.waitForReadyRead(50);
    boxLog += box.readAll();
    return boxLog.contains("status poll");
  }, 20000)) << boxLog.toStdString();

  box.write(number.toUtf8() + "\n");
  ASSERT_TRUE(box.waitForBytesWritten(5000));

  DataSet log;
  OpenCallLogTable(data, log, false);
  log.cursor().setOrder(0);
  // The record is appended by another process, so each round refreshes the cursor before going to
  // the last record. An empty table gives eof and the wait goes on.
  ASSERT_TRUE(waitFor([&] {
    log.cursor().refresh();
    log.cursor().last();
    return !log.cursor().eof() && !log.trimmed("CIDSNUM").isEmpty();
  }, 15000)) << app.readAll().toStdString() << box.readAll().toStdString();
  // The same call is kept twice, as the bare digits sent and as a formatted number; the name can
  // only come from looking the number up in the members.
  EXPECT_EQ(log.trimmed("CIDDATA"), number);
  EXPECT_EQ(log.trimmed("CIDTELE"), FormatPhoneNumber(number));
  EXPECT_EQ(log.trimmed("CIDNAME"), name);
  EXPECT_EQ(log.trimmed("CIDMODE"), "P");
  EXPECT_EQ(log.trimmed("CIDSTAT"), "T");
}

TEST(CallEndToEnd, BoxPluggedInAgainIsReopenedAndItsNextCallRecorded) {
  TempDir home;
  const QString data = home.file("data");
  home.write("LOG/KVUSER.INI", "[SERVER]\r\nServerName=" + data.toUtf8() + "\r\n");
  home.write("LOG/KVCALLER.INI", "[SET]\r\nCIDIS=7\r\nCIDP1=Y\r\n");
  // Without --demo: this test is about the port, so it checks the number recorded and no caller's
  // name.
  ASSERT_EQ(QProcess::execute(QV_DATAFOLDER_BINARY, {data}), 0);

  // The box on a USB adapter: a simulator on a pseudo-terminal under a fixed name.
  const auto startBox = [&](QProcess& box) {
    box.setProcessChannelMode(QProcess::MergedChannels);
    box.start(QV_CIDSIM_BINARY, {"--model", "7", "--link", home.file("COM1")});
    return box.waitForStarted() && waitFor([&] { return QFileInfo::exists(home.file("COM1")); }, 5000);
  };
  // Each box is given its own log, so a poll heard by the first cannot pass for one heard by the
  // second.
  const auto polled = [&](QProcess& box, QByteArray& boxLog) {
    return waitFor([&] {
      box.waitForReadyRead(50);
      boxLog += box.readAll();
      return boxLog.contains("status poll");
    }, 20000);
  };
  // Held by pointer so that the QProcess itself can be destroyed in the middle of the test, when
  // the box is pulled out.
  auto first = std::make_unique<QProcess>();
  ASSERT_TRUE(startBox(*first));

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QUORVELA_HOME", home.path());
  env.insert("QUORVELA_COM1", home.file("COM1"));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess app;
  app.setProcessEnvironment(env);
  app.setProcessChannelMode(QProcess::MergedChannels);
  app.start(QV_QUORVELA_BINARY, {});
  Stopper stopApp{app};
  ASSERT_TRUE(app.waitForStarted());
  QByteArray boxLog;
  ASSERT_TRUE(polled(*first, boxLog)) << boxLog.toStdString();

  // Pulled out: the terminal and its name go away; nobody touches the settings.
  ::kill(static_cast<pid_t>(first->processId()), SIGTERM);
  ASSERT_TRUE(first->waitForFinished(5000));
  first.reset();
  // The name must really be gone: startBox only waits for it to exist, and a leftover one would
  // end that wait before the new box has made its own.
  ASSERT_FALSE(QFileInfo::exists(home.file("COM1")));
  // Leaves the running program without its port for a while before the name comes back.
  QThread::msleep(1500);

  // Plugged in again: the program opens it by itself and asks it for its calls.
  QProcess again;
  Stopper stopAgain{again};
  ASSERT_TRUE(startBox(again));
  QByteArray againLog;
  ASSERT_TRUE(polled(again, againLog)) << againLog.toStdString() << app.readAll().toStdString();
  again.write("01055554444\n");
  ASSERT_TRUE(again.waitForBytesWritten(5000));

  DataSet log;
  OpenCallLogTable(data, log, false);
  log.cursor().setOrder(0);
  // Waits for this very number rather than for just some record, as the last record is what gets
  // compared.
  ASSERT_TRUE(waitFor([&] {
    log.cursor().refresh();
    log.cursor().last();
    return !log.cursor().eof() && log.trimmed("CIDDATA") == "01055554444";
  }, 15000)) << app.readAll().toStdString() << again.readAll().toStdString();
  EXPECT_EQ(log.trimmed("CIDTELE"), FormatPhoneNumber("01055554444"));
}
