// Two workstations on an office's file server saving new tax documents and cash
// receipts at the same moment, each through the program's own save path (the
// second-workstation programs), one through each mount of the share: every document
// number is stored once, in the tables themselves, and every save ends.
//
// Skipped where WS1 and WS2 are not set; run through the office-share tool:
//   office-share run -- build/bin/test_billing --gtest_filter='ShareNumbers.*'
// (CIFS_OPTS=cache=none or actimeo=0 for the other mount options).

#include "tests/ShareRace.h"

#include <gtest/gtest.h>

namespace {

TEST(ShareNumbers, NewTaxDocumentsFromTwoWorkstations) {
  ShareDataFolder dir;
  if (!dir.skip.isEmpty()) GTEST_SKIP() << dir.skip.toStdString();
  constexpr int kEach = 10;
  const RaceOutcome r = RunAtOnce({QV_TAX_PROBE, {"save", dir.ws1, QString::number(kEach)}},
                                  {QV_TAX_PROBE, {"save", dir.ws2, QString::number(kEach)}}, 900000, true);
  const StoredNumbers n = CountStoredNumbers(dir.ws1 + "/KVTAX.DBF", "KVTAX01");
  ShareNote(QStringLiteral("share race, tax documents (%1): %2 + %3 saved of %4 each, %5 live, %6 numbers stored twice %7")
                .arg(ShareDataFolder::mountOptions())
                .arg(r.lines[0].size())
                .arg(r.lines[1].size())
                .arg(kEach)
                .arg(n.live)
                .arg(n.twice)
                .arg(n.repeated.join(QLatin1Char(' '))));
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(r.finished[i]);
    EXPECT_EQ(r.exitCode[i], 0) << r.errors[i].toStdString();
    EXPECT_EQ(r.lines[i].size(), kEach) << r.errors[i].toStdString();
  }
  EXPECT_EQ(n.twice, 0) << n.repeated.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(n.live, 2 * kEach);
}

TEST(ShareNumbers, NewCashReceiptsFromTwoWorkstations) {
  ShareDataFolder dir;
  if (!dir.skip.isEmpty()) GTEST_SKIP() << dir.skip.toStdString();
  // Each round, a receipt from each workstation at once, both proposing the same next
  // number (the probe enters one and ends, as a window closed after its save), each
  // taking 50 ms between the check that its number is free and the write.
  constexpr int kRounds = 12;
  int saved = 0, unfinished = 0, failed = 0;
  QString why;
  for (int round = 0; round < kRounds; ++round) {
    const RaceOutcome r = RunAtOnce({QV_CASH_PROBE, {"number", dir.ws1, "50"}}, {QV_CASH_PROBE, {"number", dir.ws2, "50"}},
                                    300000, true);
    for (int i = 0; i < 2; ++i) {
      if (!r.finished[i]) ++unfinished;
      else if (r.exitCode[i] != 0) ++failed, why = r.errors[i];
      else saved += int(r.lines[i].size());
    }
  }
  const StoredNumbers n = CountStoredNumbers(dir.ws1 + "/KVECASH.DBF", "KVEC18");
  ShareNote(QStringLiteral("share race, cash receipts (%1): %2 saved of %3, %4 live, %5 numbers stored twice %6")
                .arg(ShareDataFolder::mountOptions())
                .arg(saved)
                .arg(2 * kRounds)
                .arg(n.live)
                .arg(n.twice)
                .arg(n.repeated.join(QLatin1Char(' '))));
  EXPECT_EQ(unfinished, 0);
  EXPECT_EQ(failed, 0) << why.toStdString();
  EXPECT_EQ(saved, 2 * kRounds);
  EXPECT_EQ(n.twice, 0) << n.repeated.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(n.live, 2 * kRounds);
}

}  // namespace
