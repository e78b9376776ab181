/*
 * Builds the text line of an anniversary, finds the solar day it belongs to and adds it to or
 * removes it from that day's planner row. PostPlannerLine() resolves the day first, because the
 * day decides which year's table is opened. It then looks for the row and changes it under a
 * record lock. Adding and removing both build the line with PlannerLineText(), so a removal finds
 * its line only if it is given the same values as the add.
 */
#include "staffing/attachments/AnniversaryPlanner.h"

#include "core/data/LockedWrite.h"
#include "core/data/YearPlanner.h"
#include "core/lib/Cp949.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/LunarCalendar.h"
#include "core/lib/MemoText.h"
#include "core/lib/TextHelpers.h"

#include <QStringList>

namespace {

// Widths of KVMS04, KVMS08 and KVMS06.
constexpr int kContentWidth = 20;
constexpr int kNoteWidth = 16;
constexpr int kNameWidth = 10;

// The first trim keeps leading blanks from using up the width; the second drops a blank that the
// cut may leave at the end. Widths count CP949 bytes, so ten bytes hold five Hangul syllables.
QString fieldValue(const QString& text, int width) { return TrimText(cp949::leftBytes(TrimText(text), width)); }

// Lines compare with blanks at the ends and the case of a-z ignored.
QString lineKey(const QString& line) {
  QString key = TrimText(line);
  for (QChar& c : key)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  return key;
}

QStringList memoLines(const QString& memo) {
  QString t = memo;
  // The pairs must go first: replacing a lone CR before them would turn each CR LF into two line
  // ends and add empty lines.
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t.split(QLatin1Char('\n'));
}

QString readMemo(DataSet& planner) {
  const std::string bytes = planner.cursor().getMemo("MEMO1");
  return cp949::decode(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

void writeMemo(DataSet& planner, const QString& memo) {
  const QByteArray bytes = cp949::encode(memo);
  planner.cursor().setMemo("MEMO1", std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  // STR1 is derived from the same text in the same step, so the two fields cannot drift apart.
  planner.setText("STR1", FlattenMemo(memo, 0));
}

// Positions on the live row of the day; false when there is none.
bool seekDay(DataSet& planner, const QString& day) {
  const QByteArray key = day.toLatin1();
  xbase::Cursor& c = planner.cursor();
  if (!c.seek(std::string_view(key.constData(), static_cast<std::size_t>(key.size())), false)) return false;
  // The stored text is compared once more, so true means that the row carries exactly this day.
  return planner.text("DATE") == day;
}

}  // namespace

QString PlannerLineText(const QString& content, const QString& note, const QString& name) {
  const QString n = fieldValue(note, kNoteWidth);
  QString line = QLatin1Char('(') + fieldValue(content, kContentWidth);
  if (!IsBlank(n)) line += QLatin1Char('/') + n;
  return line + QLatin1Char(')') + fieldValue(name, kNameWidth);
}

QString PlannerDayOf(const QString& date, const QString& calendar) {
  if (TrimText(calendar) == QStringLiteral("음")) {
    bool leap = false;
    const QString solar = ConvertLunarSolar(date, leap, QStringLiteral("R"));
    return solar == QLatin1String(lunar::kNoDate) ? QString() : solar;
  }
  // The year limits keep the result within four digits, which the "YYYY.MM.DD" form relies on.
  const auto day = ParseDateText(date);
  if (!day || !day->isValid() || day->year() < 1 || day->year() > 9999) return QString();
  return DateToText(*day);
}

bool PostPlannerLine(const QString& mode, const QString& date, const QString& content, const QString& note,
                     const QString& name, const QString& calendar, const QString& dataFolder, QString* error,
                     int lockTimeoutMs) {
  const QString day = PlannerDayOf(date, calendar);
  if (day.isEmpty()) {
    if (error)
      *error = QStringLiteral("기념일자 %1 을(를) 일정표의 날짜로 바꿀 수 없습니다.\n날짜를 확인하십시오.").arg(TrimText(date));
    return false;
  }
  // Only "A" adds, in either letter case; whatever else is passed takes the removal path.
  const bool add = TrimText(mode).compare(QLatin1String("A"), Qt::CaseInsensitive) == 0;
  const QString line = PlannerLineText(content, note, name);

  // The year comes from the solar day and not from the date passed in: lunar 2023.12.01 is solar
  // 2024.01.11, so its line belongs to the table of 2024.
  const int year = ParseDateText(day)->year();
  // A year without a planner table has no line to remove.
  if (!add && !YearPlannerTableExists(dataFolder, year)) return true;
  DataSet planner;
  OpenYearPlannerTable(dataFolder, planner, true, false, year);
  // Zero or less keeps the cursor's own timeout.
  if (lockTimeoutMs > 0) planner.cursor().setLockTimeout(lockTimeoutMs);
  // seekDay() looks up a DATE key, so this order must be active before it is called.
  planner.cursor().setOrder("DATE");
  xbase::Cursor& c = planner.cursor();

  const bool found = seekDay(planner, day);
  if (add) {
    if (!found) {
      bool leap = false;
      const QString lunarDay = ConvertLunarSolar(day, leap, QStringLiteral("N"));
      WriteNewRecord(c, [&] {  // written whole or not at all
        planner.setText("DATE", day);
        planner.setText("LUNAR", lunarDay);
        writeMemo(planner, line);
      });
      return true;
    }
    // The lock comes before the memo is read, so the new text is built on what is in the row while
    // it is held.
    c.lockRecord();
    WriteLocked(c, [&] {
      // Line ends at the tail are dropped before joining, so exactly one CR LF separates the old
      // text from the new line.
      QString memo = readMemo(planner);
      while (memo.endsWith(QLatin1Char('\n')) || memo.endsWith(QLatin1Char('\r'))) memo.chop(1);
      writeMemo(planner, IsBlank(memo) ? line : memo + QStringLiteral("\r\n") + line);
    });
    return true;
  }

  if (!found) return true;  // nothing on that day
  c.lockRecord();
  WriteLocked(c, [&] {
    QStringList lines = memoLines(readMemo(planner));
    const QString key = lineKey(line);
    bool removed = false;
    // The loop stops at the first match, so when two equal anniversaries share a day, deleting one
    // leaves the other's line.
    for (int i = 0; i < lines.size() && !removed; ++i) {
      if (lineKey(lines[i]) == key) {
        lines.removeAt(i);
        removed = true;
      }
    }
    if (!removed) return;  // not on that day: the row stays as it is
    // If the removed line was the only one, the list is empty, the joined text is blank and the
    // row goes too; otherwise the remaining lines are written back in their old order.
    const QString memo = lines.join(QStringLiteral("\r\n"));
    if (IsBlank(memo)) {
      c.cancel();
      c.remove();
    } else {
      writeMemo(planner, memo);
    }
  });
  return true;
}
