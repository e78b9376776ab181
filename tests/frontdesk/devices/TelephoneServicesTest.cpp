// The KT and LG U+ caller-ID services of the call log: log-in flow, events, text
// messages, fetched missed calls and messages, through the loopback controls.
#include <gtest/gtest.h>

#include "core/data/DataSet.h"
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "core/lib/PhoneNumbers.h"
#include "core/lib/Prompter.h"
#include "engine/xbase/Table.h"
#include "frontdesk/calllog/CallRecorder.h"
#include "frontdesk/settings/CallerSettings.h"
#include "frontdesk/settings/StoredLogin.h"
#include "frontdesk/devices/TelephoneServices.h"
#include "tests/TempDir.h"
#include "tests/frontdesk/devices/LoopbackTelephones.h"

#include <QFile>

namespace {

// Drives TelephoneServices from both sides: the loopback controls play the telephone companies and
// raise events, and TestHost plays the log window and notes what it is asked to do. A call goes
// from the control through the service to RecordCall, which writes it to a real table in a
// temporary folder; messages and fetched items are checked in the same table. Log-ins travel
// through KVUSER.INI, so a test stores them before it starts the services. The clock stands at
// 2026-03-05 10:20:30, which is where the expected times of live events come from.
struct HostCall {
  QString lineText, dateTime, number, lateFlag, serial;
};

// The caller-ID log window as the services see it: calls go through the real
// recording rules into a real KVCIDT.DBF.
class TestHost : public TelephoneServiceHost {
 public:
  // Not owned: points to the fixture's table, or to whatever a test sets, and must be set before a
  // call comes in.
  DataSet* table = nullptr;
  std::vector<HostCall> calls;
  std::vector<RecordedMessage> messages;
  QStringList lookups;  // number|option
  QStringList pane;
  QString caption;
  int reloads = 0;
  // Goes up and down with setBusy, so 0 after an event means that each start had its end. Since 0
  // is also the value when setBusy was not called at all, busySeen keeps the fact that it was.
  int busyDepth = 0;
  bool busySeen = false;

  void RecordCall(int port, int lineIndex, const QString& lineText, const QString& dateTime, const QString& number,
                  const QString& lateFlag, const QString& serial) override {
    // Noted before recording, so a test sees what the service handed over even when the rules only
    // update an existing record. Port and line index are passed on but not kept.
    calls.push_back({lineText, dateTime, number, lateFlag, serial});
    // The settings are loaded again for each call, and the customer lookup comes back to this
    // host, so it is noted in lookups as well.
    RecordCallInTable(table, LoadCallerSettings(), {port, lineIndex, lineText, dateTime, number, lateFlag, serial},
                      [this](const QString& n, const QString& o, TCallerData& c) { lookupCaller(n, o, c); });
  }
  DataSet* callLogTable() override { return table; }
  // Knows one customer, 0212345678; other numbers get an emptied record with mode N. The address
  // parts carry stray blanks on purpose: "서울 중구 " and " 110" must end up in the table as "서울 중구
  // 110".
  void lookupCaller(const QString& number, const QString& option, TCallerData& caller) override {
    lookups << number + QLatin1Char('|') + option;
    if (number == QLatin1String("0212345678")) {
      caller = {QStringLiteral("S-0001"), QStringLiteral("한빛건설"), QStringLiteral("서울 중구 "),
                QStringLiteral(" 110"), QStringLiteral(" 현장상호 : 한빛건설"), QStringLiteral("S")};
    } else {
      caller = {};
      caller.Mode = QStringLiteral("N");
    }
  }
  // Y here against the N that messages use: the fetch test tells the two kinds of lookup apart by
  // it.
  QString areaCodeOption() const override { return QStringLiteral("Y"); }
  void setBusy(bool busy) override {
    busyDepth += busy ? 1 : -1;
    busySeen = busySeen || busy;
  }
  void showRecordedMessage(const RecordedMessage& m) override {
    // The message has to be shown while the busy state is held, so exactly one setBusy(true) must
    // be open at this point.
    EXPECT_EQ(busyDepth, 1);
    messages.push_back(m);
  }
  void reloadCallLog() override { ++reloads; }
  void setWindowCaption(const QString& c) override { caption = c; }
  void addServiceLogLine(const QString& line) override { pane << line; }
};

// LoopbackTelephones is a base class so that its exchange is built before the members and
// destroyed after them, and thus outlives the controls inside services. Being protected, it lets
// the tests use kt and lg directly.
class TelephoneServicesTest : public ::testing::Test, protected LoopbackTelephones {
 protected:
  TempDir home;
  DataSet table;
  TestHost host;
  // Borrowed: the prompter module takes the object over in SetUp, and TearDown replaces it, so the
  // pointer is good only during the test.
  ScriptedPrompter* prompts = nullptr;
  FixedClock* clock = nullptr;
  std::unique_ptr<TelephoneServices> services;

