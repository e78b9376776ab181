#pragma once
// What the dispatch roster lists and hands over, without a window: the members who
// clocked in on a business day (rows of PJG.DBF), narrowed by area, team and age
// class, sorted by accumulated points or by waiting time, and the ticked ones put
// into a TPartArray.
//
// The day's rows are read through the PJG00 tag (day + member number) and sorted as
// the PJG11 tag (points) or the PJG16 tag (end date and time of the latest work;
// blank ends first) would order them, rows of equal keys in record order.

#include "core/data/DataSet.h"
#include "staffing/orders/PartTable.h"

#include <QString>

#include <cstdint>
#include <vector>

inline const QString kRosterAll = QStringLiteral("전체");

struct RosterRow {
  std::uint32_t recno = 0;
  QString memberNo;     // PJG01 as stored
  QString name;         // PJG02
  QString ageClass;     // PJG03 trimmed
  QString skillClass;   // PJG04 trimmed
  QString area;         // PJG05 trimmed
  QString teamName;     // PJG06
  QString orderNo;      // PJG07
  QString teamNo;       // PJG08
  double points = 0;    // PJG11
  QString siteName;     // PJG13
  QString start;        // PJG14 + " " + PJG15
  QString end;          // PJG16 + " " + PJG17
  QString status;       // PJG18 trimmed
  QString received;     // PJG19 + " " + PJG20
  QString advance;      // PJG22 shown "999,999"
  QString endKey;       // PJG16 + PJG17 as stored (the waiting-time order)
};

// On an open order (roster status 접수 or 진행): listed without a box.
bool RosterRowBusy(const RosterRow& row);

struct RosterFilter {
  QString area = kRosterAll;  // CODE, or 전체
  QString team = kRosterAll;  // team name, or 전체
  QString age = kRosterAll;   // BIGO, or 전체
  bool byWaitingTime = false; // 대기시간순; otherwise 누적순
};

// The rows of the day in roster (an open PJG.DBF) that are 출근 and pass the filter,
// sorted, at most limit. With members (an open PJP.DBF), a row whose member number
// names no member (a member deleted after clocking in) is left out. Moves the
// cursors; throws xbase::Error.
std::vector<RosterRow> ListRoster(DataSet& roster, const QString& day, const RosterFilter& filter,
                                  int limit = 1000, DataSet* members = nullptr);

// The ticked free rows, in order, as picked members. More than TPartArray's 40 is
// refused: false, nothing picked, and the message for the user in *message.
bool PickRosterRows(const std::vector<RosterRow>& rows, const std::vector<bool>& ticked, TPartArray& picked,
                    QString* message);
