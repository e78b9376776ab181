#include "sms/SmsRules.h"

#include <QSet>
#include "tests/sms/SmsServiceFixture.h"

namespace {

const QString CR = QStringLiteral("\r");

class MunjaneGroupTest : public SmsServiceTest {
 protected:
  std::unique_ptr<MunjaneService> s;
  void SetUp() override {
    SmsServiceTest::SetUp();
    s = loggedIn();
  }
  QList<QByteArray> batch(size_t i) const {
    const auto posts = groupPosts();
    return i < posts.size() ? posts[i].formValue("sRecv").split('|') : QList<QByteArray>{};
  }
  QString marks() const {
    QString m;
    for (int i = 1; i <= s->Recipients.Count; ++i) m += s->Recipients.entry(i).Mark;
    return m;
  }
  static QString summary(int m, int k, const QString& dup = {}) {
    return QStringLiteral("단체발송을 완료하였습니다 ( %1 )").arg(m) + CR + dup + CR +
           QStringLiteral("%1개의 자료가 전송되었습니다").arg(k) + CR + QStringLiteral("성공여부는 [전송결과조회]에서 확인이 가능합니다");
  }
};

TEST_F(MunjaneGroupTest, BatchesOfFiveHundred) {
  struct Case {
    int count;
    std::vector<int> batches;
  } cases[] = {{1000, {500, 500}}, {1001, {500, 500, 1}}, {1, {1}}, {500, {500}}};
  for (const Case& c : cases) {
    server.clearRecords();
    s->Recipients = numbers(c.count);
    s->SendFromForm(groupForm());
    const auto posts = groupPosts();
    ASSERT_EQ(posts.size(), c.batches.size()) << c.count;
    for (size_t i = 0; i < posts.size(); ++i) EXPECT_EQ(batch(i).size(), c.batches[i]);
    EXPECT_EQ(batch(0).front(), s->Recipients.entry(1).Phone.toLatin1());  // as stored, in order
    EXPECT_EQ(int(server.messages().size()), c.count);
    EXPECT_EQ(host.shown.back(), summary(c.count, c.count)) << c.count;
    EXPECT_EQ(host.progressTotal, c.count);
  }
}

TEST_F(MunjaneGroupTest, NoEmptyBatchIsPostedAndTheCountIsWhatGoesOut) {
  // Of 501 entries the last is marked "x": one request of 500, none empty.
  s->Recipients = numbers(501);
  s->Recipients.entry(501).Mark = "x";
  s->Recipients.Excluded = 1;
  s->SendFromForm(groupForm());
  ASSERT_EQ(groupPosts().size(), 1u);
  EXPECT_EQ(batch(0).size(), 500);
  EXPECT_EQ(host.shown.back(), summary(500, 500));

  // A "*" marked "x" and one taken back to " ": m counts what goes out.
  server.clearRecords();
  SmsRecipients r;
  for (const char* p : {"010-1111-0001", "010-1111-0002", "010-1111-0001", "010-1111-0002"}) {
    r.add(entry(p));
    r.markDuplicate(p);
  }
  s->Recipients = r;
  EXPECT_EQ(s->Recipients.Duplicates, 2);
  EXPECT_TRUE(s->ToggleExclusion(3));  // "*" -> "x"
  EXPECT_TRUE(s->ToggleExclusion(4));  // "*" -> "x"
  EXPECT_TRUE(s->ToggleExclusion(4));  // "x" -> " ": sent although a repeat
  EXPECT_EQ(marks(), "  x ");
  EXPECT_EQ(CountToSend(s->Recipients, true), 3);
  s->SendFromForm(groupForm());
  ASSERT_EQ(groupPosts().size(), 1u);
  EXPECT_EQ(batch(0), (QList<QByteArray>{"010-1111-0001", "010-1111-0002", "010-1111-0002"}));
  EXPECT_EQ(host.shown.back(), summary(3, 3, QStringLiteral("2개의 자료가 중복되어 발송에서 제외되었습니다")));

  // Nothing left to send: no request at all.
  server.clearRecords();
  for (int i = 1; i <= 4; ++i) s->Recipients.entry(i).Mark = "x";
  s->SendFromForm(groupForm());
  EXPECT_TRUE(groupPosts().empty());
  EXPECT_TRUE(host.shown.back().startsWith(QStringLiteral("단체발송할 전화번호가 없습니다.")));
}

TEST_F(MunjaneGroupTest, BalanceIsReadAfreshAndMustCoverTheGroup) {
  s->Recipients = numbers(10);
  s->Balance = 1000000;  // what an earlier showing said
  server.setBalance("office", 18.5 * 9);  // spent since by another workstation
  s->SendFromForm(groupForm());
  EXPECT_TRUE(groupPosts().empty());
  EXPECT_EQ(host.shown.back(), QStringLiteral("단체발송 10건을 보내기에 잔액이 부족합니다") + CR + CR +
                                   QStringLiteral("SMS 가능건수 : 9") + CR + CR +
                                   QStringLiteral("잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다"));
  server.setBalance("office", 18.5 * 10);
  s->SendFromForm(groupForm());
  EXPECT_EQ(groupPosts().size(), 1u);
  EXPECT_EQ(server.account("office").balance, 0);

  // An LMS price of 0 refuses the group send.
  server.clearRecords();
  server.answerNext("CashCheck_proc.asp", "1|100000|18|0|110|0");
  SmsFormSnapshot f = groupForm(QString(100, 'a'));
  f.smsSelected = false;
  f.title = "T";
  s->SendFromForm(f);
  EXPECT_TRUE(groupPosts().empty());
  EXPECT_TRUE(host.shown.back().startsWith(QStringLiteral("LMS 단가를 알 수 없어 단체발송을 할 수 없습니다.")));

  // A balance that cannot be read sends nothing.
  server.answerNext("CashCheck_proc.asp", "", 500);
  s->SendFromForm(groupForm());
  EXPECT_TRUE(groupPosts().empty());
}

// A refused, an unanswered, a failed and a stopped batch; then 전송 again.
TEST_F(MunjaneGroupTest, AStoppedSendMarksWhatWentAndARepeatReachesOnlyTheRest) {
  SmsFakeScript lost;
  lost.kind = SmsFakeScript::Drop;
  lost.handle = true;
  SmsFakeScript refused;
  refused.body = "-9|busy|0";
  SmsFakeScript failed;
  failed.body = "x";
  failed.status = 404;
  struct Case {
    const char* what;
    std::function<void()> script;  // for the second batch
    std::function<bool(int)> stopAt;
    QString xs;                    // marks after the stop (per batch of 500: "x", "?" or " ")
    int messages;                  // taken by the service
    QString reason;
  } cases[] = {
      {"refused", [&] { server.script("SendGroupMsg_Proc.asp", refused); }, {}, "x  ", 500,
       QStringLiteral("******** 전송실패(-9) 시스템오류 ****************")},
      {"unanswered", [&] { server.script("SendGroupMsg_Proc.asp", lost); }, {}, "x? ", 1000,
       QStringLiteral("500개의 번호(목록 501번 ~ 1000번)는 서버의 응답이 없어 전송여부를 알 수 없습니다. [전송결과조회]에서 확인하십시오.")},
      {"not sent", [&] { server.script("SendGroupMsg_Proc.asp", failed); }, {}, "x  ", 500,
       QStringLiteral("서버에 접속할 수 없어 나머지 번호는 보내지 못했습니다. ******** 기타전송실패(-21) 접속오류 ****************")},
      {"stopped", [] {}, [](int call) { return call == 2; }, "x  ", 500, QStringLiteral("사용자가 작업을 중단시켰습니다.")},
  };
  for (const Case& c : cases) {
    server.clearRecords();
    server.setBalance("office", 100000);
    host.stopAt = c.stopAt;
    host.shown.clear();
    s->Recipients = numbers(1200);
    SmsFakeScript ordinary;
    ordinary.kind = SmsFakeScript::Delay;  // no delay: the first batch is taken as usual
    server.script("SendGroupMsg_Proc.asp", ordinary);
    c.script();
    // A message of its own per case: a list sent without an answer would be asked about.
    s->SendFromForm(groupForm(QString::fromUtf8(c.what)));
    EXPECT_EQ(int(server.messages().size()), c.messages) << c.what;
    QString xs;
    for (int first : {1, 501, 1001}) xs += s->Recipients.entry(first).Mark;
    EXPECT_EQ(xs, c.xs) << c.what;
    EXPECT_EQ(s->Recipients.Excluded, 500) << c.what;
    ASSERT_FALSE(host.shown.isEmpty());
    EXPECT_TRUE(host.shown.back().startsWith(QStringLiteral("단체발송을 중단하였습니다 ( 1200 )"))) << c.what;
    EXPECT_TRUE(host.shown.back().contains(c.reason)) << c.what << host.shown.back().toStdString();

    // 전송 again reaches only the rest (numbers without an answer only when the user
    // says so; here he does not): every number once.
    host.stopAt = nullptr;
    prompts->yesNoAnswers = {false};
    s->SendFromForm(groupForm(QString::fromUtf8(c.what)));
    const auto sent = server.messages();
    QSet<QString> distinct;
    for (const auto& m : sent) distinct.insert(m.to);
    EXPECT_EQ(sent.size(), 1200u) << c.what;
    EXPECT_EQ(distinct.size(), 1200) << c.what;
    EXPECT_TRUE(host.shown.back().startsWith(QStringLiteral("단체발송을 완료하였습니다 ( %1 )").arg(1200 - c.messages)))
        << c.what;
  }
}

TEST_F(MunjaneGroupTest, EarlierFailuresAreNotHiddenByALaterSuccess) {
  // Details 500 and 3 report 503 numbers sent.
  s->Recipients = numbers(503);
  server.answerNext("SendGroupMsg_Proc.asp", "1|500|0");
  server.answerNext("SendGroupMsg_Proc.asp", "1|3|0");
  s->SendFromForm(groupForm());
  EXPECT_EQ(host.shown.back(), summary(503, 503));
  // A refused first batch stops the send before the second.
  server.clearRecords();
  s->Recipients = numbers(503);
  server.answerNext("SendGroupMsg_Proc.asp", "-3|0");
  s->SendFromForm(groupForm());
  EXPECT_EQ(groupPosts().size(), 1u);
  EXPECT_TRUE(host.shown.back().contains(QStringLiteral("******** 전송실패(-3) 보유캐쉬 모자름 ****************")));
  EXPECT_TRUE(host.shown.back().contains(QStringLiteral("0개의 자료가 전송되었습니다")));
  EXPECT_EQ(s->Recipients.Excluded, 0);
}

TEST_F(MunjaneGroupTest, TheFakeNeverTakesABatchTheBalanceDoesNotCover) {
  s->Recipients = numbers(600);
  server.setBalance("office", 18.5 * 600);
  s->SendFromForm(groupForm());  // passes the check
  EXPECT_EQ(server.messages().size(), 600u);
  EXPECT_EQ(server.account("office").balance, 0);
  // Spent by another workstation between the batches: the server refuses the second
  // batch whole and the balance never goes below 0.
  server.clearRecords();
  server.setBalance("office", 18.5 * 600);
  s->Recipients = numbers(600);
  host.stopAt = [this](int call) {
    if (call == 2) server.setBalance("office", 100);
    return false;
  };
  s->SendFromForm(groupForm());
  EXPECT_EQ(server.messages().size(), 500u);
  EXPECT_TRUE(host.shown.back().contains(QStringLiteral("전송실패(-3)")));
  EXPECT_EQ(server.account("office").balance, 100);
  EXPECT_GE(server.account("office").balance, 0);
}

}  // namespace

