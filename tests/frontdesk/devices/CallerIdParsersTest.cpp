/*
 * Feeds byte streams to the caller-ID parsers of models 4, 5, 7, 8 and 9 and checks what comes
 * out: recorded calls, pane lines and bytes sent back to the device. A table of cases holds the
 * input and the expected results; the first three tests run it with the input whole, cut in two
 * and byte by byte, since a serial port may deliver a frame in pieces. Later tests take one rule
 * each: separate ports, overlong frames, the choice of year, status messages, refused frames and
 * random noise. A fixed clock must be installed before feeding wherever a time is compared,
 * because many frames carry no stamp of their own and get the PC's time.
 */
#include <QDateTime>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>

#include "core/lib/Clock.h"
#include "frontdesk/devices/CallKeeperKey.h"
#include "frontdesk/devices/CallKeeperParser.h"
#include "frontdesk/devices/CallstarParser.h"
#include "frontdesk/devices/CallerIdParser.h"
#include "tests/frontdesk/devices/FakeCallerHost.h"

namespace {

// 5 January 2026, 10:00:07.
const QDateTime kNow(QDate(2026, 1, 5), QTime(10, 0, 7));
// kNow to the minute: recorded calls drop the 7 seconds, while the status message in the pane
// shows 10:00:07.
const QString kNowText = QStringLiteral("2026.01.05 10:00");

// Installs a fixed clock for the life of a test and removes it in the destructor, so an ASSERT
// that returns early cannot leave it to the next test. Guards must not be nested: the inner one
// would remove the clock for the outer one too.
struct ClockGuard {
  explicit ClockGuard(const QDateTime& at = kNow) { appclock::install(std::make_unique<FixedClock>(at)); }
  ~ClockGuard() { appclock::install(nullptr); }
};

// Takes ints because a value such as 0x80 in a braced list of char would be a narrowing error
// where char is signed.
QByteArray bytes(std::initializer_list<int> values) {
  QByteArray b;
  for (int v : values) b.append(char(v));
  return b;
}

// A model-5 frame around a descrambled payload.
QByteArray keeperFrame(QByteArray payload) {
  // Scrambles in place, hence the payload taken by value. The three header bytes stay plain and
  // the length counts the payload alone: a 5-byte payload gives 80 81 05 and then the scrambled
  // bytes.
  callkeeper::scramble(payload);
  return bytes({0x80, 0x81, int(payload.size())}) + payload;
}

// One call as the host should have recorded it. A live call has an empty late flag, a stored one
// has "B". The line is a number, so a keyphone's "007" is expected as 7.
struct Expected {
  int port, line;
  const char* number;      // compared trimmed
  QString dateTime;
  const char* late;
};

// One row of the table: the input for one port of one model and everything that must come of it.
// An empty calls list says that the input must yield no call at all.
struct Case {
  const char* name;
  const char* model;
  int port;
  QByteArray input;
  std::vector<Expected> calls;
  int statusMessages;
  // Only model 7 answers: one "SIE" for each E received, even for a refused frame or a stray end.
  // "12E" followed by a sound call therefore expects "SIESIE".
  QByteArray sent;          // what went to the used ports
  bool splittable = true;   // the model-4 status reply is recognised per receive event
};

std::vector<Case> cases() {
  // Byte arrays rather than literals, so that + joins bytes. Payloads holding a zero byte need
  // their length given, or they would end at it. Literals are broken after a hex escape because
  // the escape would otherwise swallow following characters that are hex digits, as in "\x02"
  // "1I2".
  const QByteArray stx("\x02", 1), etx("\x03", 1);
  return {
      // Model 4: every byte carries its line.
      {"burumi line 2 on COM2", "4", 2, bytes({0x50, 0x71, 0x72, 0x5F}), {{2, 2, "12", kNowText, ""}}, 0, {}},
      {"burumi line 1", "4", 1, bytes({0x10, 0x31, 0x1F}), {{1, 1, "1", kNowText, ""}}, 0, {}},
      {"burumi lines 3 and 4 interleaved", "4", 1,
       bytes({0x90, 0xD0, 0xB0, 0xF9, 0xB1, 0xDF, 0x9F}),
       {{1, 4, "9", kNowText, ""}, {1, 3, "01", kNowText, ""}}, 0, {}},
      {"burumi end without start", "4", 1, bytes({0x31, 0x32, 0x1F, 0x10, 0x33, 0x1F}),
       {{1, 1, "3", kNowText, ""}}, 0, {}},
      {"burumi start without end", "4", 1, bytes({0x10, 0x31, 0x32}), {}, 0, {}},
      {"burumi value that is no digit", "4", 1, bytes({0x10, 0x31, 0x01, 0x32, 0x1F}), {}, 0, {}},
      {"burumi second start before the end", "4", 1, bytes({0x10, 0x31, 0x10, 0x32, 0x1F}),
       {{1, 1, "2", kNowText, ""}}, 0, {}},
      {"burumi status reply", "4", 3, QByteArray("*V\x10\x31\x1F"), {}, 1, {}, false},
      // A number needs a digit; nothing at all, or "?", is a withheld call.
      {"burumi dash alone", "4", 1, bytes({0x10, '-', 0x1F}), {}, 0, {}},
      {"burumi signs without a digit", "4", 1, bytes({0x50, '#' + 0x40, '*' + 0x40, 0x5F}), {}, 0, {}},
      {"burumi digit and sign", "4", 1, bytes({0x10, '6', '*', 0x1F}), {{1, 1, "6*", kNowText, ""}}, 0, {}},
      {"burumi withheld", "4", 1, bytes({0x10, 0x1F, 0x10, '?', 0x1F}),
       {{1, 1, "", kNowText, ""}, {1, 1, "?", kNowText, ""}}, 0, {}},

      // Model 5: 0x80 0x81 length payload, scrambled.
      {"callkeeper call", "5", 1,
       keeperFrame(QByteArray("\x02\x0b" "01012345678", 13)), {{1, 1, "01012345678", kNowText, ""}}, 0, {}},
      {"callkeeper garbage and a bad second byte first", "5", 2,
       QByteArray("\x01\x80\x82\x33\x80", 5) + keeperFrame(QByteArray("xx\x02\x03" "114", 7)),
       {{2, 1, "114", kNowText, ""}}, 0, {}},
      // A number the box could not read: no STX, or a length of 16 or more.
      {"callkeeper no STX", "5", 1, keeperFrame("12345678"), {{1, 1, "0000000000", kNowText, ""}}, 0, {}},
      {"callkeeper length 16", "5", 1, keeperFrame(QByteArray("\x02\x10", 2) + QByteArray(16, '1')),
       {{1, 1, "0000000000", kNowText, ""}}, 0, {}},
      {"callkeeper length 15", "5", 1, keeperFrame(QByteArray("\x02\x0f", 2) + QByteArray(15, '1')),
       {{1, 1, "111111111111111", kNowText, ""}}, 0, {}},
      {"callkeeper length 0", "5", 1, keeperFrame(QByteArray("\x02\x00", 2)), {{1, 1, "", kNowText, ""}}, 0, {}},
      // A frame whose number is no number, or runs past the frame, is no call (it is logged).
      {"callkeeper letters in the number", "5", 1, keeperFrame(QByteArray("\x02\x03" "1x2", 5)), {}, 0, {}},
      {"callkeeper number past the frame", "5", 1, keeperFrame(QByteArray("\x02\x05" "12", 4)), {}, 0, {}},
      {"callkeeper length 0", "5", 1, keeperFrame(QByteArray("\x02\x00", 2)), {{1, 1, "", kNowText, ""}}, 0, {}},
      {"callkeeper number past the frame", "5", 1, keeperFrame(QByteArray("\x02\x09" "0101", 6)), {}, 0, {}},
      {"callkeeper letters for a number", "5", 1, keeperFrame(QByteArray("\x02\x04" "01a1", 6)), {}, 0, {}},
      {"callkeeper length 1 unasked", "5", 1, bytes({0x80, 0x81, 0x01, 0x20}), {}, 0, {}},
      {"callkeeper length 0x44 refused", "5", 1, bytes({0x80, 0x81, 0x44, 0x02, 0x01, 0x31}), {}, 0, {}},

      // Model 7: S ... E, each E acknowledged.
      {"callstar live call", "7", 1, "SI1" "01051230" "01012345678    E",
       {{1, 1, "01012345678", "2026.01.05 12:30", ""}}, 0, "SIE"},
      {"callstar stored call from last year", "7", 2, "SM2" "12312359" "0215551234     E",
       {{2, 2, "0215551234", "2025.12.31 23:59", "B"}}, 0, "SIE"},
      {"callstar stored call from this year", "7", 2, "SM4" "01050959" "0215551234     E",
       {{2, 4, "0215551234", "2026.01.05 09:59", "B"}}, 0, "SIE"},
      {"callstar line 5 dropped", "7", 1, "SI5" "01051230" "01012345678    E", {}, 0, "SIE"},
      {"callstar status then call", "7", 1, "SBE" "SI3" "01051230" "114E",
       {{1, 3, "114", "2026.01.05 12:30", ""}}, 1, "SIESIE"},
      {"callstar stray end does not lose the call", "7", 1, "12E" "SI1" "01051230" "0101E",
       {{1, 1, "0101", "2026.01.05 12:30", ""}}, 0, "SIESIE"},
      {"callstar garbage between frames", "7", 1, "SI1" "01051230" "1E" "zz\r\n" "SI2" "01051231" "2E",
       {{1, 1, "1", "2026.01.05 12:30", ""}, {1, 2, "2", "2026.01.05 12:31", ""}}, 0, "SIESIE"},
      {"callstar stamp that is no time", "7", 1, "SI1" "13451230" "0101E",
       {{1, 1, "0101", kNowText, ""}}, 0, "SIE"},
      {"callstar stamp that is no digits", "7", 1, "SI1" "01xx1230" "0101E", {}, 0, "SIE"},
      {"callstar letters in the number", "7", 1, "SI1" "01051230" "01O1E", {}, 0, "SIE"},
      {"callstar number with a blank inside", "7", 1, "SI1" "01051230" "010 1234E", {}, 0, "SIE"},
      {"callstar frame cut by a new start", "7", 1, "SI1" "0105" "SI2" "01051231" "2E",
       {{1, 2, "2", "2026.01.05 12:31", ""}}, 0, "SIE"},
      {"callstar unknown type", "7", 1, "SX1" "01051230" "0101E", {}, 0, "SIE"},

      // Model 8: STX ... ETX.
      {"usb callstar call", "8", 1, stx + "2I" + QByteArray("01012345678").leftJustified(18, ' ') + etx,
       {{1, 2, "01012345678", kNowText, ""}}, 0, {}},
      {"usb callstar status", "8", 4, stx + "0P" + QByteArray(18, ' ') + etx, {}, 1, {}},
      {"usb callstar line 5 dropped", "8", 1, stx + "5I0101" + etx, {}, 0, {}},
      {"usb callstar letters in the number", "8", 1, stx + "1I01012345678xx" + etx, {}, 0, {}},
      {"usb callstar number longer than its field", "8", 1, stx + "1I" + QByteArray(19, '1') + etx, {}, 0, {}},
      {"usb callstar stray end does not lose the call", "8", 1, "9I99" + etx + stx + "1I0101" + etx,
       {{1, 1, "0101", kNowText, ""}}, 0, {}},

      // Model 9: BEL ... LF, CR ignored.
      {"keyphone plain layout", "9", 1, "\x07" "007   01012345678  2026/01/05 10:00\r\n",
       {{1, 7, "01012345678", kNowText, ""}}, 0, {}},
      {"keyphone dashed layout", "9", 2, "\x07" "  --xxxxxx0212022    xxxx\r\n",
       {{2, 22, "0212022", kNowText, ""}}, 0, {}},
      {"keyphone dashed layout with letters in the number field", "9", 2, "\x07" "  --xxxxxx0212022  xxxx\r\n", {}, 0, {}},
      {"keyphone line number that is no number", "9", 1, "\x07" "0x7   01012345678\r\n", {}, 0, {}},
      {"keyphone control character", "9", 1, "\x07" "007   0101\x01" "2345678\r\n", {}, 0, {}},
      {"keyphone stray end does not lose the call", "9", 1, "junk\n\x07" "021   0101\r\n",
       {{1, 21, "0101", kNowText, ""}}, 0, {}},
  };
}

// A parser with its own host and a record of what it sends. The host and the buffer are declared
// before the parser that uses them, so they are built first and destroyed last. The callback holds
// this, so a run must stay where it was built and not be moved.
struct ParserRun {
  FakeCallerHost host;
  QByteArray sent;
  std::unique_ptr<CallerIdParser> parser;
  explicit ParserRun(const char* model)
      : parser(makeCallerIdParser(QString::fromLatin1(model), host, [this](const QByteArray& b) { sent += b; })) {}
};

// Compares the whole outcome of a run with its row. The scope trace adds the row's name and the
// way the input was cut to each failure, as the same row is checked many times.
void check(const Case& c, ParserRun& run, const std::string& how) {
  SCOPED_TRACE(std::string(c.name) + " / " + how);
  // The loop below indexes both lists, so the sizes must agree first. The ASSERT leaves only this
  // function; the calling test goes on with its next row.
  ASSERT_EQ(run.host.calls.size(), c.calls.size());
  for (size_t i = 0; i < c.calls.size(); ++i) {
    const RecordedCall& got = run.host.calls[i];
    const Expected& want = c.calls[i];
    EXPECT_EQ(got.port, want.port);
    EXPECT_EQ(got.line, want.line);
    EXPECT_EQ(got.number.trimmed(), QString::fromLatin1(want.number));
    EXPECT_EQ(got.dateTime, want.dateTime);
    EXPECT_EQ(got.lateFlag, QString::fromLatin1(want.late));
    // None of these models supplies a line text or a serial, so both must stay empty in every row.
    EXPECT_TRUE(got.lineText.isEmpty());
    EXPECT_TRUE(got.serial.isEmpty());
  }
  EXPECT_EQ(run.host.statusMessages(), c.statusMessages);
  EXPECT_EQ(run.sent, c.sent);
}

}  // namespace

