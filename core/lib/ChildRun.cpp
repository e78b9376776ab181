#include "core/lib/ChildRun.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace childrun {

namespace {

qint64 addressSpaceNow() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return -1;
  return statm.readAll().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// In the child: the limits, the work, the end (never a return into the caller's code).
[[noreturn]] void beChild(const Limits& limits, qint64 space, const Work& work, int fd) {
  std::signal(SIGPIPE, SIG_IGN);
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (quiet >= 0) ::dup2(quiet, STDERR_FILENO);
  if (limits.cpuSeconds > 0) {
    // Past the soft bound SIGXCPU ends it; the hard bound a second later, SIGKILL.
    const rlimit cpu{rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds + 1)};
    ::setrlimit(RLIMIT_CPU, &cpu);
  }
  if (space > 0) {
    const rlimit memory{rlim_t(space + limits.memoryBytes), rlim_t(space + limits.memoryBytes)};
    ::setrlimit(RLIMIT_AS, &memory);
  }
  bool ok = false;
  try {
    ok = work(fd);
  } catch (...) {
    ok = false;
  }
  _exit(ok ? 0 : 1);
}

// The parent's hold on the child: the reading end of the pipe and the process, killed
// and reaped when the hold goes, however the caller's code left.
class Hold {
 public:
  Hold(pid_t pid, int fd) : pid_(pid), fd_(fd) {}
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
  ~Hold() {
    closeAnswer();
    if (!reaped_) {
      ::kill(pid_, SIGKILL);
      reap(0);
    }
  }

  int fd() const { return fd_; }
  void closeAnswer() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Kills the child, waits for its end, and says why it was stopped.
  Outcome stop(Outcome why) {
    closeAnswer();
    ::kill(pid_, SIGKILL);
    reap(0);
    return why;
  }
  // Reaps the child; with WNOHANG, false while it still runs.
  bool reap(int options) {
    while (!reaped_) {
      const pid_t r = ::waitpid(pid_, &status_, options);
      if (r == pid_) {
        reaped_ = true;
      } else if (r == 0) {
        return false;
      } else if (errno != EINTR) {
        // Not ours to wait for any longer (a handler of the program reaped it).
        reaped_ = true;
        lost_ = true;
      }
    }
    return true;
  }
  Outcome ended() const {
    if (lost_) return Outcome::Failed;
    if (WIFSIGNALED(status_)) return Outcome::Killed;
    return WIFEXITED(status_) && WEXITSTATUS(status_) == 0 ? Outcome::Answered : Outcome::Failed;
  }

 private:
  pid_t pid_;
  int fd_;
  int status_ = 0;
  bool reaped_ = false;
  bool lost_ = false;
};

void pause(qint64 ms) {
  const timespec t{time_t(ms / 1000), long(ms % 1000) * 1000000L};
  ::nanosleep(&t, nullptr);
}

}  // namespace

bool writeAll(int fd, const char* data, qint64 size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size_t(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

Outcome run(const Limits& limits, const Work& work, const Sink& sink) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return Outcome::NotStarted;
  const qint64 space = limits.memoryBytes > 0 && !kUnderSanitizer ? addressSpaceNow() : -1;
  QElapsedTimer clock;
  clock.start();
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return Outcome::NotStarted;
  }
  if (pid == 0) {
    ::close(fds[0]);
    beChild(limits, space, work, fds[1]);
  }
  ::close(fds[1]);
  Hold child(pid, fds[0]);
  qint64 received = 0;
  char buffer[1 << 16];
  for (;;) {
    const qint64 left = limits.waitMs - clock.elapsed();
    if (left <= 0) return child.stop(Outcome::TimedOut);
    pollfd p{child.fd(), POLLIN, 0};
    const int ready = ::poll(&p, 1, int(left));
    if (ready < 0 && errno != EINTR) return child.stop(Outcome::Failed);
    if (ready <= 0) continue;
    const ssize_t n = ::read(child.fd(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return child.stop(Outcome::Failed);
    if (n == 0) break;  // every writer gone: the answer is complete
    if (received + n > limits.maxAnswerBytes) return child.stop(Outcome::Refused);
    received += n;
    if (!sink(buffer, qsizetype(n))) return child.stop(Outcome::Refused);
  }
  child.closeAnswer();
  // The answer is complete; the child ends within the time left, or is stopped (one
  // that closed its end of the pipe and went on would be waited for for good).
  for (qint64 nap = 1; !child.reap(WNOHANG); nap = qMin<qint64>(nap * 2, 20)) {
    const qint64 left = limits.waitMs - clock.elapsed();
    if (left <= 0) return child.stop(Outcome::TimedOut);
    pause(qMin(nap, left));
  }
  return child.ended();
}

}  // namespace childrun