  // The program folder comes first because the settings and log-in files are looked up below it.
  // The services come last, when the table, clock and prompter they work with are in place.
  void SetUp() override {
    paths::setProgramFolder(home.path());
    const QString path = home.file("KVCIDT.DBF");
    // Creates an empty table with the catalogue's fields, so the next line can open it and record
    // numbers start at 1 in each test.
    xbase::Table::create(QFile::encodeName(path).toStdString(), catalog::callLogTable().fields);
    OpenCallLogTable(home.path(), table, false);
    host.table = &table;
    home.write("LOG/KVCALLER.INI", "[SET]\r\nCIDP1=N\r\n");
    auto c = std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30)), 3);
    clock = c.get();
    appclock::install(std::move(c));
    auto p = std::make_unique<ScriptedPrompter>();
    prompts = p.get();
    prompter::install(std::move(p));

    // loopbackControls() also fills kt and lg, which are null until this line. The controls
    // themselves now belong to the services.
    services = std::make_unique<TelephoneServices>(host, loopbackControls());
  }
  // The services go first, while the host, table and exchange they refer to still exist; kt and lg
  // must not be used after that. Clearing the prompter, clock and folder keeps these global
  // settings from reaching the next test.
  void TearDown() override {
    services.reset();
    table.close();
    prompter::install(nullptr);
    appclock::install(nullptr);
    paths::setProgramFolder({});
  }

  // KVUSER.INI with KT and/or the LG U+ lines given (line k: 070-1234-000k).
  void storeLogins(bool ktOn, QList<int> lgLines = {}, int dialLine = 0) {
    TelephoneLogins l;
    l.ktUsed = ktOn;
    l.ktUserId = QStringLiteral("office");
    l.ktPassword = QStringLiteral("pw");
    l.lgUsed = !lgLines.isEmpty();
    l.lgDialLine = dialLine;
    for (int k : lgLines) {
      LgLineLogin& line = l.lines[std::size_t(k - 1)];
      line.inUse = true;
      line.lineNumber = QStringLiteral("070-1234-000%1").arg(k);
      line.password = QStringLiteral(" p w%1 ").arg(k);
    }
    ASSERT_TRUE(WriteTelephoneLogins(l));
    services->readLogins();
  }
  // Most callers register no account, so the loopback control has to accept the log-in without
  // one.
  void startKt() {
    storeLogins(true);
    services->StartTelephoneServices();
    ASSERT_TRUE(services->ktLoggedIn());
  }

  // Moves the table's cursor to the record, counted from 1, and leaves it there. The value comes
  // back trimmed, so a blank field compares equal to "".
  QString field(quint32 recno, const char* name) {
    table.cursor().go(recno);
    return table.trimmed(name);
  }
  // Reads the memo text through CallMemoText; like field(), it leaves the cursor on that record.
  QString memo(quint32 recno) {
    table.cursor().go(recno);
    return CallMemoText(table);
  }
  quint32 records() { return table.table().recordCount(); }
};

}  // namespace

TEST_F(TelephoneServicesTest, ApplicationKeyIsFortyLowercaseHexDigits) {
  EXPECT_EQ(kKtApplicationKey.size(), 40);
  // Digits and a to f pass; a capital letter, blank or hyphen fails.
  for (QChar c : kKtApplicationKey) EXPECT_TRUE(c.isDigit() || (c >= 'a' && c <= 'f'));
}

TEST_F(TelephoneServicesTest, KtLoginSucceedsAndIsRepeatedAfterALogout) {
  kt->addAccount(QStringLiteral("office"), QStringLiteral("pw"));
  startKt();
  ASSERT_EQ(kt->logins.size(), 1);
  EXPECT_EQ(kt->logins[0].type, 1);
  EXPECT_EQ(kt->logins[0].applicationKey, kKtApplicationKey);
  EXPECT_EQ(kt->logins[0].userId, "office");
  EXPECT_EQ(kt->logins[0].password, "pw");
  EXPECT_EQ(host.caption, QStringLiteral(" CID 수신내역 : ☏ KT OPEN API: 서버요청성공"));
  EXPECT_EQ(kt->logouts, 0);

  // A start while logged in ends the old session first: one log-out and a second log-in, and again
  // no message to the user.
  services->StartTelephoneServices();
  EXPECT_EQ(kt->logouts, 1);
  EXPECT_EQ(kt->logins.size(), 2);
  EXPECT_TRUE(services->ktLoggedIn());
  EXPECT_TRUE(prompts->asked.empty());
}

