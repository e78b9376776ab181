#pragma once
// TFormPJSiteSort and TFormPJTeamSort, the sort dialogs of sites and teams: the
// registers' sort dialog (RecordSort.h) with their items. The site register, its
// list and the site ledger open the site dialog on their own PJS.DBF table.
//
//   TFormPJSiteSort dialog(&sites, this);
//   dialog.exec();                        // sites now in the chosen order

#include "staffing/search/RecordSort.h"

// "1.현장번호순" KVM05, "2.등록일자순" KVM07, "3.상호순" KVM01; position key "PJSiteSort".
const RecordSortFamily& SiteSortFamily();
// "1.소속번호" PJT01, "2.팀명순" PJT02, "3.등록일자순" PJT03; position key "PJTeamSort".
const RecordSortFamily& TeamSortFamily();

class TFormPJSiteSort : public TFormRecordSort {
  Q_OBJECT
 public:
  explicit TFormPJSiteSort(DataSet* sites, QWidget* parent = nullptr)
      : TFormRecordSort(SiteSortFamily(), sites, parent) {}
};

class TFormPJTeamSort : public TFormRecordSort {
  Q_OBJECT
 public:
  explicit TFormPJTeamSort(DataSet* teams, QWidget* parent = nullptr)
      : TFormRecordSort(TeamSortFamily(), teams, parent) {}
};