TEST(CallerIdParsers, WholeEvent) {
  ClockGuard clock;
  for (const Case& c : cases()) {
    // A new run for each row: a parser keeps an unfinished frame between feeds, and rows such as
    // "burumi start without end" leave one behind.
    ParserRun run(c.model);
    ASSERT_TRUE(run.parser) << c.model;
    run.parser->feed(c.port, c.input);
    check(c, run, "whole");
  }
}

// Cuts each input at every inner position, so that both parts hold at least one byte: a 3-byte
// input is cut after 1 and after 2. The result must be the same as for the whole input.
TEST(CallerIdParsers, SplitIntoTwoEventsAtEveryPosition) {
  ClockGuard clock;
  for (const Case& c : cases()) {
    // Skips the model-4 status reply, which is known only when it arrives within one receive
    // event.
    if (!c.splittable) continue;
    for (qsizetype at = 1; at < c.input.size(); ++at) {
      ParserRun run(c.model);
      run.parser->feed(c.port, c.input.left(at));
      run.parser->feed(c.port, c.input.mid(at));
      check(c, run, "split at " + std::to_string(at));
    }
  }
}

// The extreme case of splitting: no event ever holds more than one byte, so all progress through a
// frame must be kept in the parser.
TEST(CallerIdParsers, OneByteEvents) {
  ClockGuard clock;
  for (const Case& c : cases()) {
    if (!c.splittable) continue;
    ParserRun run(c.model);
    for (char b : c.input) run.parser->feed(c.port, QByteArray(1, b));
    check(c, run, "byte by byte");
  }
}

