#pragma once
// What the stand-in servers of the outside services share: a listening socket on
// 127.0.0.1, the accept loop that gives each connection a thread of its own (so a
// delayed answer holds up no other), reading one whole HTTP request, and sending.

#include <QByteArray>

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

}  // namespace loopbackhttp
