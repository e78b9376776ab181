/*
 * Decides whether the text of a date or time box may be stored, and words the message when it may
 * not. Each check first asks isBlankBox(): a blank box is judged by the caller's Blank value
 * alone, any other text by the strict pattern and range tests. Nothing is corrected here, unlike
 * the lenient reading in DateHelpers.
 */
#include "core/lib/DateTimeRule.h"

#include "core/lib/PhoneNumbers.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace datetime {

namespace {

QString shown(const QString& text) { return text.trimmed(); }

QString refused(const QString& box, const QString& text, const QString& kind, const QString& example, Blank blank) {
  // Reached with a blank text only when blanks are refused, so this message asks for an entry
  // instead of quoting one.
  if (isBlankBox(text))
    return QStringLiteral("%1을(를) 입력하십시오. 비워 둘 수 없습니다.\r\r\"%2\"처럼 입력하십시오.").arg(box, example);
  // All values go in with one arg() call, so a "%1" typed into the box is shown as it is and not
  // replaced.
  return QStringLiteral("%1의 %2(%3)이(가) 올바르지 않습니다. 저장하지 않았습니다.\r\r\"%4\"처럼 있는 %2로 고치%5십시오.")
      .arg(box, kind, shown(text), example, blank == Blank::Allowed ? QStringLiteral("거나 비워 두") : QString());
}

}  // namespace

bool isBlankBox(const QString& text) {
  for (const QChar c : text)
    if (!c.isSpace() && c != QLatin1Char('.') && c != QLatin1Char(':') && c != QLatin1Char('-') &&
        c != QLatin1Char('/') && c != QLatin1Char('_'))
      return false;
  // An empty text ends here too and counts as blank.
  return true;
}

bool isEmptyMark(const QString& text) {
  QString marks;
  for (const QChar c : text) {
    if (c == QLatin1Char(' ')) continue;
    if (c != QLatin1Char('.') && c != QLatin1Char(':')) return false;
    marks += c;
  }
  // Blanks alone leave no marks and give false, though isBlankBox() accepts them. The order
  // counts: "..:" is a date with a time, ":.." is nothing known.
  return marks == QLatin1String("..") || marks == QLatin1String(":") || marks == QLatin1String("::") ||
         marks == QLatin1String("..:") || marks == QLatin1String("..::");
}

QString displayed(const QString& text) {
  // An empty telephone box's marks ("    -", "01 -") show blank as well; a text without
  // a "-" ("01" of a line position) is not such a mark.
  if (isEmptyMark(text) || (text.contains(QLatin1Char('-')) && IsEmptyPhoneMark(text))) return QString();
  return text;
}

bool isDate(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^(\\d{4})\\.(\\d{2})\\.(\\d{2})$"));
  const QRegularExpressionMatch m = pattern.match(text.trimmed());
  if (!m.hasMatch()) return false;
  const int year = m.captured(1).toInt();
  // QDate refuses days that do not exist, so 2026.02.30 fails here and is not moved to the month's
  // end.
  return year >= 1 && QDate(year, m.captured(2).toInt(), m.captured(3).toInt()).isValid();
}

bool isTime(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^(\\d{2}):(\\d{2})(?::(\\d{2}))?$"));
  const QRegularExpressionMatch m = pattern.match(text.trimmed());
  if (!m.hasMatch()) return false;
  const int h = m.captured(1).toInt(), mi = m.captured(2).toInt();
  // The seconds group is optional; without it "09:30" counts as 0 seconds.
  const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
  return h <= 23 && mi <= 59 && s <= 59;
}

bool isDateTime(const QString& text) {
  const QString t = text.trimmed();
  const qsizetype space = t.indexOf(QLatin1Char(' '));
  if (space < 0) return false;
  // isTime() trims its text, so the comparison is what refuses a second blank between date and
  // time.
  return isDate(t.left(space)) && t.mid(space + 1) == t.mid(space + 1).trimmed() && isTime(t.mid(space + 1));
}

QString checkDate(const QString& box, const QString& text, Blank blank) {
  if (isBlankBox(text) ? blank == Blank::Allowed : isDate(text)) return {};
  return refused(box, text, QStringLiteral("날짜"), QStringLiteral("2026.03.05"), blank);
}

QString checkTime(const QString& box, const QString& text, Blank blank) {
  if (isBlankBox(text) ? blank == Blank::Allowed : isTime(text)) return {};
  return refused(box, text, QStringLiteral("시간"), QStringLiteral("09:30"), blank);
}

QString checkDateTime(const QString& box, const QString& text, Blank blank) {
  if (isBlankBox(text) ? blank == Blank::Allowed : isDateTime(text)) return {};
  return refused(box, text, QStringLiteral("일시"), QStringLiteral("2026.03.05 09:30"), blank);
}

}  // namespace datetime