// Two ports receive the same frame in turns. Were the unfinished frame shared between ports, each
// byte would go in twice and the number would come out wrong.
TEST(CallerIdParsers, PortsKeepTheirOwnFrames) {
  ClockGuard clock;
  for (const char* model : {"7", "8", "9", "4", "5"}) {
    SCOPED_TRACE(model);
    ParserRun run(model);
    // The same call on ports 1 and 3, interleaved byte by byte.
    const std::vector<Case> all = cases();
    // Picks the model's first row with exactly one call and no status message. The row's own port
    // is ignored here. The reference taken from the iterator points into the local copy of the
    // table, which must therefore outlive it.
    const auto it = std::find_if(all.begin(), all.end(), [&](const Case& k) {
      // Wrapping the model in a QByteArray compares the text; two bare char pointers would be
      // compared by address.
      return QByteArray(k.model) == model && k.calls.size() == 1 && k.statusMessages == 0;
    });
    ASSERT_NE(it, all.end());
    const Case& c = *it;
    for (char b : c.input) {
      run.parser->feed(1, QByteArray(1, b));
      run.parser->feed(3, QByteArray(1, b));
    }
    ASSERT_EQ(run.host.calls.size(), 2u);
    // Port 1 gets the last byte before port 3 does, so its call is recorded first.
    EXPECT_EQ(run.host.calls[0].port, 1);
    EXPECT_EQ(run.host.calls[1].port, 3);
    EXPECT_EQ(run.host.calls[0].number, run.host.calls[1].number);
    EXPECT_EQ(run.host.calls[0].number.trimmed(), QString::fromLatin1(c.calls[0].number));
  }
}

