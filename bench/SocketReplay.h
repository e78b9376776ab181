#pragma once
// The reference of the SMS send benchmarks: each raw request posted on a fresh
// connection to 127.0.0.1:port and its answer read to the end, one after another.

#include <QByteArray>
#include <QtGlobal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

// Seconds the loop took.
inline double bareSocketLoop(quint16 port, const std::vector<QByteArray>& requests) {
  const auto t = std::chrono::steady_clock::now();
  for (const QByteArray& raw : requests) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd);
      continue;
    }
    for (qsizetype at = 0; at < raw.size();) {
      const ssize_t n = ::send(fd, raw.constData() + at, size_t(raw.size() - at), MSG_NOSIGNAL);
      if (n <= 0) break;
      at += n;
    }
    char buffer[4096];
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
    ::close(fd);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}
