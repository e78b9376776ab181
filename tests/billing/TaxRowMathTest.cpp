// The arithmetic of a tax document's rows as one table of cases.

#include "billing/tax/TaxRowMath.h"
#include "core/lib/NumberText.h"

#include <gtest/gtest.h>

using namespace taxmath;

namespace {

// One row as entered and what should come of it: amount, VAT, and the price and quantity left
// after the limits are applied. The amount is computed first, and the VAT is then taken from the
// computed amount, so a refused row must end with VAT 0.
struct RowCase {
  const char* what;
  qint64 price, qty;
  bool ticked;
  VatRule rule;
  qint64 amount, vat;   // expected
  qint64 priceAfter, qtyAfter;
  bool message;
};

}  // namespace

// Unticked VAT is a share of the amount rounded half to even: 5 gives 0.5 and becomes 0, 15 gives
// 1.5 and becomes 2. Ticked VAT is the part inside the amount, rounded down: 1000 * 10 / 110 =
// 90.9 becomes 90. A price beyond the limit is set to 0 and the quantity kept; a quantity or an
// amount beyond it sets the quantity to 0 and keeps the price.
TEST(TaxRowMath, RowsAsOneTable) {
  const VatRule ten{true, 10};
  const RowCase cases[] = {
      {"plain row", 1500, 3, false, ten, 4500, 450, 1500, 3, false},
      {"amount 5 at 10 %: half to even", 5, 1, false, ten, 5, 0, 5, 1, false},
      {"amount 15 at 10 %", 15, 1, false, ten, 15, 2, 15, 1, false},
      {"amount 25 at 10 %", 25, 1, false, ten, 25, 2, 25, 1, false},
      {"amount 35 at 10 %", 35, 1, false, ten, 35, 4, 35, 1, false},
      {"11,000 ticked", 11000, 1, true, ten, 11000, 1000, 11000, 1, false},
      {"1,000 ticked", 1000, 1, true, ten, 1000, 90, 1000, 1, false},
      {"ticked at 5 %: 10,500 holds 500", 10500, 1, true, {true, 5}, 10500, 500, 10500, 1, false},
      {"unticked at 5 %", 10000, 1, false, {true, 5}, 10000, 500, 10000, 1, false},
      {"VAT off (SGS_BUGAOK N)", 11000, 1, true, {false, 10}, 11000, 0, 11000, 1, false},
      {"VAT off, unticked", 5000, 2, false, {false, 10}, 10000, 0, 5000, 2, false},
      {"negative row (a return)", -1500, 3, false, ten, -4500, -450, -1500, 3, false},
      {"negative 15: half to even", -15, 1, false, ten, -15, -2, -15, 1, false},
      {"price at the limit", 2140000000, 1, false, ten, 2140000000, 214000000, 2140000000, 1, false},
      {"price over the limit", 2140000001, 1, false, ten, 0, 0, 0, 1, true},
      {"price under minus the limit", -2140000001, 1, false, ten, 0, 0, 0, 1, true},
      {"quantity at the limit", 200, 9999999, false, ten, 1999999800, 199999980, 200, 9999999, false},
      {"quantity over the limit", 1, 10000000, false, ten, 0, 0, 1, 0, true},
      {"amount over the limit: quantity and amount 0", 300000000, 8, false, ten, 0, 0, 300000000, 0, true},
      {"quantity 0", 5000, 0, false, ten, 0, 0, 5000, 0, false},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.what);
    const RowAmount a = ComputeRowAmount(c.price, c.qty);
    EXPECT_EQ(a.amount, c.amount);
    EXPECT_EQ(a.unitPrice, c.priceAfter);
    EXPECT_EQ(a.quantity, c.qtyAfter);
    EXPECT_EQ(!a.message.isEmpty(), c.message);
    // The row stays consistent: its amount is its price times its quantity.
    EXPECT_EQ(a.amount, a.unitPrice * a.quantity);
    EXPECT_EQ(RowVat(a.amount, c.ticked, c.rule), c.vat);
  }
  EXPECT_EQ(ComputeRowAmount(2140000001, 1).message, QStringLiteral("단가의 최대범위(21억)를 넘어섰습니다."));
  EXPECT_EQ(ComputeRowAmount(1, 10000000).message, QStringLiteral("수량의 최대범위(9,999,999)를 넘어섰습니다."));
  // Price and quantity are each within their limits here; only the product, 2400000000, is too
  // large.
  EXPECT_EQ(ComputeRowAmount(300000000, 8).message, QStringLiteral("공급가액의 최대범위(21억)를 넘어섰습니다."));
}