// A frame that runs on far too long must yield no call, and the parser must find the next start by
// itself. Model 5 has no row: its length is a single byte and cannot announce 2000.
TEST(CallerIdParsers, OverlongFramesAreDroppedAndReadingGoesOn) {
  ClockGuard clock;
  // All '1', while the sound frames carry the number "2", so any filler left over in the buffer
  // would show in the number.
  const QByteArray filler(2000, '1');
  struct Long {
    const char* model;
    QByteArray overlong, good;
  } longs[] = {
      {"4", "\x10" + filler + "\x1F", QByteArray("\x10\x32\x1F")},
      {"7", "S" + filler + "E", "SI1" "01051230" "2E"},
      {"8", "\x02" + filler + "\x03", QByteArray("\x02" "1I2" "\x03")},
      {"9", "\x07" + filler + "\n", "\x07" "001   2\n"},
      {"7", filler + "E", "SI1" "01051230" "2E"},  // garbage with no start at all
  };
  for (const Long& l : longs) {
    SCOPED_TRACE(l.model);
    ParserRun run(l.model);
    run.parser->feed(1, l.overlong);
    EXPECT_TRUE(run.host.calls.empty());
    run.parser->feed(1, l.good);
    ASSERT_EQ(run.host.calls.size(), 1u);
    EXPECT_EQ(run.host.calls[0].number.trimmed(), QStringLiteral("2"));
  }
}

