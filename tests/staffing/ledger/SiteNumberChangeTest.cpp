// Carrying a site's new number over to every table and file that refers to it: all or
// nothing per site, under locks held by other processes, in automatic runs, and with
// bill and payment files of every shape.

#include "staffing/ledger/SiteNumberChange.h"

#include "core/data/NumberChange.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "core/lib/Settings.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "tests/TestEnvironment.h"
#include "tests/staffing/orders/ProbeHold.h"
#include "tests/staffing/registers/SiteTeamFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using ordertest::HeldRecord;

using Opener = void (*)(const QString&, DataSet&, bool, bool);

QString S(const char* n) { return sitetest::Stored(QString::fromLatin1(n)); }

// A table file made by another program: no index of ours, a field list of its own.
void MakeBillFile(const QString& path, const char* field, const QStringList& numbers) {
  auto t = xbase::Table::create(path.toStdString(), {{field, xbase::FieldType::Character, 10, 0},
                                                     {"AMOUNT", xbase::FieldType::Numeric, 12, 0}});
  xbase::Cursor c(t);
  for (const QString& n : numbers) {
    c.append();
    c.setString(field, n.toStdString());
    c.setNumber("AMOUNT", 1000);
    c.unlockRecord();
  }
}

// Values of a bill file's field, in record order.
QStringList BillValues(const QString& path, const char* field) {
  auto t = xbase::Table::open(path.toStdString(), xbase::OpenMode::Shared);
  xbase::Cursor c(t);
  QStringList out;
  for (c.first(); !c.eof(); c.next()) out << QString::fromStdString(c.getString(field));
  return out;
}

class SiteNumberChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = env.home.path();
    sitetest::MakeFolder(folder);
    OpenSiteTable(folder, sites, true);
    OpenEventLogTable(folder, events, true);
    for (const char* n : {"12", "123", "7"}) sitetest::AddRecord(sites, {{"KVM05", S(n)}, {"KVM01", QStringLiteral("현장") + n}});
    // Rows of sites 12 and 123 in every table.
    for (const char* n : {"12", "123"}) {
      add(OpenSiteHistoryTable, "PJSS02", S(n), 2);
      add(OpenOrderTable, "PJD11", S(n), 3);
      add(OpenDayOrderTable, "PJDS11", S(n), 3);
      add(OpenAttendanceTable, "PJG12", S(n), 2);
      add(OpenOrderLineTable, "PJH11", S(n), 6);
      add(OpenCmsAccountTable, "KVCMS01", S(n), 1);
      add(OpenCmsDetailTable, "KVCMSP01", S(n), 2);
      add(OpenDocumentTable, "KVDOC01", QStringLiteral("S") + S(n), 1);
      add(OpenAnniversaryTable, "KVMS01", QStringLiteral("S") + S(n), 2);
    }
    bill = paths::resolvePath(folder, QStringLiteral("BILL\\B202601.DBF"), true);
    MakeBillFile(bill, "BCMS01", {S("12"), S("123"), S("12")});
    lowerBill = paths::resolvePath(folder, QStringLiteral("BILL\\b202602.dbf"));
    MakeBillFile(lowerBill, "BCMS01", {S("12")});
    wrongName = paths::resolvePath(folder, QStringLiteral("BILL\\B2010.DBF"));
    MakeBillFile(wrongName, "BCMS01", {S("12")});
    payment = paths::resolvePath(folder, QStringLiteral("DocPay\\P20260101.DBF"), true);
    MakeBillFile(payment, "DPAY01", {S("123"), S("12")});
  }

  void add(Opener open, const char* field, const QString& value, int count) {
    DataSet t;
    open(folder, t, false, false);
    for (int i = 0; i < count; ++i) sitetest::AddRecord(t, {{field, value}});
  }

  // Rows whose field holds the value exactly.
  int rows(Opener open, const char* field, const QString& value) {
    DataSet t;
    open(folder, t, false, false);
    t.cursor().setOrder(0);
    int n = 0;
    for (t.cursor().first(); !t.cursor().eof(); t.cursor().next())
      if (t.text(field) == value) ++n;
    return n;
  }

  struct Ref {
    Opener open;
    const char* field;
    bool prefixed;
    int count;  // rows per site
  };
  static std::vector<Ref> refs() {
    return {{OpenSiteHistoryTable, "PJSS02", false, 2}, {OpenOrderTable, "PJD11", false, 3},
            {OpenDayOrderTable, "PJDS11", false, 3},    {OpenAttendanceTable, "PJG12", false, 2},
            {OpenOrderLineTable, "PJH11", false, 6},    {OpenCmsAccountTable, "KVCMS01", false, 1},
            {OpenCmsDetailTable, "KVCMSP01", false, 2}, {OpenDocumentTable, "KVDOC01", true, 1},
            {OpenAnniversaryTable, "KVMS01", true, 2}};
  }
  // Every reference table holds all of a site's rows under `number` (none left under `gone`).
  void expectAllUnder(const char* number, const char* gone) {
    for (const Ref& r : refs()) {
      const QString p = r.prefixed ? QStringLiteral("S") : QString();
      EXPECT_EQ(rows(r.open, r.field, p + S(number)), r.count) << r.field << " under " << number;
      EXPECT_EQ(rows(r.open, r.field, p + S(gone)), 0) << r.field << " under " << gone;
    }
  }

  QString siteNumber(std::uint32_t recno) {
    sites.cursor().go(recno);
    return sites.text("KVM05");
  }

  NumberChangeResult change(std::uint32_t recno, const QString& to, SiteNumberCarrier& carrier) {
    TLibProcChange p;
    p.Table = &sites;
    p.EventTable = &events;
    p.NumberField = QStringLiteral("KVM05");
    p.OnChanged = [&carrier](const QString& o, const QString& n) { return carrier.Carry(o, n); };
    return ApplyNumberChange(p, {recno, siteNumber(recno), {}, to, {}});
  }

  SiteCarryOptions options(int timeout = 300) {
    SiteCarryOptions o;
    o.dataFolder = folder;
    o.lockTimeoutMs = timeout;
    return o;
  }

  TestEnvironment env;
  QString folder, bill, lowerBill, wrongName, payment;
  DataSet sites, events;
};

