#pragma once
// The work of the order board TFormPJOrder without a window: the code tables it
// paints with, its rows (every open order of PJD.DBF with its first ten members from
// PJH.DBF), the remaining time of an order in progress and the names of the
// order-entry windows it opens.
//
//   OrderBoardCodes codes = LoadOrderBoardCodes(folder);        // once per show
//   std::vector<OrderBoardRow> rows = LoadOrderBoardRows(orders, lines, codes, "전체");
//   QString left = RemainingTime(rows[0], appclock::get().now());
//
// An order is open while its status PJD04 is neither "완료" nor "취소". Rows come in
// order-number order (PJD01); all of them are listed. The open orders are found and
// read in one pass over PJD.DBF in record order, then put in the PJD01 tag's order
// (KeyOrder), not by walking the order tag record by record; each order's members
// are sought in PJH.DBF, the walk held to the order's keys.

#include "staffing/orders/ClassTables.h"
#include "staffing/orders/GridCell.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class DataSet;

inline constexpr int kOrderBoardColumns = 22;
inline constexpr int kOrderBoardMembers = 10;   // member columns 11 to 20
inline constexpr int kOrderBoardAreas = 10;     // area buttons 01 to 10
inline constexpr int kOrderBoardClasses = 198;  // entries of each class table

// Column numbers of the grid (0 is the row number).
namespace boardcol {
inline constexpr int Site = 1, Contact = 2, Telephone = 3, Mobile = 4, Area = 5, Received = 6, Start = 7,
                     End = 8, Remaining = 9, Status = 10, FirstMember = 11, OrderNo = 21;
}

struct OrderBoardRow {
  QString orderNo;  // PJD01 as stored
  QString status;   // PJD04 trimmed
  QString endDate;  // PJD07 as stored
  QString endTime;  // PJD08 as stored
  std::array<GridCell, kOrderBoardColumns> cells;
};

struct OrderBoardCodes {
  std::vector<TAreaTable> areas;   // the first ten areas by SEQ (fewer when the table has fewer)
  std::vector<TAgeTable> ages;     // at most 198
  std::vector<TTukTable> skills;   // at most 198
  QStringList problems;            // tables that could not be read (their list stays empty)
};

// The three code tables of the data folder, each read and closed. A table that
// cannot be opened gives an empty list and a line in problems.
OrderBoardCodes LoadOrderBoardCodes(const QString& folder);

// The captions of area buttons 01 to 10: the first ten area codes, blanks after.
QStringList AreaButtonCaptions(const OrderBoardCodes& codes);

// The rows of the board. orders: PJD.DBF (its own order and filter are left as they
// were); lines: PJH.DBF. areaFilter "전체" lists every area, otherwise the orders
// whose trimmed PJD13 equals it. Throws xbase::Error when a table cannot be read.
std::vector<OrderBoardRow> LoadOrderBoardRows(DataSet& orders, DataSet& lines, const OrderBoardCodes& codes,
                                              const QString& areaFilter);

// The members of one order (PJH.DBF lines, replaced and cancelled ones passed over),
// at most ten, into the row's member cells.
void FillOrderMembers(DataSet& lines, const OrderBoardCodes& codes, int rowNumber, OrderBoardRow& row);

// "HH:MM" left until the order ends, for an order in progress ("진행") with an end
// time; empty otherwise. With an end date (PJD07 a date) the count runs to that date
// and time, "00:00" once it has passed; without one the end time is taken as today's
// or, when it is earlier than now at the minute, tomorrow's. Whole minutes, rounded
// down; more than a day shows its hours in full ("30:15").
QString RemainingTime(const QString& status, const QString& endDate, const QString& endTime, const QDateTime& now);
inline QString RemainingTime(const OrderBoardRow& row, const QDateTime& now) {
  return RemainingTime(row.status, row.endDate, row.endTime, now);
}

// The business-day caption of the date button: "영업일 2026.03.14 (토)".
QString BusinessDayCaption(const QString& day);

// The window name of order entry for a change of this order: "PjOrder" + the trimmed
// number without "-"; empty for a blank number.
QString ChangeWindowName(const QString& orderNo);
// The window name of a new order: "PjOrder" + now as YYMMDDHHMMSSZZZ.
QString NewOrderWindowName(const QDateTime& now);
