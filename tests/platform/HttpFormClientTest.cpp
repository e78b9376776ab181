#include "platform/HttpFormClient.h"
#include "core/lib/ProgramEnd.h"
#include "tests/TempDir.h"
#include "tools/smsfake/SmsFakeServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <chrono>
#include <thread>

namespace {

class HttpFormClientTest : public ::testing::Test {
 protected:
  SmsFakeServer server;
  net::TransferOptions options;
  void SetUp() override {
    ASSERT_TRUE(server.start());
    options.userAgent = "QuorvelaTest/1.0";
    options.http10 = true;
    options.answerTimeoutMs = 800;
    options.maxAnswerBytes = 4096;
  }
  HttpResult post(const QByteArray& body = "a=1&b=2") {
    CurlHttpFormClient c(options);
    return c.post(server.baseUrl() + "csmember/Login_proc.asp", body, "application/x-www-form-urlencoded");
  }
};

TEST_F(HttpFormClientTest, PostsTheBodyAsBuiltWithTheGivenHeaders) {
  CurlHttpFormClient c(options);
  const HttpResult r = c.post(server.baseUrl() + "x/y.asp", "k=%b0%a1&v=a+b|c", "text/xml; charset=utf-8",
                              {"SOAPAction: \"urn:x\""});
  EXPECT_EQ(r.outcome, net::Outcome::Refused);  // the fake has no such page
  EXPECT_EQ(r.status, 404);
  const auto req = server.requests();
  ASSERT_EQ(req.size(), 1u);
  EXPECT_EQ(req[0].raw.left(req[0].raw.indexOf("\r\n")), "POST /x/y.asp HTTP/1.0");
  EXPECT_EQ(req[0].header("User-Agent"), "QuorvelaTest/1.0");
  EXPECT_EQ(req[0].header("Content-Type"), "text/xml; charset=utf-8");
  EXPECT_EQ(req[0].header("SOAPAction"), "\"urn:x\"");
  EXPECT_EQ(req[0].body, "k=%b0%a1&v=a+b|c");
}

TEST_F(HttpFormClientTest, OutcomesTellNothingSentFromSentWithoutAnswer) {
  SmsFakeScript drop;
  drop.kind = SmsFakeScript::Drop;
  SmsFakeScript cut;
  cut.kind = SmsFakeScript::Cut;
  cut.body = "1|ABCDEFGH";
  SmsFakeScript huge;
  huge.kind = SmsFakeScript::Huge;
  huge.size = 100000;
  SmsFakeScript slow;
  slow.kind = SmsFakeScript::Delay;
  slow.delayMs = 3500;
  SmsFakeScript redirect;
  redirect.status = 302;
  redirect.body = "moved";
  SmsFakeScript answer;
  answer.body = QByteArray("1|\xb0\xa1", 4);
  struct Case {
    const char* what;
    SmsFakeScript script;
    net::Outcome outcome;
    bool mayHaveGone;
    bool oversize;
  } cases[] = {
      {"answered", answer, net::Outcome::Answered, false, false},
      {"dropped", drop, net::Outcome::NoAnswer, true, false},
      {"cut", cut, net::Outcome::NoAnswer, true, false},
      {"too large", huge, net::Outcome::NoAnswer, true, true},
      {"too slow", slow, net::Outcome::NoAnswer, true, false},
      {"redirect not followed", redirect, net::Outcome::Refused, false, false},
  };
  for (const Case& c : cases) {
    server.clearRecords();
    server.script({}, c.script);
    const HttpResult r = post();
    EXPECT_EQ(r.outcome, c.outcome) << c.what << " " << r.error.toStdString();
    EXPECT_EQ(r.mayHaveBeenCarriedOut(), c.mayHaveGone) << c.what;
    EXPECT_EQ(r.oversize, c.oversize) << c.what;
    EXPECT_EQ(server.requests().size(), 1u) << c.what;  // never repeated
  }
  server.answerNext({}, QByteArray("1|\xb0\xa1", 4));
  EXPECT_EQ(HttpAnswerText(post()), QStringLiteral("1|가"));
  server.answerNext({}, "err", 500);
  EXPECT_TRUE(post().mayHaveBeenCarriedOut());

  // Nobody listening, or no such host: nothing went out.
  CurlHttpFormClient c(options);
  const HttpResult refused = c.post("http://127.0.0.1:1/x", "a=1", "application/x-www-form-urlencoded");
  EXPECT_EQ(refused.outcome, net::Outcome::NotSent);
  EXPECT_FALSE(refused.mayHaveBeenCarriedOut());
  const HttpResult unknown = c.post("http://sms5.invalid/x", "a=1", "application/x-www-form-urlencoded");
  EXPECT_EQ(unknown.outcome, net::Outcome::NotSent);
}

TEST_F(HttpFormClientTest, MultipartCarriesOneFilePart) {
  TempDir dir;
  dir.write("pic.jpg", QByteArray("\xff\xd8JPEG\x00\x01", 8));
  CurlHttpFormClient c(options);
  HttpFilePart part{"FILE", dir.path() + "/pic.jpg", {}, "application/unknown"};
  const HttpResult r = c.postMultipart(server.baseUrl() + "csmember/csUpload.asp", part);
  EXPECT_EQ(r.outcome, net::Outcome::Answered);
  EXPECT_TRUE(HttpAnswerText(r).startsWith("1|mms"));
  const auto req = server.requests();
  ASSERT_EQ(req.size(), 1u);
  EXPECT_TRUE(req[0].header("Content-Type").startsWith("multipart/form-data; boundary="));
  const QByteArray expected = QByteArray("filename=\"pic.jpg\"\r\nContent-Type: application/unknown\r\n\r\n") +
                              QByteArray("\xff\xd8JPEG\x00\x01", 8) + "\r\n";
  EXPECT_TRUE(req[0].body.contains(expected));
  // A file that cannot be read goes nowhere.
  part.path = dir.path() + "/none.jpg";
  EXPECT_EQ(c.postMultipart(server.baseUrl() + "csmember/csUpload.asp", part).outcome, net::Outcome::NotSent);
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpFormClientTest, BackgroundClientKeepsTheEventLoopRunningWhileItWaits) {
  SmsFakeScript slow;
  slow.kind = SmsFakeScript::Delay;
  slow.delayMs = 500;
  server.script({}, slow);
  BackgroundHttpFormClient c(std::make_shared<CurlHttpFormClient>(options));
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(20);
  QElapsedTimer t;
  t.start();
  const HttpResult r = c.post(server.baseUrl() + "csmember/Login_proc.asp", "sid=a&spw=b", "application/x-www-form-urlencoded");
  EXPECT_GE(t.elapsed(), 450);
  EXPECT_EQ(r.outcome, net::Outcome::Answered);
  EXPECT_GE(ticks, 10);  // timers ran while the request waited
}

// A server that takes connections and does with each what a test tells it: the ways a
// request fails to reach the other side whole.
class RawServer {
 public:
  enum Behaviour {
    ResetAtOnce,    // takes the connection and resets it before reading anything
    ResetAfterHead, // reads the request's head, then resets while the body is still coming
    NeverReads,     // takes the connection, reads nothing and never answers
  };
  explicit RawServer(Behaviour b) : behaviour_(b) {
    listener_.start(0, [this](int fd) { handle(fd); });
  }
  QString url(const char* path) const { return listener_.baseUrl() + QLatin1String(path); }