// Everything under the new number, site 123's rows untouched when 12 changes.
TEST_F(SiteNumberChangeTest, EveryReferenceFollowsAndTheLongerNumberStays) {
  const QString image = paths::resolvePath(folder, QStringLiteral("Image"), true);
  for (const char* name : {"M12.OLE", "S12.jpg", "M123.OLE"}) {
    QFile f(QDir(image).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(name);
  }
  const QString memo = paths::resolvePath(folder, QStringLiteral("MEMO\\PJS-12.TXT"), true);
  {
    QFile f(memo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("memo of 12");
  }
  // An index file of another program beside a bill table stays as it was.
  const QString foreignIndex = paths::resolvePath(folder, QStringLiteral("BILL\\B202601.CDX"));
  {
    QFile f(foreignIndex);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not ours");
  }

  SiteNumberCarrier carrier(options());
  const NumberChangeResult r = change(1, QStringLiteral("500"), carrier);
  ASSERT_EQ(r.outcome, NumberChangeOutcome::Changed) << r.message.toStdString();
  EXPECT_EQ(siteNumber(1), S("500"));
  EXPECT_EQ(siteNumber(2), S("123"));
  expectAllUnder("500", "12");
  for (const Ref& r2 : refs()) {
    const QString p = r2.prefixed ? QStringLiteral("S") : QString();
    EXPECT_EQ(rows(r2.open, r2.field, p + S("123")), r2.count) << r2.field;
  }
  EXPECT_EQ(BillValues(bill, "BCMS01"), QStringList({S("500"), S("123"), S("500")}));
  EXPECT_EQ(BillValues(lowerBill, "BCMS01"), QStringList({S("500")}));
  EXPECT_EQ(BillValues(wrongName, "BCMS01"), QStringList({S("12")}));  // not a bill table's name
  EXPECT_EQ(BillValues(payment, "DPAY01"), QStringList({S("123"), S("500")}));
  // The files named after the number.
  EXPECT_TRUE(QFile::exists(QDir(image).filePath("M500.OLE")));
  EXPECT_TRUE(QFile::exists(QDir(image).filePath("S500.jpg")));
  EXPECT_FALSE(QFile::exists(QDir(image).filePath("M12.OLE")));
  EXPECT_TRUE(QFile::exists(QDir(image).filePath("M123.OLE")));
  EXPECT_TRUE(QFile::exists(paths::resolvePath(folder, QStringLiteral("MEMO\\PJS-500.TXT"))));
  EXPECT_FALSE(QFile::exists(memo));
  QFile idx(foreignIndex);
  ASSERT_TRUE(idx.open(QIODevice::ReadOnly));
  EXPECT_EQ(idx.readAll(), QByteArray("not ours"));
  EXPECT_TRUE(carrier.Notices.isEmpty()) << carrier.Notices.join('\n').toStdString();
}

// A file whose new name is taken stays where it is, and the user is told which.
TEST_F(SiteNumberChangeTest, AFileWhoseNewNameExistsStaysAndIsNamed) {
  const QString memoOld = paths::resolvePath(folder, QStringLiteral("MEMO\\PJS-12.TXT"), true);
  const QString memoNew = paths::resolvePath(folder, QStringLiteral("MEMO\\PJS-500.TXT"));
  for (const QString& path : {memoOld, memoNew}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(path.toUtf8());
  }
  SiteNumberCarrier carrier(options());
  ASSERT_EQ(change(1, QStringLiteral("500"), carrier).outcome, NumberChangeOutcome::Changed);
  ASSERT_EQ(carrier.Notices.size(), 1);
  EXPECT_TRUE(carrier.Notices[0].contains(QStringLiteral("PJS-12.TXT"))) << carrier.Notices[0].toStdString();
  EXPECT_TRUE(QFile::exists(memoOld));
}

// Another process holds one PJH row of the site: nothing changes anywhere, the site
// keeps its number and the user hears which table; repeated later, it is complete.
TEST_F(SiteNumberChangeTest, ALockedOrderLineChangesNothingAndARepeatCompletes) {
  {
    HeldRecord held(folder, "PJH", 4);  // site 12's fourth order line
    ASSERT_TRUE(held.ok);
    SiteNumberCarrier carrier(options());
    const NumberChangeResult r = change(1, QStringLiteral("500"), carrier);
    EXPECT_EQ(r.outcome, NumberChangeOutcome::PutBack) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("PJH.DBF"))) << r.message.toStdString();
    EXPECT_EQ(siteNumber(1), S("12"));
    expectAllUnder("12", "500");
    EXPECT_EQ(BillValues(bill, "BCMS01"), QStringList({S("12"), S("123"), S("12")}));
  }
  SiteNumberCarrier carrier(options());
  const NumberChangeResult again = change(1, QStringLiteral("500"), carrier);
  ASSERT_EQ(again.outcome, NumberChangeOutcome::Changed) << again.message.toStdString();
  expectAllUnder("500", "12");
  EXPECT_EQ(BillValues(bill, "BCMS01"), QStringList({S("500"), S("123"), S("500")}));
}

