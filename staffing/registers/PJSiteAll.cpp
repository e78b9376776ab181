/*
 * Supplies the data that turns the common list window into the site list and the team list: a key,
 * columns, a delete question and callbacks for delete, search and sort. Each function builds its
 * family on the first call and then returns the same object, which matters because TFormRecordList
 * keeps only a reference to it.
 */
#include "staffing/registers/PJSiteAll.h"

#include "staffing/registers/MasterDelete.h"
#include "staffing/search/PJSiteSort.h"
#include "staffing/search/QuickSeek.h"
#include "staffing/registers/RegisterColumns.h"

const RecordListFamily& SiteListFamily() {
  static const RecordListFamily f{
      QStringLiteral("PJSiteAll"),
      SiteListColumns(),
      QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 현장정보와 관련된 모든 자료가 삭제됩니다"),
      false,
      [](DataSet& table) { return DeleteMasterRecord(QLatin1Char('S'), table); },
      [] {
        // SearchSite returning false becomes record number 0, which SearchRecord takes as nothing
        // chosen.
        QuickSeekResult found;
        return SearchSite(0, QString(), found) ? found.RecNo : 0u;
      },
      [](QWidget* parent, DataSet& table) {
        TFormPJSiteSort dialog(&table, parent);
        dialog.exec();
      }};
  return f;
}

const RecordListFamily& TeamListFamily() {
  static const RecordListFamily f{
      QStringLiteral("PJTeamAll"),
      TeamListColumns(),
      QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 팀장정보와 관련된 모든 자료가 삭제됩니다\r\r"
                     "팀에 소속된 멤버들에 대한 정보는 영향을 미치지 않습니다"),
      false,
      [](DataSet& table) { return DeleteMasterRecord(QLatin1Char('T'), table); },
      [] {
        QuickSeekResult found;
        return SearchTeam(0, QString(), found) ? found.RecNo : 0u;
      },
      [](QWidget* parent, DataSet& table) {
        TFormPJTeamSort dialog(&table, parent);
        dialog.exec();
      }};
  return f;
}
