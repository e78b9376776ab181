#pragma once
// What the stand-in servers' programs share: the command line
// "<program> [--port N] [--demo FOLDER]", their error lines, and serving until
// SIGTERM or SIGINT once the address is printed on a line of its own.

#include <QString>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace fakeservermain {

struct Options {
  quint16 port = 0;  // 0: the system picks one
  QString demo;      // the folder that --demo names; empty without it
};

// Reads the options after the program's name. On anything else it prints
// "usage: <program> [--port N] [--demo <folderName>]" on stderr and returns false.
inline bool ReadOptions(const QStringList& args, const char* program, const char* folderName, Options& out) {
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--port") && i + 1 < args.size()) {
      out.port = quint16(args[++i].toUInt());
    } else if (args[i] == QLatin1String("--demo") && i + 1 < args.size()) {
      out.demo = args[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--port N] [--demo %s]\n", program, folderName);
      return false;
    }
  }
  return true;
}

// "<program>: cannot listen on 127.0.0.1:<port>"; the exit code 1.
inline int CannotListen(const char* program, quint16 port) {
  std::fprintf(stderr, "%s: cannot listen on 127.0.0.1:%u\n", program, unsigned(port));
  return 1;
}

// "<program>: cannot write the demo settings in <folder>"; the exit code 1.
inline int CannotWriteDemo(const char* program, const QString& folder) {
  std::fprintf(stderr, "%s: cannot write the demo settings in %s\n", program, qPrintable(folder));
  return 1;
}

namespace detail {
inline volatile std::sig_atomic_t stopRequested = 0;
inline void onSignal(int) { stopRequested = 1; }
}  // namespace detail

// Prints the address and returns once SIGTERM or SIGINT came. The signals are
// caught before the address is told: whoever reads it may stop us at once.
inline void ServeUntilStopped(const QString& address) {
  std::signal(SIGTERM, detail::onSignal);
  std::signal(SIGINT, detail::onSignal);
  std::printf("%s\n", qPrintable(address));
  std::fflush(stdout);
  while (!detail::stopRequested) ::usleep(100000);
}

}  // namespace fakeservermain
