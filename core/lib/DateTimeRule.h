#pragma once
// The one rule for the date and time boxes of every window, checked on save.
//
// A date is "YYYY.MM.DD" of a day that exists (2026.02.30 and 2026.13.45 do not); a
// time is "HH:MM" or "HH:MM:SS" with hours 00-23 and minutes and seconds 00-59; a date
// with a time is the date, one blank and the time. A blank box (nothing, blanks, or
// only what its mask leaves: "    .  .  ", "  :  ") is allowed where the caller says so.
// Each check gives an empty text when the box may be stored, otherwise the message
// that names the box and its text.
//
//   if (const QString bad = datetime::checkDate(QStringLiteral("등록일자"), text); !bad.isEmpty()) {
//     MessageOk(bad); return;   // nothing written, the text stays
//   }

#include <QString>

namespace datetime {

enum class Blank { Allowed, Refused };

// Whether the text is blank as a date, time or date-time box leaves it.
bool isBlankBox(const QString& text);
// Whether the text holds the marks an empty date or time box leaves and nothing else:
// "    .  .  ", "  :  ", "  :  :  ", a date with a time ("    .  .     :  "), with any
// blanks between them (".  .", ":"). Tables store empty dates and times so.
bool isEmptyMark(const QString& text);
// A stored date or time as windows, lists, prints and exports show it: an empty one
// (isEmptyMark) blank, whether stored blank or as its marks, and so the marks of an
// empty telephone box ("    -", "01 -", PhoneNumbers.h); any other text as it is.
QString displayed(const QString& text);
// Whether the text (blanks around it ignored) is a real date / time / date and time.
bool isDate(const QString& text);
bool isTime(const QString& text);  // "HH:MM" or "HH:MM:SS"
bool isDateTime(const QString& text);

QString checkDate(const QString& box, const QString& text, Blank blank = Blank::Allowed);
QString checkTime(const QString& box, const QString& text, Blank blank = Blank::Allowed);
QString checkDateTime(const QString& box, const QString& text, Blank blank = Blank::Allowed);

}  // namespace datetime
