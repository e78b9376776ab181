// The shared rule for date and time boxes: impossible dates and times refused with a
// message naming the box, blanks as the caller allows.

#include "core/lib/DateTimeRule.h"

#include <gtest/gtest.h>

namespace {

using datetime::Blank;

struct DateCase {
  const char* text;
  bool stored;  // with blanks allowed
};

TEST(DateTimeRule, DatesThatDoNotExistAreRefused) {
  const DateCase cases[] = {
      {"2026.03.05", true},   {"2024.02.29", true},  {"2000.02.29", true},  {" 2026.12.31 ", true},
      {"2026.13.45", false},  {"2026.02.30", false}, {"2025.02.29", false}, {"1900.02.29", false},
      {"2026.13.99", false},  {"2026.00.10", false}, {"2026.04.31", false}, {"2026.04.00", false},
      {"0000.01.01", false},  {"2026.3.5", false},   {"2026-03-05", false}, {"20260305", false},
      {"2026.03.05x", false}, {"abcd.ef.gh", false}, {"2026.03.  ", false}, {"    .03.05", false},
      {"", true},             {"    .  .  ", true},  {"    .  .", true},    {"   ", true},
  };
  for (const DateCase& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(datetime::checkDate(QStringLiteral("등록일자"), text).isEmpty(), c.stored) << c.text;
    const bool real = !datetime::isBlankBox(text) && c.stored;
    EXPECT_EQ(datetime::isDate(text), real) << c.text;
    // With blanks refused only a real date passes.
    EXPECT_EQ(datetime::checkDate(QStringLiteral("등록일자"), text, Blank::Refused).isEmpty(), real) << c.text;
  }
}

TEST(DateTimeRule, TimesAndDateTimes) {
  const DateCase times[] = {{"00:00", true},  {"23:59", true},  {"09:30:59", true}, {"24:00", false},
                            {"99:99", false}, {"12:60", false}, {"12:30:60", false}, {"9:30", false},
                            {"12:3", false},  {"ab:cd", false}, {"  :  ", true},    {"", true}};
  for (const DateCase& c : times)
    EXPECT_EQ(datetime::checkTime(QStringLiteral("시간"), QString::fromUtf8(c.text)).isEmpty(), c.stored) << c.text;

  const DateCase dateTimes[] = {{"2026.03.05 10:20", true},     {"2026.03.05 10:20:30", true},
                                {"2026.13.99 99:99", false},     {"2026.03.05 99:99", false},
                                {"2026.02.30 10:00", false},     {"2026.03.05", false},
                                {"2026.03.0510:20", false},      {"    .  .     :  ", true}};
  for (const DateCase& c : dateTimes)
    EXPECT_EQ(datetime::checkDateTime(QStringLiteral("수신일시"), QString::fromUtf8(c.text)).isEmpty(), c.stored)
        << c.text;
}

TEST(DateTimeRule, TheMessageNamesTheBoxAndItsText) {
  const QString bad = datetime::checkDate(QStringLiteral("처리일자"), QStringLiteral("2026.13.45"));
  EXPECT_TRUE(bad.contains(QStringLiteral("처리일자"))) << bad.toStdString();
  EXPECT_TRUE(bad.contains(QStringLiteral("2026.13.45"))) << bad.toStdString();
  EXPECT_TRUE(bad.contains(QStringLiteral("비워 두"))) << bad.toStdString();
  const QString missing = datetime::checkTime(QStringLiteral("상담시간"), QStringLiteral("  :  "), Blank::Refused);
  EXPECT_TRUE(missing.contains(QStringLiteral("상담시간"))) << missing.toStdString();
  EXPECT_TRUE(missing.contains(QStringLiteral("비워 둘 수 없습니다"))) << missing.toStdString();
  const QString refusedBlankless =
      datetime::checkDate(QStringLiteral("상담일자"), QStringLiteral("2026.02.30"), Blank::Refused);
  EXPECT_FALSE(refusedBlankless.contains(QStringLiteral("비워 두"))) << refusedBlankless.toStdString();
}

}  // namespace

// An empty date, time or telephone shows blank whether stored blank or as the marks of
// its box; real dates, times and numbers, and texts that only look a little like
// marks, show as they are.
TEST(DateTimeRule, EmptyDatesAndTimesShowBlank) {
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"    .  .  ", ""},       {"  :  ", ""},           {"  :  :  ", ""},        {"    .  .     :  ", ""},
      {".  .", ""},             {". .", ""},             {":", ""},               {"", ""},
      {"          ", "          "},                      {"2026.03.05", "2026.03.05"},
      {"09:30", "09:30"},       {"2026.03.05 09:30", "2026.03.05 09:30"},        {".", "."},
      {"...", "..."},           {"a.b", "a.b"},
      // The marks an empty telephone box left (a list shows them trimmed: "-").
      {"-", ""},                {"  -  ", ""},           {"    -", ""},           {"  -   -", ""},
      {"01 -", ""},             {"01 -    -", ""},
      // Not such marks: a number, a line position "01" without a dash, other texts.
      {"010-1234-5678", "010-1234-5678"},                {"02  -555-0147", "02  -555-0147"},
      {"01", "01"},             {"-1", "-1"},            {"0-", "0-"},            {"A-", "A-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(datetime::displayed(QString::fromLatin1(c.stored)), QString::fromLatin1(c.shown));
  }
}