TEST(TaxRowMath, TickedShareAtTenPercentIsTaxOfTotal) {
  // The range crosses zero so that rounding of negative amounts is compared as well, and ASSERT
  // stops at the first mismatch instead of reporting thousands.
  for (qint64 a = -2000; a <= 25000; ++a) ASSERT_EQ(VatOfTotal(a, 10), TaxOfTotal(a)) << a;
  // Adds the largest amount with either sign, and 42800000000, the sum of twenty such rows.
  for (qint64 a : {2140000000LL, -2140000000LL, 1999999999LL, 42800000000LL})
    EXPECT_EQ(VatOfTotal(a, 10), TaxOfTotal(a)) << a;
  // At other rates the share follows the rate, not 10/110.
  EXPECT_EQ(VatOfTotal(10500, 5), 500);
  // 12000 * 20 / 120 = 2000, the tax contained in the total rather than 20 % on top of it.
  EXPECT_EQ(VatOfTotal(12000, 20), 2000);
  EXPECT_EQ(VatOfTotal(12000, 0), 0);
}

TEST(TaxRowMath, DivisionRounding) {
  EXPECT_EQ(DivideHalfEven(5, 2), 2);
  EXPECT_EQ(DivideHalfEven(7, 2), 4);
  EXPECT_EQ(DivideHalfEven(-5, 2), -2);
  EXPECT_EQ(DivideHalfEven(-7, 2), -4);
  EXPECT_EQ(DivideHalfEven(10000, 3), 3333);
  EXPECT_EQ(DivideHalfEven(5, -2), -2);
  // Floor goes down, not toward zero: the built-in division would give 0 here.
  EXPECT_EQ(DivideFloor(-1, 11), -1);
  EXPECT_EQ(DivideFloor(21, 11), 1);
}

// A ticked row adds its amount less its VAT to the supply, an unticked row its whole amount.
TEST(TaxRowMath, TotalsCountOnlyStoredRows) {
  // Row 2 has a price but no item: it is not stored, so it does not count.
  const std::vector<RowValues> rows = {
      {true, 10000, 1000, false}, {false, 50000, 5000, false}, {true, 11000, 1000, true}};
  const Totals t = ComputeTotals(rows);
  EXPECT_EQ(t.supply, 20000);  // 10,000 + (11,000 - 1,000)
  EXPECT_EQ(t.vat, 2000);
  EXPECT_EQ(t.total, 22000);
}

// Each row brings 2140000000 and VAT 214000000. Two such rows already pass what a signed 32-bit
// number holds, so the sums have to be kept in 64 bits.
TEST(TaxRowMath, TwentyMaximalRowsExceed32Bits) {
  std::vector<RowValues> rows;
  for (int i = 0; i < 20; ++i) rows.push_back({true, kMaxAmount, VatOfSupply(kMaxAmount, 10), false});
  const Totals t = ComputeTotals(rows);
  EXPECT_EQ(t.supply, 42800000000LL);
  EXPECT_EQ(t.vat, 4280000000LL);
  EXPECT_EQ(t.total, 47080000000LL);
}

TEST(TaxRowMath, Balance) {
  // First plus second minus third: 11000 + 5000 - 3000 = 13000. The typed 99 is ignored because
  // the second value is not zero.
  EXPECT_EQ(ComputeBalance(11000, 5000, 3000, 99), 13000);
  // No previous balance: what was typed stays.
  EXPECT_EQ(ComputeBalance(11000, 0, 3000, 99), 99);
  // A second value of 1 is enough to have the balance computed, here with a total beyond 32 bits.
  EXPECT_EQ(ComputeBalance(47080000000LL, 1, 0, 0), 47080000001LL);
}
