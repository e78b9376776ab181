/*
 * Checks which day counts as the business day, with a fixed clock and a temporary program folder.
 * A valid date stored as SetDate in LOG/KVSTRING.INI wins; otherwise the clock decides, giving
 * yesterday before 13:00 and today from then on. Clock and folder are process-wide, so the fixture
 * resets both after each test.
 */
#include "core/lib/BusinessDay.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/lib/Settings.h"
#include "tests/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

struct BusinessDayFixture : ::testing::Test {
  TempDir program;
  void SetUp() override { paths::setProgramFolder(program.path()); }
  void TearDown() override {
    paths::setProgramFolder({});
    appclock::install(nullptr);
  }
  // The day is always 1 March 2026, so yesterday crosses a month end: 28 February, as 2026 is no
  // leap year.
  void at(int hour, int minute) {
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 1), QTime(hour, minute, 30))));
  }
  // Writes the settings file directly, so that a test can store values WriteBusinessDay would
  // refuse.
  void storeSetDate(const char* value) {
    program.write("LOG/KVSTRING.INI", cp949::encode(QStringLiteral("[PjOrder]\r\nSetDate=%1\r\n").arg(QString::fromUtf8(value))));
  }
};

using BusinessDay = BusinessDayFixture;

TEST_F(BusinessDay, ThirteenHundredDecidesBetweenYesterdayAndToday) {
  const struct {
    int hour, minute;
    const char* day;
  } cases[] = {{0, 0, "2026.02.28"}, {12, 59, "2026.02.28"}, {13, 0, "2026.03.01"}, {23, 59, "2026.03.01"}};
  for (const auto& c : cases) {
    at(c.hour, c.minute);
    EXPECT_EQ(DefaultBusinessDay(), QString::fromLatin1(c.day)) << c.hour << ":" << c.minute;
    EXPECT_EQ(ReadBusinessDay(), QString::fromLatin1(c.day)) << "nothing stored";
  }
}

TEST_F(BusinessDay, StoredDayOverridesAndBadValuesFallBack) {
  at(9, 0);
  storeSetDate("2026.01.15");
  EXPECT_EQ(ReadBusinessDay(), "2026.01.15");
  // At 9:00 the fallback is yesterday. The format is strict: "2026.1.5" lacks its leading zeros
  // and is not accepted.
  for (const char* bad : {"", "2026.02.30", "2026-01-15", "내일", "2026.1.5", "  "}) {
    storeSetDate(bad);
    EXPECT_EQ(ReadBusinessDay(), "2026.02.28") << bad;
  }
}

TEST_F(BusinessDay, WrittenDayIsReadBackAndNonDatesAreNotWritten) {
  at(14, 0);
  EXPECT_TRUE(WriteBusinessDay("2026.03.05"));
  EXPECT_EQ(ReadBusinessDay(), "2026.03.05");
  EXPECT_FALSE(WriteBusinessDay("2026.13.01"));
  // The refused write leaves the day stored before it in place.
  EXPECT_EQ(ReadBusinessDay(), "2026.03.05");
  EXPECT_TRUE(QFile::exists(program.file("LOG/KVSTRING.INI")));
}

}  // namespace
