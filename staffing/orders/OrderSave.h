#pragma once
// Saving an order as order entry shows it: the order (PJD.DBF), its business-day
// copy (PJDS.DBF), the member and site histories (PJPS.DBF, PJSS.DBF), the members'
// rows of the attendance roster (PJG.DBF) and the order lines (PJH.DBF), in this
// order.
//
// Nothing is written before the whole input has been checked and every stored record
// the save changes is locked: a record another workstation holds stops the save with
// nothing written, and the message names that record; the locks are let go of when
// the save ends. Every step finds its record before appending one, so saving an order
// again (also after a save that stopped half-way through a failed write) updates what is there and never doubles a line. A record appended
// but not completely written is removed again, so no table keeps a half-written
// record.
//
// Points. A line's points are added to its member's roster row (PJG11) once: the line
// as stored in PJH.DBF tells what was credited (status "완료": its PJH51 points,
// otherwise nothing), and a save adds only the difference to what the line earns now
// (its points when the order is completed, otherwise nothing). Credits whose line
// could not be written are taken back before the save reports its failure.
//
// Two dispatchers at once. The whole save runs under the order-number lock
// (OrderNumber.h), so saves of orders never interleave:
//  - a new order's number is checked against PJDS.DBF and PJD.DBF and its records
//    are written before the lock is released;
//  - a save is refused, writing nothing, when the stored order or its lines are no
//    longer what the window loaded (OrderInput::stored): someone else saved the
//    order meanwhile, and this save would overwrite that. What this window's own
//    earlier, unfinished save wrote is part of what it knows;
//  - a member put on this order, while it is open (접수, 진행), by a line without a
//    mark is refused, writing nothing, when the member's roster row of the business
//    day shows another order that is open;
//  - a roster row that shows the member on another open order keeps that order's
//    fields; only its points change.

#include "core/data/DataSet.h"

#include <QString>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

// One line of order entry's grid.
struct OrderLineInput {
  QString memberName;   // column 1
  QString area;         // 4
  QString teamName;     // 5
  bool skill = false;      // 6 "특기"
  bool replaced = false;   // 7 "교체"
  bool cancelled = false;  // 8 "취소"
  QString start;        // 9  "YYYY.MM.DD HH:MM" or blank
  QString end;          // 10 "YYYY.MM.DD HH:MM" or blank
  QString points;       // 11 as shown ("%6.1f")
  QString memberNo;     // 12; a line with a blank member number is skipped
  QString ageClass;     // 13
  QString skillClass;   // 14
  QString teamNo;       // 15
};

// The stored order as a window last read or wrote it: the PJD record and the order's
// PJH lines, as bytes. A save compares it with what is stored now.
struct StoredOrderState {
  bool known = false;  // false: nothing read yet (the save reads it before writing)
  std::string order;   // the PJD record; empty when there is none
  std::map<QString, std::string> lines;  // PJH records by member number (trimmed)
  bool operator==(const StoredOrderState& other) const {
    return order == other.order && lines == other.lines;
  }
};

// Order entry's state as a save reads it.
struct OrderInput {
  QString entryMode;      // "ADD" new order, "REP" change
  QString orderNo;
  QString businessDay;    // "YYYY.MM.DD"
  QString orderStatus;    // as loaded or last saved; the save sets it to checkedStatus
  QString checkedStatus;  // text of the checked status radio; blank when none is checked
  QString D02, D03, D05, D06, D07, D08;                  // dates and times
  QString D11, D12, D13, D14, D15, D16, D17, D18;        // site and remarks
  std::array<QString, 6> requests;    // ComboBoxD21 .. D26
  std::array<QString, 6> headCounts;  // ComboBoxD31 .. D36
  std::array<QString, 6> dispatched;  // xEditD41 .. D46
  std::vector<OrderLineInput> lines;  // the grid's lines in order (position 1 first)
  // Set by SaveOrder once a new order's number is written as this order's; a save
  // repeated after a failure then goes on with the records already written.
  bool numberClaimed = false;
  // What the window loaded (ReadStoredOrderState), kept up to date by every save.
  StoredOrderState stored;
};

enum class OrderSaveOutcome {
  Saved,        // every table written
  Invalid,      // the input was refused; nothing written
  NumberTaken,  // a new order's number belongs to another order; nothing written
  NotFound,     // the order to change is missing; nothing written
  Changed,      // the order or its lines changed since loading; nothing written
  MemberBusy,   // a member is on another open order that day; nothing written
  Failed,       // a table could not be opened, locked or written; see message
};

struct OrderSaveResult {
  OrderSaveOutcome outcome = OrderSaveOutcome::Saved;
  QString message;  // Korean, for MessageOk; empty when saved
  bool ok() const { return outcome == OrderSaveOutcome::Saved; }
};

struct OrderSaveOptions {
  int lockTimeoutMs = -1;  // record and number lock wait; -1: the tables' own
};

// The message for bad input, or an empty text when the input can be saved: head and
// dispatched counts (blank counts as 0; otherwise whole numbers from 0 that fit
// their fields), the lines' points (blank or a number from 0 that fits PJH51),
// starts and ends (blank or "YYYY.MM.DD HH:MM"), member numbers (each at most once),
// at most 99 lines, a known status and an order number, the header's dates (blank or
// "YYYY.MM.DD") and times (blank or "HH:MM" up to 24:00).
QString CheckOrderInput(const OrderInput& order);

// The date and time rules of order entry: a date "YYYY.MM.DD" of the calendar, a time
// "HH:MM" from 00:00 to 24:00, and blank as a masked box shows it (nothing but blanks
// and the separators: "    .  .  ", "  :  ", "").
bool IsOrderDate(const QString& text);
bool IsOrderTime(const QString& text);
bool IsBlankOrderText(const QString& text);

// The stored state of an order: its record in orders (PJD.DBF) and its lines in lines
// (PJH.DBF). Moves both cursors.
StoredOrderState ReadStoredOrderState(DataSet& orders, DataSet& lines, const QString& orderNo);

// Saves the order. orders (PJD.DBF) and dayOrders (PJDS.DBF) are order entry's open
// tables; the other four are opened in folder and closed again. The caller shows
// result.message with MessageOk when the save did not succeed; on NumberTaken it asks
// for a new number (NewOrderNumber) and saves again. order.orderStatus takes the
// checked status once writing begins; a refused save leaves it as it was.
OrderSaveResult SaveOrder(const QString& folder, OrderInput& order, DataSet& orders, DataSet& dayOrders,
                          const OrderSaveOptions& options = {});

// Saves the order as order entry does when a new order's number turns out taken:
// askNewNumber(takenNumber) is asked (order entry asks its user); on yes another
// number is proposed (NewOrderNumber) and the save runs again, on no the NumberTaken
// result is returned. Proposing and saving are bounded by the lock time-out
// (options.lockTimeoutMs, or the tables' own), counted while numbers are tried, not
// while the question is open: a number still not free by then ends the save Failed,
// with a Korean message, nothing written. A changed order is saved once.
OrderSaveResult SaveOrderRenumbering(const QString& folder, OrderInput& order, DataSet& orders, DataSet& dayOrders,
                                     const OrderSaveOptions& options,
                                     const std::function<bool(const QString& takenNumber)>& askNewNumber);
