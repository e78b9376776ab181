/*
 * Drives the calendar window and checks its month grid, lunar labels, keys, spinners, clicks and
 * the date handed back by PickDate. The fixture fixes today's date and the program folder before a
 * window is created, because the calendar opens on today and stores its position under that
 * folder. Whatever way the date is changed, the selected date, the labels and both spinners are
 * expected to agree afterwards.
 */
#include "core/ui/KVCalendar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "core/lib/Clock.h"
#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "tests/TempDir.h"

// Lets a failed comparison print the text of a QString. GoogleTest finds it by argument-dependent
// lookup, which searches the namespace of QString, so it must stay global and not move into the
// unnamed namespace below.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

// Today is 21 April 2012 (the first day of that year's leap third month); the program
// folder is a temporary one.
class CalendarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2012, 4, 21), QTime(10, 0))));
    paths::setProgramFolder(tmp.path());
  }
  // The clock and the program folder are global, so both are put back for the tests that follow.
  void TearDown() override {
    appclock::install(nullptr);
    paths::setProgramFolder(QString());
  }
  TempDir tmp;
};

// The cell showing a day of the month shown.
int cellOf(const TFormKVCalendar& w, int day) {
  for (int i = 1; i <= 42; ++i)
    if (w.cell(i)->isEnabled() && w.cell(i)->text() == QString::number(day)) return i;
  return 0;
}

}  // namespace

TEST_F(CalendarTest, OpensOnTodayWithItsLunarDate) {
  TFormKVCalendar w;
  EXPECT_EQ(w.windowTitle(), q(" 달력"));
  EXPECT_EQ(w.selectedText(), q("2012.04.21"));
  EXPECT_EQ(w.labelDate()->text(), q("2012.04.21"));
  // The lunar year is counted from the Dangi era: 2012 + 2333 = 4345.
  EXPECT_EQ(w.labelUmDay()->text(), q("4345년 03월 01일 (윤달)"));
  EXPECT_EQ(w.labelKanJi()->text(), q("임진(壬辰)년 / 용"));
  EXPECT_EQ(w.yearSpinner()->value(), 2012);
  EXPECT_EQ(w.monthSpinner()->value(), 4);
  EXPECT_EQ(w.yearSpinner()->minimum(), 1901);
  EXPECT_EQ(w.yearSpinner()->maximum(), 2100);
  EXPECT_EQ(w.cell(1)->objectName(), q("StaticText01"));
  EXPECT_EQ(w.cell(42)->objectName(), q("StaticText42"));
}

