/*
 * Converts between what users type and the keys stored in the document tables. Numbers are padded
 * on the right and party codes on the left, so a lookup must build its key with the same function
 * as the stored value.
 */
#include "billing/tax/TaxTables.h"

#include "core/lib/Cp949.h"
#include "core/lib/TextHelpers.h"

namespace taxdoc {

namespace {
const char kLineCodes[] = "123456789ABCDEFGHIJK";
}

QChar LineCode(int n) {
  if (n < 1 || n > kMaxLines) return QChar();
  return QLatin1Char(kLineCodes[n - 1]);
}

int LineOfCode(QChar code) {
  for (int n = 1; n <= kMaxLines; ++n)
    if (code == QLatin1Char(kLineCodes[n - 1])) return n;
  return 0;
}

int KeyBytes(const QString& text) { return cp949::byteLength(TrimText(text)); }

QString NumberKey(const QString& typed) { return PadRight(TrimText(typed), kNumberWidth); }

QString PartyCodeKey(const QString& typed) { return PadLeft(TrimText(typed), kPartyCodeWidth); }

QString SearchKey(const QString& storedNumber, const QString& businessNo, const QString& tradeName) {
  QString key = storedNumber + QLatin1Char(',') + businessNo + QLatin1Char(',') + tradeName;
  // Removes the padding of the stored number too; the commas stay and keep the three parts apart.
  key.remove(QLatin1Char(' '));
  key.remove(QLatin1Char('-'));
  return key;
}

}  // namespace taxdoc