 private:
  static void reset(int fd) {
    linger l{1, 0};  // close with a reset, dropping what was not read
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  }
  void handle(int fd) {
    int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    if (behaviour_ == ResetAtOnce) {
      reset(fd);
      return;
    }
    if (behaviour_ == NeverReads) {
      listener_.pause(5000);
      return;
    }
    QByteArray head;
    char c;
    while (!head.endsWith("\r\n\r\n") && loopbackhttp::WaitReadable(fd, 2000) && ::recv(fd, &c, 1, 0) == 1) head.append(c);
    reset(fd);
  }
  Behaviour behaviour_;
  loopbackhttp::Listener listener_;  // last: stops before the rest goes
};

// Requests that never reached the other side whole are "nothing sent", whatever part of
// them the connection took: a body larger than the socket buffers of both sides.
TEST_F(HttpFormClientTest, ARequestThatCouldNotBeWrittenWholeIsNothingSent) {
  TempDir dir;
  const QByteArray big(16 * 1024 * 1024, 'a');
  QFile photo(dir.path() + "/big.jpg");
  ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
  photo.write(big);
  photo.close();
  options.answerTimeoutMs = 1500;
  struct Case {
    const char* what;
    RawServer::Behaviour behaviour;
  } cases[] = {
      {"reset before reading", RawServer::ResetAtOnce},
      {"reset after the head", RawServer::ResetAfterHead},
      {"never read", RawServer::NeverReads},
  };
  for (const Case& c : cases) {
    RawServer raw(c.behaviour);
    CurlHttpFormClient client(options);
    const HttpResult posted = client.post(raw.url("csmember/SendGroupMsg_Proc.asp"), "sRecv=" + big,
                                          "application/x-www-form-urlencoded");
    EXPECT_EQ(posted.outcome, net::Outcome::NotSent) << c.what << ": " << posted.error.toStdString();
    EXPECT_FALSE(posted.mayHaveBeenCarriedOut()) << c.what;
    HttpFilePart part{"FILE", dir.path() + "/big.jpg", {}, "application/unknown"};
    const HttpResult uploaded = client.postMultipart(raw.url("csmember/csUpload.asp"), part);
    EXPECT_EQ(uploaded.outcome, net::Outcome::NotSent) << c.what << " (upload): " << uploaded.error.toStdString();
  }
  // No route to a host that never answers the connection: nothing sent either.
  options.connectTimeoutMs = 300;
  CurlHttpFormClient client(options);
  EXPECT_EQ(client.post("http://192.0.2.1:9/x", "a=1", "application/x-www-form-urlencoded").outcome,
            net::Outcome::NotSent);
}

// Small requests go out whole at once: the same failures after that are "sent, no answer".
TEST_F(HttpFormClientTest, AWholeRequestWithoutAnswerMayHaveBeenCarriedOut) {
  options.answerTimeoutMs = 800;
  for (RawServer::Behaviour b : {RawServer::ResetAfterHead, RawServer::NeverReads}) {
    RawServer raw(b);
    CurlHttpFormClient client(options);
    const HttpResult r = client.post(raw.url("csmember/SendGroupMsg_Proc.asp"), "sRecv=01012345678",
                                     "application/x-www-form-urlencoded");
    EXPECT_EQ(r.outcome, net::Outcome::NoAnswer) << int(b) << ": " << r.error.toStdString();
    EXPECT_TRUE(r.mayHaveBeenCarriedOut()) << int(b);
  }
}

// Once the program is ending, a request waiting for its answer stops within about a
// second (it went out whole: no answer, it may have been carried out) and no new one
// goes out at all.
TEST_F(HttpFormClientTest, AnEndingProgramStopsTheTransferUnderWayAndStartsNone) {
  struct EndingGuard {
    ~EndingGuard() { programend::resetForTests(); }
  } guard;
  options.answerTimeoutMs = 60000;
  RawServer raw(RawServer::NeverReads);
  CurlHttpFormClient client(options);
  std::thread ender([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    programend::begin();
  });
  QElapsedTimer t;
  t.start();
  const HttpResult r =
      client.post(raw.url("csmember/SendGroupMsg_Proc.asp"), "sRecv=01012345678", "application/x-www-form-urlencoded");
  ender.join();
  EXPECT_LT(t.elapsed(), 3000);
  EXPECT_EQ(r.outcome, net::Outcome::NoAnswer) << r.error.toStdString();
  EXPECT_TRUE(r.mayHaveBeenCarriedOut());

  const HttpResult none = post();
  EXPECT_EQ(none.outcome, net::Outcome::NotSent);
  EXPECT_FALSE(none.mayHaveBeenCarriedOut());
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
