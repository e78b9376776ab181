/*
 * Runs the same program twice against one data folder and lets the first process drive the second
 * over its standard input and output. OtherWorkstation lives in the first process: it starts the
 * test program again with the office's folders and service addresses in environment variables,
 * writes tab-separated command lines and collects the answer up to "done". RunSecondWorkstation
 * lives in the child: it builds a WeekOffice from those variables, reports "ready" and hands each
 * command line to Workstation. Windows opened by one command stay open for later ones, so an edit
 * can be typed in one step and saved in another. Both sides keep processing Qt events while they
 * wait.
 */
#include "tests/week/SecondWorkstation.h"

#include "core/ui/xEdit.h"
#include "frontdesk/calllog/CallLogModel.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "staffing/orders/PJOrderData.h"
#include "staffing/registers/PJPart.h"
#include "staffing/registers/PJSite.h"
#include "staffing/registers/PJTeam.h"
#include "tests/week/WeekOffice.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcessEnvironment>

#include <poll.h>
#include <unistd.h>

#include <cstdio>

namespace week {

namespace {

const char* const kHome = "QV_WEEK_SECOND_HOME";
const char* const kData = "QV_WEEK_DATA";
const char* const kSms = "QV_WEEK_SMS";
const char* const kEtax = "QV_WEEK_ETAX";
const char* const kEcashLog = "QV_WEEK_ECASH_LOG";

}  // namespace

OtherWorkstation::OtherWorkstation(WeekOffice& office) : office_(office) {
  home_ = office.root() + QStringLiteral("/ws2");
}

// Asks before it kills: "quit" ends the command loop, and closing the channel ends it as well,
// through the end of input. A child still running after 15 seconds is killed, so no process is
// left on the data folder.
OtherWorkstation::~OtherWorkstation() {
  if (p_.state() == QProcess::NotRunning) return;
  p_.write("quit\n");
  p_.closeWriteChannel();
  if (!p_.waitForFinished(15000)) {
    p_.kill();
    p_.waitForFinished(5000);
  }
}

// Standard output carries the answers, so only standard error is forwarded to the console. The
// test's name begins with DISABLED_, and gtest runs it only with the extra flag. The empty command
// sends nothing: run() then just reads up to the first "done", which the child prints after
// "ready". A process that fails to start gives empty results and so false.
bool OtherWorkstation::start(QString* said) {
  QDir().mkpath(home_ + QStringLiteral("/LOG"));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kHome), home_);
  env.insert(QString::fromLatin1(kData), office_.dataForSecond());
  env.insert(QString::fromLatin1(kSms), office_.smsUrl());
  env.insert(QString::fromLatin1(kEtax), office_.etaxUrl());
  env.insert(QString::fromLatin1(kEcashLog), office_.ecashLog());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p_.setProcessEnvironment(env);
  p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p_.start(QCoreApplication::applicationFilePath(),
           {QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=") + QString::fromLatin1(kSecondWorkstationTest)});
  const Results up = run({}, 60000);
  if (said) *said = QString::fromUtf8(out_);
  return up.count(QStringLiteral("ready")) == 1;
}

// Results is a multimap because a key can repeat, as "row" and "told" do; equal keys keep the
// order in which they were inserted, so rows stay in the order sent.
OtherWorkstation::Results OtherWorkstation::run(const QStringList& command, int ms) {
  if (!command.isEmpty()) {
    p_.write(command.join(QLatin1Char('\t')).toUtf8() + '\n');
    p_.waitForBytesWritten(5000);
  }
  Results results;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    // The first workstation's windows keep running while the second works.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    p_.waitForReadyRead(10);
    while (p_.canReadLine()) {
      const QByteArray line = p_.readLine();
      out_ += line;
      // Lines that begin with neither "done" nor "result", such as gtest's own output, are kept in
      // out_ but otherwise passed over.
      const QList<QByteArray> parts = line.trimmed().split('\t');
      if (parts.value(0) == "done") return results;
      if (parts.value(0) == "result")
        results.insert({QString::fromUtf8(parts.value(1)), QString::fromUtf8(parts.value(2))});
    }
    // Looked at after the waiting lines are read, so an answer finished just before the process
    // ended still counts.
    if (p_.state() == QProcess::NotRunning) break;
  }
  // On a timeout or an ended process the results gathered so far are dropped; a caller sees either
  // a whole answer or none.
  return {};
}