TEST(CallerIdParsers, CallstarUsesThePcTimeWithMoson) {
  ClockGuard clock;
  FakeCallerHost host;
  QByteArray sent;
  // Built directly and not through makeCallerIdParser, because the test has to set mosOn on the
  // concrete type.
  CallstarParser p(host, [&](const QByteArray& b) { sent += b; });
  p.mosOn = true;
  // Both frames carry the stamp 31 December, 23:59. With the clock at 5 January 2026 that day has
  // not come yet this year, so the stored call belongs to 2025.
  p.ParseCallstar(1, "SI1" "12312359" "0101E" "SM1" "12312359" "0101E");
  ASSERT_EQ(host.calls.size(), 2u);
  EXPECT_EQ(host.calls[0].dateTime, kNowText);            // live call: the PC's time
  EXPECT_EQ(host.calls[1].dateTime, "2025.12.31 23:59");  // stored call keeps its stamp
  EXPECT_EQ(host.calls[1].lateFlag, "B");
  EXPECT_EQ(sent, "SIESIE");
}

TEST(CallerIdParsers, CallstarYearTurnsOnTheSameDay) {
  // Stamped today: this year, whatever the hour.
  ClockGuard clock(QDateTime(QDate(2026, 3, 1), QTime(0, 5)));
  FakeCallerHost host;
  CallstarParser p(host, {});
  // The clock stands at 1 March 2026, 00:05. The first stamp is later today and keeps 2026, since
  // only the day counts; 2 March is after today and becomes 2025; 28 February is past and stays in
  // 2026.
  p.ParseCallstar(1, "SM1" "03012359" "0101E" "SM1" "03020000" "0101E" "SM1" "02282359" "0101E");
  ASSERT_EQ(host.calls.size(), 3u);
  EXPECT_EQ(host.calls[0].dateTime, "2026.03.01 23:59");
  EXPECT_EQ(host.calls[1].dateTime, "2025.03.02 00:00");
  EXPECT_EQ(host.calls[2].dateTime, "2026.02.28 23:59");
}

