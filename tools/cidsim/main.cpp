// quorvela-cidsim: a caller-ID box on a pseudo-terminal.
//
//   quorvela-cidsim [--model 4|5|7|8|9] [--link PATH] [--line N] [--stored]
//                   [--call NUMBER]... [--linger SECONDS]
//   quorvela-cidsim [--model 4|5|7|8|9] --check NUMBER
//
// Prints the path of the terminal's device side (and links PATH to it with
// --link), answers the program's status polls, and sends one call frame for every
// --call NUMBER and for every line of standard input (one number per line; an
// empty line is skipped). The number "withheld" sends a call without a number. A
// number the model's frame cannot carry is refused: on the command line at once
// (exit code 2), on standard input with a line on standard error. --check only
// tells whether the number could be sent (exit code 0, or 2 with the reason on
// standard error) and sends nothing. --line N sets the line of the calls that follow it
// (default 1); --stored makes the model-7 calls that follow come from the box's
// memory. Model 5 sends its status reply every 5 seconds by itself.
//
// It runs until standard input ends (standard input is not read when it is a
// terminal and --call was given), then for --linger seconds; without --linger it
// stays up until killed when --link was given, else for 2 seconds. A link it made is
// removed on SIGINT, SIGTERM or SIGHUP and at the end.

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstring>
#include <vector>

#include "core/lib/Clock.h"
#include "tools/cidsim/CidFrames.h"

namespace {

volatile sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

struct Call {
  QByteArray number;
  int line = 1;
  bool stored = false;
};

struct Options {
  int model = 7;
  QString link;
  std::vector<Call> calls;
  double linger = -1;  // seconds; < 0: not given
  bool check = false;
  QByteArray checkText;
};

int usage(const char* why) {
  if (why) fprintf(stderr, "quorvela-cidsim: %s\n", why);
  fprintf(stderr,
          "usage: quorvela-cidsim [--model 4|5|7|8|9] [--link PATH] [--line N] [--stored]\n"
          "                       [--call NUMBER|withheld]... [--linger SECONDS]\n"
          "       quorvela-cidsim [--model 4|5|7|8|9] --check NUMBER|withheld\n");
  return 2;
}

void say(const QString& text) {
  fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
  fflush(stdout);
}

bool writeAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += n;
  }
  return true;
}

