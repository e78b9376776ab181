// Recording a call and saving an order on a file server's share, beside the same in a
// folder of the machine's own disk: the program's own paths (RecordCallInTable on
// KVCIDT.DBF opened as the caller-ID log opens it; SaveOrder with PJD.DBF and PJDS.DBF
// opened as order entry opens them), on a data folder with 10,000 calls (a tenth with
// --small), made on the local disk and copied to the share before anything is timed.
// Local and share are timed in turns; figures are medians in milliseconds, the aim a
// share time at most 1.5 times the local one.
//
// Runs where WS1 names a mounted share (the office-share tool sets it: run
// `office-share run -- build/bin/bench_share_saves`); elsewhere it says so and ends.
//
//   bench_share_saves [--small]

#include "bench/BenchTiming.h"
#include "bench/CallLogFixture.h"
#include "core/data/DataSet.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "frontdesk/calllog/CallRecorder.h"
#include "frontdesk/settings/CallerSettings.h"
#include "staffing/orders/OrderNumber.h"
#include "staffing/orders/OrderSave.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

OrderLineInput line(const QString& memberNo, const QString& name) {
  OrderLineInput l;
  l.memberName = name;
  l.area = QStringLiteral("강남");
  l.teamName = QStringLiteral("일팀");
  l.start = QStringLiteral("2026.03.14 08:00");
  l.end = QStringLiteral("2026.03.14 17:00");
  l.points = QStringLiteral("   1.0");
  l.memberNo = memberNo;
  l.ageClass = QStringLiteral("청년");
  l.skillClass = QStringLiteral("목공");
  return l;
}

// A new order of two members no other order has, as order entry hands it to the save.
OrderInput newOrder(const QString& number, int serial) {
  OrderInput o;
  o.entryMode = QStringLiteral("ADD");
  o.orderNo = number;
  o.businessDay = QStringLiteral("2026.03.14");
  o.orderStatus = QStringLiteral("접수");
  o.checkedStatus = QStringLiteral("진행");
  o.D02 = QStringLiteral("2026.03.14");
  o.D03 = QStringLiteral("07:30");
  o.D05 = QStringLiteral("2026.03.14");
  o.D06 = QStringLiteral("08:00");
  o.D11 = QStringLiteral("S000000001");
  o.D12 = QStringLiteral("한빛건설 현장");
  o.requests = {QStringLiteral("청년"), QString(), QString(), QString(), QString(), QString()};
  o.headCounts = {QStringLiteral("2"), QString(), QString(), QString(), QString(), QString()};
  o.dispatched = {QStringLiteral("2"), QString(), QString(), QString(), QString(), QString()};
  o.lines = {line(QStringLiteral("M%1").arg(2 * serial, 9, 10, QLatin1Char('0')), QStringLiteral("홍길동")),
             line(QStringLiteral("M%1").arg(2 * serial + 1, 9, 10, QLatin1Char('0')), QStringLiteral("김철수"))};
  return o;
}

