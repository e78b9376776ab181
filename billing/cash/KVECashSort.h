#pragma once
// TFormKVECashSort, " 정렬순서": the register's sort dialog, the registers' shared
// sort dialog (staffing/search/RecordSort.h) with the cash-receipt orders "1.문서번호순"
// (KVEC18) and "2.발행일자순" (KVEC01). Choosing sets the register's order at once.

#include "staffing/search/RecordSort.h"

const RecordSortFamily& CashReceiptSortFamily();

class TFormKVECashSort : public TFormRecordSort {
  Q_OBJECT
 public:
  explicit TFormKVECashSort(DataSet* table, QWidget* parent = nullptr)
      : TFormRecordSort(CashReceiptSortFamily(), table, parent) {}
};
