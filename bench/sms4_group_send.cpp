// A group SMS of service 4: 69,999 numbers, one request each, sent from the
// service-4 window (progress window, a request per entry waited for off the UI
// thread) to the fake service, beside a bare socket loop posting the same requests
// to the same server one after another.
//
//   bench_sms4 [--small]   (--small: 6,999 numbers)

#include "bench/SocketReplay.h"
#include "core/lib/Paths.h"
#include "sms/KVSmsMSoftCall.h"
#include "sms/SmsRules.h"
#include "tools/smsfake/SmsFakeServer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {
using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }
long peakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int count = app.arguments().contains("--small") ? 6999 : 69999;

  QTemporaryDir home;
  paths::setProgramFolder(home.path());
  SmsFakeServer server;
  if (!server.start()) {
    std::fprintf(stderr, "bench_sms4: cannot start the fake service\n");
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
  ini.write("[SMS]\r\nSMS=4\r\nUser4ID=office\r\nUser4Pass=pw\r\nServer4=" + server.baseUrl().toLatin1() + "\r\n");
  ini.close();

  SmsRecipients list;
  for (int i = 1; i <= count; ++i) {
    SmsEntry e;
    e.Phone = QStringLiteral("010-%1-%2").arg(1000 + i / 10000).arg(i % 10000, 4, 10, QLatin1Char('0'));
    e.Name = QStringLiteral("회원%1").arg(i);
    e.Mark = QStringLiteral(" ");
    list.add(e);
  }
  TFormKVSmsMSoftCall window;
  window.setRecipients(list);
  window.setRecipientBox(GroupMarkerText(count));
  window.setMessage(QStringLiteral(".NAME님, 내일 오전 7시 현장 집합입니다."));
  window.setSenderBox("02-555-1234");
  window.showWindow();  // logs in and reads the balance
  server.clearRecords();

  const long memoryBefore = peakKb();
  auto t = Clock::now();
  window.SpeedButtonSendOKClick();
  const double send = seconds(t);
  std::vector<QByteArray> raws;
  for (const SmsFakeRequest& r : server.requests())
    if (r.path.endsWith("SendMsg_Proc.asp")) raws.push_back(r.raw);
  const size_t taken = server.messages().size();
  server.clearRecords();
  const double bare = bareSocketLoop(server.port(), raws);

  std::printf("numbers %d; %zu requests, %zu messages taken by the service, %zu taken again by the bare loop\n", count,
              raws.size(), taken, server.messages().size());
  std::printf("%-10s %9.3f s (%6.0f requests/s)   bare socket loop, same requests %7.3f s (%6.0f/s)   ratio %5.2f\n",
              "send", send, double(raws.size()) / send, bare, double(raws.size()) / bare, send / bare);
  std::printf("peak memory %ld KB before the send, %ld KB after\n", memoryBefore, peakKb());
  server.stop();
  paths::setProgramFolder({});
  return taken == size_t(count) ? 0 : 1;
}
