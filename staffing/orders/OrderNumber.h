#pragma once
// Order numbers: the moment order entry created an order, "YYMMDD-HHMMSSZZZ"
// (16 characters), unique among the orders of PJDS.DBF.
//
// NewOrderNumber proposes a free number; the number is only claimed when the order
// is saved (OrderSave.h), which checks it again and writes the order's first records
// while holding the order-number lock, so that two workstations saving in the same
// millisecond never both keep one number.

#include "core/data/DataSet.h"
#include "core/data/NumberLock.h"

#include <QDateTime>
#include <QString>

// The number of a moment: "YYMMDD-HHMMSSZZZ".
QString OrderNumberAt(const QDateTime& at);

// True when PJDS.DBF (open in dayOrders) holds an order with this number. Leaves the
// cursor on tag PJDS01.
bool OrderNumberTaken(DataSet& dayOrders, const QString& orderNo);

// A number for a new order, from appclock's "now". While the number is taken, the
// next millisecond is tried (or "now" again once the clock has moved past it); at the
// 20th taken number the user is told to call the support office and that number is
// kept (order entry's save then finds it taken and asks again). Always 16
// characters.
//
// taken, when given, is a number just found taken (a save refused it): the proposal
// starts past it even while the clock has not moved, so asking again never proposes
// the same numbers again.
QString NewOrderNumber(DataSet& dayOrders, const QString& taken = {});

// The order-number lock of a data folder: the number lock (core/data/NumberLock.h)
// of PJDS.DBF. Whoever checks an order number and then writes the order under it
// holds this lock across both.
class OrderNumberLock : public NumberLock {
 public:
  OrderNumberLock(const QString& dayOrderTablePath, int timeoutMs) : NumberLock(dayOrderTablePath, timeoutMs) {}
};
