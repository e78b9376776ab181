// The simulator's frames and poll answers, read back by the program's parsers.
#include <gtest/gtest.h>

#include "core/lib/Clock.h"
#include "frontdesk/devices/BurumiParser.h"
#include "frontdesk/devices/CallstarParser.h"
#include "frontdesk/devices/CallerIdParser.h"
#include "frontdesk/devices/UsbCallstarParser.h"
#include "tests/frontdesk/devices/FakeCallerHost.h"
#include "tools/cidsim/CidFrames.h"

namespace {
// Serves both as the PC's time and as the stamp put into the frames, so a live call is expected at
// 09:41 whether the parser takes the time from the frame or from the clock.
const QDateTime kAt(QDate(2026, 7, 14), QTime(9, 41, 30));
// The unnamed namespace keeps this guard apart from the one of the same name in
// CallerIdParsersTest.cpp, should both files be linked into one program.
struct ClockGuard {
  ClockGuard() { appclock::install(std::make_unique<FixedClock>(kAt)); }
  ~ClockGuard() { appclock::install(nullptr); }
};
}  // namespace

// Round trip: the simulator builds a frame, the parser for the same model reads it, and port, line
// and number must come back unchanged. The empty number in a model-5 row is a withheld call, which
// checkNumber accepts as well.
TEST(CidSimFrames, EveryModelsCallFrameIsReadBack) {
  ClockGuard clock;
  struct C {
    int model, line;
    QByteArray number;
  } calls[] = {{4, 1, "01012345678"}, {4, 4, "0215551234"}, {5, 1, "01098765432"}, {5, 1, ""},
               {7, 3, "0317771234"},  {8, 2, "01012345678"}, {9, 12, "0212345678"}, {9, 7, "114"}};
  for (const C& c : calls) {
    SCOPED_TRACE(c.model);
    // checkNumber returns the reason for a refusal, so an empty result means that the number fits.
    EXPECT_TRUE(cidsim::checkNumber(c.model, c.number).isEmpty());
    FakeCallerHost host;
    auto parser = makeCallerIdParser(QString::number(c.model), host, {});
    parser->feed(2, cidsim::callFrame(c.model, c.line, c.number, kAt));
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].port, 2);
    EXPECT_EQ(host.calls[0].line, c.line);
    EXPECT_EQ(host.calls[0].number.trimmed(), QString::fromLatin1(c.number));
    EXPECT_EQ(host.calls[0].dateTime, "2026.07.14 09:41");
    EXPECT_EQ(host.calls[0].lateFlag, "");
  }
}

TEST(CidSimFrames, StoredCallIsLate) {
  ClockGuard clock;
  FakeCallerHost host;
  CallstarParser p(host, {});
  // Stamped an hour before the clock, so 08:41 can only have come from the frame and not from the
  // PC's time.
  p.feed(1, cidsim::storedCallFrame(2, "0101", kAt.addSecs(-3600)));
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.calls[0].lateFlag, "B");
  EXPECT_EQ(host.calls[0].dateTime, "2026.07.14 08:41");
}