TEST(CallerIdParsers, CallKeeperStatusOnlyWhenRequested) {
  ClockGuard clock;
  FakeCallerHost host;
  CallKeeperParser p(host, {});
  // Written out raw instead of through keeperFrame, so its single payload byte reaches the parser
  // as it stands here.
  const QByteArray status = bytes({0x80, 0x81, 0x01, 0x20});
  p.ParseCallKeeper(1, status);
  EXPECT_EQ(host.statusMessages(), 0);
  EXPECT_TRUE(host.calls.empty());

  // The request is good for one reply: the parser clears the flag when the status arrives, and the
  // same frame sent again adds no message.
  p.StatusRequested = true;
  // Cut between the header and the payload byte, so the request must still hold when the frame is
  // completed by a second event.
  p.ParseCallKeeper(2, status.left(3));
  p.ParseCallKeeper(2, status.mid(3));
  EXPECT_EQ(host.statusMessages(), 1);
  EXPECT_FALSE(p.StatusRequested);
  EXPECT_EQ(host.pane, (QStringList{"", " 현재시간: 10:00:07",
                                    " 콜키퍼(Call Keeper) 단말기가 시리얼포트 COM2",
                                    " 에서 정상적으로 동작하고 있습니다."}));
  // A status message brings the log tab forward; a refused frame, tested further down, does not.
  EXPECT_EQ(host.tabShown, 1);
  EXPECT_TRUE(host.calls.empty());

  // The next one is unasked again.
  p.ParseCallKeeper(2, status);
  EXPECT_EQ(host.statusMessages(), 1);
}

TEST(CallerIdParsers, CallKeeperDecodesWithTheSharedKey) {
  // The byte before the STX and the "zz" after the number must both be passed over: the STX is
  // found at index 1, the length 3 follows, and then "114".
  QByteArray payload("\x07\x02\x03" "114" "zz", 8);
  callkeeper::scramble(payload);
  // Makes sure that scrambling changed the digits; otherwise the decoding check below would prove
  // nothing.
  EXPECT_NE(payload.mid(3, 3), "114");
  EXPECT_EQ(CallKeeperParser::decodeNumber(payload), "114");
  // An empty payload has no STX, so it gives the same ten zeros as a number the box could not
  // read.
  EXPECT_EQ(CallKeeperParser::decodeNumber(QByteArray()), "0000000000");
}

TEST(CallerIdParsers, StatusMessagesOfEachModel) {
  ClockGuard clock;
  struct S {
    const char* model;
    QByteArray reply;
    const char* text;
  } replies[] = {
      {"4", "*V", " 부르미 단말기가 시리얼포트 COM3"},
      {"7", "SBE", " 콜스타 CID 단말기가 시리얼포트 COM3"},
      {"8", QByteArray("\x02" "0P") + QByteArray(18, ' ') + "\x03", " USB 전용 콜스타 CID 단말기가 시리얼포트 COM3"},
  };
  // Each reply is fed in one piece, as model 4 needs. The pane must hold exactly these four lines,
  // the empty first one included, with the port of the feed named in the third.
  for (const S& s : replies) {
    ParserRun run(s.model);
    run.parser->feed(3, s.reply);
    EXPECT_EQ(run.host.pane, (QStringList{"", " 현재시간: 10:00:07", QString::fromUtf8(s.text),
                                          " 에서 정상적으로 동작하고 있습니다."}))
        << s.model;
  }
}

