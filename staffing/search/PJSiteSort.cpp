/*
 * Holds the two fixed sets of sort choices, one for sites and one for teams, that the sort
 * dialogs' constructors hand to their common base.
 */
#include "staffing/search/PJSiteSort.h"

const RecordSortFamily& SiteSortFamily() {
  // Built on the first call and shared by later ones, so the returned reference stays valid until
  // the program ends.
  static const RecordSortFamily f{{{QStringLiteral("1.현장번호순"), QStringLiteral("KVM05")},
                                   {QStringLiteral("2.등록일자순"), QStringLiteral("KVM07")},
                                   {QStringLiteral("3.상호순"), QStringLiteral("KVM01")}},
                                  3,
                                  QStringLiteral("PJSiteSort")};
  return f;
}

const RecordSortFamily& TeamSortFamily() {
  static const RecordSortFamily f{{{QStringLiteral("1.소속번호"), QStringLiteral("PJT01")},
                                   {QStringLiteral("2.팀명순"), QStringLiteral("PJT02")},
                                   {QStringLiteral("3.등록일자순"), QStringLiteral("PJT03")}},
                                  3,
                                  QStringLiteral("PJTeamSort")};
  return f;
}
