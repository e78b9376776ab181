/*
 * Exercises changing a record's number, by hand in a dialog and in an automatic run over the
 * following records, against real tables in a temporary directory. The fixture fills four site
 * records numbered 1 to 4 and hands both tables to the code under test through one parameter
 * object. Since the calls under test open modal dialogs, a test registers its answer first and
 * then makes the call. Results are checked in the stored numbers, the cursor's record, the event
 * log and the messages the prompter collected.
 */
#include "core/ui/ChangeRecordNo.h"

#include "core/lib/Clock.h"
#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/ChangeNo.h"
#include "core/ui/ChangeNoAuto.h"
#include "core/ui/ProgressTerm.h"
#include "core/ui/xEdit.h"
#include "tests/NextModal.h"
#include "tests/TestEnvironment.h"
#include "tests/core/data/SiteFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace sitefixture;

namespace {

// Members are destroyed in reverse order of declaration, so the tables go before the temporary
// directory that holds their files, and env goes last.
class ChangeRecordNoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed time keeps whatever is stamped during a test the same on each run.
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 30))));
    createTables(data.path());
    OpenSiteTable(data.path(), sites, false, false);
    OpenEventLogTable(data.path(), events, false, false);
    for (int i = 1; i <= 4; ++i) addSite(sites, QString::number(i), QStringLiteral("현장%1").arg(i));
    // The tests count on record order: once record 2 is renumbered 20, the next record is still 3,
    // not the one that follows 20 by number.
    sites.cursor().setOrder(0);
    // Bounds the wait on a held lock; the test that keeps record 3 locked has to sit it out.
    sites.cursor().setLockTimeout(200);
    p.Table = &sites;
    p.EventTable = &events;
    p.NumberField = "KVM05";
  }
  void TearDown() override { appclock::install(nullptr); }

  TestEnvironment env;
  TempDir data;
  DataSet sites, events;
  TLibProcChange p;
};

}  // namespace

TEST_F(ChangeRecordNoTest, DialogRefusesUnusableNumbersAndStaysOpen) {
  sites.cursor().go(2);
  TFormChangeNo dialog;
  dialog.Table = &sites;
  dialog.NumberField = "KVM05";
  dialog.CurrentNumber = sites.text("KVM05");
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" 고유번호(관리번호,고객번호,접수번호)변경"));
  EXPECT_EQ(dialog.xEditBNo->Text(), num("2"));
  // The dialog has worked out the record to go to afterwards, yet the cursor checked below has not
  // moved off record 2.
  EXPECT_EQ(dialog.CurrentRecNo, 2u);
  EXPECT_EQ(dialog.NextRecNo, 3u);
  EXPECT_EQ(sites.cursor().recno(), 2u);  // the table stays on the record being changed
  EXPECT_FALSE(dialog.xEditBName->isVisible());
  struct Case {
    QString typed, expected;
  };
  // One dialog takes all three refusals in turn, so each must leave it open and usable. The last
  // number has 11 digits, one more than the field holds.
  for (const Case& c :
       {Case{"", QStringLiteral("변경후 고유번호가 공백이므로 작업이 불가능합니다.")},
        Case{"3", QStringLiteral("변경후 고유번호가 이미 존재하므로 작업이 불가능합니다.")},
        Case{"12345678901", QStringLiteral("변경후 고유번호가 10자리를 넘으므로 작업이 불가능합니다.")}}) {
    dialog.xEditANo->SetText(c.typed);
    dialog.BitBtnOK->click();
    EXPECT_TRUE(dialog.isVisible()) << c.typed.toStdString();
    EXPECT_EQ(dialog.LabelResult->text(), c.expected);
  }
  // Blanks around the typed number are dropped and the rest is right-aligned to ten places: " 30 "
  // becomes eight blanks and "30".
  dialog.xEditANo->SetText(" 30 ");
  dialog.BitBtnOK->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.NewNumber, "        30");
}