speed_t speedOf(int baud) { return baud == 1200 ? B1200 : B19200; }

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  int line = 1;
  bool stored = false;
  for (int i = 1; i < argc; ++i) {
    const QByteArray a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--model") {
      const char* v = value();
      if (!v) return usage("--model needs a value");
      opt.model = atoi(v);
      if (!cidsim::knownModel(opt.model)) return usage("the model is 4, 5, 7, 8 or 9");
    } else if (a == "--link") {
      const char* v = value();
      if (!v) return usage("--link needs a path");
      opt.link = QString::fromLocal8Bit(v);
    } else if (a == "--line") {
      const char* v = value();
      if (!v) return usage("--line needs a number");
      line = atoi(v);
    } else if (a == "--stored") {
      stored = true;
    } else if (a == "--call") {
      const char* v = value();
      if (!v) return usage("--call needs a number");
      opt.calls.push_back({QByteArray(v), line, stored});
    } else if (a == "--check") {
      const char* v = value();
      if (!v) return usage("--check needs a number");
      opt.check = true;
      opt.checkText = v;
    } else if (a == "--linger") {
      const char* v = value();
      if (!v) return usage("--linger needs seconds");
      opt.linger = atof(v);
    } else if (a == "--help" || a == "-h") {
      usage(nullptr);
      return 0;
    } else {
      return usage(("unknown argument " + a).constData());
    }
  }
  if ((opt.model == 4 || opt.model == 7 || opt.model == 8) && (line < 1 || line > 4))
    return usage("this model has lines 1 to 4");
  // Every number is checked against the model before anything is opened.
  if (opt.check) {
    const cidsim::CallRequest r = cidsim::parseCallRequest(opt.model, opt.checkText);
    if (r.error.isEmpty()) return 0;
    fprintf(stderr, "quorvela-cidsim: %s\n", r.error.toLocal8Bit().constData());
    return 2;
  }
  for (Call& c : opt.calls) {
    const cidsim::CallRequest r = cidsim::parseCallRequest(opt.model, c.number);
    if (!r.error.isEmpty()) return usage(("--call " + c.number + ": " + r.error.toLocal8Bit()).constData());
    c.number = r.number;
  }

  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    fprintf(stderr, "quorvela-cidsim: no pseudo-terminal: %s\n", strerror(errno));
    return 1;
  }
  const QByteArray slavePath = ptsname(master);
  // The device side stays open here, raw, so that the program finds it ready and
  // what it sends never comes back as an echo.
  const int slave = ::open(slavePath.constData(), O_RDWR | O_NOCTTY);
  if (slave < 0) {
    fprintf(stderr, "quorvela-cidsim: %s: %s\n", slavePath.constData(), strerror(errno));
    return 1;
  }
  termios t{};
  tcgetattr(slave, &t);
  cfmakeraw(&t);
  cfsetispeed(&t, speedOf(cidsim::baudRate(opt.model)));
  cfsetospeed(&t, speedOf(cidsim::baudRate(opt.model)));
  tcsetattr(slave, TCSANOW, &t);

  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);

  bool linked = false;
  if (!opt.link.isEmpty()) {
    const QByteArray linkPath = QFile::encodeName(opt.link);
    struct stat st {};
    if (lstat(linkPath.constData(), &st) == 0) {
      if (!S_ISLNK(st.st_mode)) {
        fprintf(stderr, "quorvela-cidsim: %s exists and is not a link\n", linkPath.constData());
        return 1;
      }
      ::unlink(linkPath.constData());
    }
    if (symlink(slavePath.constData(), linkPath.constData()) != 0) {
      fprintf(stderr, "quorvela-cidsim: cannot link %s: %s\n", linkPath.constData(), strerror(errno));
      return 1;
    }
    linked = true;
  }
  say(QString::fromLocal8Bit(slavePath));
  say(QStringLiteral("model %1 ready").arg(opt.model));

  cidsim::PollAnswerer answerer(opt.model);
  // c.number is checked; empty: a withheld call.
  auto sendCall = [&](const Call& c) {
    const QDateTime now = appclock::get().now();
    const QByteArray frame = (c.stored && opt.model == 7) ? cidsim::storedCallFrame(c.line, c.number, now)
                                                          : cidsim::callFrame(opt.model, c.line, c.number, now);
    const QString shown = c.number.isEmpty() ? QLatin1String(cidsim::kWithheld) : QString::fromLatin1(c.number);
    if (writeAll(master, frame)) say(QStringLiteral("call %1 line %2").arg(shown).arg(c.line));
  };
  for (const Call& c : opt.calls) sendCall(c);

  bool readStdin = !(isatty(STDIN_FILENO) && !opt.calls.empty());
  QByteArray pending;
  QElapsedTimer sinceStdinEnd;
  QElapsedTimer sinceStatus;
  sinceStatus.start();
  const double linger = opt.linger >= 0 ? opt.linger : (linked ? -1 : 2.0);
  if (!readStdin) sinceStdinEnd.start();

  while (!g_stop) {
    pollfd fds[2] = {{master, POLLIN, 0}, {readStdin ? STDIN_FILENO : -1, POLLIN, 0}};
    const int r = poll(fds, 2, 100);
    if (r < 0 && errno != EINTR) break;
    if (r > 0 && (fds[0].revents & POLLIN)) {
      char buf[512];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) {
        const QByteArray reply = answerer.feed(QByteArray(buf, int(n)));
        if (!reply.isEmpty()) writeAll(master, reply);
        for (const QString& e : answerer.takeEvents()) say(e);
      }
    }
    if (r > 0 && readStdin && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buf[512];
      const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
      if (n > 0) pending.append(buf, int(n));
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
        readStdin = false;
        pending.append('\n');
        sinceStdinEnd.start();
      }
      qsizetype nl;
      while ((nl = pending.indexOf('\n')) >= 0) {
        const QByteArray text = pending.left(nl).trimmed();
        pending.remove(0, nl + 1);
        if (text.isEmpty()) continue;
        const cidsim::CallRequest r = cidsim::parseCallRequest(opt.model, text);
        if (r.error.isEmpty()) sendCall({r.number, line, stored});
        else fprintf(stderr, "quorvela-cidsim: %s: %s\n", text.constData(), r.error.toLocal8Bit().constData());
      }
    }
    if (opt.model == 5 && sinceStatus.elapsed() >= 5000) {
      writeAll(master, cidsim::statusFrame(5));
      sinceStatus.restart();
    }
    if (!readStdin && linger >= 0 && sinceStdinEnd.elapsed() >= qint64(linger * 1000)) break;
  }

  if (linked) {
    // Only our own link goes.
    const QByteArray linkPath = QFile::encodeName(opt.link);
    char target[4096];
    const ssize_t n = readlink(linkPath.constData(), target, sizeof target - 1);
    if (n > 0 && QByteArray(target, int(n)) == slavePath) ::unlink(linkPath.constData());
  }
  ::close(slave);
  ::close(master);
  return 0;
}
