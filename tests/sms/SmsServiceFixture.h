#pragma once
// A program folder whose service-5 account points at a fake service on a thread of
// its own, a fixed "now", and a window host that records what the logic shows.

#include "core/lib/Clock.h"
#include "platform/HttpFormClient.h"
#include "sms/MunjaneExchange.h"
#include "sms/MunjaneService.h"
#include "tests/TestEnvironment.h"
#include "tools/smsfake/SmsFakeServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline const QDateTime kNow(QDate(2026, 3, 5), QTime(10, 20, 31));

struct RecordingProgress : SmsProgress {
  std::vector<int>* positions;
  std::function<bool(int)> stopAt;  // asked with the call number (1-based)
  int calls = 0;
  RecordingProgress(std::vector<int>* p, std::function<bool(int)> s) : positions(p), stopAt(std::move(s)) {}
  void setProgress(int n) override { positions->push_back(n); }
  bool stopRequested() override { return stopAt && stopAt(++calls); }
};

// A list entry of a group send.
inline SmsEntry SmsEntryOf(const QString& phone, const QString& mark = " ", const QString& name = {}) {
  SmsEntry e;
  e.Phone = phone;
  e.Mark = mark;
  e.Name = name;
  return e;
}

// A send of text from 02-555-1234 to `to`, at once, with today's date and time.
inline SmsFormSnapshot SendForm(const QString& to, const QString& text) {
  SmsFormSnapshot f;
  f.memo = text;
  f.to = to;
  f.from = "02-555-1234";
  f.date = "2026.03.05";
  f.time = "10:20";
  return f;
}

// The same with `to` standing as the list's first line, for 홍길동.
inline SmsFormSnapshot ListedSendForm(const QString& to, const QString& text) {
  SmsFormSnapshot f = SendForm(to, text);
  f.listHasLines = true;
  f.firstListLine = SmsListLine(" ", 1, to, QStringLiteral("홍길동"));
  return f;
}

// The window side of the logic, recorded; questions go to the scripted prompter.
struct RecordingHost : SmsWindowHost {
  QStringList shown;
  bool reserved = false, buttonsEnabled = false, closed = false;
  QString title, caption, cost, price, count, page;
  int recipientChanges = 0, progressOpened = 0, progressTotal = -1;
  std::vector<int> positions;
  std::function<bool(int)> stopAt;
  void showOk(const QString& text) override { shown << text; }
  bool askYesNo(const QString& text) override { return MessageYesNo(text); }
  void selectReserved() override { reserved = true; }
  void setTitleText(const QString& t) override { title = t; }
  void setServiceButtonsEnabled(bool on) override { buttonsEnabled = on; }
  void setAccountCaption(const QString& c) override { caption = c; }
  void setBalanceLabels(const QString& c, const QString& p, const QString& n) override {
    cost = c;
    price = p;
    count = n;
  }
  void recipientsChanged() override { ++recipientChanges; }
  std::unique_ptr<SmsProgress> openProgress(const QString&, int total) override {
    ++progressOpened;
    progressTotal = total;
    return std::make_unique<RecordingProgress>(&positions, stopAt);
  }
  void closeWindow() override { closed = true; }
  void openPage(const QString& address) override { page = address; }
  bool titleFocused = false;
  QString windowCaption;
  void focusTitle() override { titleFocused = true; }
  void setCaption(const QString& c) override { windowCaption = c; }
};

// A check of a send: a change to a good form and the one refusal it brings.
struct SendCheck {
  const char* what;
  std::function<void(SmsFormSnapshot&)> change;
  QString refusal;
};

// Each check on its own copy of `good`, sent by `logic`: exactly its refusal is shown.
inline void ExpectRefusals(SmsServiceLogic& logic, RecordingHost& host, const SmsFormSnapshot& good,
                           const std::vector<SendCheck>& checks) {
  for (const SendCheck& c : checks) {
    host.shown.clear();
    SmsFormSnapshot f = good;
    c.change(f);
    logic.SendFromForm(f);
    EXPECT_EQ(host.shown, QStringList{c.refusal}) << c.what;
  }
}

class SmsServiceTest : public ::testing::Test, protected TestEnvironment {
 protected:
  SmsFakeServer server;
  std::shared_ptr<HttpFormClient> http;
  RecordingHost host;

  void SetUp() override {
    appclock::install(std::make_unique<FixedClock>(kNow));
    ASSERT_TRUE(server.start());
    SmsFakeAccount a;
    a.id = "office";
    a.password = "pw&1=2";
    a.balance = 100000;
    a.priceSms = 18.5;
    a.priceLms = 45;
    a.priceMms = 110;
    server.addAccount(a);
    account("office", "pw&1=2");
    net::TransferOptions o = MunjaneExchange::transferOptions();
    o.answerTimeoutMs = 1500;  // tests wait for "no answer" this long
    http = std::make_shared<CurlHttpFormClient>(o);
  }
  void TearDown() override {
    server.stop();
    appclock::install(nullptr);
  }
  void account(const QByteArray& id, const QByteArray& pass, const QByteArray& more = {}) {
    home.write("LOG/KVUSER.INI", "[SMS]\r\nUser5ID=" + id + "\r\nUser5Pass=" + pass + "\r\nServer5=" +
                                     server.baseUrl().toLatin1() + "\r\n" + more);
  }
  // A logged-in service-5 logic over the fake.
  std::unique_ptr<MunjaneService> loggedIn() {
    auto s = std::make_unique<MunjaneService>(host, *http);
    EXPECT_TRUE(s->LoginService(false));
    return s;
  }
  static SmsEntry entry(const QString& phone, const QString& mark = " ", const QString& name = {}) {
    return SmsEntryOf(phone, mark, name);
  }
  // n mobile numbers 010-1000-0001 ... as a list.
  static SmsRecipients numbers(int n) {
    SmsRecipients r;
    for (int i = 1; i <= n; ++i) r.add(entry(QStringLiteral("010-%1-%2").arg(1000 + i / 10000).arg(i % 10000, 4, 10, QLatin1Char('0'))));
    return r;
  }
  static SmsFormSnapshot groupForm(const QString& text = QStringLiteral("안내 말씀")) {
    return SendForm(QStringLiteral("단체발송(1)"), text);
  }
  static SmsFormSnapshot singleForm(const QString& to = "010-1234-5678", const QString& text = "Hello") {
    return ListedSendForm(to, text);
  }
  std::vector<SmsFakeRequest> groupPosts() const { return server.requests("SendGroupMsg_Proc.asp"); }
};
