/*
 * Lays out telephone numbers from their digits, splits a mobile number off a longer text, and
 * tells an empty box's mask from a number. FormatPhoneNumber chooses the layout by leading digits
 * and digit count, and its later tests rely on the earlier ones having returned. SplitMobileNumber
 * works on the text as typed.
 */
#include "core/lib/PhoneNumbers.h"

#include "core/lib/TextHelpers.h"

QString FormatPhoneNumber(const QString& text) {
  const QString d = DigitsOnly(text);
  const qsizetype n = d.size();
  // 1-based piece of the digits, as the rules are written
  auto at = [&d](qsizetype from, qsizetype to) { return d.mid(from - 1, to - from + 1); };
  auto from = [&d](qsizetype pos) { return d.mid(pos - 1); };
  const QString dash = QStringLiteral("-");

  // Short input goes back as typed, separators included; the slices below can then count on at
  // least nine digits.
  if (n <= 8) return text;
  const bool mobile = d.startsWith(QLatin1String("01"));
  if (n == 9 && mobile) return at(1, 3) + dash + at(4, 6) + dash + at(7, 9);
  if (d.startsWith(QLatin1String("02"))) {
    if (n == 9) return QStringLiteral("02  -") + at(3, 5) + dash + at(6, 9);
    return QStringLiteral("02  -") + at(3, 6) + dash + at(7, 10);
  }
  if (mobile) {
    if (n == 10) return at(1, 3) + dash + at(4, 6) + dash + at(7, 10);
    return at(1, 3) + dash + at(4, 7) + dash + at(8, 11);
  }
  // Nine or ten digits are left here; the last group takes the remainder, so 0311234567 gives "031
  // -123-4567".
  if (n <= 10) return at(1, 3) + QStringLiteral(" -") + at(4, 6) + dash + from(7);
  if (n == 11) return at(1, 3) + QStringLiteral(" -") + at(4, 7) + dash + from(8);
  return at(1, 4) + QStringLiteral(" -") + at(5, 8) + dash + from(9);
}

void SplitMobileNumber(const QString& text, QString& rest, QString& number) {
  static const char* const kPrefixes[] = {"010-", "011-", "016-", "017-", "018-", "019-"};
  qsizetype pos = -1;
  for (const char* p : kPrefixes) {
    const qsizetype at = text.indexOf(QLatin1String(p));
    // No break: a prefix later in the list replaces an earlier one, wherever it stands in the
    // text.
    if (at >= 0) pos = at;
  }
  if (pos < 0) {
    rest = text;
    number.clear();
    return;
  }
  QString num = text.mid(pos, 4);
  for (qsizetype i = pos + 4; i < text.size() && num.size() < 15; ++i) {
    const QChar c = text[i];
    if (c != QLatin1Char(' ') && c != QLatin1Char('-') && !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) break;
    num += c;
  }
  QString r = text;
  r.remove(num);
  qsizetype firstDigit = 0;
  while (firstDigit < r.size() && !(r[firstDigit] >= QLatin1Char('0') && r[firstDigit] <= QLatin1Char('9'))) ++firstDigit;
  // Text before the first remaining digit goes too, so "Kim 010-1234-5678" leaves rest empty.
  rest = TrimText(r.mid(firstDigit));
  number = num;
}

bool IsEmptyPhoneMark(const QString& text) {
  QString rest = text;
  rest.remove(QLatin1Char(' '));
  // Blanks are already gone, so "0 1 -" is a mark, while "010-" leaves "0-" and counts as a
  // number.
  if (rest.startsWith(QLatin1String("01"))) rest.remove(0, 2);
  for (const QChar c : rest)
    if (c != QLatin1Char('-')) return false;
  return true;
}

QString PhoneBoxValue(const QString& text) { return IsEmptyPhoneMark(text) ? QString() : text; }
