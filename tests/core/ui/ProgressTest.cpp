#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/lib/ProgramEnd.h"
#include "core/ui/Progress.h"
#include "core/ui/ProgressTerm.h"
#include "tests/TestEnvironment.h"

TEST(ProgressTerm, StepsCountAndShowTheTotal) {
  ProgramFolder folder;
  TFormProgressTerm w;
  EXPECT_EQ(w.Counter, 0);
  EXPECT_FALSE(w.Cancelled);
  w.show();
  EXPECT_EQ(w.windowTitle(), QStringLiteral(" 진행상태"));
  EXPECT_EQ(w.pos(), QPoint(100, 100));
  EXPECT_TRUE(w.AdvSmoothProgressBar1->isVisible());
  w.SetTitle(QStringLiteral("  자료 정리  "));
  EXPECT_EQ(w.GroupBoxData->title(), QStringLiteral(" 자료 정리 "));
  w.SetTotal(250);
  w.SetCounter(10);
  w.StepProgress();
  EXPECT_EQ(w.Counter, 11);
  EXPECT_EQ(w.LabelCnt->text(), QStringLiteral("11 / 250"));
  EXPECT_EQ(w.AdvSmoothProgressBar1->value(), 11);
  w.SetProgress(200);
  EXPECT_EQ(w.LabelCnt->text(), QStringLiteral("200 / 250"));
  EXPECT_EQ(w.AdvSmoothProgressBar1->value(), 200);
  EXPECT_EQ(w.Counter, 11);  // SetProgress leaves the counter alone
  // Past the total the bar stays full and the count is still shown.
  w.SetProgress(300);
  EXPECT_EQ(w.AdvSmoothProgressBar1->value(), 250);
  EXPECT_EQ(w.LabelCnt->text(), QStringLiteral("300 / 250"));
}

TEST(ProgressTerm, F12CancelsAndHides) {
  ProgramFolder folder;
  TFormProgressTerm w;
  w.show();
  w.SetTotal(10);
  w.StepProgress();
  EXPECT_EQ(w.BitBtnCancel->text(), QStringLiteral("작업중단[F12]"));
  QTest::keyClick(&w, Qt::Key_Escape);  // Esc does not stop the work
  EXPECT_FALSE(w.Cancelled);
  EXPECT_TRUE(w.isVisible());
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_TRUE(w.Cancelled);
  EXPECT_FALSE(w.isVisible());
  w.StepProgress();  // the caller's next step still works; Cancelled stays set
  EXPECT_TRUE(w.Cancelled);
  EXPECT_EQ(w.Counter, 2);
}

// A long task stops at its next step once the program is ending, as at the user's stop.
TEST(ProgressTerm, TheNextStepOfAnEndingProgramCancels) {
  ProgramFolder folder;
  struct EndingGuard {
    ~EndingGuard() { programend::resetForTests(); }
  } guard;
  TFormProgressTerm w;
  w.show();
  w.SetTotal(10);
  w.StepProgress();
  EXPECT_FALSE(w.Cancelled);
  programend::begin();
  EXPECT_FALSE(w.Cancelled);  // nothing changes until the task's next step
  w.StepProgress();
  EXPECT_TRUE(w.Cancelled);
}

TEST(Progress, CountOnlyAboveOneHundred) {
  ProgramFolder folder;
  struct Case {
    int total, position;
    QString shown;
  };
  for (const Case& c : {Case{100, 40, ""}, Case{50, 50, ""}, Case{101, 7, "7"}, Case{5000, 4999, "4999"}}) {
    SCOPED_TRACE(c.total);
    TFormProgress w;
    w.show();
    EXPECT_EQ(w.pos(), QPoint(100, 100));
    w.SetTotal(c.total);
    w.SetProgress(c.position);
    EXPECT_EQ(w.LabelCnt->text(), c.shown);
    EXPECT_EQ(w.AdvSmoothProgressBar1->value(), c.position);
    EXPECT_EQ(w.AdvSmoothProgressBar1->maximum(), c.total);
  }
  // A smaller total after a large one empties the count again.
  TFormProgress w;
  w.SetTotal(500);
  w.SetProgress(3);
  EXPECT_EQ(w.LabelCnt->text(), "3");
  w.SetTotal(20);
  EXPECT_EQ(w.LabelCnt->text(), "");
}

TEST(Progress, BackgroundFollowsTheColourSetting) {
  ProgramFolder folder;
  folder.home.write("LOG/KVCOLOR.INI", "[COLOR]\r\nColorMode=3\r\nColorUser=4227327\r\n");  // 0x4080FF
  TFormProgressTerm t;
  t.show();
  EXPECT_EQ(t.palette().color(QPalette::Window), QColor(0xFF, 0x80, 0x40));
  TFormProgress p;
  p.show();
  EXPECT_EQ(p.palette().color(QPalette::Window), QColor(0xFF, 0x80, 0x40));
}

TEST(Progress, ZeroTotalIsNotABusyBar) {
  ProgramFolder folder;
  TFormProgress w;
  w.SetTotal(0);
  EXPECT_GT(w.AdvSmoothProgressBar1->maximum(), w.AdvSmoothProgressBar1->minimum());
  TFormProgressTerm t;
  t.SetTotal(0);
  t.StepProgress();
  EXPECT_EQ(t.LabelCnt->text(), QStringLiteral("1 / 0"));
  EXPECT_GT(t.AdvSmoothProgressBar1->maximum(), t.AdvSmoothProgressBar1->minimum());
}
