/*
 * Builds the register's two sort choices on the first call and returns the same object from then
 * on.
 */
#include "billing/cash/KVECashSort.h"

const RecordSortFamily& CashReceiptSortFamily() {
  static const RecordSortFamily f{{{QStringLiteral("1.문서번호순"), QStringLiteral("KVEC18")},
                                   {QStringLiteral("2.발행일자순"), QStringLiteral("KVEC01")}},
                                  1,
                                  QStringLiteral("KVECashSort")};
  return f;
}