TEST(CallerIdParsers, OnlyTheFiveModelsHaveParsers) {
  FakeCallerHost host;
  for (const char* m : {"3", "", "6", "x"}) EXPECT_EQ(makeCallerIdParser(m, host, {}), nullptr) << m;
  // The frames below are sound, so only the port numbers 0 and 6 can be the reason that no call is
  // recorded.
  ParserRun run("7");
  run.parser->feed(0, "SI1" "01051230" "0101E");
  run.parser->feed(6, "SI1" "01051230" "0101E");
  EXPECT_TRUE(run.host.calls.empty());
}

// A frame that fails its model's checks is no call: it goes to the device's log lines,
// naming the port and showing its bytes, and the next sound frame is read as ever.
TEST(CallerIdParsers, RefusedFramesAreLoggedNotRecorded) {
  ClockGuard clock;
  const QByteArray stx("\x02", 1), etx("\x03", 1);
  // Each noise frame has proper start and end marks, or header and length, but a character in its
  // number that the model refuses, so it fails on content and not on framing.
  struct Noise {
    const char* model;
    QByteArray noise, call;
    const char* shown;  // some of the bytes as the log line shows them
  } noises[] = {
      {"4", bytes({0x10, 0x31, 0x3A, 0x1F}), bytes({0x10, 0x32, 0x1F}), "10 31 3A"},
      {"5", keeperFrame(QByteArray("\x02\x03" "1x2", 5)), keeperFrame(QByteArray("\x02\x01" "2", 3)), "80 81 05"},
      {"7", "SI1" "01051230" "0101xE", "SI1" "01051230" "2E", "53 49 31"},
      {"8", stx + "1I0101?" + etx, stx + "1I2" + etx, "02 31 49"},
      {"9", "\x07" "001   01x\r\n", "\x07" "001   2\r\n", "07 30 30 31"},
  };
  for (const Noise& n : noises) {
    SCOPED_TRACE(n.model);
    ParserRun run(n.model);
    run.parser->feed(3, n.noise);
    EXPECT_TRUE(run.host.calls.empty());
    // Exactly one line for one refused frame; the few at the start of a run are logged singly.
    ASSERT_EQ(run.host.pane.size(), 1);
    EXPECT_TRUE(run.host.pane[0].startsWith(QStringLiteral(" 통신포트 COM3: "))) << run.host.pane[0].toStdString();
    EXPECT_TRUE(run.host.pane[0].contains(QString::fromLatin1(n.shown))) << run.host.pane[0].toStdString();
    EXPECT_EQ(run.host.tabShown, 0);  // noise does not bring the pane forward
    run.parser->feed(3, n.call);
    ASSERT_EQ(run.host.calls.size(), 1u);
    EXPECT_EQ(run.host.calls[0].number.trimmed(), QStringLiteral("2"));
  }
}