// A bill table that cannot be written (damaged: it opens read-only) writes nothing
// anywhere and is named; files of the right name shape without the field are skipped
// and told; missing CMS tables and folders hold nothing to carry.
TEST_F(SiteNumberChangeTest, BillFilesThatCannotBeWrittenOrHaveNoFieldAndMissingTables) {
  {
    QFile f(bill);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() - 5));  // the last record cut short
  }
  SiteNumberCarrier carrier(options());
  const NumberChangeResult r = change(1, QStringLiteral("500"), carrier);
  EXPECT_NE(r.outcome, NumberChangeOutcome::Changed);
  EXPECT_TRUE(r.message.contains(QStringLiteral("B202601.DBF"))) << r.message.toStdString();
  EXPECT_EQ(siteNumber(1), S("12"));
  expectAllUnder("12", "500");
  EXPECT_EQ(BillValues(lowerBill, "BCMS01"), QStringList({S("12")}));

  // Now without the damaged file, with a stranger of the right name, and with the CMS
  // tables and the payment folder gone.
  ASSERT_TRUE(QFile::remove(bill));
  auto t = xbase::Table::create(paths::resolvePath(folder, QStringLiteral("BILL\\X123456.DBF")).toStdString(),
                                {{"OTHER", xbase::FieldType::Character, 10, 0}});
  {
    xbase::Cursor c(t);
    c.append();
    c.setString("OTHER", S("12").toStdString());
    c.unlockRecord();
  }
  t.reset();
  for (const char* name : {"KVCMS.DBF", "KVCMS.NSX", "KVCMSP.DBF", "KVCMSP.NSX"})
    QFile::remove(paths::resolvePath(folder, QString::fromLatin1(name)));
  ASSERT_TRUE(QDir(QFileInfo(payment).absolutePath()).removeRecursively());
  SiteNumberCarrier again(options());
  const NumberChangeResult r2 = change(1, QStringLiteral("500"), again);
  ASSERT_EQ(r2.outcome, NumberChangeOutcome::Changed) << r2.message.toStdString();
  EXPECT_EQ(BillValues(lowerBill, "BCMS01"), QStringList({S("500")}));
  EXPECT_EQ(rows(OpenOrderLineTable, "PJH11", S("500")), 6);
  ASSERT_EQ(again.Notices.size(), 1);
  EXPECT_TRUE(again.Notices[0].contains(QStringLiteral("X123456.DBF")));
  EXPECT_EQ(SiteCmsState(folder, QStringLiteral("500")), QStringLiteral("자료없음"));
}

class Progress : public NumberRunProgress {
 public:
  void begin(int, int) override {}
  bool step() override { return true; }
};

// The automatic run stops at a taken number; the sites before keep complete changes.
TEST_F(SiteNumberChangeTest, AutomaticRunStopsAtATakenNumberWithEarlierSitesComplete) {
  sitetest::AddRecord(sites, {{"KVM05", S("502")}});
  sites.cursor().setOrder(0);
  sites.cursor().go(1);
  SiteNumberCarrier carrier(options());
  TLibProcChange p;
  p.Table = &sites;
  p.EventTable = &events;
  p.NumberField = QStringLiteral("KVM05");
  p.OnChanged = [&carrier](const QString& o, const QString& n) { return carrier.Carry(o, n); };
  Progress progress;
  const NumberRunResult r = RunNumberChangeAuto(p, QStringLiteral("500"), progress);
  EXPECT_EQ(r.outcome, NumberRunOutcome::Duplicate) << r.message.toStdString();
  EXPECT_EQ(r.changed, 2);
  expectAllUnder("500", "12");
  expectAllUnder("501", "123");
  EXPECT_EQ(siteNumber(3), S("7"));
}

