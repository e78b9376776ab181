#include "app/TerminationSignals.h"

#include "core/lib/ProgramEnd.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
int signalPipe[2] = {-1, -1};
int deadlinePipe[2] = {-1, -1};
bool notifierMade = false;

void startDeadline() {
  const char c = 1;
  [[maybe_unused]] const auto n = ::write(deadlinePipe[1], &c, 1);
}

void onSignal(int) {
  const char c = 1;
  [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
  startDeadline();
}

// Waits for the first signal or endProgram(), then gives the program its time.
void watchDeadline() {
  char c = 0;
  while (::read(deadlinePipe[0], &c, 1) < 0 && errno == EINTR) {
  }
  ::sleep(kEndSeconds);
  static const char line[] = "quorvela: still running after the end was asked for; ended now\n";
  [[maybe_unused]] const auto n = ::write(STDERR_FILENO, line, sizeof line - 1);
  ::_exit(1);
}
}  // namespace

void catchTerminationSignals() {
  if (signalPipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, deadlinePipe) == 0) {
    ::fcntl(deadlinePipe[1], F_SETFL, O_NONBLOCK);
    std::thread(watchDeadline).detach();
  }
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
}

void closeOnTerminationSignals(QWidget* window) {
  catchTerminationSignals();
  if (signalPipe[0] < 0 || notifierMade) return;
  notifierMade = true;
  // A signal that came during start-up waits in the pipe and is acted on now.
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, window);
  QPointer<QWidget> target(window);
  QObject::connect(notifier, &QSocketNotifier::activated, window, [target] {
    char buffer[16];
    [[maybe_unused]] const auto n = ::read(signalPipe[0], buffer, sizeof buffer);
    if (target) target->close();
  });
}

void endProgram() {
  programend::begin();
  if (deadlinePipe[1] >= 0) startDeadline();
  // Every event loop ends, the innermost first: a modal question returns unanswered,
  // a window that would rather stay open is not asked. Before the main loop has
  // started, the posted request ends it as soon as it starts.
  QCoreApplication::exit(0);
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}