// Each result code must leave the service logged out with its own text in the caption. The last
// text is also the one shown when there is no KT control at all.
TEST_F(TelephoneServicesTest, KtLoginFailuresShowTheirTextAndRecordNothing) {
  const struct {
    int code;
    const char* text;
  } cases[] = {{301, "다른위치사용"}, {401, "미등록아이디"}, {405, "비밀번호오류"}, {505, "인증키타입"},
               {999, "기타요청실패"}};
  storeLogins(true);
  for (const auto& c : cases) {
    // Set before each start; the log-ins stored above stay the same through the loop.
    kt->forcedLoginResult = c.code;
    services->StartTelephoneServices();
    EXPECT_FALSE(services->ktLoggedIn()) << c.code;
    EXPECT_EQ(host.caption, QStringLiteral(" CID 수신내역 : ☏ KT OPEN API: ") + QString::fromUtf8(c.text));
  }
  // With the last log-in refused, a call, a message and a fetch must all come to nothing. The
  // waiting missed call is not marked done either, so the service keeps it.
  kt->raiseCall(QStringLiteral("0212345678"), QStringLiteral("0233334444"), QStringLiteral("200"), QStringLiteral("1"));
  kt->raiseMessage(QStringLiteral("0212345678"), QStringLiteral("0233334444"), QStringLiteral("hi"), QStringLiteral("2"));
  kt->missedCalls.push_back({QStringLiteral("0101"), QStringLiteral("02"), QStringLiteral("3"), QStringLiteral("2026-03-04 09:00")});
  const auto fetched = services->FetchKtMissedCallsAndMessages();
  EXPECT_EQ(fetched.added, 0);
  EXPECT_TRUE(kt->missedCallsDone.isEmpty());
  EXPECT_EQ(records(), 0u);
  EXPECT_TRUE(host.calls.empty());
}

// Results 200 and 201 give no late flag, while 404 and an empty result give B. The serial is "q"
// plus the trimmed sequence number: " 20 " becomes "q20". An empty number, one with a blank inside
// and one of 31 digits are unusable and are handed over as an empty serial.
TEST_F(TelephoneServicesTest, KtCallEventsTable) {
  startKt();
  struct Case {
    const char* result;
    const char* sequence;
    const char* lateFlag;  // expected late flag handed over
    const char* serial;    // expected serial handed over; "*" a new one
  } cases[] = {
      {"200", "17", "", "q17"}, {"201", "18", "", "q18"}, {"404", "19", "B", "q19"},
      {" 200 ", " 20 ", "", "q20"}, {"", "21", "B", "q21"},
      {"200", "", "", ""}, {"200", "1 2", "", ""}, {"200", "1234567890123456789012345678901", "", ""},
  };
  // All eight events share one caller and one minute and still become eight records, so the serial
  // is what tells calls apart, not the number and time.
  for (const Case& c : cases) {
    host.calls.clear();
    kt->raiseCall(QStringLiteral("0212345678"), QStringLiteral("02-3333-4444"), QString::fromLatin1(c.result),
                  QString::fromLatin1(c.sequence));
    ASSERT_EQ(host.calls.size(), 1u) << c.sequence;
    const HostCall& call = host.calls[0];
    EXPECT_EQ(call.lineText, QStringLiteral("02-3333-4444"));
    // The event carries no time of its own; this is the fixed clock without its seconds.
    EXPECT_EQ(call.dateTime, QStringLiteral("2026.03.05 10:20"));
    EXPECT_EQ(call.number, QStringLiteral("0212345678"));
    EXPECT_EQ(call.lateFlag, QString::fromLatin1(c.lateFlag)) << c.sequence;
    EXPECT_EQ(call.serial, QString::fromLatin1(c.serial)) << c.sequence;
  }
  // Every event became a record; those without a usable sequence number got serials of their own.
  ASSERT_EQ(records(), 8u);
  // Record 3 is the third row, result 404 with sequence 19. Records 6 to 8 are the rows without a
  // usable number, whose serials are made while recording and start with "c".
  EXPECT_EQ(field(3, "CIDSNUM"), "q19");
  EXPECT_EQ(field(3, "CIDBUFF"), "B");
  EXPECT_TRUE(field(6, "CIDSNUM").startsWith('c'));
  EXPECT_NE(field(6, "CIDSNUM"), field(7, "CIDSNUM"));
}