TEST_F(MunjaneGroupTest, AGroupSendRefusedAtOnceSaysNothingWasSent) {
  SmsFakeScript refused;
  refused.body = "-9|busy|0";
  server.script("SendGroupMsg_Proc.asp", refused);
  s->Recipients = numbers(20);
  s->SendFromForm(groupForm());
  EXPECT_TRUE(server.messages().empty());
  EXPECT_EQ(marks(), QString(20, QLatin1Char(' ')));
  ASSERT_FALSE(host.shown.isEmpty());
  const QString said = host.shown.back();
  EXPECT_TRUE(said.startsWith(QStringLiteral("단체발송을 중단하였습니다 ( 20 )"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("0개의 자료가 전송되었습니다"))) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("x로 표시"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("보낸 번호가 없으므로 목록은 그대로"))) << said.toStdString();
}

TEST_F(MunjaneGroupTest, ARefusedConnectionSendsNothingAndLeavesTheListForARepeat) {
  // The service goes down after the balance was read, before the first batch: its
  // connection is refused and nothing reaches it.
  const quint16 port = server.port();
  s->Recipients = numbers(1000);
  host.stopAt = [this](int call) {
    if (call == 1) server.stop();
    return false;
  };
  s->SendFromForm(groupForm());
  EXPECT_TRUE(server.messages().empty());
  EXPECT_EQ(marks(), QString(1000, QLatin1Char(' ')));
  EXPECT_EQ(s->Recipients.Excluded, 0);
  const QString said = host.shown.value(host.shown.size() - 2);  // before the balance failure
  EXPECT_TRUE(said.startsWith(QStringLiteral("단체발송을 중단하였습니다 ( 1000 )"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("0개의 자료가 전송되었습니다"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("서버에 접속할 수 없어"))) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("전송여부를 알 수 없"))) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("x로 표시"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("보낸 번호가 없으므로 목록은 그대로"))) << said.toStdString();

  // Back again: the repeat sends every number, without a question.
  host.stopAt = nullptr;
  ASSERT_TRUE(server.start(port));
  prompts->asked.clear();
  s->SendFromForm(groupForm());
  EXPECT_TRUE(prompts->texts("yesno").isEmpty());
  EXPECT_EQ(server.messages().size(), 1000u);
  EXPECT_TRUE(host.shown.back().startsWith(QStringLiteral("단체발송을 완료하였습니다 ( 1000 )"))) << host.shown.back().toStdString();
}

