// order_save_probe save FOLDER COUNT EPOCH_MS
//   Saves COUNT new orders, the clock starting at EPOCH_MS and moving on one
//   millisecond per order; prints each number saved, one a line. Exit 0 when every order was saved.
// order_save_probe hold FOLDER TABLE RECNO
//   Locks record RECNO of PJG or PJH, prints "locked" and keeps the lock until its
//   standard input closes.

#include "core/data/StaffingOpeners.h"
#include "core/lib/Clock.h"
#include "staffing/OrderNumber.h"
#include "staffing/OrderSave.h"
#include "tests/staffing/OrderTestFixture.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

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
    OrderSaveResult r;
    for (int attempt = 0; attempt < 1000; ++attempt) {
      r = SaveOrder(folder, order, orders, dayOrders);
      if (r.outcome != OrderSaveOutcome::NumberTaken) break;
      order.orderNo = NewOrderNumber(dayOrders);
    }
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
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: order_save_probe save FOLDER COUNT EPOCH_MS | hold FOLDER TABLE RECNO\n");
  return 2;
}
