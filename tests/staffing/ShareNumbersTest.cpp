// Two workstations on an office's file server saving new members, sites, teams and
// orders at the same moment, each through the program's own save path (the
// second-workstation programs), one through each mount of the share: every number is
// stored once, in the tables themselves, and every save ends. A site-number change
// racing new sites gives no number twice either.
//
// Skipped where WS1 and WS2 are not set; run through the office-share tool:
//   office-share run -- build/bin/test_staffing --gtest_filter='ShareNumbers.*'
// (CIFS_OPTS=cache=none or actimeo=0 for the other mount options).

#include "core/data/StaffingOpeners.h"
#include "tests/ShareRace.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Both workstations' saves, reported and checked: each ended on its own with all its
// numbers saved, and the table holds each number once.
void ExpectAllSavedOnce(const char* what, const RaceOutcome& r, int each, const QString& table, const char* field,
                        int before = 0) {
  const StoredNumbers n = CountStoredNumbers(table, field);
  ShareNote(QStringLiteral("share race, %1 (%2): %3 + %4 saved of %5 each, %6 live, %7 numbers stored twice %8")
                .arg(QString::fromLatin1(what), ShareDataFolder::mountOptions())
                .arg(r.lines[0].size())
                .arg(r.lines[1].size())
                .arg(each)
                .arg(n.live - before)
                .arg(n.twice)
                .arg(n.repeated.mid(0, 8).join(QLatin1Char(' '))));
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("workstation " + std::to_string(i + 1));
    EXPECT_TRUE(r.finished[i]) << "still saving when the time was up";
    EXPECT_EQ(r.exitCode[i], 0) << r.errors[i].toStdString();
    EXPECT_EQ(r.lines[i].size(), each) << r.errors[i].toStdString();
  }
  EXPECT_EQ(n.twice, 0) << n.repeated.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(n.blank, 0);
  EXPECT_EQ(n.live - before, r.lines[0].size() + r.lines[1].size());
}

TEST(ShareNumbers, NewMembersFromTwoWorkstations) {
  ShareDataFolder dir;
  if (!dir.skip.isEmpty()) GTEST_SKIP() << dir.skip.toStdString();
  constexpr int kEach = 20;
  const RaceOutcome r = RunAtOnce({QV_MEMBER_SAVE_PROBE, {"add", dir.ws1, QString::number(kEach)}},
                                  {QV_MEMBER_SAVE_PROBE, {"add", dir.ws2, QString::number(kEach)}}, 600000);
  // The last line of each is the count of questions asked.
  RaceOutcome saved = r;
  for (QStringList& lines : saved.lines)
    if (!lines.isEmpty() && lines.last().startsWith(QLatin1String("asked "))) lines.removeLast();
  ExpectAllSavedOnce("members", saved, kEach, dir.ws1 + "/PJP.DBF", "PJP01");
}

TEST(ShareNumbers, NewSitesAndTeamsFromTwoWorkstations) {
  struct Case {
    const char* what;
    QStringList extra;
    const char* table;
    const char* field;
  };
  const Case cases[] = {{"sites", {}, "PJS.DBF", "KVM05"}, {"teams", {"team"}, "PJT.DBF", "PJT01"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ShareDataFolder dir;
    if (!dir.skip.isEmpty()) GTEST_SKIP() << dir.skip.toStdString();
    constexpr int kEach = 15;
    const RaceOutcome r = RunAtOnce({QV_SITE_SAVE_PROBE, QStringList{dir.ws1, QString::number(kEach)} + k.extra},
                                    {QV_SITE_SAVE_PROBE, QStringList{dir.ws2, QString::number(kEach)} + k.extra},
                                    600000);
    ExpectAllSavedOnce(k.what, r, kEach, dir.ws1 + "/" + k.table, k.field);
  }
}

TEST(ShareNumbers, NewOrdersFromTwoWorkstationsInTheSameMilliseconds) {
  ShareDataFolder dir;
  if (!dir.skip.isEmpty()) GTEST_SKIP() << dir.skip.toStdString();
  constexpr int kEach = 20;
  // Both clocks start at the same moment: every number is wanted by both.
  const QString epoch = QStringLiteral("1767225600000");
  const RaceOutcome r = RunAtOnce({QV_ORDER_SAVE_PROBE, {"save", dir.ws1, QString::number(kEach), epoch}},
                                  {QV_ORDER_SAVE_PROBE, {"save", dir.ws2, QString::number(kEach), epoch}}, 900000);
  ExpectAllSavedOnce("orders (PJDS)", r, kEach, dir.ws1 + "/PJDS.DBF", "PJDS01");
  const StoredNumbers orders = CountStoredNumbers(dir.ws1 + "/PJD.DBF", "PJD01");
  EXPECT_EQ(orders.twice, 0) << orders.repeated.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(orders.live, r.lines[0].size() + r.lines[1].size());
}

TEST(ShareNumbers, ASiteNumberChangeRacingANewSiteTakesNoNumberTwice) {
  ShareDataFolder dir;
  if (!dir.skip.isEmpty()) GTEST_SKIP() << dir.skip.toStdString();
  constexpr int kSites = 6;
  {
    DataSet sites;
    OpenSiteTable(dir.ws1, sites, false);
    xbase::Cursor& c = sites.cursor();
    for (int i = 1; i <= kSites; ++i) {
      c.append();
      sites.setText("KVM05", QString::number(i).rightJustified(10, QLatin1Char(' ')));
      sites.setText("KVM01", QStringLiteral("기존 현장 %1").arg(i));
      c.unlockRecord();
    }
  }
  // Each round, one workstation saves a new site under the number it proposes (the
  // highest one plus one) while the other gives an old site that very number.
  int saved = 0, changed = 0, refused = 0, unfinished = 0;
  QString why;
  for (int round = 1; round <= kSites; ++round) {
    const QString next = QString::number(CountStoredNumbers(dir.ws1 + "/PJS.DBF", "KVM05").highest + 1);
    const RaceOutcome r = RunAtOnce({QV_SITE_SAVE_PROBE, {dir.ws1, QStringLiteral("1")}},
                                    {QV_SITE_NUMBER_PROBE, {"change", dir.ws2, QString::number(round), next}}, 300000);
    if (!r.finished[0] || !r.finished[1]) ++unfinished;
    if (r.exitCode[0] == 0 && r.lines[0].size() == 1) ++saved;
    else why = r.errors[0];
    if (r.exitCode[1] == 0 && r.lines[1] == QStringList{QStringLiteral("changed")}) ++changed;
    else if (r.exitCode[1] == 3) ++refused;
    else why = r.errors[1];
  }
  const StoredNumbers n = CountStoredNumbers(dir.ws1 + "/PJS.DBF", "KVM05");
  ShareNote(QStringLiteral("share race, site-number changes against new sites (%1): %2 of %3 new sites saved, %4 "
                           "changes made and %5 refused, %6 live, %7 numbers stored twice %8")
                .arg(ShareDataFolder::mountOptions())
                .arg(saved)
                .arg(kSites)
                .arg(changed)
                .arg(refused)
                .arg(n.live)
                .arg(n.twice)
                .arg(n.repeated.join(QLatin1Char(' '))));
  EXPECT_EQ(unfinished, 0);
  EXPECT_EQ(saved, kSites) << why.toStdString();
  EXPECT_EQ(changed + refused, kSites) << why.toStdString();
  EXPECT_EQ(n.twice, 0) << n.repeated.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(n.live, 2 * kSites);
}

}  // namespace
