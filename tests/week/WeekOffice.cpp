#include "tests/week/WeekOffice.h"

#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/print/KVTableImport.h"
#include "core/print/PdfFolder.h"
#include "core/print/SavedFileOpener.h"
#include "core/ui/KoreanFonts.h"
#include "core/ui/LockWait.h"
#include "core/ui/xEdit.h"
#include "tools/datafolder/DataFolderCreator.h"
#include "tools/datafolder/DemoFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTextStream>
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>

namespace week {

namespace {

const char* const kDayNames[] = {"월요일", "화요일", "수요일", "목요일", "금요일", "토요일", "일요일"};

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace

// QDate counts days from 1 for Monday, so Wednesday is 3 and reads index 2. The date must be
// valid, as an invalid one gives day 0.
QString DayName(QDate day) { return QString::fromUtf8(kDayNames[day.dayOfWeek() - 1]); }

// The first rule whose text occurs in the question decides. Such a question is logged here because
// the base class, which handles the rest, is not called for it.
bool WeekPrompter::messageYesNo(const QString& text) {
  for (const Rule& r : rules) {
    if (text.contains(r.contains)) {
      asked.push_back({"yesno", text});
      return r.yes;
    }
  }
  return ScriptedPrompter::messageYesNo(text);
}

// The mark is an index into asked, so messages from before it are left out. An empty kind takes
// messages of every kind.
QStringList WeekPrompter::since(std::size_t mark, const QString& kind) const {
  QStringList out;
  for (std::size_t i = mark; i < asked.size(); ++i)
    if (kind.isEmpty() || asked[i].kind == kind) out << asked[i].text;
  return out;
}

CallerBox::~CallerBox() {
  if (p_.state() != QProcess::NotRunning) {
    p_.terminate();
    if (!p_.waitForFinished(5000)) p_.kill();
    p_.waitForFinished(2000);
  }
}

bool CallerBox::start(const QString& link) {
  p_.start(QStringLiteral(QV_CIDSIM_BINARY), {"--model", "7", "--link", link});
  if (!p_.waitForStarted(10000)) return false;
  return waitForLine("model 7 ready", 10000);
}

QByteArray CallerBox::output() {
  if (p_.state() != QProcess::NotRunning) out_ += p_.readAllStandardOutput();
  return out_;
}

// Searches all output so far, so a line that came before the call counts too. It must match a
// whole line exactly.
bool CallerBox::waitForLine(const QByteArray& line, int ms) {
  return WeekOffice::waitUntil(
      [&] {
        out_ += p_.readAllStandardOutput();
        return out_.split('\n').contains(line);
      },
      ms);
}

// Counting makes a repeated number work: if its line stands in the output once already, the wait
// is for a second one. True means that the box has sent the call, not that the program has logged
// it, so callers wait for the log themselves.
bool CallerBox::ring(const QString& number) {
  const QByteArray n = number.isEmpty() ? QByteArray("withheld") : number.toLatin1();
  // The box says "call <number> line 1" for every call it sends; count them.
  const qsizetype before = out_.count("call " + n + " line 1\n");
  p_.write(n + "\n");
  return WeekOffice::waitUntil(
      [&] {
        out_ += p_.readAllStandardOutput();
        return out_.count("call " + n + " line 1\n") > before;
      },
      10000);
}

WeekOffice::WeekOffice() : WeekOffice(Options{}) {}

WeekOffice::WeekOffice(const Options& options) { setUp(options); }

void WeekOffice::setUp(const Options& options) {
  if (!root_.dir.isValid()) throw std::runtime_error("no temporary folder");
  // QV_WEEK_KEEP=1 keeps the week's folders for a look afterwards.
  if (!options.second && qEnvironmentVariableIsSet("QV_WEEK_KEEP")) {
    root_.dir.setAutoRemove(false);
    std::fprintf(stderr, "office week folders: %s\n", qPrintable(root_.path()));
  }
  home_ = options.second ? options.home : root_.file("ws1");
  data_ = !options.data.isEmpty() ? options.data : root_.file("data");
  dataForSecond_ = !options.dataForSecond.isEmpty() ? options.dataForSecond : data_;
  QDir().mkpath(home_ + "/LOG");

  // The clock: the Sunday evening before the week (when the demo office is made).
  auto c = std::make_unique<FixedClock>(QDateTime(kMonday.addDays(-1), QTime(18, 0)), options.seed);
  // The plain pointer is taken before the move, since appclock owns the clock from then on. It is
  // kept so that the tests can set the time; prompts_ is handled the same way.
  clock_ = c.get();
  appclock::install(std::move(c));
  paths::setProgramFolder(home_);
  auto p = std::make_unique<WeekPrompter>();
  prompts_ = p.get();
  prompter::install(std::move(p));

  if (!options.second) {
    const DataFolderReport report = CreateDataFolder(data_);
    if (!report.ok()) throw std::runtime_error(report.failed.join('\n').toStdString());
    QString said, failed;
    QTextStream out(&said), err(&failed);
    if (!AddDemoFolder(data_, report.created, false, out, err))
      throw std::runtime_error(("the demo office: " + failed).toStdString());

    // The office's own form of the tax register's period list (sys\KVPRT#51.txt).
    const QStringList periodList = {
        QStringLiteral(" 페이지: .PG"),
        QStringLiteral(" 출력일자: .DATE"),
        QString(80, QLatin1Char('=')),
        QStringLiteral(".TITLE") + QString(60, QLatin1Char(' ')),
        QStringLiteral(" 순번 문서번호   발행일자   상호                       공급가액      부가세      합계금액"),
        QString(80, QLatin1Char('-')),
        QStringLiteral(" ") + QString(79, QLatin1Char('.')),
        QStringLiteral(" .SEQ .TAX01     .TAX02     .TAX05                     .TAX13       .TAX14       .TAX15"),
        QString(80, QLatin1Char('=')),
        QStringLiteral("      합        계                                     .Tot13       .Tot14       .Tot15"),
        QString(),
        QStringLiteral(" 세금계산서 기간별 발행내역"),
    };
    writeFile(paths::resolvePath(data_, QStringLiteral("sys\\KVPRT#51.txt"), true),
              cp949::encode(periodList.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));

    SmsFakeAccount account;
    account.id = QStringLiteral("office");
    account.password = QStringLiteral("pw1234");
    account.balance = 100000;
    sms_.addAccount(account);
    if (!sms_.start()) throw std::runtime_error("the SMS stand-in did not start");
    smsUrl_ = sms_.baseUrl();
    // The office is a member of the electronic tax-invoice service.
    etax_.addMember(QStringLiteral("1234567891"), QStringLiteral("office"), QStringLiteral("pw1234"));
    if (!etax_.start()) throw std::runtime_error("the e-tax stand-in did not start");
    etaxUrl_ = etax_.url();
    ecashLog_ = root_.file("ecash.log");
  } else {
    smsUrl_ = options.smsUrl;
    etaxUrl_ = options.etaxUrl;
    ecashLog_ = options.ecashLog;
  }

  writeFile(home_ + "/LOG/KVUSER.INI",
            cp949::encode(QStringLiteral("[SERVER]\r\nServerName=%1\r\n[SMS]\r\nSMS=5\r\nUser5ID=office\r\n"
                                         "User5Pass=pw1234\r\nServer5=%2\r\n")
                              .arg(data_, smsUrl_)));
  // The office's own details and print forms, chosen when the program was installed:
  // tax invoices on blank A4, statements on the demo's form.
  writeFile(home_ + "/LOG/KVTYPE.INI",
            cp949::encode(QStringLiteral("[SGS]\r\nSGS_FRNO=123-45-67891\r\nSGS_FRCOMP=대성인력(주)\r\n"
                                         "SGS_FRNAME=박대성\r\nSGS_FRADDR1=서울 강남구 역삼동 823\r\n"
                                         "SGS_SFORM=5\r\nSGS_GFORM=4\r\n")));
  // This is the same path that startBox() hands to the box as its link, which is how program and
  // box meet.
  qputenv("QUORVELA_COM1", QFile::encodeName(home_ + "/COM1"));
  // The first workstation starts with the port off and no box running; startBox() has to be called
  // for it later. The second has its port on, under the line name 사무실2 that Wednesday expects in
  // its calls.
  if (!options.second) {
    // No caller-ID port until Monday's settings choose one.
    writeFile(home_ + "/LOG/KVCALLER.INI", "[SET]\r\nCIDP1=N\r\n");
  } else {
    // The second workstation's box was set up on its own Monday.
    writeFile(home_ + "/LOG/KVCALLER.INI",
              cp949::encode(QStringLiteral("[SET]\r\nCIDIS=7\r\nCIDP1=Y\r\nCIDN11=사무실2\r\nMOSON=Y\r\n")));
    if (!startBox()) throw std::runtime_error("the second workstation's caller-ID box did not start");
  }
  qputenv("QUORVELA_ECASH", "loopback");
  qputenv("QUORVELA_ECASH_LOG", QFile::encodeName(ecashLog_));

  // As the program starts (app/main.cpp), without the single-instance lock.
  registerKoreanFontSubstitutes();
  InstallKVTableExcel();
  SetSavedFileOpener([](const QString&) { return true; });
  printing::proposePdfFolderInPrintDialogs();
  lockwait::install();
  windows_ = std::make_unique<StartupWindows>();
  windows_->mainBar()->show();
  settle(50);
}

// Visible dialogs are rejected first, then the windows are destroyed and pending events handled.
// The prompter, clock and program folder go after that, because closing windows may still use
// them.
WeekOffice::~WeekOffice() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
  windows_.reset();
  settle();
  lockwait::uninstall();
  SetSavedFileOpener({});
  prompter::install(nullptr);
  appclock::install(nullptr);
  paths::setProgramFolder({});
  sms_.stop();
  etax_.stop();
}

bool WeekOffice::startBox() { return box_.start(home_ + "/COM1"); }

// Days count from 0 for Monday, so 2 gives Wednesday. The clock is set outright, whatever time the
// day before ended at.
void WeekOffice::beginDay(int day, QTime at) {
  const QDate date = kMonday.addDays(day);
  clock_->set(QDateTime(date, at));
  checks.setDay(DayName(date));
}

void WeekOffice::step(const QString& what) const {
  std::fprintf(stderr, "[office week] %s %s %s\n", qPrintable(checks.day()),
               qPrintable(clock_->now().toString(QStringLiteral("HH:mm"))), qPrintable(what));
}

void WeekOffice::tick(int seconds) { clock_->advanceMs(qint64(seconds) * 1000); }

// The loop body runs before the time is tested, so events are handled at least once even with 0
// ms.
void WeekOffice::settle(int ms) {
  QElapsedTimer t;
  t.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  } while (t.elapsed() < ms);
}

// The condition is tested once more after the time is up, so a change made by the last round of
// events still counts, and even a limit of 0 ms gets one test.
bool WeekOffice::waitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    if (done()) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return done();
}

// The window is made active first, because focus and key presses depend on it. The text replaces
// the whole content in one go; the Tab key then leaves the box as a user would, so whatever the
// program does on leaving it takes place.
void WeekOffice::type(TxEdit* box, const QString& text) {
  QWidget* top = box->window();
  if (!top->isActiveWindow()) {
    top->activateWindow();
    QApplication::setActiveWindow(top);
  }
  box->setFocus(Qt::TabFocusReason);
  box->SetText(text);
  QTest::keyClick(box, Qt::Key_Tab);
}

}  // namespace week
