#pragma once
// TFormPJSiteAll and TFormPJTeamAll, the " 전체보기" lists of the site and team
// registers: the registers' list window (RecordList.h) with their columns, delete
// question, cascade (DeleteMasterRecord 'S' / 'T'), quick search and sort dialog.
// The caller hands over its own table, shows the list modally and then shows its
// current record again:
//
//   TFormPJSiteAll list(this);
//   list.SetTable(&sites);
//   list.exec();

#include "staffing/registers/RecordList.h"

// Layout and position key "PJSiteAll" / "PJTeamAll".
const RecordListFamily& SiteListFamily();
const RecordListFamily& TeamListFamily();

class TFormPJSiteAll : public TFormRecordList {
  Q_OBJECT
 public:
  explicit TFormPJSiteAll(QWidget* parent = nullptr) : TFormRecordList(SiteListFamily(), parent) {}
};

class TFormPJTeamAll : public TFormRecordList {
  Q_OBJECT
 public:
  explicit TFormPJTeamAll(QWidget* parent = nullptr) : TFormRecordList(TeamListFamily(), parent) {}
};