// A month that starts on Sunday still gets a full week of the previous month above it. In April
// 2012 day n is therefore in cell n + 7: the 1st in cell 8, the 21st in cell 28, the 30th in cell
// 37.
TEST_F(CalendarTest, MonthGrid) {
  TFormKVCalendar w;
  // April 2012 starts on a Sunday: the first row holds the last week of March, greyed.
  EXPECT_EQ(w.cell(1)->text(), q("25"));
  EXPECT_FALSE(w.cell(1)->isEnabled());
  EXPECT_EQ(w.cell(7)->text(), q("31"));
  EXPECT_FALSE(w.cell(7)->isEnabled());
  EXPECT_EQ(w.cell(8)->text(), q("1"));
  EXPECT_TRUE(w.cell(8)->isEnabled());
  EXPECT_EQ(w.cell(37)->text(), q("30"));
  EXPECT_TRUE(w.cell(37)->isEnabled());
  EXPECT_EQ(w.cell(38)->text(), q("1"));
  EXPECT_FALSE(w.cell(38)->isEnabled());
  // The selected day is yellow, the others white.
  EXPECT_EQ(w.cell(28)->text(), q("21"));
  EXPECT_EQ(w.cell(28)->palette().color(QPalette::Window), QColor(255, 255, 0));
  EXPECT_EQ(w.cell(27)->palette().color(QPalette::Window), QColor(Qt::white));
  // Sundays red, Saturdays blue.
  EXPECT_EQ(w.cell(8)->palette().color(QPalette::Active, QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(w.cell(14)->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 255));

  // May 2024 starts on a Wednesday: column four of the first row.
  w.selectDate(QDate(2024, 5, 15));
  EXPECT_EQ(w.cell(1)->text(), q("28"));
  EXPECT_EQ(w.cell(4)->text(), q("1"));
  EXPECT_TRUE(w.cell(4)->isEnabled());
  EXPECT_FALSE(w.cell(3)->isEnabled());
}

TEST_F(CalendarTest, LunarLabels) {
  // 20 April and 20 May 2012 are both the 30th of the third lunar month; only the suffix tells the
  // ordinary month from the leap one. The New Year dates check that year and animal change with
  // the lunar year, not on 1 January.
  const struct {
    QDate solar;
    const char* umDay;
    const char* kanJi;
  } cases[] = {
      {QDate(2012, 4, 20), "4345년 03월 30일 (평달)", "임진(壬辰)년 / 용"},
      {QDate(2012, 5, 20), "4345년 03월 30일 (윤달)", "임진(壬辰)년 / 용"},
      {QDate(2012, 5, 21), "4345년 04월 01일 (평달)", "임진(壬辰)년 / 용"},
      {QDate(2016, 2, 8), "4349년 01월 01일 (평달)", "병신(丙申)년 / 원숭이"},  // lunar New Year
      {QDate(1984, 2, 2), "4317년 01월 01일 (평달)", "갑자(甲子)년 / 쥐"},
      {QDate(2023, 3, 22), "4356년 02월 01일 (윤달)", "계묘(癸卯)년 / 토끼"},
  };
  TFormKVCalendar w;
  for (const auto& c : cases) {
    w.selectDate(c.solar);
    EXPECT_EQ(w.labelUmDay()->text(), q(c.umDay)) << c.solar.toString().toStdString();
    EXPECT_EQ(w.labelKanJi()->text(), q(c.kanJi)) << c.solar.toString().toStdString();
  }
}

// Left and right move by a day, up and down by a week, across month and year ends. A move past the
// range stops at its edge: a week before 3 January 1901 would fall in 1900, so the selection
// becomes 1 January 1901.
TEST_F(CalendarTest, KeysMoveTheSelection) {
  TFormKVCalendar w;
  const struct {
    QDate from;
    Qt::Key key;
    QDate to;
  } cases[] = {
      {QDate(2012, 4, 21), Qt::Key_Right, QDate(2012, 4, 22)},
      {QDate(2012, 4, 21), Qt::Key_Left, QDate(2012, 4, 20)},
      {QDate(2012, 4, 21), Qt::Key_Up, QDate(2012, 4, 14)},
      {QDate(2012, 4, 1), Qt::Key_Left, QDate(2012, 3, 31)},
      {QDate(2012, 12, 28), Qt::Key_Down, QDate(2013, 1, 4)},
      {QDate(2100, 12, 31), Qt::Key_Right, QDate(2100, 12, 31)},  // the calendar ends there
      {QDate(1901, 1, 3), Qt::Key_Up, QDate(1901, 1, 1)},
  };
  for (const auto& c : cases) {
    w.selectDate(c.from);
    // Whichever control has the focus, the window sees the key first.
    QTest::keyClick(w.okButton(), c.key);
    EXPECT_EQ(w.selectedDate(), c.to) << c.from.toString().toStdString();
    EXPECT_EQ(w.yearSpinner()->value(), c.to.year());
    EXPECT_EQ(w.monthSpinner()->value(), c.to.month());
    EXPECT_EQ(w.labelDate()->text(), c.to.toString(QStringLiteral("yyyy.MM.dd")));
  }
}

// The month spinner can step one beyond either end to carry into the year: 13 becomes January of
// the next year, and a step down from 1 becomes December of the previous one. After each carry the
// spinner must show a real month again.
TEST_F(CalendarTest, Spinners) {
  TFormKVCalendar w;
  w.selectDate(QDate(2012, 12, 15));
  w.monthSpinner()->setValue(13);  // up from December
  EXPECT_EQ(w.selectedDate(), QDate(2013, 1, 15));
  EXPECT_EQ(w.yearSpinner()->value(), 2013);
  EXPECT_EQ(w.monthSpinner()->value(), 1);
  w.monthSpinner()->stepDown();  // down from January
  EXPECT_EQ(w.selectedDate(), QDate(2012, 12, 15));
  EXPECT_EQ(w.monthSpinner()->value(), 12);

  // A day that the new month lacks is cut to its last day: 31 January becomes 29 February 2012,
  // then 28 February in 2013.
  w.selectDate(QDate(2012, 1, 31));
  w.monthSpinner()->setValue(2);
  EXPECT_EQ(w.selectedDate(), QDate(2012, 2, 29));
  w.yearSpinner()->setValue(2013);
  EXPECT_EQ(w.selectedDate(), QDate(2013, 2, 28));

  // December 2100 is the last month, so there is no year to carry into: the date stays and the
  // month spinner returns from 13 to 12.
  w.selectDate(QDate(2100, 12, 10));
  w.monthSpinner()->setValue(13);
  EXPECT_EQ(w.selectedDate(), QDate(2100, 12, 10));
  EXPECT_EQ(w.monthSpinner()->value(), 12);
  w.yearSpinner()->setValue(2101);
  EXPECT_EQ(w.yearSpinner()->value(), 2100);
}

TEST_F(CalendarTest, ClicksOnDays) {
  TFormKVCalendar w;
  w.show();
  QTest::mouseClick(w.cell(cellOf(w, 10)), Qt::LeftButton);
  EXPECT_EQ(w.selectedDate(), QDate(2012, 4, 10));
  QTest::mouseClick(w.cell(1), Qt::LeftButton);  // 25 March, greyed
  EXPECT_EQ(w.selectedDate(), QDate(2012, 4, 10));
  EXPECT_TRUE(w.isVisible());
  // A double click both selects the day and accepts the dialog, whereas the single click above
  // left it open.
  QTest::mouseDClick(w.cell(cellOf(w, 17)), Qt::LeftButton);
  EXPECT_EQ(w.selectedDate(), QDate(2012, 4, 17));
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_FALSE(w.isVisible());
  // The position is kept for the next time.
  IniFile ini(tmp.file(QStringLiteral("LOG/KVPOSITION.INI")));
  EXPECT_FALSE(ini.readString(QStringLiteral("xCalendar"), QStringLiteral("TOP"), QString()).isEmpty());
}

namespace {

// Runs PickDate while the given keys are sent to the calendar once it is up.
bool pickWithKeys(QString& date, std::vector<Qt::Key> keys) {
  QTimer::singleShot(0, [keys] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(qobject_cast<TFormKVCalendar*>(w), nullptr);
    for (Qt::Key k : keys) QTest::keyClick(w, k);
  });
  return PickDate(date);
}

}  // namespace

TEST_F(CalendarTest, PickDate) {
  QString date = q("1999.01.01");  // not used: the calendar opens on today
  // From the 21st, right gives the 22nd and down the 29th. The next call passes that 29th in and
  // still gets the 21st, as each calendar starts from today.
  EXPECT_TRUE(pickWithKeys(date, {Qt::Key_Right, Qt::Key_Down, Qt::Key_F12}));
  EXPECT_EQ(date, q("2012.04.29"));
  EXPECT_TRUE(pickWithKeys(date, {Qt::Key_Return}));
  EXPECT_EQ(date, q("2012.04.21"));
  EXPECT_FALSE(pickWithKeys(date, {Qt::Key_Left, Qt::Key_Escape}));
  EXPECT_EQ(date, q("2012.04.20"));  // written whatever the outcome
}