TEST_F(TelephoneServicesTest, RepeatedKtCallOnlyUpdatesTheLateFlag) {
  startKt();
  kt->raiseCall(QStringLiteral("0212345678"), QStringLiteral("대표"), QStringLiteral("200"), QStringLiteral("77"));
  // Same sequence number, so the record with serial q77 is found again: its flag goes from empty
  // to B and no second record appears.
  kt->raiseCall(QStringLiteral("0212345678"), QStringLiteral("대표"), QStringLiteral("404"), QStringLiteral("77"));
  ASSERT_EQ(records(), 1u);
  EXPECT_EQ(field(1, "CIDSNUM"), "q77");
  EXPECT_EQ(field(1, "CIDBUFF"), "B");
  EXPECT_EQ(field(1, "CIDLINE"), QStringLiteral("대표"));
  EXPECT_EQ(field(1, "CIDNAME"), QStringLiteral("한빛건설"));
}

TEST_F(TelephoneServicesTest, KtMessageIsRecordedOnceWithItsDescription) {
  startKt();
  kt->raiseMessage(QStringLiteral("0212345678"), QStringLiteral("대표"), QStringLiteral("내일 5명\n오전 7시\r\n끝"),
                   QStringLiteral("55"));
  // The same event again. It must be recognised by its serial before the customer lookup, since
  // the lookup and the shown message are each counted once below.
  kt->raiseMessage(QStringLiteral("0212345678"), QStringLiteral("대표"), QStringLiteral("내일 5명\n오전 7시\r\n끝"),
                   QStringLiteral("55"));
  ASSERT_EQ(records(), 1u);
  // The customer's name, an empty line, then the text with its line ends made uniform: the lone \n
  // becomes \r\n, and the existing \r\n is not doubled.
  const QString description = QStringLiteral(" 고 객 명: 한빛건설\r\n\r\n내일 5명\r\n오전 7시\r\n끝");
  EXPECT_EQ(memo(1), description);
  EXPECT_EQ(field(1, "CIDDATE"), "2026.03.05");
  EXPECT_EQ(field(1, "CIDTIME"), "10:20");
  // CIDTELE holds the number formatted for reading, CIDDATA the digits as they came.
  EXPECT_EQ(field(1, "CIDTELE"), FormatPhoneNumber("0212345678").trimmed());
  EXPECT_EQ(field(1, "CIDSERI"), "S-0001");
  EXPECT_EQ(field(1, "CIDADDR"), QStringLiteral("서울 중구 110"));
  EXPECT_EQ(field(1, "CIDMODE"), "S");
  EXPECT_EQ(field(1, "CIDLINE"), QStringLiteral("대표"));
  EXPECT_EQ(field(1, "CIDDATA"), "0212345678");
  // A message that arrives live is not late, so the flag stays empty; fetched ones get B. CIDSTAT
  // is S for messages and T for calls.
  EXPECT_EQ(field(1, "CIDBUFF"), "");
  EXPECT_EQ(field(1, "CIDSTAT"), "S");
  EXPECT_EQ(field(1, "CIDSNUM"), "q55");
  EXPECT_EQ(host.lookups, QStringList{QStringLiteral("0212345678|N")});
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].recno, 1u);
  EXPECT_EQ(host.messages[0].description, description);
  EXPECT_EQ(host.messages[0].serial, "q55");
  EXPECT_EQ(host.busyDepth, 0);
  EXPECT_TRUE(host.busySeen);

  kt->raiseMessage(QStringLiteral("01099998888"), QStringLiteral("대표"), QStringLiteral("x"), QString());
  kt->raiseMessage(QStringLiteral("01099998888"), QStringLiteral("대표"), QStringLiteral("x"), QString());
  EXPECT_EQ(records(), 3u);  // no sequence number: each is recorded with a serial of its own
  EXPECT_NE(field(2, "CIDSNUM"), field(3, "CIDSNUM"));
  // An unknown caller leaves the name empty, but the heading and the empty line after it stay.
  EXPECT_EQ(memo(2), QStringLiteral(" 고 객 명: \r\n\r\nx"));
  EXPECT_EQ(field(2, "CIDMODE"), "N");
}

TEST_F(TelephoneServicesTest, MessageWithoutAnOpenCallLogTellsTheUser) {
  startKt();
  // Closed after the log-in, so the event is accepted and fails only when it is to be written.
  table.close();
  kt->raiseMessage(QStringLiteral("0212345678"), QStringLiteral("대표"), QStringLiteral("x"), QStringLiteral("9"));
  EXPECT_TRUE(host.messages.empty());
  ASSERT_EQ(prompts->texts("ok").size(), 1);
  EXPECT_TRUE(prompts->lastText().contains(QStringLiteral("KVCIDT.DBF")));
  // The busy state must be released on the failing path too.
  EXPECT_EQ(host.busyDepth, 0);
}

