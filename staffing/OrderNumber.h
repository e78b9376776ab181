#pragma once
// Order numbers: the moment order entry created an order, "YYMMDD-HHMMSSZZZ"
// (16 characters), unique among the orders of PJDS.DBF.
//
// NewOrderNumber proposes a free number; the number is only claimed when the order
// is saved (OrderSave.h), which checks it again and writes the order's first records
// while holding the order-number lock, so that two workstations saving in the same
// millisecond never both keep one number.

#include "core/data/DataSet.h"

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
QString NewOrderNumber(DataSet& dayOrders);

// Holds the order-number lock of a data folder: one byte-range lock on PJDS.DBF,
// outside the regions the engine uses (see OrderNumber.cpp), taken through a
// descriptor of its own. Whoever checks a number and then writes the order under it
// holds this lock across both. Waits up to timeoutMs, then throws xbase::Error with
// the engine's lock message.
class OrderNumberLock {
 public:
  OrderNumberLock(const QString& dayOrderTablePath, int timeoutMs);
  ~OrderNumberLock();
  OrderNumberLock(const OrderNumberLock&) = delete;
  OrderNumberLock& operator=(const OrderNumberLock&) = delete;

 private:
  int fd_ = -1;
};
