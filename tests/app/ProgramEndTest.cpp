// The real program ends when it is told to, whatever it is doing: the windows of every
// family open, a question open, a wait for a record another workstation holds, a send
// to a service that does not answer. It is started as a user starts it, on a demo data
// folder, worked through its windows by the driver plugin (tests/app/driver) and ended
// by SIGTERM or SIGHUP, as a log-out or shutdown ends it.
#include "app/TerminationSignals.h"
#include "core/data/DataSet.h"
#include "core/data/TableOpeners.h"
#include "tests/TempDir.h"
#include "tests/frontdesk/calllog/OwnTestProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

namespace {

class ProgramEndTest : public ::testing::Test {
 protected:
  TempDir home;
  QString data;
  QProcess program;
  QByteArray said;

  void SetUp() override {
    data = home.file("data");
    ASSERT_EQ(QProcess::execute(QV_DATAFOLDER_BINARY, {data, "--demo"}), 0);
    home.write("LOG/KVUSER.INI", "[SERVER]\r\nServerName=" + data.toUtf8() + "\r\n");
    home.write("LOG/KVCALLER.INI", "[SET]\r\nCIDP1=N\r\n");
    // A few calls in the log, for the commands on the selected call.
    DataSet log;
    OpenCallLogTable(data, log, false);
    for (const char* time : {"09:10", "09:40", "10:05"}) {
      log.cursor().append();
      log.setText("CIDDATE", "2026.03.05");
      log.setText("CIDTIME", time);
      log.setText("CIDTELE", "010-5550-2468");
      log.setText("CIDMODE", "N");
      log.setText("CIDSTAT", "T");
      log.setText("CIDSNUM", QStringLiteral("t") + time);
      log.cursor().commit();
      log.cursor().unlockRecord();
    }
  }
  void TearDown() override {
    if (program.state() == QProcess::NotRunning) return;
    program.kill();
    program.waitForFinished(5000);
  }

  // Starts the program with the driver's steps (one a line, see the driver).
  void start(const QStringList& steps) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVELA_HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_PLUGIN_PATH", QV_DRIVER_PLUGINS);
    env.insert("QT_QPA_GENERIC_PLUGINS", "quorvela-driver");
    env.insert("QV_DRIVE", steps.join(QLatin1Char('\n')));
    env.insert("QUORVELA_SMS", "loopback");
    env.insert("QUORVELA_ECASH", "loopback");
    env.insert("QUORVELA_ECASH_LOG", home.file("ecash.log"));
    env.insert("QUORVELA_PRINTERS", "");
    env.insert("QUORVELA_FILE_OPENER", "true");
    const QString run = home.file("run");
    QDir().mkpath(run);
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("XDG_RUNTIME_DIR", run);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QV_QUORVELA_BINARY, {});
    ASSERT_TRUE(program.waitForStarted());
  }

  // Waits until the program has written text (the driver's "driver: ..." lines).
  bool waitFor(const QByteArray& text, int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      said += program.readAll();
      if (said.contains(text)) return true;
      if (said.contains("driver: failed") || program.state() == QProcess::NotRunning) return false;
      program.waitForReadyRead(100);
    }
    return false;
  }

  // Sends the signal; the program ends on its own, normally, within the time given.
  void endsOn(int signal) {
    QElapsedTimer t;
    t.start();
    ::kill(static_cast<pid_t>(program.processId()), signal);
    const bool ended = program.waitForFinished((kEndSeconds + 10) * 1000);
    said += program.readAll();
    ASSERT_TRUE(ended) << said.toStdString();
    EXPECT_LT(t.elapsed(), kEndSeconds * 1000) << said.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << said.toStdString();
    EXPECT_FALSE(said.contains("still running after the end was asked for")) << said.toStdString();
  }
};

const QStringList kBarUp = {"shown|TFormMainQuorvela", "shown|TFormKVCallerMain"};

// The windows of each family opened and left open, the last of them modal.
TEST_F(ProgramEndTest, EndsOnSigtermWithTheFrontDeskWindowsOpen) {
  start(kBarUp + QStringList{"key|TFormKVCallerMain|F4", "shown|TFormKVFront", "menu|TFormKVCallerMain|8.",
                             "shown|TFormKVCallerBig", "click|TFormKVCallerMain|설정", "modal|TFormKVCallerSet",
                             "say|ready"});
  ASSERT_TRUE(waitFor("driver: ready")) << said.toStdString();
  endsOn(SIGTERM);
}

TEST_F(ProgramEndTest, EndsOnSigtermWithTheStaffingWindowsOpen) {
  start(kBarUp + QStringList{"tray|현장관리대장", "shown|TFormPjSiteRep", "click|TFormPjSiteRep|상세정보",
                             "shown|TFormPJSite", "tray|오더관리", "shown|TFormPJOrder", "click|TFormPJOrder|접수",
                             "shown|TFormPJOrderData", "say|ready"});
  ASSERT_TRUE(waitFor("driver: ready")) << said.toStdString();
  endsOn(SIGTERM);
}