TEST_F(TelephoneServicesTest, EventsBeforeLoginAndAfterLogoutAreDropped) {
  // The log-ins are stored but nothing is started, so the first two events find the service logged
  // out. The last two come after Stop, which must log out once.
  storeLogins(true);
  kt->raiseCall(QStringLiteral("0212345678"), QStringLiteral("대표"), QStringLiteral("200"), QStringLiteral("1"));
  kt->raiseMessage(QStringLiteral("0212345678"), QStringLiteral("대표"), QStringLiteral("x"), QStringLiteral("2"));
  services->StartTelephoneServices();
  services->StopTelephoneServices();
  EXPECT_FALSE(services->ktLoggedIn());
  EXPECT_EQ(kt->logouts, 1);
  kt->raiseCall(QStringLiteral("0212345678"), QStringLiteral("대표"), QStringLiteral("200"), QStringLiteral("3"));
  kt->raiseMessage(QStringLiteral("0212345678"), QStringLiteral("대표"), QStringLiteral("x"), QStringLiteral("4"));
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(records(), 0u);
}

TEST_F(TelephoneServicesTest, FetchRecordsMissedCallsAndMessagesOnceAndHandsThemBack) {
  startKt();
  const KtCallItem call1{QStringLiteral("0212345678"), QStringLiteral("대표"), QStringLiteral("501"),
                         QStringLiteral("2026-03-04 09:05:10")};
  // The blanks around the number must be trimmed, and "garbage" cannot be read as a time, so this
  // call gets the clock's 2026.03.05.
  const KtCallItem call2{QStringLiteral(" 01055556666 "), QStringLiteral("대표"), QStringLiteral("502"),
                         QStringLiteral("garbage")};
  const KtMessageItem msg{QStringLiteral("0212345678"), QStringLiteral("대표"), QStringLiteral("601"),
                          QStringLiteral("2026/03/03 18:30"), QStringLiteral("a\nb")};
  kt->missedCalls = {call1, call2};
  kt->messages = {msg};

  // Missed calls are taken from the end of the list and messages after them, so the records come
  // out as 502, 501, 601.
  const auto r = services->FetchKtMissedCallsAndMessages();
  EXPECT_EQ(r.added, 3);
  EXPECT_EQ(r.handedBack, 3);
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(host.reloads, 1);
  EXPECT_EQ(kt->missedCallsDone, (QStringList{"502", "501"}));  // last to first
  EXPECT_EQ(kt->messagesDone, QStringList{"601"});
  ASSERT_EQ(records(), 3u);
  // Record 1: the last missed call, whose date-time text is unreadable: stamped now.
  EXPECT_EQ(field(1, "CIDSNUM"), "q502");
  EXPECT_EQ(field(1, "CIDDATE"), "2026.03.05");
  EXPECT_EQ(field(1, "CIDDATA"), "01055556666");
  EXPECT_EQ(field(1, "CIDMODE"), "N");
  // Record 2: the first missed call.
  EXPECT_EQ(field(2, "CIDSNUM"), "q501");
  // The service's own time, not the clock's: "2026-03-04 09:05:10" is split into date and time,
  // and the seconds drop out.
  EXPECT_EQ(field(2, "CIDDATE"), "2026.03.04");
  EXPECT_EQ(field(2, "CIDTIME"), "09:05");
  // Fetched items are marked late, for they were not received when they happened.
  EXPECT_EQ(field(2, "CIDBUFF"), "B");
  EXPECT_EQ(field(2, "CIDSTAT"), "T");
  EXPECT_EQ(field(2, "CIDNAME"), QStringLiteral("한빛건설"));
  EXPECT_EQ(memo(2), QStringLiteral(" 현장상호 : 한빛건설"));
  EXPECT_EQ(field(2, "CIDLINE"), QStringLiteral("대표"));
  // Record 3: the message.
  EXPECT_EQ(field(3, "CIDSNUM"), "q601");
  EXPECT_EQ(field(3, "CIDDATE"), "2026.03.03");
  EXPECT_EQ(field(3, "CIDTIME"), "18:30");
  EXPECT_EQ(field(3, "CIDBUFF"), "B");
  EXPECT_EQ(field(3, "CIDSTAT"), "S");
  EXPECT_EQ(memo(3), QStringLiteral(" 고 객 명: 한빛건설\r\n\r\na\r\nb"));
  EXPECT_TRUE(host.lookups.contains(QStringLiteral("0212345678|Y")));  // missed call: ADDNO
  EXPECT_TRUE(host.lookups.contains(QStringLiteral("0212345678|N")));  // message
  EXPECT_TRUE(host.messages.empty());  // fetched records do not show in the panes

  // The service hands the same items again: nothing new, handed back again, no reload.
  kt->missedCalls = {call1, call2};
  kt->messages = {msg};
  // The serials are already in the table, so nothing is added. The items must still be handed
  // back, or the service would go on offering them; missedCallsDone therefore grows from 2 to 4.
  const auto again = services->FetchKtMissedCallsAndMessages();
  EXPECT_EQ(again.added, 0);
  EXPECT_EQ(again.handedBack, 3);
  EXPECT_EQ(host.reloads, 1);
  EXPECT_EQ(kt->missedCallsDone.size(), 4);
  EXPECT_EQ(records(), 3u);
}