// A locked record stops the run at that site: its number is put back and its rows
// stay; the sites before keep their complete change; a repeat from there completes.
TEST_F(SiteNumberChangeTest, AutomaticRunStopsAtALockedRecord) {
  sites.cursor().setOrder(0);
  sites.cursor().go(1);
  {
    HeldRecord held(folder, "PJG", 3);  // site 123's first roster row
    ASSERT_TRUE(held.ok);
    SiteNumberCarrier carrier(options());
    TLibProcChange p;
    p.Table = &sites;
    p.EventTable = &events;
    p.NumberField = QStringLiteral("KVM05");
    p.OnChanged = [&carrier](const QString& o, const QString& n) { return carrier.Carry(o, n); };
    Progress progress;
    const NumberRunResult r = RunNumberChangeAuto(p, QStringLiteral("500"), progress);
    EXPECT_EQ(r.outcome, NumberRunOutcome::PutBack) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("PJG.DBF"))) << r.message.toStdString();
    EXPECT_EQ(r.changed, 1);
    EXPECT_EQ(sites.cursor().recno(), 2u);  // where the run stopped
    expectAllUnder("500", "12");
    EXPECT_EQ(siteNumber(2), S("123"));
    expectAllUnder("123", "501");
    EXPECT_EQ(siteNumber(3), S("7"));
  }
  SiteNumberCarrier carrier(options());
  EXPECT_EQ(change(2, QStringLiteral("501"), carrier).outcome, NumberChangeOutcome::Changed);
  expectAllUnder("501", "123");
}

// Two processes change the same site at once: one wins, and every reference follows
// the winner's number alone.
TEST_F(SiteNumberChangeTest, TwoProcessesChangingOneSiteLeaveOneCompleteChange) {
  sites.close();
  events.close();
  QProcess one, two;
  one.start(QV_SITE_NUMBER_PROBE, {"change", folder, "12", "600"});
  two.start(QV_SITE_NUMBER_PROBE, {"change", folder, "12", "700"});
  ASSERT_TRUE(one.waitForFinished(60000));
  ASSERT_TRUE(two.waitForFinished(60000));
  const int a = one.exitCode(), b = two.exitCode();
  EXPECT_TRUE((a == 0) != (b == 0)) << one.readAllStandardOutput().toStdString() << " / "
                                      << two.readAllStandardOutput().toStdString()
                                      << one.readAllStandardError().toStdString();
  const char* winner = a == 0 ? "600" : "700";
  const char* loser = a == 0 ? "700" : "600";
  expectAllUnder(winner, "12");
  expectAllUnder(winner, loser);
  EXPECT_EQ(sitetest::ReadBack(OpenSiteTable, folder, "KVM05", S(winner)).value("KVM05"), S(winner));
}

#ifdef QV_FAILING_SYNC
// Runs the site-number probe (site table and change log at normal commit), on a disk
// whose syncs fail when asked; its exit code and its line.
std::pair<int, QString> SiteNumberProbe(const QStringList& args, bool failingSync) {
  QProcess p;
  if (failingSync) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QV_FAILING_SYNC));
    p.setProcessEnvironment(env);
  }
  p.start(QV_SITE_NUMBER_PROBE, QStringList(args) << QStringLiteral("normal"));
  if (!p.waitForFinished(60000)) return {-1, QStringLiteral("no answer")};
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed() +
                            QString::fromUtf8(p.readAllStandardError()).trimmed()};
}

