#pragma once
// The business day of the order desk, "YYYY.MM.DD": the day orders are taken and
// members dispatched for. Until 13:00 the office still works for yesterday; from
// 13:00 on for today. The order board keeps the day it shows in KVSTRING.INI
// [PjOrder] SetDate; the dispatch roster and the demo's attendance rows read it
// from there.

#include <QDateTime>
#include <QString>

// Yesterday before 13:00, today from 13:00 on.
QString DefaultBusinessDay(const QDateTime& now);
// The same for appclock's now.
QString DefaultBusinessDay();

// True for a real calendar date written "YYYY.MM.DD".
bool IsBusinessDayText(const QString& text);

// [PjOrder] SetDate of <program>\LOG\KVSTRING.INI; the default above when the key
// is missing or holds something that is not a date.
QString ReadBusinessDay();
// Writes [PjOrder] SetDate (false, and nothing written, for a text that is not a
// date; LastSettingsWriteError() tells a failed write).
bool WriteBusinessDay(const QString& day);