// An item may be handed back only once it is in the table. Here writing fails, so the call stays
// in the control's list for a later fetch, the user gets one message and the grid is not reloaded.
TEST_F(TelephoneServicesTest, FetchThatCannotWriteKeepsTheItemsWithTheService) {
  startKt();
  kt->missedCalls = {{QStringLiteral("0212345678"), QStringLiteral("대표"), QStringLiteral("501"),
                      QStringLiteral("2026-03-04 09:05")}};
  table.close();
  const auto r = services->FetchKtMissedCallsAndMessages();
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.added, 0);
  EXPECT_TRUE(kt->missedCallsDone.isEmpty());
  EXPECT_EQ(kt->missedCalls.size(), 1);
  EXPECT_EQ(prompts->texts("ok").size(), 1);
  EXPECT_EQ(host.reloads, 0);
}

TEST_F(TelephoneServicesTest, NineLgLinesLogInAndRingAtOnce) {
  storeLogins(false, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  services->StartTelephoneServices();
  EXPECT_TRUE(services->lgActive());
  ASSERT_EQ(host.pane.size(), 9);
  for (int k = 1; k <= 9; ++k) {
    FakeLgUplusControl* line = lg[std::size_t(k - 1)];
    EXPECT_EQ(line->objectName(), QStringLiteral("LGUBaseOpenApi0%1").arg(k));
    ASSERT_EQ(line->calls.size(), 1);
    // Member 16 is the log-in. It takes the line number without hyphens, the password without
    // blanks and an empty third argument.
    EXPECT_EQ(line->calls[0].member, 16);
    EXPECT_EQ(line->calls[0].arguments, (QStringList{QStringLiteral("0701234000%1").arg(k), QStringLiteral("pw%1").arg(k), QString()}));
    EXPECT_TRUE(services->lgLine(k).LoggedIn);
    EXPECT_EQ(host.pane[k - 1], QStringLiteral("LG U+ 로그인 성공함 전화번호(070-1234-000%1)").arg(k));
  }
  for (int k = 1; k <= 9; ++k)
    lg[std::size_t(k - 1)]->raiseRing(QStringLiteral("ISDIAL:0|CALLERID:0105555000%1|CHANNEL:SIP/%1").arg(k));
  ASSERT_EQ(host.calls.size(), 9u);
  ASSERT_EQ(records(), 9u);
  for (int k = 1; k <= 9; ++k) {
    // The line text comes from the stored log-in of the line that rang, not from the event, so
    // nine lines ringing together must not get mixed up.
    EXPECT_EQ(host.calls[std::size_t(k - 1)].lineText, QStringLiteral("070-1234-000%1").arg(k));
    EXPECT_EQ(host.calls[std::size_t(k - 1)].number, QStringLiteral("0105555000%1").arg(k));
    // These events carry no sequence number, so the serial is left for the recording to fill.
    EXPECT_TRUE(host.calls[std::size_t(k - 1)].serial.isEmpty());
    EXPECT_EQ(field(quint32(k), "CIDLINE"), QStringLiteral("070-1234-000%1").arg(k));
    EXPECT_EQ(field(quint32(k), "CIDSTAT"), "T");
  }
  // Outgoing calls and malformed events record nothing.
  lg[0]->raiseRing(QStringLiteral("ISDIAL:1|CALLERID:0105555000"));
  lg[1]->raiseRing(QStringLiteral("ISDIAL:0"));
  lg[2]->raiseRing(QStringLiteral("ISDIAL:0|CALLERID:01\u0007"));
  // Lines are numbered 1 to 9. Called directly with 0 and 10, the numbers just outside, the
  // handler must ignore an otherwise valid ring.
  services->onLgRing(0, QStringLiteral("ISDIAL:0|CALLERID:0101"));
  services->onLgRing(10, QStringLiteral("ISDIAL:0|CALLERID:0101"));
  EXPECT_EQ(host.calls.size(), 9u);
}

TEST_F(TelephoneServicesTest, LoopbackDialRingsAnotherLine) {
  storeLogins(false, {1, 3}, 0);
  services->StartTelephoneServices();
  services->DialLg(QStringLiteral("070 1234-0003"));
  EXPECT_EQ(lg[0]->calls.last().member, 5);
  EXPECT_EQ(lg[0]->calls.last().arguments, (QStringList{QStringLiteral("07012340003"), QString(), QString()}));
  // Line 1's outgoing ring records nothing; line 3 rings with line 1's number.
  ASSERT_EQ(host.calls.size(), 1u);
  EXPECT_EQ(host.calls[0].lineText, QStringLiteral("070-1234-0003"));
  EXPECT_EQ(host.calls[0].number, QStringLiteral("07012340001"));
  EXPECT_TRUE(prompts->asked.empty());
}

TEST_F(TelephoneServicesTest, DialOnALineThatCannotDialTellsTheUser) {
  storeLogins(false, {1}, 12);  // LINE beyond line 9
  services->StartTelephoneServices();
  services->DialLg(QStringLiteral("0212345678"));
  EXPECT_EQ(prompts->texts("ok").size(), 1);
  storeLogins(false, {1}, 1);  // line 2: not logged in
  services->DialLg(QStringLiteral("0212345678"));
  EXPECT_EQ(prompts->texts("ok").size(), 2);
  EXPECT_TRUE(prompts->lastText().contains(QStringLiteral("회선02")));
  EXPECT_EQ(lg[1]->calls.size(), 0);
  services->DialLg(QStringLiteral(" - "));  // nothing to dial
  EXPECT_EQ(prompts->texts("ok").size(), 2);
}

TEST_F(TelephoneServicesTest, FailedLgLineStaysOutAndRestartLogsOutFirst) {
  // Must be set before the start. It stays set, so the restart below is refused as well.
  lg[1]->forcedLogin = false;
  storeLogins(false, {1, 2});
  services->StartTelephoneServices();
  EXPECT_TRUE(services->lgLine(1).LoggedIn);
  EXPECT_FALSE(services->lgLine(2).LoggedIn);
  EXPECT_EQ(host.pane, QStringList{QStringLiteral("LG U+ 로그인 성공함 전화번호(070-1234-0001)")});
  EXPECT_TRUE(prompts->asked.empty());  // a refused line gives no message
  lg[1]->raiseRing(QStringLiteral("ISDIAL:0|CALLERID:0101234567"));
  EXPECT_TRUE(host.calls.empty());

  services->StartTelephoneServices();
  EXPECT_EQ(lg[0]->members(), (QList<int>{16, 4, 16}));
  EXPECT_EQ(lg[1]->members(), (QList<int>{16, 16}));  // never logged in: no log-out

  // Before the log-in of a line and after its log-out its events are dropped.
  lg[3]->raiseRing(QStringLiteral("ISDIAL:0|CALLERID:0101234567"));
  services->StopTelephoneServices();
  EXPECT_FALSE(services->lgActive());
  lg[0]->raiseRing(QStringLiteral("ISDIAL:0|CALLERID:0101234567"));
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(TelephoneServicesTest, ServiceSwitchedOffIsLoggedOut) {
  storeLogins(true, {1});
  services->StartTelephoneServices();
  ASSERT_TRUE(services->ktLoggedIn());
  ASSERT_TRUE(services->lgActive());
  storeLogins(false);
  services->StartTelephoneServices();
  EXPECT_FALSE(services->ktLoggedIn());
  EXPECT_FALSE(services->lgActive());
  EXPECT_EQ(kt->logouts, 1);
  EXPECT_EQ(lg[0]->members(), (QList<int>{16, 4}));
}

TEST_F(TelephoneServicesTest, UnavailableControlsTellTheUserOnce) {
  storeLogins(true, {1, 2});
  // Comes after storeLogins, which works through services. From here kt and lg are gone, and the
  // second object must read the stored log-ins itself.
  services.reset();
  TestHost plain;
  plain.table = &table;
  TelephoneServices unavailable(plain, TelephoneControls{});
  unavailable.readLogins();
  unavailable.StartTelephoneServices();
  EXPECT_FALSE(unavailable.ktLoggedIn());
  EXPECT_FALSE(unavailable.lgActive());
  EXPECT_EQ(plain.caption, QStringLiteral(" CID 수신내역 : ☏ KT OPEN API: 기타요청실패"));
  const QStringList told = prompts->texts("ok");
  // One message for KT and one for LG U+, although two lines are in use. A second start adds none,
  // but dialling tells the user again, because it was asked for directly.
  ASSERT_EQ(told.size(), 2);
  EXPECT_TRUE(told[0].contains(QStringLiteral("KT")) && told[0].contains(QStringLiteral("사용할 수 없습니다")));
  EXPECT_TRUE(told[1].contains(QStringLiteral("LG U+")) && told[1].contains(QStringLiteral("사용할 수 없습니다")));
  unavailable.StartTelephoneServices();
  EXPECT_EQ(prompts->texts("ok").size(), 2);
  EXPECT_TRUE(plain.pane.isEmpty());
  // Asking to dial says the same.
  unavailable.DialLg(QStringLiteral("0212345678"));
  EXPECT_EQ(prompts->texts("ok").size(), 3);
}

TEST_F(TelephoneServicesTest, StoredLoginsReadWithTheirDefaults) {
  // There is no KVUSER.INI yet, so these are the defaults. A text that is not set reads as "^" or
  // "_", not as empty.
  const TelephoneLogins none = ReadTelephoneLogins();
  EXPECT_FALSE(none.ktUsed);
  EXPECT_EQ(none.ktUserId, "^");
  EXPECT_EQ(none.ktPassword, "^");
  EXPECT_FALSE(none.lgUsed);
  EXPECT_EQ(none.lgDialLine, 0);
  EXPECT_FALSE(none.lines[8].inUse);
  EXPECT_EQ(none.lines[8].lineNumber, "^");
  EXPECT_EQ(none.lines[8].forwardTarget, "_");
  EXPECT_EQ(none.lines[8].forwardStart, "_");

  home.write("LOG/KVUSER.INI",
             "[KT]\r\nUserOK=Y\r\nUserID=pggjdf\r\nUserPW=qx\r\n[LGCEN]\r\nUserOK=Y\r\nLINE=2\r\nUS03=Y\r\n"
             "ID03=181.2345.6789\r\nPW03=bcd\r\nFT03=01012345678\r\nFD03=2026030509\r\nFW03=2\r\n");
  // The keys ending in 03 belong to lines[2]. User ID, passwords and line number are kept in the
  // file in another form than they are read, while the forwarding fields stand there as they are.
  const TelephoneLogins l = ReadTelephoneLogins();
  EXPECT_TRUE(l.ktUsed);
  EXPECT_EQ(l.ktUserId, "office");
  EXPECT_EQ(l.ktPassword, "pw");
  EXPECT_TRUE(l.lgUsed);
  EXPECT_EQ(l.lgDialLine, 2);
  EXPECT_TRUE(l.lines[2].inUse);
  EXPECT_EQ(l.lines[2].lineNumber, "070-1234-5678");
  EXPECT_EQ(l.lines[2].password, "abc");
  EXPECT_EQ(l.lines[2].forwardTarget, "01012345678");
  EXPECT_EQ(l.lines[2].forwardStart, "2026030509");
  EXPECT_EQ(l.lines[2].forwardMode, 2);

  // Written back, every key reads the same.
  ASSERT_TRUE(WriteTelephoneLogins(l));
  const TelephoneLogins back = ReadTelephoneLogins();
  EXPECT_EQ(back.ktUserId, l.ktUserId);
  EXPECT_EQ(back.lines[2].lineNumber, l.lines[2].lineNumber);
  EXPECT_EQ(back.lines[2].forwardMode, 2);
  // Looks at the file itself: a round trip alone would also pass if the number were written in its
  // plain form.
  EXPECT_EQ(IniFile(TelephoneLoginsFile()).readString("LGCEN", "ID03"), "181.2345.6789");
}

TEST(ServiceTexts, DateTimesAndSerials) {
  // Hyphens, dots and a T are accepted and seconds are dropped. An impossible date or hour, or a
  // date without a time, gives an empty text.
  EXPECT_EQ(ServiceDateTime(QStringLiteral("2026-03-04 09:05:10")), "2026.03.04 09:05");
  EXPECT_EQ(ServiceDateTime(QStringLiteral("2026.12.31T23:59")), "2026.12.31 23:59");
  EXPECT_EQ(ServiceDateTime(QStringLiteral("2026-02-30 09:05")), "");
  EXPECT_EQ(ServiceDateTime(QStringLiteral("2026-03-04 25:05")), "");
  EXPECT_EQ(ServiceDateTime(QStringLiteral("2026-03-04")), "");
  EXPECT_EQ(ServiceSerial(QStringLiteral(" 123 ")), "q123");
  EXPECT_EQ(ServiceSerial(QString()), "");
  EXPECT_EQ(ServiceSerial(QStringLiteral("일")), "");
  // Line breaks at the start and end of a message are kept, not trimmed; each one becomes \r\n.
  EXPECT_EQ(SmsDescription(QStringLiteral("김"), QStringLiteral("\na\r\nb\n")),
            QStringLiteral(" 고 객 명: 김\r\n\r\n\r\na\r\nb\r\n"));
}
