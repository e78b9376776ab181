// Texts that may have gone are not sent again without a question: a single text whose
// answer never came, and a group list that another workstation is sending.

#include "core/lib/Paths.h"
#include "tests/frontdesk/calllog/OwnTestProcess.h"
#include "tests/sms/SmsServiceFixture.h"

#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

class SendMarkTest : public SmsServiceTest {};

// A single text without an answer ("전송확인불가"): 전송 again asks first; no sends
// nothing, yes sends it; once it was answered nothing is asked any more.
TEST_F(SendMarkTest, ASingleTextWithoutAnAnswerIsSentAgainOnlyOnTheUsersWord) {
  auto s = loggedIn();
  SmsFakeScript kept;
  kept.kind = SmsFakeScript::Drop;
  kept.handle = true;  // the service takes it; the answer never comes
  server.script("SendMsg_Proc.asp", kept);
  s->SendFromForm(singleForm("010-1234-5678", QStringLiteral("내일 현장 안내")));
  EXPECT_EQ(server.messages().size(), 1u);
  ASSERT_FALSE(host.shown.isEmpty());
  EXPECT_EQ(host.shown.front(), MunjaneService::UncertainSendText());

  struct Round {
    const char* what;
    std::vector<bool> answers;
    int asked;
    size_t messages;  // at the service in all
  };
  for (const Round& r : {Round{"no", {false}, 1, 1}, Round{"yes", {true}, 1, 2}, Round{"answered: not asked", {}, 0, 3}}) {
    SCOPED_TRACE(r.what);
    prompts->asked.clear();
    prompts->yesNoAnswers = {r.answers.begin(), r.answers.end()};
    host.shown.clear();
    s->SendFromForm(singleForm("010-1234-5678", QStringLiteral("내일 현장 안내")));
    const QStringList asked = prompts->texts("yesno");
    ASSERT_EQ(asked.size(), r.asked);
    if (r.asked)
      EXPECT_TRUE(asked[0].startsWith(QStringLiteral("문자메시지(받을사람 010-1234-5678)은(는) 2026.03.05 10:20:31에 "
                                                     "전송요청을 보낸 뒤 응답을 받지 못해")))
          << asked[0].toStdString();
    EXPECT_EQ(server.messages().size(), r.messages);
  }
  // Another message to the same number, or the same message to another, asks nothing.
  prompts->asked.clear();
  server.script("SendMsg_Proc.asp", kept);
  s->SendFromForm(singleForm("010-1234-5678", QStringLiteral("모레 현장 안내")));
  s->SendFromForm(singleForm("010-9876-5432", QStringLiteral("모레 현장 안내")));
  EXPECT_TRUE(prompts->texts("yesno").isEmpty());
  EXPECT_EQ(server.messages().size(), 5u);
}

// The second workstation: a program folder of its own whose data folder is the first
// one's, sending the list of QV_SMS_COUNT numbers with QV_SMS_TEXT.
TEST_F(SendMarkTest, DISABLED_SecondWorkstationSendsTheList) {
  const QString own = qEnvironmentVariable("QV_SMS_HOME");
  ASSERT_FALSE(own.isEmpty());
  paths::setProgramFolder(own);
  net::TransferOptions o = MunjaneExchange::transferOptions();
  o.answerTimeoutMs = 20000;
  CurlHttpFormClient client(o);
  MunjaneService s(host, client);
  ASSERT_TRUE(s.LoginService(false));
  s.Recipients = numbers(qEnvironmentVariableIntValue("QV_SMS_COUNT"));
  s.SendFromForm(groupForm(qEnvironmentVariable("QV_SMS_TEXT")));
  ASSERT_FALSE(host.shown.isEmpty());
  std::printf("told: %s\n", host.shown.back().toUtf8().constData());
}

// Two workstations press 전송 on one group list: the one that came second is told who
// is sending it and sends nothing; every number gets the text once.
TEST_F(SendMarkTest, AGroupListIsSentByOneWorkstationAtATime) {
  SmsFakeAccount second;
  second.id = "office2";
  second.password = "pw2";
  second.balance = 100000;
  second.priceSms = 18.5;
  server.addAccount(second);
  const QString secondHome = home.path() + "/ws2";
  home.write("ws2/LOG/KVUSER.INI", "[SERVER]\r\nServerName=" + home.path().toLocal8Bit() +
                                       "\r\n[SMS]\r\nUser5ID=office2\r\nUser5Pass=pw2\r\nServer5=" +
                                       server.baseUrl().toLatin1() + "\r\n");
  SmsFakeScript slow;
  slow.kind = SmsFakeScript::Delay;
  slow.delayMs = 3000;
  server.script("SendGroupMsg_Proc.asp", slow);  // the second workstation's batch
  const QString text = QStringLiteral("내일 작업 안내");

  QProcess child;
  StartOwnTest(child, "SendMarkTest.DISABLED_SecondWorkstationSendsTheList",
               {{"QV_SMS_HOME", secondHome}, {"QV_SMS_COUNT", QStringLiteral("300")}, {"QV_SMS_TEXT", text}});
  QElapsedTimer waited;
  waited.start();
  while (groupPosts().empty() && waited.elapsed() < 20000) QThread::msleep(20);
  ASSERT_EQ(groupPosts().size(), 1u);

  auto s = loggedIn();
  s->Recipients = numbers(300);
  host.shown.clear();
  s->SendFromForm(groupForm(text));
  ASSERT_EQ(host.shown.size(), 1);
  EXPECT_TRUE(host.shown[0].startsWith(QStringLiteral("이 단체발송 목록(300건)은(는) 지금 다른 작업자가 보내고 있습니다")))
      << host.shown[0].toStdString();
  EXPECT_TRUE(host.shown[0].contains(secondHome)) << host.shown[0].toStdString();
  EXPECT_EQ(groupPosts().size(), 1u);

  ASSERT_TRUE(child.waitForFinished(30000));
  const QString out = QString::fromUtf8(child.readAllStandardOutput());
  EXPECT_TRUE(out.contains(QStringLiteral("told: 단체발송을 완료하였습니다 ( 300 )"))) << out.toStdString();
  EXPECT_EQ(server.messages().size(), 300u);
  // Once it went, the list is free again: a send on purpose goes (and asks nothing).
  prompts->asked.clear();
  s->SendFromForm(groupForm(text));
  EXPECT_TRUE(prompts->texts("yesno").isEmpty());
  EXPECT_EQ(server.messages().size(), 600u);
}