// The carried-over rows do not reach the disk: the change is not reported as done, the
// reason names the tables, every reference, bill and file keeps the old number, and an
// automatic run stops at its first site. On a sound disk the same run goes through.
TEST_F(SiteNumberChangeTest, ASyncThatFailsIsReportedAndTheChangePutBack) {
  const QString memo = paths::resolvePath(folder, QStringLiteral("MEMO\\PJS-12.TXT"), true);
  {
    QFile f(memo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("memo of 12");
  }
  sites.close();
  events.close();
  auto expectSitesAsBefore = [&] {
    EXPECT_EQ(sitetest::ReadBack(OpenSiteTable, folder, "KVM05", S("12")).value("KVM05"), S("12"));
    EXPECT_EQ(sitetest::ReadBack(OpenSiteTable, folder, "KVM05", S("123")).value("KVM05"), S("123"));
    expectAllUnder("12", "500");
    expectAllUnder("123", "501");
    EXPECT_EQ(BillValues(bill, "BCMS01"), QStringList({S("12"), S("123"), S("12")}));
    EXPECT_EQ(BillValues(payment, "DPAY01"), QStringList({S("123"), S("12")}));
    EXPECT_TRUE(QFile::exists(memo));
  };

  const auto [rc, said] = SiteNumberProbe({"change", folder, "12", "500"}, true);
  EXPECT_EQ(rc, 3) << said.toStdString();
  EXPECT_NE(said, QStringLiteral("changed"));
  EXPECT_TRUE(said.contains(QStringLiteral("디스크에 기록하지 못하여"))) << said.toStdString();
  for (const char* table : {"PJH.DBF", "PJSS.DBF", "KVMS.DBF", "B202601.DBF"})
    EXPECT_TRUE(said.contains(QLatin1String(table))) << table << ": " << said.toStdString();
  expectSitesAsBefore();

  const auto [autoRc, autoSaid] = SiteNumberProbe({"auto", folder, "12", "500"}, true);
  EXPECT_EQ(autoRc, 3) << autoSaid.toStdString();
  EXPECT_TRUE(autoSaid.startsWith(QStringLiteral("putback 0 "))) << autoSaid.toStdString();
  EXPECT_TRUE(autoSaid.contains(QStringLiteral("PJH.DBF"))) << autoSaid.toStdString();
  expectSitesAsBefore();

  const auto [soundRc, soundSaid] = SiteNumberProbe({"auto", folder, "12", "500"}, false);
  EXPECT_EQ(soundRc, 0) << soundSaid.toStdString();
  EXPECT_TRUE(soundSaid.startsWith(QStringLiteral("end 3 "))) << soundSaid.toStdString();
  expectAllUnder("500", "12");
  expectAllUnder("501", "123");
  EXPECT_EQ(BillValues(bill, "BCMS01"), QStringList({S("500"), S("501"), S("500")}));
  EXPECT_FALSE(QFile::exists(memo));
}
#endif

TEST(SiteCms, StatesThatRefuseAManualChangeAndTheAutomaticSetting) {
  TestEnvironment env;
  const QString folder = env.home.path();
  sitetest::MakeFolder(folder);
  struct Case {
    const char* state;
    bool blocks;
  };
  const Case cases[] = {{"신규접수", true}, {"변경접수", true}, {"해지접수", true}, {"승인완료", true},
                        {"해지완료", false}, {"", false},      {"자료없음", false}};
  {
    DataSet cms;
    OpenCmsAccountTable(folder, cms, false);
    int n = 1;
    for (const Case& c : cases)
      sitetest::AddRecord(cms, {{"KVCMS01", S(QByteArray::number(n++).constData())}, {"KVCMS21", QString::fromUtf8(c.state)}});
  }
  int n = 1;
  for (const Case& c : cases) {
    const QString state = SiteCmsState(folder, QString::number(n++));
    EXPECT_EQ(state, QString::fromUtf8(c.state));
    EXPECT_EQ(CmsStateBlocksChange(state), c.blocks) << c.state;
  }
  EXPECT_EQ(SiteCmsState(folder, QStringLiteral("99")), QStringLiteral("자료없음"));
  EXPECT_FALSE(CmsStateBlocksChange(SiteCmsState(folder, QStringLiteral("99"))));
  EXPECT_EQ(CmsBlockedMessage(QStringLiteral("승인완료")),
            QStringLiteral("CMS 계좌상태가 승인완료인 경우 현장번호를 변경할 수 없습니다\r\r계좌를 해지하고나서 현장번호를 변경하십시오"));

  // [SERVER] CMS: missing means in use; "0" lets the automatic run through.
  EXPECT_TRUE(ReadCmsInUse());
  IniFile ini(settings::programLogFile(QStringLiteral("KVUSER.INI")));
  ASSERT_TRUE(ini.writeString(QStringLiteral("SERVER"), QStringLiteral("CMS"), QStringLiteral("0")));
  EXPECT_FALSE(ReadCmsInUse());
}

}  // namespace
