#pragma once
// The day-planner lines of anniversaries.
//
// Every anniversary (KVMS.DBF) is mirrored as one line of text on its day in the
// day planner of that day's year, <data>\TIME\KV<year>.DBF. The line reads
// "(" content ["/" note] ")" name. A day's MEMO1 holds its lines separated by CR LF;
// STR1 holds them flattened into one text.
//
// Where a line goes:
//  - a solar date ("양", or two blanks) is its own day; a day past the end of its
//    month is the month's last day, so 29 February falls on 28 February in a year
//    without it;
//  - a lunar date ("음") goes to the solar day of that lunar date, always of the
//    ordinary month (a leap month is not recorded with the anniversary); day 30 of a
//    29-day month is the month's day 29. See ConvertLunarSolar.
//  - the line lives in the planner table of the solar day's year (a lunar date late
//    in its year may fall in January of the next solar year).
//  - a date that cannot be placed (not a date, or a lunar year outside the calendar's
//    table) is refused; nothing is written.

#include "core/lib/Settings.h"

#include <QString>

// The planner line of an anniversary. Each part is trimmed and cut to its field width
// in KVMS.DBF first (content 20, note 16, name 10 bytes), so that the line built from
// the values being saved equals the line built later from the stored record.
QString PlannerLineText(const QString& content, const QString& note, const QString& name);

// The solar day "YYYY.MM.DD" that the anniversary date (calendar "음" lunar,
// anything else solar) falls on; empty when it cannot be placed.
QString PlannerDayOf(const QString& date, const QString& calendar);

// Adds (mode "A") or removes (mode "D") one anniversary's line on its day.
//
// Add appends the line to the day's MEMO1, creating the day's row (with its lunar
// date) when it has none. Remove takes out exactly one line equal to it (blanks at
// the ends and the letter case of a-z aside); other lines of the day, even lines
// that contain this text, stay. A day whose lines are all gone loses its row. A
// missing year table is created (as its opener does).
//
// False, with a Korean text in *error, when the date cannot be placed; nothing is
// written then. Engine failures (a record lock that times out) throw xbase::Error;
// the day's row is then as it was.
bool PostPlannerLine(const QString& mode, const QString& date, const QString& content, const QString& note,
                     const QString& name, const QString& calendar, const QString& dataFolder,
                     QString* error = nullptr, int lockTimeoutMs = 0);
inline bool PostPlannerLine(const QString& mode, const QString& date, const QString& content,
                            const QString& note, const QString& name, const QString& calendar) {
  return PostPlannerLine(mode, date, content, note, name, calendar, GetDataFolder());
}
