/*
 * Does the money arithmetic of document rows in 64-bit integers, with no floating point. RowVat
 * picks one of two VAT formulas, and both rest on DivideFloor. ComputeRowAmount zeroes what passes
 * a limit and says so in a message, while ComputeTotals adds up rows whose VAT is already set. No
 * state is kept between calls.
 */
#include "billing/tax/TaxRowMath.h"

#include <cstdlib>

namespace taxmath {

qint64 DivideFloor(qint64 n, qint64 d) {
  qint64 q = n / d;
  // C++ division truncates toward zero, so an inexact quotient of mixed signs is one too high: -7
  // / 2 gives -3 and is stepped down to -4.
  if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
  return q;
}

qint64 DivideHalfEven(qint64 n, qint64 d) {
  if (d < 0) {
    n = -n;
    d = -d;
  }
  qint64 q = DivideFloor(n, d);
  const qint64 r = n - q * d;  // 0 <= r < d
  // Doubling the remainder avoids a fraction: 25 / 10 has q 2, r 5 and stays 2, while 35 / 10 has
  // q 3, r 5 and becomes 4.
  if (2 * r > d || (2 * r == d && (q % 2 != 0))) ++q;
  return q;
}

qint64 VatOfSupply(qint64 amount, int ratePercent) {
  if (ratePercent <= 0) return 0;
  return DivideHalfEven(amount * ratePercent, 100);
}

qint64 VatOfTotal(qint64 amount, int ratePercent) {
  if (ratePercent <= 0) return 0;
  return DivideFloor(amount * ratePercent, 100 + qint64(ratePercent));
}

qint64 RowVat(qint64 amount, bool includesVat, const VatRule& rule) {
  if (!rule.on) return 0;
  return includesVat ? VatOfTotal(amount, rule.rate) : VatOfSupply(amount, rule.rate);
}

RowAmount ComputeRowAmount(qint64 unitPrice, qint64 quantity) {
  RowAmount r;
  r.unitPrice = unitPrice;
  r.quantity = quantity;
  if (unitPrice > kMaxUnitPrice || unitPrice < -kMaxUnitPrice) {
    r.message = QStringLiteral("단가의 최대범위(21억)를 넘어섰습니다.");
    r.unitPrice = 0;
  } else if (quantity > kMaxQuantity || quantity < -kMaxQuantity) {
    r.message = QStringLiteral("수량의 최대범위(9,999,999)를 넘어섰습니다.");
    r.quantity = 0;
  }
  // Both within their limits: the product fits 64 bits easily.
  r.amount = r.unitPrice * r.quantity;
  // Two values within their own limits can still pass this one: 1,000,000 x 9,999 does. The unit
  // price is kept.
  if (r.amount > kMaxAmount || r.amount < -kMaxAmount) {
    r.message = QStringLiteral("공급가액의 최대범위(21억)를 넘어섰습니다.");
    r.quantity = 0;
    r.amount = 0;
  }
  return r;
}

Totals ComputeTotals(const std::vector<RowValues>& rows) {
  Totals t;
  for (const RowValues& row : rows) {
    if (!row.stored) continue;
    t.supply += row.includesVat ? row.amount - row.vat : row.amount;
    t.vat += row.vat;
  }
  t.total = t.supply + t.vat;
  return t;
}

qint64 ComputeBalance(qint64 total, qint64 previousUnpaid, qint64 received, qint64 typedBalance) {
  if (previousUnpaid > 0) return total + previousUnpaid - received;
  return typedBalance;
}

}  // namespace taxmath