// Closes the loop between the two sides: the simulator must know the polls the parsers send, and
// the parsers must know its replies.
TEST(CidSimFrames, PollsAreAnsweredWithStatusRepliesTheParsersKnow) {
  ClockGuard clock;
  struct P {
    int model;
    QByteArray poll;
  } polls[] = {{4, BurumiParser::pollBytes()}, {7, CallstarParser::pollBytes()}, {8, UsbCallstarParser::pollBytes()}};
  for (const P& p : polls) {
    SCOPED_TRACE(p.model);
    cidsim::PollAnswerer answerer(p.model);
    // The poll may arrive in pieces.
    QByteArray reply;
    // Collects the replies over all the pieces. Equality with a single status frame shows that the
    // poll is answered once, with nothing sent for an incomplete one.
    for (char b : p.poll) reply += answerer.feed(QByteArray(1, b));
    EXPECT_EQ(reply, cidsim::statusFrame(p.model));
    EXPECT_EQ(answerer.takeEvents(), QStringList{"status poll"});
    FakeCallerHost host;
    auto parser = makeCallerIdParser(QString::number(p.model), host, {});
    // The reply goes in as one event, because model 4 knows its status reply only when it arrives
    // whole.
    parser->feed(1, reply);
    EXPECT_EQ(host.statusMessages(), 1);
    EXPECT_TRUE(host.calls.empty());
  }
  cidsim::PollAnswerer callstar(7);
  // An acknowledgement is noted as an event but gets no reply, unlike a poll.
  EXPECT_EQ(callstar.feed(CallstarParser::ackBytes()), "");
  EXPECT_EQ(callstar.takeEvents(), QStringList{"ack"});
}

TEST(CidSimFrames, CallRequestsAreNumbersTheModelCarriesOrWithheld) {
  struct Case {
    int model;
    QByteArray text;
    QByteArray number;  // what is sent when accepted
    const char* error;  // part of the reason when refused; nullptr: accepted
  } cases[] = {
      {7, "01012345678", "01012345678", nullptr},
      {7, "  0215551234 ", "0215551234", nullptr},
      {7, "010-1234-5678", "010-1234-5678", nullptr},
      {7, "*23#", "*23#", nullptr},
      {7, QByteArray(15, '1'), QByteArray(15, '1'), nullptr},
      {7, "withheld", "", nullptr},
      {7, "WithHeld", "", nullptr},
      {7, QByteArray(16, '1'), {}, "at most 15 characters of a number, this one has 16"},
      {8, QByteArray(19, '1'), {}, "at most 18"},
      {9, "010123456789", {}, "at most 11"},
      {5, QByteArray(16, '1'), {}, "at most 15"},
      {7, "010abcd", {}, "only digits"},
      {7, "01E1", {}, "only digits"},  // would end the frame
      {7, "010 1234", {}, "only digits"},
      {7, "발신자", {}, "only digits"},
      {7, "", {}, "no number"},
      {7, "   ", {}, "no number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const cidsim::CallRequest r = cidsim::parseCallRequest(c.model, c.text);
    if (!c.error) {
      // The error has to be checked as well: a withheld call and a refused text both leave the
      // number empty, and only the error tells them apart.
      EXPECT_EQ(r.error, "");
      EXPECT_EQ(r.number, c.number);
    } else {
      // Looks for a part of the reason, so a row can name just the limit, such as "at most 18".
      EXPECT_TRUE(r.error.contains(QLatin1String(c.error))) << r.error.toStdString();
      EXPECT_EQ(r.number, "");
    }
  }
  // A withheld call's frame reads back as a call without a number.
  ClockGuard clock;
  // A withheld call has to work on all five models, although each marks the missing number within
  // its own frame form.
  for (int model : {4, 5, 7, 8, 9}) {
    SCOPED_TRACE(model);
    FakeCallerHost host;
    auto parser = makeCallerIdParser(QString::number(model), host, {});
    parser->feed(1, cidsim::callFrame(model, 1, cidsim::parseCallRequest(model, "withheld").number, kAt));
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].number.trimmed(), "");
  }
}

TEST(CidSimFrames, NumbersThatDoNotFitAreRefused) {
  EXPECT_FALSE(cidsim::checkNumber(7, "0101234567890123").isEmpty());  // 16 > 15
  EXPECT_FALSE(cidsim::checkNumber(7, "01E1").isEmpty());              // would end the frame
  EXPECT_FALSE(cidsim::checkNumber(5, QByteArray(16, '1')).isEmpty());
  // Exactly 18 characters still fit model 8; the table above has 19 refused, so the two together
  // pin down the limit.
  EXPECT_TRUE(cidsim::checkNumber(8, QByteArray(18, '1')).isEmpty());
}
