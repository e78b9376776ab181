#include "tools/LoopbackHttp.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Sends one request and reads the answer until the server closes the connection.
QByteArray Exchange(quint16 port, const QByteArray& request, int waitMs = 5000) {
  QTcpSocket s;
  s.connectToHost("127.0.0.1", port);
  // The text is returned like an answer, so the caller's comparison fails and shows the reason.
  if (!s.waitForConnected(5000)) return "no connection";
  s.write(request);
  QByteArray answer;
  while (s.waitForReadyRead(waitMs)) answer += s.readAll();
  return answer;
}

// Answers "body=<the request's body>", after a pause for the path /slow.
void EchoBody(const loopbackhttp::Listener& l, int fd) {
  QByteArray raw;
  qsizetype headEnd = -1, length = 0;
  if (!l.readRequest(fd, raw, headEnd, length)) return;
  if (raw.startsWith("POST /slow ")) l.pause(1500);
  // headEnd is where the blank line's CR LF CR LF begins, so the body starts four bytes further
  // on.
  loopbackhttp::SendAll(fd, "body=" + raw.mid(headEnd + 4, length));
}

TEST(LoopbackListener, ServesOnAPortOfItsOwnAndReadsTheWholeBody) {
  loopbackhttp::Listener l;
  // Port 0 lets the system choose a free port, which port() then reports.
  ASSERT_TRUE(l.start(0, [&l](int fd) { EchoBody(l, fd); }));
  ASSERT_NE(l.port(), 0);
  EXPECT_EQ(l.baseUrl(), QStringLiteral("http://127.0.0.1:%1/").arg(l.port()));
  const QByteArray body(40000, 'x');  // more than one read of the listener
  const QByteArray answer =
      Exchange(l.port(), "POST /fast HTTP/1.0\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
  EXPECT_EQ(answer, "body=" + body);
}

TEST(LoopbackListener, ASlowConnectionHoldsUpNoOther) {
  loopbackhttp::Listener l;
  ASSERT_TRUE(l.start(0, [&l](int fd) { EchoBody(l, fd); }));
  QTcpSocket slow;
  slow.connectToHost("127.0.0.1", l.port());
  ASSERT_TRUE(slow.waitForConnected(5000));
  slow.write("POST /slow HTTP/1.0\r\nContent-Length: 1\r\n\r\ns");
  // The socket only buffers a write, and no event loop runs here; without this wait the slow
  // request might not be sent before the fast one.
  ASSERT_TRUE(slow.waitForBytesWritten(5000));
  const auto before = Clock::now();
  EXPECT_EQ(Exchange(l.port(), "POST /fast HTTP/1.0\r\nContent-Length: 1\r\n\r\nf"), "body=f");
  // The slow handler pauses for 1500 ms, so a listener that served one connection at a time would
  // go past this limit.
  EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(1000));
  QByteArray answer;
  while (slow.waitForReadyRead(5000)) answer += slow.readAll();
  EXPECT_EQ(answer, "body=s");
}

TEST(LoopbackListener, StopWaitsForTheHandlersAndCutsTheirPauseShort) {
  loopbackhttp::Listener l;
  // The handler sets these on another thread while the test polls them, hence the atomics.
  std::atomic<bool> entered{false}, returned{false};
  ASSERT_TRUE(l.start(0, [&](int) {
    entered = true;
    l.pause(60000);
    returned = true;
  }));
  QTcpSocket s;
  s.connectToHost("127.0.0.1", l.port());
  ASSERT_TRUE(s.waitForConnected(5000));
  // Waits up to 500 times 10 ms, about five seconds, so that stop() is called with the handler
  // already inside.
  for (int i = 0; i < 500 && !entered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(entered);
  const auto before = Clock::now();
  l.stop();
  // Set only after the pause, so it proves that stop() waited for the handler. The pause was to
  // last 60 seconds, so finishing within five shows that it was cut short.
  EXPECT_TRUE(returned);
  EXPECT_LT(Clock::now() - before, std::chrono::seconds(5));
  EXPECT_TRUE(l.stopping());
}

TEST(LoopbackListener, StartsOnceAtATimeAndAgainAfterAStop) {
  loopbackhttp::Listener l;
  ASSERT_TRUE(l.start(0, [&l](int fd) { EchoBody(l, fd); }));
  const quint16 first = l.port();
  EXPECT_FALSE(l.start(0, [](int) {}));  // already serving: the running one stays
  EXPECT_EQ(l.port(), first);
  // The echo shows that the first handler is still in place, as the one offered second answers
  // nothing.
  EXPECT_EQ(Exchange(first, "POST /a HTTP/1.0\r\nContent-Length: 2\r\n\r\nab"), "body=ab");
  l.stop();
  ASSERT_TRUE(l.start(0, [&l](int fd) { EchoBody(l, fd); }));
  // The stopping mark stays set after stop() and has to be cleared by the new start, or pauses and
  // reads could give up early.
  EXPECT_FALSE(l.stopping());
  EXPECT_EQ(Exchange(l.port(), "POST /b HTTP/1.0\r\nContent-Length: 2\r\n\r\ncd"), "body=cd");
}

TEST(LoopbackListener, APortInUseIsRefused) {
  loopbackhttp::Listener first, second;
  ASSERT_TRUE(first.start(0, [](int) {}));
  EXPECT_FALSE(second.start(first.port(), [](int) {}));
}

}  // namespace
