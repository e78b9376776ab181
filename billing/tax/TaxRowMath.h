#pragma once
// The arithmetic of a tax document's rows, in exact 64-bit integers: a row's amount
// from unit price and quantity, its VAT, and the document's totals. Fractions are
// rounded to the nearest whole won, halves to the even neighbour.
//
// Limits of a row: unit price and amount within ±2,140,000,000, quantity within
// ±9,999,999. Totals are 64-bit (20 rows at the limit exceed 32 bits).

#include <QString>
#include <QtGlobal>

#include <vector>

namespace taxmath {

inline constexpr qint64 kMaxUnitPrice = 2140000000;
inline constexpr qint64 kMaxQuantity = 9999999;
inline constexpr qint64 kMaxAmount = 2140000000;

// n / d rounded to the nearest integer, halves to even (d != 0; any signs).
qint64 DivideHalfEven(qint64 n, qint64 d);
// n / d rounded toward minus infinity (d > 0).
qint64 DivideFloor(qint64 n, qint64 d);

// VAT of an amount that does not include it: amount x rate / 100, halves to even
// (5 -> 0, 15 -> 2, 25 -> 2 at 10 %).
qint64 VatOfSupply(qint64 amount, int ratePercent);
// VAT share of an amount that includes it, at the rate: amount x rate / (100 + rate)
// rounded down, so that the supply is rounded up. At 10 % this is TaxOfTotal
// (11,000 -> 1,000; 1,000 -> 90).
qint64 VatOfTotal(qint64 amount, int ratePercent);

// The VAT settings a row is computed with.
struct VatRule {
  bool on = true;   // SGS_BUGAOK
  int rate = 10;    // SGS_BUGAPER
};
// A row's VAT: 0 when VAT is off; otherwise the share of the amount at the rate.
qint64 RowVat(qint64 amount, bool includesVat, const VatRule& rule);

// What a row's unit price and quantity give.
struct RowAmount {
  qint64 unitPrice = 0;
  qint64 quantity = 0;
  qint64 amount = 0;
  QString message;  // empty unless a limit was passed (then the offending value is 0)
};
// Unit price beyond ±2,140,000,000: "단가의 최대범위(21억)를 넘어섰습니다.", price 0.
// Quantity beyond ±9,999,999: "수량의 최대범위(9,999,999)를 넘어섰습니다.", quantity 0.
// Amount beyond ±2,140,000,000: "공급가액의 최대범위(21억)를 넘어섰습니다.", quantity and
// amount 0 (so the row stays consistent: 0 x price = 0).
RowAmount ComputeRowAmount(qint64 unitPrice, qint64 quantity);

// One row as the totals see it.
struct RowValues {
  bool stored = true;      // the row has an item and is stored; other rows do not count
  qint64 amount = 0;
  qint64 vat = 0;
  bool includesVat = false;
};
struct Totals {
  qint64 supply = 0;
  qint64 vat = 0;
  qint64 total = 0;
};
// Over the stored rows: supply = amount - VAT for rows that include VAT, the amount
// for the others; VAT the sum of the rows' VAT; total = supply + VAT.
Totals ComputeTotals(const std::vector<RowValues>& rows);

// The balance after "이전미수" changed: total + previous - received while previous > 0;
// otherwise the balance as typed.
qint64 ComputeBalance(qint64 total, qint64 previousUnpaid, qint64 received, qint64 typedBalance);

}  // namespace taxmath
