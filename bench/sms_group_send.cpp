// A group SMS of service 5 from the member register: 100,000 members, 69,990 of them
// with a mobile number, the rest with a landline.
//   build     TxSMS mode "A" builds the list through its own cursor (progress window
//             included), beside a plain scan reading the phone field of every record;
//   hand-over the block handed to the service-5 window and the window shown (it logs
//             in and reads the balance), beside the same scan;
//   send      the window's send (140 batches of up to 500 numbers to the fake service),
//             beside a bare socket loop posting the same bodies to the same server.
// Aims: the build under 10 times the scan, which only compares three bytes of one
// field: the build turns each record's number and name into text (the name through
// the CP949 converter), cleans and formats the number, keeps an entry of four texts
// per recipient and a hash of the numbers to mark duplicates, and keeps its progress
// window up to date. The hand-over under 2 scans (the block of recipients taken over
// by the window, which lists it as rows are shown, and the window shown). The send
// under 3 times the bare loop (each batch is built from its numbers, waited for off
// the UI thread and its answer read).
//
// The case timed is the one a user meets: the first build, hand-over and send in a
// process that has done nothing else with them (the member table opened, the
// program's main bar and the service window made, untimed). Each round runs in a
// fresh process (bench/FreshProcess.h); the build and the first plain scan in a fresh
// process are taken in turns; the hand-over and the send are taken in one round, as
// the user opens the window and sends, beside a bare loop replaying that round's
// requests. A build again in the round's process is printed beside its figure.
//
//   bench_sms [--small]   (--small: a tenth of the members)

#include "bench/BenchTiming.h"
#include "bench/FreshProcess.h"
#include "bench/ProgramShown.h"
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

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>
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
double plainScan(DataSet& members, int* mobiles) {
  xbase::Cursor& c = members.cursor();
  const auto t = Clock::now();
  int count = 0;
  for (c.first(); !c.eof(); c.next())
    if (c.getString("PJP05").rfind("010", 0) == 0) ++count;
  *mobiles = count;
  return seconds(t);
}

// The job of the member register: every member of the table, in its order.
struct Job {
  DataSet table;
  std::unique_ptr<DataSetRecordSource> source;
  TxSMS job;
  explicit Job(const QString& folder) {
    OpenMemberTable(folder, table, false);
    source = std::make_unique<DataSetRecordSource>(table);
    job.Mode = "A";
    job.SourceTable = source.get();
    job.Name1 = "PJP03";
    job.Phone1 = "PJP05";
    job.Message = QStringLiteral("내일 오전 7시 현장 집합입니다.");
  }
};

// One round in a fresh process (see bench/FreshProcess.h), the program's main bar
// shown first, untimed; times in milliseconds.
int runRound(const bench::Round& round) {
  const QString home = QString::fromStdString(round.args.at(0));
  paths::setProgramFolder(home);
  if (round.name == "scan") {
    DataSet members;
    OpenMemberTable(home, members, false);
    int mobiles = 0;
    const double first = plainScan(members, &mobiles) * 1000;
    bench::roundDone({first, plainScan(members, &mobiles) * 1000, double(mobiles)});
  } else if (round.name == "build") {
    bench::showProgramWindow();
    Job j(home);
    auto t = Clock::now();
    j.job.BuildFromTable("J");
    const double first = seconds(t) * 1000;
    t = Clock::now();
    j.job.BuildFromTable("J");
    bench::roundDone({first, seconds(t) * 1000, double(j.job.Recipients.Count)});
  } else if (round.name == "send") {
    // The window made at the program's start; the job built; then, timed, the
    // block handed over and the window shown (it logs in and reads the balance), and
    // the window's send.
    bench::showProgramWindow();
    TFormKVSmsMunjane window;
    Job j(home);
    j.job.BuildFromTable("J");
    const int count = j.job.Recipients.Count;
    auto t = Clock::now();
    // As TxSMS hands a group to a window that lists the block itself.
    window.setRecipientBox(GroupMarkerText(count));
    window.takeRecipients(std::exchange(j.job.Recipients, SmsRecipients()));
    window.setMessage(j.job.Message);
    window.setSenderBox("02-555-1234");
    window.showWindow();
    const double handOver = seconds(t) * 1000;
    t = Clock::now();
    window.SpeedButtonSendOKClick();
    const double sent = seconds(t) * 1000;
    bench::roundDone({handOver, sent, double(count)});
  } else {
    std::fprintf(stderr, "bench_sms: no round \"%s\"\n", round.name.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (const auto code = bench::runRoundAsked(argc, argv, runRound)) return *code;
  const bool small = app.arguments().contains("--small");
  const int members = small ? 10000 : 100000;
  const int mobiles = small ? 6999 : 69990;
  const int rounds = 11, sends = 5;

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

  std::printf("members %d, mobiles %d; build and hand-over the medians of %d rounds, the send of %d, each round in a "
              "fresh process\n",
              members, mobiles, rounds, sends);
  fillMembers(home.path(), members, mobiles);
  { DataSet t; OpenMemberTable(home.path(), t, false); }  // builds its tags once
  const std::string folder = home.path().toStdString();

  const auto build = bench::freshInTurns(rounds, {"build", {folder}}, {"scan", {folder}});
  const double scan = build.baseline.at(0);

  // The hand-over and the send in one process, as the user meets them: the window
  // opens with the group, the user sends it. The bare loop replays that round's
  // requests.
  std::vector<std::vector<double>> handed;
  std::vector<double> bare;
  size_t messages = 0, raws = 0;
  for (int i = 0; i < sends; ++i) {
    server.clearRecords();
    handed.push_back(bench::runFresh({"send", {folder}}));
    std::vector<QByteArray> requests;
    // The log-in is left out of the replay: a new log-in would change the cid that the
    // sends carry, and the server would refuse them early.
    for (const SmsFakeRequest& r : server.requests())
      if (!r.path.endsWith("Login_proc.asp")) requests.push_back(r.raw);
    messages = server.messages().size();
    raws = requests.size();
    server.clearRecords();
    bare.push_back(bareSocketLoop(server.port(), requests) * 1000);
    if (server.messages().size() != messages)
      std::printf("bare loop: the server took %zu numbers\n", server.messages().size());
  }
  const std::vector<double> send = bench::mediansOf(handed);
  std::sort(bare.begin(), bare.end());
  const int built = int(build.figure.at(2));
  std::printf("recipients built %d (scan found %d mobiles); %zu numbers taken by the service; %zu requests replayed "
              "by the bare loop\n",
              built, int(build.baseline.at(2)), messages, raws);
  bench::ratio("first recipients built", build.figure[0], "first plain scan of the phone field", scan, 10);
  std::printf("    (the same again in that process: %.1f ms)\n", build.figure.at(1));
  bench::ratio("first hand-over to the window", send.at(0), "first plain scan of the phone field", scan, 2);
  bench::ratio("send", send.at(1), "bare socket loop, same bodies", bare[bare.size() / 2], 3);
  server.stop();
  paths::setProgramFolder({});
  return messages == size_t(built) ? 0 : 1;
}