namespace {

// A tab separates fields and a line break ends the answer line, so both become spaces in the
// value: "a<TAB>b" arrives as "a b". The flush is needed because output to a pipe is buffered and
// the first workstation would wait for it.
void say(const QString& key, const QString& value = QString()) {
  QString v = value;
  v.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
  std::printf("result\t%s\t%s\n", key.toUtf8().constData(), v.toUtf8().constData());
  std::fflush(stdout);
}

void done() {
  std::printf("done\n");
  std::fflush(stdout);
}

// The next line of standard input; the windows keep running while it is awaited.
bool readCommand(QStringList& command) {
  // One read can bring part of a line or several lines; what follows the first line break stays
  // here for the next call.
  static QByteArray pending;
  while (true) {
    const int nl = pending.indexOf('\n');
    if (nl >= 0) {
      command = QString::fromUtf8(pending.left(nl)).split(QLatin1Char('\t'));
      pending.remove(0, nl + 1);
      return true;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    pollfd p{0, POLLIN, 0};
    if (::poll(&p, 1, 10) > 0) {
      char buffer[4096];
      const ssize_t n = ::read(0, buffer, sizeof buffer);
      // Zero means the first workstation closed its end; the command loop then stops as it does
      // for "quit".
      if (n <= 0) return false;
      pending.append(buffer, n);
    }
  }
}

TxEdit* box(QWidget& w, const QString& field) { return w.findChild<TxEdit*>(QStringLiteral("xEdit") + field); }

class Workstation {
 public:
  explicit Workstation(WeekOffice& o) : o_(o) {}

  void run(const QStringList& c) {
    const QString verb = c.value(0);
    // Taken before the command runs, so the "told" lines at the end hold only the messages this
    // command raised.
    const std::size_t mark = o_.prompts().mark();
    if (verb == QLatin1String("clock")) {
      o_.clock().set(QDateTime(QDate::fromString(c.value(1), "yyyy.MM.dd"), QTime::fromString(c.value(2), "HH:mm:ss")));
    } else if (verb == QLatin1String("ring")) {
      auto& log = o_.window<TFormKVCallerMain>();
      // Counted before the ring, so the wait below sees the call's own new row; "done" follows
      // only when that row is in the log or 10 seconds are over.
      const int before = log.callLogModel()->rowCount();
      say(QStringLiteral("rung"), o_.box().ring(c.value(1)) ? QStringLiteral("1") : QStringLiteral("0"));
      WeekOffice::waitUntil([&] { return log.callLogModel()->rowCount() > before; }, 10000);
    } else if (verb == QLatin1String("calls")) {
      CallLogModel* m = o_.window<TFormKVCallerMain>().callLogModel();
      for (int r = 0; r < m->rowCount(); ++r) say(QStringLiteral("row"), m->cell(r, 7).trimmed());
    } else if (verb == QLatin1String("member")) {
      auto& w = o_.window<TFormPJPart>();
      w.show();
      w.ShowRecord(QString(), c.value(1));
      w.EditRecord();
      // The text is typed but not saved: the register stays in edit mode until "save member",
      // which leaves the first workstation time to act on the same record.
      WeekOffice::type(box(w, c.value(2)), c.value(3));
    } else if (verb == QLatin1String("site")) {
      auto& w = o_.window<TFormPJSite>();
      w.show();
      w.ShowRecord(QString(), c.value(1));
      w.EditClick();
      WeekOffice::type(w.edit(c.value(2)), c.value(3));
    } else if (verb == QLatin1String("order")) {
      entry_ = o_.windows().openOrderEntry(QStringLiteral("REP"), c.value(1), c.value(4), QString());
      WeekOffice::settle();
      if (entry_) WeekOffice::type(box(*entry_, c.value(2)), c.value(3));
      say(QStringLiteral("opened"), entry_ && entry_->orderLoaded() ? QStringLiteral("1") : QStringLiteral("0"));
    } else if (verb == QLatin1String("save")) {
      bool saved = false;
      if (c.value(1) == QLatin1String("member")) saved = o_.window<TFormPJPart>().SaveRecord();
      if (c.value(1) == QLatin1String("site")) saved = o_.window<TFormPJSite>().SaveClick();
      if (c.value(1) == QLatin1String("order") && entry_) {
        saved = entry_->SaveOrderData();
        // Saving can close and delete the entry window, which clears the QPointer, so it is tested
        // again before close().
        if (entry_) entry_->close();
      }
      say(QStringLiteral("saved"), saved ? QStringLiteral("1") : QStringLiteral("0"));
    } else if (verb == QLatin1String("show") && c.value(1) == QLatin1String("team")) {
      auto& w = o_.window<TFormPJTeam>();
      w.show();
      w.ShowRecord(QString(), c.value(2));
      say(QStringLiteral("shown"), w.edit(QStringLiteral("PJT01"))->Text());
    } else if (verb == QLatin1String("edit") && c.value(1) == QLatin1String("team")) {
      auto& w = o_.window<TFormPJTeam>();
      w.EditClick();
      say(QStringLiteral("shown"), w.edit(QStringLiteral("PJT01"))->Text());
      // A register still in View mode after the edit click reports 0, which is how the first
      // workstation learns that the edit did not begin.
      say(QStringLiteral("editing"), w.mode() == RegisterAction::View ? QStringLiteral("0") : QStringLiteral("1"));
    }
    for (const QString& t : o_.prompts().since(mark)) say(QStringLiteral("told"), t);
    done();
  }

 private:
  WeekOffice& o_;
  // The order entry opened by "order" and saved by a later "save order"; it turns null by itself
  // when the window is deleted.
  QPointer<TFormPJOrderData> entry_;
};

}  // namespace

void RunSecondWorkstation() {
  WeekOffice::Options options;
  options.second = true;
  options.home = qEnvironmentVariable(kHome);
  options.data = qEnvironmentVariable(kData);
  options.smsUrl = qEnvironmentVariable(kSms);
  options.etaxUrl = qEnvironmentVariable(kEtax);
  options.ecashLog = qEnvironmentVariable(kEcashLog);
  options.seed = 2;
  // Without a program folder and a data folder there is nothing to open, so the test started by
  // hand ends here with a note.
  if (options.home.isEmpty() || options.data.isEmpty()) {
    std::fprintf(stderr, "the second workstation is started by the office week\n");
    return;
  }
  WeekOffice office(options);
  office.prompts().rules.push_back({QStringLiteral("확실히 전송하겠습니까"), true});
  Workstation ws(office);
  say(QStringLiteral("ready"));
  done();
  QStringList command;
  while (readCommand(command) && command.value(0) != QLatin1String("quit")) ws.run(command);
}

}  // namespace week
