// order_save_probe save FOLDER COUNT EPOCH_MS
//   Saves COUNT new orders, the clock starting at EPOCH_MS and moving on one
//   millisecond per order; prints each number saved, one a line. Exit 0 when every order was saved.
// order_save_probe hold FOLDER TABLE RECNO
//   Locks record RECNO of PJG or PJH, prints "locked" and keeps the lock until its
//   standard input closes.
// order_save_probe holdnumber FOLDER
//   Takes the order-number lock, prints "locked" and keeps it until its standard
//   input closes.
// order_save_probe new FOLDER EPOCH_MS MEMBER
//   A dispatcher putting MEMBER on a new order in progress: the order is made, then
//   "ready" is printed; the save runs when a line arrives on standard input and its
//   outcome is printed (Saved, MemberBusy, ...).
// order_save_probe edit FOLDER ORDERNO STATUS HEADCOUNT
//   A dispatcher changing an order: loaded as order entry loads it, the status radio
//   STATUS chosen and head count 1 set; "ready", then on a line of standard input the
//   save and its outcome.

#include "core/data/StaffingOpeners.h"
#include "core/lib/Clock.h"
#include "staffing/orders/OrderNumber.h"
#include "staffing/orders/OrderSave.h"
#include "staffing/orders/OrderSheet.h"
#include "tests/staffing/orders/OrderTestFixture.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// A dispatcher answering yes when asked for another number.
bool yes(const QString&) {
  return true;
}

int save(const QString& folder, int count, qint64 epochMs) {
  auto owned = std::make_unique<FixedClock>(QDateTime::fromMSecsSinceEpoch(epochMs));
  FixedClock* clock = owned.get();
  appclock::install(std::move(owned));
  DataSet orders, dayOrders;
  OpenOrderTable(folder, orders, true);
  OpenDayOrderTable(folder, dayOrders, false);
  for (int i = 0; i < count; ++i) {
    OrderInput order = ordertest::SampleOrder(NewOrderNumber(dayOrders));
    order.lines.resize(1);
    const OrderSaveResult r = SaveOrderRenumbering(folder, order, orders, dayOrders, {}, yes);
    if (!r.ok()) {
      std::fprintf(stderr, "%s\n", r.message.toUtf8().constData());
      return 1;
    }
    std::printf("%s\n", order.orderNo.toUtf8().constData());
    std::fflush(stdout);
    clock->advanceMs(1);
  }
  return 0;
}

const char* outcomeName(OrderSaveOutcome o) {
  switch (o) {
    case OrderSaveOutcome::Saved: return "Saved";
    case OrderSaveOutcome::Invalid: return "Invalid";
    case OrderSaveOutcome::NumberTaken: return "NumberTaken";
    case OrderSaveOutcome::NotFound: return "NotFound";
    case OrderSaveOutcome::Changed: return "Changed";
    case OrderSaveOutcome::MemberBusy: return "MemberBusy";
    case OrderSaveOutcome::Failed: return "Failed";
  }
  return "?";
}

void waitForGo() {
  std::printf("ready\n");
  std::fflush(stdout);
  std::string line;
  std::getline(std::cin, line);
}

int report(const OrderSaveResult& r) {
  std::printf("%s\n", outcomeName(r.outcome));
  std::fflush(stdout);
  if (!r.ok()) std::fprintf(stderr, "%s\n", r.message.toUtf8().constData());
  return 0;
}

int dispatchNew(const QString& folder, qint64 epochMs, const QString& member) {
  appclock::install(std::make_unique<FixedClock>(QDateTime::fromMSecsSinceEpoch(epochMs)));
  DataSet orders, dayOrders;
  OpenOrderTable(folder, orders, true);
  OpenDayOrderTable(folder, dayOrders, false);
  OrderInput order = ordertest::SampleOrder(NewOrderNumber(dayOrders));
  order.lines = {ordertest::Line(member, QStringLiteral("멤버") + member)};
  waitForGo();
  return report(SaveOrderRenumbering(folder, order, orders, dayOrders, {}, yes));
}

int editOrder(const QString& folder, const QString& orderNo, const QString& status, const QString& headCount) {
  DataSet orders, dayOrders;
  OpenOrderTable(folder, orders, true);
  OpenDayOrderTable(folder, dayOrders, false);
  OrderInput order;
  order.orderNo = orderNo;
  order.businessDay = ordertest::kDay;
  if (!LoadOrder(folder, orders, order)) {
    std::fprintf(stderr, "order %s not found\n", orderNo.toUtf8().constData());
    return 1;
  }
  order.checkedStatus = status;
  order.headCounts[0] = headCount;
  waitForGo();
  return report(SaveOrder(folder, order, orders, dayOrders));
}

int holdNumber(const QString& folder) {
  DataSet dayOrders;
  OpenDayOrderTable(folder, dayOrders, false);
  OrderNumberLock lock(dayOrders.path(), 1000);
  std::printf("locked\n");
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}

int hold(const QString& folder, const QString& table, int recno) {
  DataSet ds;
  if (table == QLatin1String("PJG")) OpenAttendanceTable(folder, ds, false);
  else if (table == QLatin1String("PJH")) OpenOrderLineTable(folder, ds, false);
  else return 2;
  ds.cursor().go(std::uint32_t(recno));
  ds.cursor().lockRecord();
  std::printf("locked\n");
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  ds.cursor().unlockRecord();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  try {
    if (args.size() == 5 && args[1] == QLatin1String("save")) return save(args[2], args[3].toInt(), args[4].toLongLong());
    if (args.size() == 5 && args[1] == QLatin1String("hold")) return hold(args[2], args[3], args[4].toInt());
    if (args.size() == 3 && args[1] == QLatin1String("holdnumber")) return holdNumber(args[2]);
    if (args.size() == 5 && args[1] == QLatin1String("new")) return dispatchNew(args[2], args[3].toLongLong(), args[4]);
    if (args.size() == 6 && args[1] == QLatin1String("edit")) return editOrder(args[2], args[3], args[4], args[5]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::fprintf(stderr,
               "usage: order_save_probe save FOLDER COUNT EPOCH_MS | hold FOLDER TABLE RECNO | holdnumber FOLDER |\n"
               "       new FOLDER EPOCH_MS MEMBER | edit FOLDER ORDERNO STATUS HEADCOUNT\n");
  return 2;
}
