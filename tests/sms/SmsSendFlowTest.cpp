// The one send flow of the SMS services, driven through a probe service whose rules
// the tests set: numbers as digits or as typed, the sender's least length, the form
// questions, the kinds, the title, the reservation, the right-hand message and the
// report of a single send.

#include "core/lib/TextHelpers.h"
#include "sms/SmsRules.h"
#include "sms/SmsServiceLogic.h"
#include "tests/sms/SmsServiceFixture.h"

#include <deque>

namespace {

const QString CR = QStringLiteral("\r");

// A service whose exchange records what the flow hands it.
class FlowProbe : public SmsServiceLogic {
 public:
  FlowProbe(SmsWindowHost& host, const SmsServiceRules& rules) : SmsServiceLogic(host) { rules_ = rules; }

  struct Single {
    SmsSendRequest request;
    int pane;
  };
  std::vector<Single> singles;
  std::vector<SmsSendRequest> groups;
  std::deque<SmsSendOutcome> outcomes;  // of the next single sends; sent "보냄" when empty
  int balanceReads = 0;

  void ReadBalance() override { ++balanceReads; }

 protected:
  QString userIdKey() const override { return QStringLiteral("ProbeID"); }
  QString userPassKey() const override { return QStringLiteral("ProbePass"); }
  LoginOutcome loginRequest() override { return {true, {}}; }
  void SendOne(const SmsSendRequest& r, int pane) override {
    singles.push_back({r, pane});
    SmsSendOutcome o{true, QStringLiteral("보냄"), {}};
    if (!outcomes.empty()) {
      o = outcomes.front();
      outcomes.pop_front();
    }
    reportSend(r, pane, o);
  }
  void SendGroup(const SmsSendRequest& r) override { groups.push_back(r); }
};

SmsServiceRules digitRules() {
  SmsServiceRules rules;
  rules.digitsOnly = true;
  rules.senderMinLength = 1;
  rules.shortSenderText = QStringLiteral("오류 : 보낼사람 전화번호가 공백이면 안됩니다");
  rules.formQuestions = false;
  rules.hasLms = false;
  return rules;
}

SmsFormSnapshot form(const QString& from = "02-555-1234", const QString& to = "010-1234-5678",
                     const QString& text = "Hello") {
  SmsFormSnapshot f = SendForm(to, text);
  f.from = from;
  return f;
}

class SmsSendFlowTest : public ::testing::Test, protected TestEnvironment {
 protected:
  RecordingHost host;
  void SetUp() override { appclock::install(std::make_unique<FixedClock>(kNow)); }
  void TearDown() override { appclock::install(nullptr); }
};

// A recipient is a Korean telephone number: its leading 0 and the digits of its kind.
TEST(RecipientNumber, IsAKoreanTelephoneNumber) {
  struct Case {
    const char* number;
    bool recipient;
  } cases[] = {
      {"010-1234-5678", true},    {"01012345678", true},       {" 010-1234-5678 ", true},
      {"011-123-4567", true},     {"016-1234-5678", true},     {"019-123-4567", true},
      {"02-123-4567", true},      {"02-1234-5678", true},      {"031-123-4567", true},
      {"064-1234-5678", true},    {"070-1234-5678", true},     {"0505-123-4567", true},
      {"0507-1234-5678", true},
      // The digits decide, with or without dashes: 9 or 10 for Seoul, 10 or 11 else.
      {"021234567", true},        {"0212345678", true},        {"02-1234567", true},
      {"0311234567", true},       {"031123456", false},        {"010123456", false},
      {"02123456", false},        {"02-123-456", false},
      {"010-5555-00071", false},  // 12 digits
      {"1055550010", false},      // a number cell that lost its 0
      {"10-5555-0010", false},    {"012-345-6789", false},     {"015-1234-5678", false},
      {"0010-1234-567", false},   {"02-12-345", false},        {"031-12345-67890", false},
      {"0507-12345-67890", false}, {"010 1234 5678", false},   {"010-12AB-5678", false},
      {"010--1234-5678", false},  {"-010-1234-5678", false},   {"010-1234-5678-", false},
      {"1588-1234", false},       {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsRecipientNumber(QString::fromLatin1(c.number)), c.recipient) << c.number;
  EXPECT_TRUE(LostLeadingZero("1055550010"));
  EXPECT_TRUE(LostLeadingZero("212345678"));  // 02-1234-5678
  EXPECT_FALSE(LostLeadingZero("01055550010"));
  EXPECT_FALSE(LostLeadingZero("10555500101"));
  EXPECT_FALSE(LostLeadingZero("10-5555-0010"));
}

// A sender number as the services take it: digits and dashes, nothing else.
TEST(SenderNumber, KeepsDigitsAndDashesOnly) {
  const struct {
    const char* given;
    const char* sender;
  } cases[] = {
      {"02  -3168-7466", "02-3168-7466"},  // a Seoul number as the call log keeps it
      {"031 -888-6042", "031-888-6042"},
      {"010-5550-2468", "010-5550-2468"},
      {" 01055502468 ", "01055502468"},
      {"?", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SenderNumberText(QString::fromLatin1(c.given)), QString::fromLatin1(c.sender)) << c.given;
  EXPECT_EQ(SenderNumberText(QStringLiteral("발신자표시제한")), QString());
  EXPECT_TRUE(IsPhoneNumberText(SenderNumberText(QStringLiteral("02  -3168-7466")), 9, 12));
}

TEST_F(SmsSendFlowTest, NumbersAndTheirRefusalsFollowTheServiceRule) {
  struct Case {
    bool digits;
    const char* from;
    const char* to;
    const char* sender;     // as it goes; empty when refused
    const char* recipient;  // as it goes
    QString refusal;        // the text told instead
  } cases[] = {
      {false, " 02-555-1234 ", "010-1234-5678", "02-555-1234", "010-1234-5678", {}},
      {true, " 02-555-1234 ", "010-1234-5678", "025551234", "01012345678", {}},
      // Blanks between digits: the digits go; as typed a recipient has none.
      {true, "02-555-1234", "010 1234 5678", "025551234", "01012345678", {}},
      {false, "02-555-1234", "010 1234 5678", "", "", QStringLiteral("오류 : 받을사람 전화번호가 올바르지 않습니다")},
      {true, "02-555-1234", "010-123-45", "", "", QStringLiteral("오류 : 받을사람 전화번호가 올바르지 않습니다")},
      // A Seoul number of nine digits, without dashes, in either form.
      {false, "02-555-1234", "021234567", "02-555-1234", "021234567", {}},
      {true, "02-555-1234", "021234567", "025551234", "021234567", {}},
      {true, "02-555-1234", "02 123 4567", "025551234", "021234567", {}},
      // Digits of no Korean telephone number: refused by either rule.
      {true, "02-555-1234", "010-5555-00071", "", "", QStringLiteral("오류 : 받을사람 전화번호가 올바르지 않습니다")},
      {false, "02-555-1234", "010-5555-00071", "", "", QStringLiteral("오류 : 받을사람 전화번호가 올바르지 않습니다")},
      {true, "02-555-1234", "1055550010", "", "", QStringLiteral("오류 : 받을사람 전화번호가 올바르지 않습니다")},
      {false, "02-555-1234", "1055550010", "", "", QStringLiteral("오류 : 받을사람 전화번호가 올바르지 않습니다")},
      // The sender's least length: four characters as typed, one digit as digits.
      {false, "123", "010-1234-5678", "", "", QStringLiteral("오류 : 보내는 사람 전화번호를 4자리 이상 입력하세요")},
      {true, "1", "010-1234-5678", "1", "01012345678", {}},
      {true, " - ", "010-1234-5678", "", "", QStringLiteral("오류 : 보낼사람 전화번호가 공백이면 안됩니다")},
      {true, "02-555-abcd", "010-1234-5678", "", "",
       QStringLiteral("오류 : 보내는 사람 전화번호는 숫자로 입력하세요 ( 02-555-abcd )")},
      {false, "02-555-abcd", "010-1234-5678", "", "",
       QStringLiteral("오류 : 보내는 사람 전화번호는 숫자로 입력하세요 ( 02-555-abcd )")},
  };
  for (const Case& c : cases) {
    host.shown.clear();
    FlowProbe probe(host, c.digits ? digitRules() : SmsServiceRules{});
    probe.SendFromForm(form(c.from, c.to));
    const QString what = QString::fromLatin1(c.from) + " / " + c.to + (c.digits ? " digits" : " typed");
    if (c.refusal.isEmpty()) {
      ASSERT_EQ(probe.singles.size(), 1u) << what.toStdString();
      EXPECT_EQ(probe.singles[0].request.sender, QString::fromLatin1(c.sender)) << what.toStdString();
      EXPECT_EQ(probe.singles[0].request.recipient, QString::fromLatin1(c.recipient)) << what.toStdString();
      EXPECT_EQ(probe.singles[0].pane, 1);
    } else {
      EXPECT_TRUE(probe.singles.empty()) << what.toStdString();
      EXPECT_EQ(host.shown, QStringList{c.refusal}) << what.toStdString();
    }
  }
}

TEST_F(SmsSendFlowTest, FormQuestionsKindsAndReservationByTheServiceRule) {
  const QString long100(100, 'a');
  // With the form questions: an SMS over 90 bytes is refused.
  {
    FlowProbe probe(host, SmsServiceRules{});
    probe.SendFromForm(form("02-555-1234", "010-1234-5678", long100));
    EXPECT_TRUE(probe.singles.empty());
    EXPECT_EQ(host.shown, QStringList{QStringLiteral("SMS 문자전송 글자수(90)를 초과하였습니다")});
  }
  // Without them: it goes as it is and nothing is asked, even with AskBeforeSend.
  {
    host.shown.clear();
    FlowProbe probe(host, digitRules());
    probe.AskBeforeSend = true;
    SmsFormSnapshot f = form("02-555-1234", "010-1234-5678", long100);
    f.date = "2099.12.31";  // later than now: no reservation question either
    probe.SendFromForm(f);
    ASSERT_EQ(probe.singles.size(), 1u);
    EXPECT_EQ(probe.singles[0].request.kind, SmsKind::SMS);
    EXPECT_EQ(probe.singles[0].request.message, long100);
    EXPECT_TRUE(prompts->texts("yesno").isEmpty());
    EXPECT_FALSE(host.reserved);
  }
  // A long message without a photo: LMS where the service has it, else MMS.
  struct KindCase {
    bool lms;
    SmsKind kind;
  } kinds[] = {{true, SmsKind::LMS}, {false, SmsKind::MMS}};
  for (const KindCase& k : kinds) {
    SmsServiceRules rules = digitRules();
    rules.hasLms = k.lms;
    FlowProbe probe(host, rules);
    SmsFormSnapshot f = form("02-555-1234", "010-1234-5678", long100);
    f.smsSelected = false;
    probe.SendFromForm(f);
    ASSERT_EQ(probe.singles.size(), 1u) << k.lms;
    EXPECT_EQ(probe.singles[0].request.kind, k.kind) << k.lms;
  }
  // ReserveTime: the service's text of "at once", and the digits of a reserved send.
  SmsServiceRules rules = digitRules();
  rules.immediateReserveTime = QStringLiteral("00000000000000");
  FlowProbe probe(host, rules);
  probe.SendFromForm(form());
  SmsFormSnapshot reserved = form();
  reserved.reserveSelected = true;
  reserved.date = "2026.04.01";
  reserved.time = "08:15";
  probe.SendFromForm(reserved);
  ASSERT_EQ(probe.singles.size(), 2u);
  EXPECT_EQ(probe.singles[0].request.reserveTime, "00000000000000");
  EXPECT_EQ(probe.singles[1].request.reserveTime, "20260401081500");
}

TEST_F(SmsSendFlowTest, TitleIsTakenAndCheckedOnlyWhereTheWindowHasOne) {
  const QString unsendable = QStringLiteral("제목 \U0001F600");
  struct Case {
    bool hasTitle;
    bool sent;
  } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    host.shown.clear();
    SmsServiceRules rules = digitRules();
    rules.hasTitle = c.hasTitle;
    FlowProbe probe(host, rules);
    SmsFormSnapshot f = form();
    f.title = unsendable;
    probe.SendFromForm(f);
    EXPECT_EQ(probe.singles.size(), c.sent ? 1u : 0u) << c.hasTitle;
    if (c.sent) {
      EXPECT_EQ(probe.singles[0].request.title, QString()) << c.hasTitle;
    } else {
      EXPECT_EQ(host.shown, QStringList{UnsendableCharactersText(unsendable)});
    }
  }
}

TEST_F(SmsSendFlowTest, AnMmsWhosePhotoIsMissingIsRefusedByEveryRule) {
  for (const SmsServiceRules& rules : {SmsServiceRules{}, digitRules()}) {
    host.shown.clear();
    FlowProbe probe(host, rules);
    SmsFormSnapshot f = form("02-555-1234", "010-1234-5678", QString(100, 'p'));
    f.smsSelected = false;
    f.photo = home.path() + "/없는사진.jpg";
    probe.SendFromForm(f);
    EXPECT_TRUE(probe.singles.empty());
    EXPECT_EQ(host.shown, QStringList{QStringLiteral("오류 : 첨부된 사진파일을 찾을 수 없습니다") + CR + CR + f.photo});
  }
}

TEST_F(SmsSendFlowTest, RightHandMessageFollowsWhateverBecameOfTheLeftOne) {
  SmsFormSnapshot f = form(" ", "010-1234-5678", "왼쪽");
  f.memoR = QStringLiteral("오른쪽");
  f.fromR = "02-777-8888";
  f.toR = "011-222-3333";
  // The left message is refused (blank sender); the right one goes all the same.
  FlowProbe probe(host, digitRules());
  probe.HasSecondMessage = true;
  probe.SendFromForm(f);
  ASSERT_EQ(probe.singles.size(), 1u);
  EXPECT_EQ(probe.singles[0].pane, 2);
  EXPECT_EQ(probe.singles[0].request.sender, "027778888");
  EXPECT_EQ(probe.singles[0].request.recipient, "0112223333");
  EXPECT_EQ(probe.singles[0].request.name, "011-222-3333");
  EXPECT_EQ(host.shown, (QStringList{QStringLiteral("오류 : 보낼사람 전화번호가 공백이면 안됩니다"), QStringLiteral("보냄")}));
  // It goes once: a later send carries only the left message, and the right one
  // already sent is not told as left behind.
  EXPECT_FALSE(probe.HasSecondMessage);
  host.shown.clear();
  probe.SendFromForm(form("02-555-1234", "010-1234-5678", "다시"));
  ASSERT_EQ(probe.singles.size(), 2u);
  EXPECT_EQ(probe.singles[1].pane, 1);
  EXPECT_EQ(host.shown, QStringList{QStringLiteral("보냄")});

  // Refusals of the right-hand pane, each with its own text.
  struct Case {
    const char* fromR;
    QString memoR;
    const char* toR;
    QString refusal;
  } cases[] = {
      {" - ", QStringLiteral("오른쪽"), "011-222-3333", QStringLiteral("오류 : 오른쪽의 보내는 사람 전화번호가 공백이면 안됩니다")},
      {"02-777-8888", QStringLiteral("  \r\n "), "011-222-3333", QStringLiteral("오류 : 오른쪽의 보낼 메시지가 공백이면 안됩니다")},
      {"02-777-8888", QStringLiteral("오른쪽"), "011-22", QStringLiteral("오류 : 오른쪽의 받을사람 전화번호가 올바르지 않습니다")},
      {"02-777-8888", QStringLiteral("오른쪽 \U0001F600"), "011-222-3333",
       UnsendableCharactersText(QStringLiteral("오른쪽 \U0001F600"), QStringLiteral("오른쪽 메시지에"))},
  };
  for (const Case& c : cases) {
    host.shown.clear();
    FlowProbe right(host, digitRules());
    right.HasSecondMessage = true;
    SmsFormSnapshot g = form("02-555-1234", "010-1234-5678", "왼쪽");
    g.fromR = c.fromR;
    g.memoR = c.memoR;
    g.toR = c.toR;
    right.SendFromForm(g);
    ASSERT_EQ(right.singles.size(), 1u) << c.toR;  // the left message only
    EXPECT_EQ(host.shown, QStringList{c.refusal}) << c.toR;
  }
}

TEST_F(SmsSendFlowTest, OnlyTheLastSendReportsButAFailureOfTheLeftOneIsTold) {
  SmsFormSnapshot f = form();
  f.memoR = QStringLiteral("오른쪽");
  f.fromR = "02-777-8888";
  f.toR = "011-222-3333";
  f.closeAfterSend = true;
  struct Case {
    SmsSendOutcome left, right;
    QStringList shown;
    bool closed;
  } cases[] = {
      {{true, "왼쪽 감", {}}, {true, "오른쪽 감", {}}, {"오른쪽 감"}, true},
      {{false, "왼쪽 실패", {}}, {true, "오른쪽 감", {}}, {"왼쪽 실패", "오른쪽 감"}, true},
      // A service may tell a failure of the left one otherwise than at the end.
      {{false, "왼쪽 실패", "왼쪽 확인불가"}, {false, "오른쪽 실패", "오른쪽 확인불가"}, {"왼쪽 확인불가", "오른쪽 실패"}, false},
  };
  for (const Case& c : cases) {
    host.shown.clear();
    host.closed = false;
    FlowProbe probe(host, digitRules());
    probe.HasSecondMessage = true;
    probe.outcomes = {c.left, c.right};
    probe.SendFromForm(f);
    ASSERT_EQ(probe.singles.size(), 2u);
    EXPECT_EQ(host.shown, c.shown) << c.left.text.toStdString();
    EXPECT_EQ(host.closed, c.closed) << c.left.text.toStdString();
    // Not closed: the balance is read again once, after the last send.
    EXPECT_EQ(probe.balanceReads, c.closed ? 0 : 1) << c.left.text.toStdString();
  }
}

}  // namespace
