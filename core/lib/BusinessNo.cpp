/*
 * Drops hyphens wherever they stand, then tests the tenth digit against the other nine.
 */
#include "core/lib/BusinessNo.h"

#include "core/lib/TextHelpers.h"

bool IsValidBusinessNo(const QString& text) {
  if (text == QLatin1String("000-00-00000")) return true;
  QString t = text;
  t.remove(QLatin1Char('-'));
  t = TrimText(t);
  if (t.isEmpty()) return true;
  if (t.size() != 10 || !IsAllDigits(t)) return false;
  static const int kWeights[9] = {1, 3, 7, 1, 3, 7, 1, 3, 5};
  int d[10];
  for (int i = 0; i < 10; ++i) d[i] = t[i].unicode() - '0';
  int sum = 0;
  for (int i = 0; i < 9; ++i) sum += d[i] * kWeights[i];
  // For 123-45-67891, 165 plus 45 / 10 = 4 makes 169, so the check digit is 1.
  sum += (d[8] * 5) / 10;
  int check = sum % 10;
  if (check > 0) check = 10 - check;
  return check == d[9];
}
