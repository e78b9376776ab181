#pragma once
// TFormKVTaxSort, " 정렬순서": the sort dialog of the registers with the tax
// register's items (item n selects order n of KVTAX.DBF), in two columns, its
// position kept under "KVTaxSort". Choosing an item sets the order of the register's
// data set at once; the register recolours its sort column afterwards.

#include "staffing/search/RecordSort.h"

const RecordSortFamily& TaxSortFamily();

class TFormKVTaxSort : public TFormRecordSort {
  Q_OBJECT
 public:
  explicit TFormKVTaxSort(DataSet* header, QWidget* parent = nullptr)
      : TFormRecordSort(TaxSortFamily(), header, parent) {}
};
