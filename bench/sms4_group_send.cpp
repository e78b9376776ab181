// A group SMS of service 4: 69,999 numbers, one request each, sent from the
// service-4 window (progress window; the requests made one after another on one
// worker thread while the window's event loop keeps running) to the fake service,
// beside a bare socket loop posting the same requests to the same server one after
// another (aim: under 4 times; the window's send also builds each request and
// entry's text, reads each answer's code, counts the results per entry and brings
// the progress window up to date every few hundredths of a second).
//
// The fake service runs in a process of its own, so that the program's memory is
// the window's alone: its peak during the send is printed beside its size at the
// start of the send (aim: under 30 MB more, whatever the size of the group).
//
// The case timed is the one a user meets: the window's first send in the process,
// once (a send of 69,999 requests); the bare loop replays the same requests after it.
//
//   bench_sms4 [--small]   (--small: 6,999 numbers)

#include "bench/BenchTiming.h"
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
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }
long peakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// The fake service in a child process, driven through two pipes by one-line
// commands, each answered by one line:
//   CLEAR        forget the requests and messages kept       -> "0"
//   DUMP <path>  the raw send requests, each as its length and
//                its bytes, written to path                  -> messages taken
//   COUNT                                                    -> messages taken
// The child ends when the parent closes its end.
class ServiceProcess {
 public:
  bool start() {
    int down[2], up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0) return false;
    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      ::close(down[1]);
      ::close(up[0]);
      serve(down[0], up[1]);
      ::_exit(0);
    }
    ::close(down[0]);
    ::close(up[1]);
    to_ = ::fdopen(down[1], "w");
    from_ = ::fdopen(up[0], "r");
    port_ = quint16(std::stoul(line()));
    return port_ != 0;
  }
  ~ServiceProcess() {
    if (to_) std::fclose(to_);
    if (from_) std::fclose(from_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  quint16 port() const { return port_; }
  QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_); }
  long ask(const std::string& command) {
    std::fprintf(to_, "%s\n", command.c_str());
    std::fflush(to_);
    return std::stol(line());
  }

 private:
  std::string line() {
    char buffer[256] = {};
    if (!std::fgets(buffer, sizeof buffer, from_)) return "0";
    return buffer;
  }
  static void serve(int in, int out) {
    FILE* commands = ::fdopen(in, "r");
    FILE* answers = ::fdopen(out, "w");
    SmsFakeServer server;
    if (!server.start()) {
      std::fprintf(answers, "0\n");
      return;
    }
    SmsFakeAccount account;
    account.id = "office";
    account.password = "pw";
    account.balance = 1e9;
    server.addAccount(account);
    std::fprintf(answers, "%u\n", unsigned(server.port()));
    std::fflush(answers);
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, commands)) {
      std::string command(buffer);
      while (!command.empty() && command.back() == '\n') command.pop_back();
      long answer = 0;
      if (command == "CLEAR") {
        server.clearRecords();
      } else if (command.rfind("DUMP ", 0) == 0) {
        if (FILE* f = std::fopen(command.substr(5).c_str(), "wb")) {
          for (const SmsFakeRequest& r : server.requests("SendMsg_Proc.asp")) {
            const quint32 n = quint32(r.raw.size());
            std::fwrite(&n, sizeof n, 1, f);
            std::fwrite(r.raw.constData(), 1, n, f);
          }
          std::fclose(f);
        }
        answer = long(server.messages().size());
      } else if (command == "COUNT") {
        answer = long(server.messages().size());
      }
      std::fprintf(answers, "%ld\n", answer);
      std::fflush(answers);
    }
    server.stop();
  }

  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
  quint16 port_ = 0;
};

std::vector<QByteArray> readRequests(const QString& path) {
  std::vector<QByteArray> out;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return out;
  const QByteArray all = f.readAll();
  for (qsizetype at = 0; at + 4 <= all.size();) {
    quint32 n = 0;
    std::memcpy(&n, all.constData() + at, sizeof n);
    at += 4;
    out.push_back(all.mid(at, qsizetype(n)));
    at += qsizetype(n);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // The service's process is made before the program has threads of its own.
  ServiceProcess service;
  if (!service.start()) {
    std::fprintf(stderr, "bench_sms4: cannot start the fake service\n");
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int count = app.arguments().contains("--small") ? 6999 : 69999;

  QTemporaryDir home;
  paths::setProgramFolder(home.path());
  QDir().mkpath(home.path() + "/LOG");
  QFile ini(home.path() + "/LOG/KVUSER.INI");
  ini.open(QIODevice::WriteOnly);
  ini.write("[SMS]\r\nSMS=4\r\nUser4ID=office\r\nUser4Pass=pw\r\nServer4=" + service.baseUrl().toLatin1() + "\r\n");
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
  service.ask("CLEAR");

  const long memoryBefore = peakKb();
  auto t = Clock::now();
  window.SpeedButtonSendOKClick();
  const double send = seconds(t);
  const long memoryAfter = peakKb();
  const QString dump = home.filePath("requests.bin");
  const long taken = service.ask("DUMP " + dump.toStdString());
  const std::vector<QByteArray> raws = readRequests(dump);
  service.ask("CLEAR");
  const double bare = bareSocketLoop(service.port(), raws);

  std::printf("numbers %d; %zu requests, %ld messages taken by the service, %ld taken again by the bare loop\n", count,
              raws.size(), taken, service.ask("COUNT"));
  bench::ratio("group send of " + std::to_string(count) + " numbers", send, "bare socket loop, same requests", bare, 4,
               "s");
  bench::limit("memory during the send, peak", memoryAfter / 1024.0, "at its start", memoryBefore / 1024.0,
               memoryBefore / 1024.0 + 30, "MB");
  paths::setProgramFolder({});
  return taken == long(count) ? 0 : 1;
}