TEST_F(ChangeRecordNoTest, ChangeMovesToTheNextRecordWhenAsked) {
  sites.cursor().go(2);
  // Has to be set up before ChangeRecordNo, which does not return until its dialog has closed.
  onNextModal([](QWidget* w) {
    auto* d = qobject_cast<TFormChangeNo*>(w);
    ASSERT_NE(d, nullptr);
    d->xEditANo->SetText("20");
    d->CheckBoxPos->setChecked(true);
    d->BitBtnOK->click();
  });
  ChangeRecordNo(p);
  EXPECT_EQ(siteNumbers(data.path()), QStringList({"1", "20", "3", "4"}));
  EXPECT_EQ(sites.cursor().recno(), 3u);
  EXPECT_TRUE(env.prompts->asked.empty());
  // The ticked box is stored as 1, which the second dialog below starts from.
  EXPECT_EQ(ReadDialogOption("xChangeNo"), 1);

  // On the last record the changed record stays current.
  sites.cursor().go(4);
  onNextModal([](QWidget* w) {
    auto* d = qobject_cast<TFormChangeNo*>(w);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->CheckBoxPos->isChecked());  // kept from the last time
    d->xEditANo->SetText("40");
    d->BitBtnOK->click();
  });
  ChangeRecordNo(p);
  EXPECT_EQ(siteNumbers(data.path()), QStringList({"1", "20", "3", "40"}));
  // There is no record 5 to move to, so the ticked box has no effect here.
  EXPECT_EQ(sites.cursor().recno(), 4u);
}

TEST_F(ChangeRecordNoTest, CancelledChangeReturnsToTheStartingRecord) {
  sites.cursor().go(3);
  onNextModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  ChangeRecordNo(p);
  EXPECT_EQ(sites.cursor().recno(), 3u);
  EXPECT_EQ(siteNumbers(data.path()), QStringList({"1", "2", "3", "4"}));
  // A cancelled change leaves no entry in the event log either.
  EXPECT_TRUE(eventLines(data.path()).isEmpty());
}

TEST_F(ChangeRecordNoTest, BlankNumberIsRefusedBeforeAnyDialog) {
  sites.cursor().go(2);
  sites.cursor().lockRecord();
  sites.setText("KVM05", "");
  sites.cursor().unlockRecord();
  bool dialogShown = false;
  // Looks for a modal dialog every 10 ms and rejects it, so that a dialog opened by mistake fails
  // the test instead of blocking it.
  auto* guard = new QTimer;
  QObject::connect(guard, &QTimer::timeout, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      dialogShown = true;
      static_cast<QDialog*>(w)->reject();
    }
  });
  guard->start(10);
  ChangeRecordNo(p);
  ChangeRecordNoAuto(p);
  // The timer's handler refers to the local dialogShown, so the timer must be gone before the test
  // returns.
  delete guard;
  EXPECT_FALSE(dialogShown);
  // One message from each of the two calls.
  ASSERT_EQ(env.prompts->texts("ok").size(), 2);
  EXPECT_TRUE(env.prompts->texts("ok")[0].startsWith(QStringLiteral("변경전 고유번호가 공백")));
}

// A record locked by another workstation stops the run: the progress window goes, the
// user gets the engine's message and the table is usable again.
TEST_F(ChangeRecordNoTest, AutoRunStoppedByALockEndsCleanly) {
  sites.cursor().go(2);
  // Holds the lock byte of record 3, so the run that starts at record 2 gets one change done
  // before it fails.
  LockHolder holder(data.file("PJS.DBF"), xbase::kRecordLockBase + 3);
  ASSERT_TRUE(holder.locked());
  onNextModal([](QWidget* w) {
    auto* d = qobject_cast<TFormChangeNoAuto*>(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral(" 고유번호 자동변경(관리번호,고객번호,접수번호)변경"));
    EXPECT_EQ(d->xEditBNo->Text(), num("2"));
    d->xEditANo->SetText("20");
    d->BitBtnOK->click();
  });
  ChangeRecordNoAuto(p);
  ASSERT_EQ(env.prompts->texts("ok").size(), 1);
  EXPECT_TRUE(env.prompts->lastText().contains("Record Lock Failure")) << env.prompts->lastText().toStdString();
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(qobject_cast<TFormProgressTerm*>(w) && w->isVisible());
  // No override cursor may be left on Qt's stack, or the whole application would go on showing it.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Record 2 keeps its new number although the run failed at 3, and record 4 was never reached.
  // The cursor stays on the record that could not be locked.
  EXPECT_EQ(siteNumbers(data.path()), QStringList({"1", "20", "3", "4"}));
  EXPECT_EQ(sites.cursor().recno(), 3u);
}
