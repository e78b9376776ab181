#pragma once
// What the stand-in servers of the outside services share: a listening socket on
// 127.0.0.1, the accept loop that gives each connection a thread of its own (so a
// delayed answer holds up no other), reading one whole HTTP request, and sending.
// A server holds a `Listener` as its last member, so the listener stops (and every
// connection's handler returns) before the rest of the server is taken down.

#include <QByteArray>
#include <QList>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

namespace loopbackhttp {

// Listens on 127.0.0.1:port (0: the system picks one). Returns the socket, or -1;
// boundPort is the port it listens on.
inline int OpenListener(std::uint16_t port, std::uint16_t& boundPort) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 64) != 0) {
    ::close(fd);
    return -1;
  }
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  boundPort = ntohs(a.sin_port);
  return fd;
}

inline bool WaitReadable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

inline void SendAll(int fd, const QByteArray& bytes) {
  qsizetype at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
    if (n <= 0) return;
    at += n;
  }
}

// Accepts connections until stopping, each handled on a thread of its own and closed
// after; returns once every handler has returned.
inline void ServeConnections(int listenFd, const std::atomic<bool>& stopping, std::atomic<int>& liveWorkers,
                             const std::function<void(int fd)>& handle) {
  while (!stopping) {
    if (!WaitReadable(listenFd, 50)) continue;
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++liveWorkers;
    std::thread([&liveWorkers, handle, fd] {
      handle(fd);
      ::close(fd);
      --liveWorkers;
    }).detach();
  }
  while (liveWorkers > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Reads one request: its head up to the blank line (headEnd: where "\r\n\r\n" starts)
// and a body of Content-Length bytes. False when the client went away before the
// request was whole, after 10 seconds, or when stopping.
inline bool ReadRequest(int fd, const std::atomic<bool>& stopping, QByteArray& raw, qsizetype& headEnd,
                        qsizetype& length) {
  char buffer[16384];
  headEnd = -1;
  length = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    if (headEnd >= 0 && raw.size() >= headEnd + 4 + length) return true;
    if (std::chrono::steady_clock::now() > deadline || stopping) return false;
    if (!WaitReadable(fd, 100)) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    raw.append(buffer, n);
    if (headEnd < 0) {
      headEnd = raw.indexOf("\r\n\r\n");
      if (headEnd >= 0) {
        for (const QByteArray& line : raw.left(headEnd).split('\n'))
          if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
      }
    }
  }
}

// Listens on 127.0.0.1 and hands each connection to `handle` on a thread of its own,
// until stopped.
class Listener {
 public:
  Listener() = default;
  ~Listener() { stop(); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // Listens on port (0: the system picks one) and serves on a thread of its own.
  // False when the port cannot be had, or when it is serving already.
  bool start(std::uint16_t port, std::function<void(int fd)> handle) {
    if (thread_.joinable()) return false;
    std::uint16_t bound = 0;
    listenFd_ = OpenListener(port, bound);
    if (listenFd_ < 0) return false;
    port_ = bound;
    stopping_ = false;
    thread_ = std::thread([this, handle = std::move(handle)] { ServeConnections(listenFd_, stopping_, liveWorkers_, handle); });
    return true;
  }

  // Takes no more connections and returns once every handler has returned.
  void stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    listenFd_ = -1;
  }

  std::uint16_t port() const { return port_; }
  QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_); }
  bool stopping() const { return stopping_; }

  // One whole request of the connection (see ReadRequest).
  bool readRequest(int fd, QByteArray& raw, qsizetype& headEnd, qsizetype& length) const {
    return ReadRequest(fd, stopping_, raw, headEnd, length);
  }

  // Waits ms milliseconds, less when the listener is stopped meanwhile.
  void pause(int ms) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until && !stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

 private:
  int listenFd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  // Connections being served (each on a detached thread of its own, so that a long
  // run of requests leaves no finished threads behind).
  std::atomic<int> liveWorkers_{0};
  std::thread thread_;
};

}  // namespace loopbackhttp
