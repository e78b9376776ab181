/*
 * Works out, checks and stores the business day as text. Reading falls back to the day derived
 * from the clock, so callers get a well-formed date even when the setting is damaged.
 */
#include "core/lib/BusinessDay.h"

#include "core/lib/Clock.h"
#include "core/lib/Settings.h"

#include <QRegularExpression>

namespace {
const QString kSection = QStringLiteral("PjOrder");
const QString kKey = QStringLiteral("SetDate");
}  // namespace

QString DefaultBusinessDay(const QDateTime& now) {
  // At 12:59 on 2024.03.01 this gives 2024.02.29; at 13:00 sharp, 2024.03.01.
  const QDate day = now.time() < QTime(13, 0) ? now.date().addDays(-1) : now.date();
  return day.toString(QStringLiteral("yyyy.MM.dd"));
}

QString DefaultBusinessDay() { return DefaultBusinessDay(appclock::get().now()); }

bool IsBusinessDayText(const QString& text) {
  static const QRegularExpression form(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$"));
  // The pattern fixes the digit counts; the date parse then rejects impossible days such as
  // 2024.02.30.
  return form.match(text).hasMatch() && QDate::fromString(text, QStringLiteral("yyyy.MM.dd")).isValid();
}

QString ReadBusinessDay() {
  const QString fallback = DefaultBusinessDay();
  const QString stored = ReadStringSetting(kSection, kKey, fallback).trimmed();
  return IsBusinessDayText(stored) ? stored : fallback;
}

bool WriteBusinessDay(const QString& day) {
  if (!IsBusinessDayText(day)) return false;
  WriteStringSetting(kSection, kKey, day);
  return LastSettingsWriteError().isEmpty();
}