// One data folder as the program holds it open: the call log, and order entry's two tables.
struct Office {
  QString folder;
  DataSet calls, orders, dayOrders;
  int serial = 0;
  bool failed = false;
  explicit Office(const QString& f) : folder(f) {
    OpenCallLogTable(folder, calls, false);
    OpenOrderTable(folder, orders, true);
    OpenDayOrderTable(folder, dayOrders, false);
  }
  void recordCall(const CallerSettings& settings) {
    const QString number = QStringLiteral("0105%1").arg(++serial, 6, 10, QLatin1Char('0'));
    const CallInput in{1, 1, QString(), QStringLiteral("2026.03.14 09:%1").arg(serial % 60, 2, 10, QLatin1Char('0')),
                       number, QString(), QString()};
    if (RecordCallInTable(&calls, settings, in, {}).outcome != CallRecordResult::Outcome::Recorded) failed = true;
  }
  // The four tables an order save opens for itself, opened and closed as it does.
  void openSaveTables() {
    DataSet memberHistory, siteHistory, roster, lines;
    OpenMemberHistoryTable(folder, memberHistory, false);
    OpenSiteHistoryTable(folder, siteHistory, false);
    OpenAttendanceTable(folder, roster, false);
    OpenOrderLineTable(folder, lines, false);
  }
  void saveOrder() {
    ++serial;
    OrderInput o = newOrder(NewOrderNumber(dayOrders), serial);
    const OrderSaveResult r = SaveOrder(folder, o, orders, dayOrders);
    if (!r.ok()) {
      std::fprintf(stderr, "bench_share_saves: an order save in %s failed: %s\n", qPrintable(folder),
                   qPrintable(r.message));
      failed = true;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString share = qEnvironmentVariable("WS1");
  if (share.isEmpty() || !QDir(share).exists()) {
    std::printf("bench_share_saves: no share mounted here (WS1 is not set); run it under the office-share tool\n");
    return 0;
  }
  const bool small = app.arguments().contains("--small");
  const int calls = small ? 1000 : 10000, runs = small ? 15 : 41;
  prompter::install(std::make_unique<ScriptedPrompter>());
  QTemporaryDir program, local;
  paths::setProgramFolder(program.path());
  fillCallLog(local.path(), calls, catalog::callLogTable(), 7);  // the other tables made empty next
  const DataFolderReport made = CreateDataFolder(local.path());
  if (!made.ok()) {
    std::fprintf(stderr, "bench_share_saves: no data folder: %s\n", qPrintable(made.failed.join(QLatin1Char('\n'))));
    return 1;
  }
  {
    DataSet log;
    OpenCallLogTable(local.path(), log, false);  // its tags built here, not on the share
  }
  // The same folder on the share, copied whole (tables, indexes, memo files).
  const QString remote = share + QStringLiteral("/qv-share-saves-%1").arg(QCoreApplication::applicationPid());
  std::error_code failed;
  std::filesystem::remove_all(remote.toStdString(), failed);
  std::filesystem::copy(local.path().toStdString(), remote.toStdString(), std::filesystem::copy_options::recursive, failed);
  if (failed) {
    std::fprintf(stderr, "bench_share_saves: the folder could not be copied to %s: %s\n", qPrintable(remote),
                 failed.message().c_str());
    return 1;
  }
  int status = 0;
  {
    Office here(local.path()), there(remote);
    const CallerSettings settings = LoadCallerSettings();
    std::printf("bench_share_saves: %d calls; local %s, share %s; medians of %d in turns\n", calls,
                qPrintable(local.path()), qPrintable(remote), runs);
    here.recordCall(settings);  // warm: the tables' pages read once
    there.recordCall(settings);
    const auto [callShare, callLocal] =
        bench::medianPairMs(runs, [&] { there.recordCall(settings); }, [&] { here.recordCall(settings); });
    here.saveOrder();
    there.saveOrder();
    const auto [orderShare, orderLocal] = bench::medianPairMs(runs, [&] { there.saveOrder(); }, [&] { here.saveOrder(); });
    // Where an order save's time goes: the tables it opens and closes for itself.
    const auto [openShare, openLocal] =
        bench::medianPairMs(runs, [&] { there.openSaveTables(); }, [&] { here.openSaveTables(); });
    std::printf("  (of an order save, opening and closing its four tables: %.1f ms on the share, %.1f ms local)\n",
                openShare, openLocal);
    if (here.failed || there.failed) {
      std::printf("  a call or an order was not saved: the figures are not the saves'\n");
      status = 1;
    } else {
      bench::ratio("a call recorded on the share", callShare, "on the local disk", callLocal, 1.5);
      bench::ratio("an order saved on the share", orderShare, "on the local disk", orderLocal, 1.5);
    }
  }
  std::filesystem::remove_all(remote.toStdString(), failed);
  return status;
}
