// A group SMS of service 5 from the member register: 100,000 members, 69,990 of them
// with a mobile number, the rest with a landline.
//   build     TxSMS mode "A" builds the list through its own cursor (progress window
//             included), beside a plain scan reading the phone field of every record;
//   hand-over the block copied into the service-5 window and shown, beside the same scan;
//   send      the window's send (140 batches of up to 500 numbers to the fake service),
//             beside a bare socket loop posting the same bodies to the same server.
// Aims: the build under 10 times the scan, which only compares three bytes of one
// field: the build turns each record's number and name into text (the name through
// the CP949 converter), cleans and formats the number, keeps an entry of four texts
// per recipient and a hash of the numbers to mark duplicates, and keeps its progress
// window up to date. The hand-over under 2 scans (the block of recipients copied into
// the window, and the window shown). The send under 3 times the bare loop (each
// batch is built from its numbers, waited for off the UI thread and its answer read).
//
//   bench_sms [--small]   (--small: a tenth of the members)

#include "bench/BenchTiming.h"
#include "core/data/DataSet.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableCatalog.h"
#include "core/lib/Paths.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "sms/DataSetRecordSource.h"
#include "sms/KVSmsMunjane.h"
#include "sms/RecipientListModel.h"
#include "sms/SmsRules.h"
#include "sms/TxSMS.h"
#include "bench/SocketReplay.h"
#include "tools/smsfake/SmsFakeServer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

void fillMembers(const QString& folder, int n, int mobiles) {
  const xbase::TableDef& def = catalog::memberTable();
  auto table = xbase::Table::create((folder + "/" + QString::fromStdString(def.fileName)).toStdString(), def.fields);
  xbase::Cursor c(table);
  for (int i = 1; i <= n; ++i) {
    c.append();
    char no[16], phone[20];
    std::snprintf(no, sizeof no, "%10d", i);
    c.setString("PJP01", no);
    c.setString("PJP03", "MEMBER" + std::to_string(i));
    // The first records hold landlines, the rest mobiles.
    if (i <= n - mobiles) std::snprintf(phone, sizeof phone, "02-%03d-%04d", 100 + i % 900, i % 10000);
    else std::snprintf(phone, sizeof phone, "010-%04d-%04d", 1000 + i / 10000, i % 10000);
    c.setString("PJP05", phone);
    c.unlockRecord();
  }
}

// Reads the phone field of every record as the plain reference.
double plainScan(const QString& folder, int* mobiles) {
  DataSet members;
  OpenMemberTable(folder, members, false);
  xbase::Cursor& c = members.cursor();
  const auto t = Clock::now();
  int count = 0;
  for (c.first(); !c.eof(); c.next())
    if (c.getString("PJP05").rfind("010", 0) == 0) ++count;
  *mobiles = count;
  return seconds(t);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bool small = app.arguments().contains("--small");
  const int members = small ? 10000 : 100000;
  const int mobiles = small ? 6999 : 69990;

  QTemporaryDir home;
  paths::setProgramFolder(home.path());
  SmsFakeServer server;
  if (!server.start()) {
    std::fprintf(stderr, "bench_sms: cannot start the fake service\n");
    return 1;
  }
  SmsFakeAccount account;
  account.id = "office";
  account.password = "pw";
  account.balance = 1e9;
  server.addAccount(account);
  QDir().mkpath(home.path() + "/LOG");
  QFile ini(home.path() + "/LOG/KVUSER.INI");
  ini.open(QIODevice::WriteOnly);
  ini.write("[SMS]\r\nUser5ID=office\r\nUser5Pass=pw\r\nServer5=" + server.baseUrl().toLatin1() + "\r\n");
  ini.close();

  std::printf("members %d, mobiles %d\n", members, mobiles);
  fillMembers(home.path(), members, mobiles);
  int scanned = 0;
  plainScan(home.path(), &scanned);  // opens the table and builds its tags once

  TFormKVSmsMunjane window;
  DataSet table;
  OpenMemberTable(home.path(), table, false);
  DataSetRecordSource source(table);
  TxSMS job;
  job.Mode = "A";
  job.SourceTable = &source;
  job.Name1 = "PJP03";
  job.Phone1 = "PJP05";
  job.Message = QStringLiteral("내일 오전 7시 현장 집합입니다.");

  // The build and the scan are taken in turns, three times each, and their medians
  // compared, so that one slow moment of a busy machine does not decide the figure.
  const auto [buildMs, scanMs] = bench::medianPairMs(
      3, [&] { job.BuildFromTable("J"); }, [&] { plainScan(home.path(), &scanned); });
  const double build = buildMs / 1000;
  const double scan = scanMs / 1000;

  auto t = Clock::now();
  window.setRecipients(job.Recipients);
  window.setRecipientBox(GroupMarkerText(job.Recipients.Count));
  window.setMessage(job.Message);
  window.setSenderBox("02-555-1234");
  window.showWindow();  // shows it: logs in and reads the balance
  const double handOver = seconds(t);

  server.clearRecords();
  t = Clock::now();
  window.SpeedButtonSendOKClick();
  const double send = seconds(t);
  std::vector<QByteArray> raws;
  // The log-in is left out of the replay: a new log-in would change the cid that the
  // sends carry, and the server would refuse them early.
  for (const SmsFakeRequest& r : server.requests())
    if (!r.path.endsWith("Login_proc.asp")) raws.push_back(r.raw);
  const size_t messages = server.messages().size();
  server.clearRecords();
  const double bare = bareSocketLoop(server.port(), raws);
  if (server.messages().size() != messages) std::printf("bare loop: the server took %zu numbers\n", server.messages().size());

  std::printf("recipients built %d (scan found %d mobiles); %zu numbers taken by the service; %zu requests replayed by the bare loop\n",
              job.Recipients.Count, scanned, messages, raws.size());
  bench::ratio("recipients built", build, "plain scan of the phone field", scan, 10, "s");
  bench::ratio("hand-over to the window", handOver, "plain scan of the phone field", scan, 2, "s");
  bench::ratio("send", send, "bare socket loop, same bodies", bare, 3, "s");
  server.stop();
  paths::setProgramFolder({});
  return messages == size_t(job.Recipients.Count) ? 0 : 1;
}