TEST_F(MunjaneGroupTest, ABatchWithoutAnswerIsMarkedApartAndSentAgainOnlyOnPurpose) {
  // The first batch goes out and its answer never comes (the service went down while
  // it was on its way: whether it took the batch cannot be known).
  SmsFakeScript lost;
  lost.kind = SmsFakeScript::Drop;
  server.script("SendGroupMsg_Proc.asp", lost);
  s->Recipients = numbers(1000);
  s->SendFromForm(groupForm());
  EXPECT_EQ(groupPosts().size(), 1u);  // nothing more after a batch without an answer
  EXPECT_EQ(marks(), QString(500, QLatin1Char('?')) + QString(500, QLatin1Char(' ')));
  EXPECT_EQ(s->Recipients.Excluded, 0);
  const QString said = host.shown.back();
  EXPECT_TRUE(said.contains(QStringLiteral("0개의 자료가 전송되었습니다\r500개의 자료는 전송여부를 알 수 없습니다")))
      << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("500개의 번호(목록 1번 ~ 500번)는 서버의 응답이 없어"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("전송여부를 알 수 없는 번호 500개는 목록에 ?로 표시되었습니다")))
      << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("x로 표시"))) << said.toStdString();

  // A repeat asks first; "no" sends the other 500 and says what it left out.
  server.clearRecords();
  prompts->yesNoAnswers = {false};
  s->SendFromForm(groupForm());
  ASSERT_EQ(prompts->texts("yesno").size(), 1);
  EXPECT_TRUE(prompts->texts("yesno")[0].contains(QStringLiteral("?로 표시된 번호 500개는")));
  ASSERT_EQ(batch(0).size(), 500);
  EXPECT_EQ(batch(0).front(), s->Recipients.entry(501).Phone.toLatin1());
  EXPECT_TRUE(host.shown.back().startsWith(QStringLiteral("단체발송을 완료하였습니다 ( 500 )"))) << host.shown.back().toStdString();
  EXPECT_TRUE(host.shown.back().contains(QStringLiteral("?로 표시된 500개의 번호는 보내지 않았습니다")));

  // "yes" sends them on purpose.
  server.clearRecords();
  prompts->yesNoAnswers = {true};
  s->SendFromForm(groupForm());
  EXPECT_EQ(server.messages().size(), 1000u);
  EXPECT_EQ(marks(), QString(1000, QLatin1Char(' ')));
}

TEST_F(MunjaneGroupTest, AStopBeforeAnythingWentSaysSo) {
  s->Recipients = numbers(700);
  host.stopAt = [](int call) { return call == 1; };
  s->SendFromForm(groupForm());
  EXPECT_TRUE(groupPosts().empty());
  const QString said = host.shown.back();
  EXPECT_TRUE(said.contains(QStringLiteral("0개의 자료가 전송되었습니다\r사용자가 작업을 중단시켰습니다."))) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("x로 표시"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("보낸 번호가 없으므로 목록은 그대로"))) << said.toStdString();
}
