// The marks of requests that may reach an outside service: taken and held while the
// request is out, told as held to another taker, left for a question when no answer
// came (or the program ended), and gone once settled.

#include "core/data/RequestMark.h"

#include "core/lib/Clock.h"
#include "tests/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

using requestmark::RequestMark;
using requestmark::RequestMarks;
using Take = RequestMarks::Take;

namespace {

class RequestMarkTest : public ::testing::Test, protected TestEnvironment {
 protected:
  void SetUp() override {
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2024, 5, 10), QTime(9, 30, 0))));
  }
  void TearDown() override { appclock::install(nullptr); }
};

}  // namespace

TEST_F(RequestMarkTest, AMarkIsHeldWhileItsRequestIsOutAndAskedAboutWhenNoAnswerCame) {
  const QString key = QStringLiteral("ONE|01012345678|안내");
  const QString what = QStringLiteral("문자메시지(받을사람 01012345678)");
  struct Case {
    const char* what;
    bool leaveIt;   // no answer came (else the program ended, the mark never settled)
  };
  for (const Case& c : {Case{"no answer", true}, Case{"program ended", false}}) {
    SCOPED_TRACE(c.what);
    RequestMark found;
    QString error;
    {
      RequestMarks first(home.path());
      ASSERT_EQ(first.take(key, what, false, &found, &error), Take::Taken) << error.toStdString();
      // Another taker (another workstation) is told who holds it, nothing more.
      RequestMarks second(home.path());
      ASSERT_EQ(second.take(key, what, false, &found, &error), Take::HeldElsewhere);
      EXPECT_EQ(found.holder, requestmark::WorkstationName());
      EXPECT_EQ(found.stamp, "20240510093000");
      EXPECT_EQ(found.what, what);
      const QString told = requestmark::HeldElsewhereText(found);
      EXPECT_TRUE(told.contains(found.holder)) << told.toStdString();
      EXPECT_TRUE(told.contains(QStringLiteral("2024.05.10 09:30:00"))) << told.toStdString();
      // Even when the user would send again: held is held.
      EXPECT_EQ(second.take(key, what, true, &found, &error), Take::HeldElsewhere);
      if (c.leaveIt) first.leave();
      // else: the object goes without a word, as a killed program's descriptor does
    }
    RequestMarks later(home.path());
    ASSERT_EQ(later.take(key, what, false, &found, &error), Take::Unanswered);
    EXPECT_EQ(found.silent, c.leaveIt);
    EXPECT_EQ(found.what, what);
    // Only on the user's word does it go again; once answered, the mark goes.
    ASSERT_EQ(later.take(key, what, true, &found, &error), Take::Taken);
    later.settle();
    EXPECT_FALSE(QFile::exists(later.fileOf(key)));
    ASSERT_EQ(later.take(key, what, false, &found, &error), Take::Taken);
    later.settle();
  }
  // Another key is another request.
  RequestMarks one(home.path()), other(home.path());
  QString error;
  EXPECT_EQ(one.take(QStringLiteral("A"), QStringLiteral("a"), false, nullptr, &error), Take::Taken);
  EXPECT_EQ(other.take(QStringLiteral("B"), QStringLiteral("b"), false, nullptr, &error), Take::Taken);
}

TEST_F(RequestMarkTest, TheGateAsksOnceAndTellsAHolder) {
  const QString key = QStringLiteral("GROUP|안내|010-1000-0001|010-1000-0002");
  const QString what = QStringLiteral("이 단체발송 목록(2건)");
  {
    RequestMarks crashed(home.path());
    ASSERT_EQ(crashed.take(key, what, false, nullptr, nullptr), Take::Taken);
  }
  struct Case {
    const char* what;
    bool answer;
    bool confirmed;  // the user already said so
    int asked;
    bool goes;
  };
  for (const Case& c : {Case{"no", false, false, 1, false}, Case{"already confirmed", false, true, 0, true},
                        Case{"yes", true, false, 1, true}}) {
    SCOPED_TRACE(c.what);
    QStringList asked, told;
    RequestMarks marks(home.path());
    const bool goes = marks.gate(
        key, what, QStringLiteral("전송요청"), QStringLiteral("받을사람들에게 전달되었는지"), QStringLiteral("다시 보냅니다"),
        [&](const QString& q) { return asked << q, c.answer; }, [&](const QString& t) { told << t; }, c.confirmed);
    EXPECT_EQ(goes, c.goes);
    ASSERT_EQ(asked.size(), c.asked);
    if (!asked.isEmpty())
      EXPECT_EQ(asked[0],
                QStringLiteral("이 단체발송 목록(2건)은(는) 2024.05.10 09:30:00에 전송요청을 보낸 뒤 응답을 받지 못해 "
                               "(프로그램이 끝났거나 서비스가 응답하지 않았습니다), 받을사람들에게 전달되었는지 알 수 "
                               "없습니다.\r\r[예]를 누르면 다시 보냅니다.\r[아니오]를 누르면 이번에는 보내지 않습니다."));
    EXPECT_TRUE(told.isEmpty());
    if (goes) {
      // While it goes, another gate of the same list is told who sends it.
      RequestMarks other(home.path());
      QStringList otherTold;
      EXPECT_FALSE(other.gate(key, what, {}, {}, {}, [](const QString&) { return true; },
                              [&](const QString& t) { otherTold << t; }));
      ASSERT_EQ(otherTold.size(), 1);
      EXPECT_TRUE(otherTold[0].startsWith(QStringLiteral("이 단체발송 목록(2건)은(는) 지금 다른 작업자가 보내고 있습니다")))
          << otherTold[0].toStdString();
      marks.leave();
    }
  }
}