// A run of noise fills the log with a few lines: the first frames one by one, then a
// count now and then; calls in between do not end the run, a quiet minute does.
TEST(CallerIdParsers, ARunOfNoiseIsCountedInTheLog) {
  // No ClockGuard here: the test keeps a plain pointer in order to move the time on, while
  // appclock owns the clock. The pointer is dead once the clock is removed at the end.
  auto* clock = new FixedClock(kNow);
  appclock::install(std::unique_ptr<Clock>(clock));
  ParserRun run("7");
  // One of the 5000 feeds is a real call, which leaves 4999 refused frames. It sits in the middle
  // to show that a call does not start the count afresh.
  for (int i = 0; i < 5000; ++i) run.parser->feed(1, i == 2500 ? QByteArray("SI1" "01051230" "2E") : QByteArray("SX1E"));
  EXPECT_EQ(run.host.calls.size(), 1u);
  // The first kRefusedShown frames take a line each, after that each full kRefusedPerLine takes
  // one; the integer division drops the unfinished rest.
  EXPECT_EQ(run.host.pane.size(), CallerIdParser::kRefusedShown + (4999 - CallerIdParser::kRefusedShown) / CallerIdParser::kRefusedPerLine);
  // The last count written is 4020. The 979 frames after it do not fill another step, so they are
  // not reported yet.
  EXPECT_EQ(run.host.pane.last(), QStringLiteral(" 통신포트 COM1: 전화 자료가 아닌 자료를 모두 4020건 버렸습니다."));
  // One second more than the quiet minute, so the next refused frame opens a new run and is shown
  // singly again, with its reason.
  clock->advanceMs(61 * 1000);
  run.parser->feed(1, "SX1E");
  EXPECT_TRUE(run.host.pane.last().contains(QStringLiteral("알 수 없는 종류"))) << run.host.pane.last().toStdString();
  appclock::install(nullptr);
}

// A megabyte of random bytes, in receive events of random sizes, on every model: what
// becomes a call at all is a frame of the model's form with a number in it. Model 4's
// one-byte start and end marks let a few through (most of them empty: withheld; none
// without a digit otherwise); model 5 takes the rare frame that has its two start bytes
// and no STX for a call whose number the box could not read ("0000000000"); the other
// models' fields make noise all but impossible to take for a call.
TEST(CallerIdParsers, RandomBytesMakeNoCallsOfTheirOwn) {
  ClockGuard clock;
  // The seed is fixed and the raw output is used: the standard defines this generator's sequence
  // exactly, so the noise is the same on every platform. The limits below were met by this noise;
  // another seed gives other counts.
  std::mt19937 random(20260105);
  QByteArray noise(1 << 20, '\0');
  for (char& c : noise) c = char(random() & 0xFF);
  struct Bound {
    const char* model;
    size_t most;
  } bounds[] = {{"4", 350}, {"5", 10}, {"7", 0}, {"8", 0}, {"9", 0}};
  // The event sizes come from the same generator and it is not reset between models, so reordering
  // or adding models changes how the noise is cut for the later ones.
  for (const Bound& b : bounds) {
    SCOPED_TRACE(b.model);
    ParserRun run(b.model);
    for (qsizetype at = 0; at < noise.size();) {
      // From 1 to 64 bytes, never 0, so the loop always advances; mid() shortens the last piece at
      // the end of the noise.
      const qsizetype n = 1 + qsizetype(random() % 64);
      run.parser->feed(1, noise.mid(at, n));
      at += n;
    }
    EXPECT_LE(run.host.calls.size(), b.most);
    for (const RecordedCall& c : run.host.calls) {
      EXPECT_TRUE(c.line >= 1 && c.line <= 4) << c.line;
      const QString number = c.number.trimmed();
      for (QChar ch : number)
        EXPECT_TRUE(ch.isDigit() || ch == u'*' || ch == u'#' || ch == u'-' || number == QLatin1String("?")) << number.toStdString();
      // The two forms of a withheld call are the only numbers that may lack a digit; signs alone,
      // such as "*#", must have been refused.
      const bool withheld = number.isEmpty() || number == QLatin1String("?");
      EXPECT_TRUE(withheld || std::any_of(number.begin(), number.end(), [](QChar ch) { return ch.isDigit(); }))
          << number.toStdString();
    }
    // A megabyte of noise must not flood the pane: refused frames are counted in runs and not
    // listed one by one.
    EXPECT_LT(run.host.pane.size(), 2000);
    const auto withheld = std::count_if(run.host.calls.begin(), run.host.calls.end(),
                                        [](const RecordedCall& c) { return c.number.trimmed().isEmpty(); });
    // For information only; nothing is checked here. The casts match the arguments to the format.
    std::printf("model %s: %zu calls (%ld without a number) from 1 MB of random bytes, %lld log lines\n", b.model,
                run.host.calls.size(), long(withheld), static_cast<long long>(run.host.pane.size()));
  }
}
