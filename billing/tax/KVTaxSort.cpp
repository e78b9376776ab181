/*
 * Supplies the fixed description of the tax register's sort choices that the shared sort dialog
 * works from.
 */
#include "billing/tax/KVTaxSort.h"

const RecordSortFamily& TaxSortFamily() {
  // Built at the first call and shared afterwards. Item positions must match the table's order
  // numbers, so do not rearrange them.
  static const RecordSortFamily f{{{QStringLiteral("1.문서번호순"), QStringLiteral("KVTAX01")},
                                   {QStringLiteral("2.발행일자순"), QStringLiteral("KVTAX02")},
                                   {QStringLiteral("3.업체번호순"), QStringLiteral("KVTAX03")},
                                   {QStringLiteral("4.사업자번호"), QStringLiteral("KVTAX04")},
                                   {QStringLiteral("5.업체상호순"), QStringLiteral("KVTAX05")}},
                                  2,
                                  QStringLiteral("KVTaxSort")};
  return f;
}