TEST_F(ProgramEndTest, EndsOnSigtermWithTheGroupSmsWindowOpen) {
  start(kBarUp + QStringList{"tray|현장관리대장", "shown|TFormPjSiteRep", "click|TFormPjSiteRep|단체문자",
                             "shown|TFormKVSmsMunjane", "say|ready"});
  ASSERT_TRUE(waitFor("driver: ready")) << said.toStdString();
  endsOn(SIGTERM);
}

// As an office met it: the cash-receipt register and its approval window, then the
// electronic tax-invoice window; the register hides rather than close.
TEST_F(ProgramEndTest, EndsOnSigtermAndSighupWithTheBillingWindowsOpen) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    said.clear();
    start(kBarUp + QStringList{"tray|세금계산서/거래명세서 관리", "shown|TFormKVTaxMain",
                               "click|TFormKVTaxMain|전자세금계산서", "shown|TFormKVTaxBaro", "tray|현금영수증 관리",
                               "shown|TFormKVECash", "click|TFormKVECash|KT 현금영수증", "modal|TFormKVECashKT",
                               "say|ready"});
    ASSERT_TRUE(waitFor("driver: ready")) << said.toStdString();
    endsOn(signal);
  }
}

TEST_F(ProgramEndTest, EndsWhileAQuestionIsOpen) {
  // 자료삭제 (Ctrl+F4) on the selected call asks before it deletes; the question stays open.
  start(kBarUp + QStringList{"menu|TFormKVCallerMain|6.", "modal|*", "say|ready"});
  ASSERT_TRUE(waitFor("driver: ready")) << said.toStdString();
  endsOn(SIGTERM);
}

TEST_F(ProgramEndTest, EndsWhileWaitingForARecordHeldElsewhere) {
  // Another workstation holds every call of the log; 자료삭제, answered yes, waits for
  // the selected one (up to 60 seconds, if the program were not told to end).
  DataSet held;
  OpenCallLogTable(data, held, false);
  xbase::Cursor& c = held.cursor();
  for (c.first(); !c.eof(); c.next()) c.lockRecord();
  start(kBarUp + QStringList{"menu|TFormKVCallerMain|6.", "modal|*", "click|*|예", "say|ready"});
  ASSERT_TRUE(waitFor("driver: ready")) << said.toStdString();
  QThread::msleep(1500);  // well into the wait
  endsOn(SIGTERM);
}

TEST_F(ProgramEndTest, EndsWhileASendWaitsForItsAnswer) {
  // SMS service 5 at an address that takes the request and never answers; the absence
  // notice's test message goes there.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  const QByteArray url = "http://127.0.0.1:" + QByteArray::number(silent.serverPort()) + "/";
  home.write("LOG/KVUSER.INI", "[SERVER]\r\nServerName=" + data.toUtf8() + "\r\n[SMS]\r\nSMS=5\r\nServer5=" + url +
                                   "\r\nUser5ID=demo\r\nUser5Pass=demo1234\r\n");
  home.write("LOG/KVCALLER.INI", "[SET]\r\nCIDP1=N\r\nOKCALL=Y\r\nMYCALL=010-2000-0001\r\n");
  start(kBarUp + QStringList{"menu|TFormKVCallerMain|2.", "say|ready"});
  ASSERT_TRUE(waitFor("driver: ready")) << said.toStdString();
  ASSERT_TRUE(silent.waitForNewConnection(30000));  // the request is out
  QThread::msleep(500);
  endsOn(SIGTERM);
}

// Run by the test below in a process of its own: a program whose work never returns
// to an event loop once it has been told to end.
TEST(ProgramEndDeadline, DISABLED_StuckAfterATerminationSignal) {
  catchTerminationSignals();
  ::raise(SIGTERM);
  QThread::sleep(60);
}

TEST(ProgramEndDeadline, AProgramThatCannotWindDownIsEndedWhenItsTimeIsUp) {
  QProcess child;
  child.setProcessChannelMode(QProcess::MergedChannels);
  QElapsedTimer t;
  t.start();
  StartOwnTest(child, "ProgramEndDeadline.DISABLED_StuckAfterATerminationSignal", {});
  const bool ended = child.waitForFinished((kEndSeconds + 20) * 1000);
  const QByteArray out = child.readAll();
  if (!ended) child.kill();
  ASSERT_TRUE(ended) << out.toStdString();
  EXPECT_GE(t.elapsed(), kEndSeconds * 1000 - 500);
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 1);
  EXPECT_TRUE(out.contains("still running after the end was asked for; ended now")) << out.toStdString();
}

}  // namespace
