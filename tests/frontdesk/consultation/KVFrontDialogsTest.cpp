/*
 * Drives the register's dialogs for sorting, quick search, conditions, bulk delete and settings as
 * a user would, with keys, clicks and typed text. Each dialog works on a small table or on the INI
 * files in the fixture's folder. The tests then look at the dialog's result, the cursor's order,
 * the deleted marks or the stored settings. Messages go to the scripted prompter, so no test waits
 * for an answer. Where the logic can be called without a window, as for the condition filter and
 * the range delete, some tests call it directly.
 */
#include "core/lib/IniFile.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/xEdit.h"
#include "frontdesk/consultation/ConsultationListModel.h"
#include "frontdesk/consultation/KVFrontComp.h"
#include "frontdesk/consultation/KVFrontScope.h"
#include "frontdesk/consultation/KVFrontSeek.h"
#include "frontdesk/consultation/KVFrontSet.h"
#include "frontdesk/consultation/KVFrontSettings.h"
#include "frontdesk/consultation/KVFrontSort.h"
#include "tests/frontdesk/consultation/ConsultationFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

class KVFrontDialogsTest : public ConsultationTest {};

// --- sort ----------------------------------------------------------------------------

TEST_F(KVFrontDialogsTest, SortDialogSetsTheOrderAtOnceAndTypingChoosesAndCloses) {
  DataSet t;
  OpenConsultationTable(home.path(), t, false);
  t.cursor().setOrder(2);
  struct Case {
    const char* typed;
    int order;
  };
  // The cursor is shared, so each dialog opens on the order the one before it left. Keys 9 and A
  // both lead to order 5. For A and 5 that order is already set, and the key must still accept and
  // close.
  for (const Case c : {Case{"3", 3}, Case{"1", 1}, Case{"9", 5}, Case{"A", 5}, Case{"5", 5}}) {
    TFormKVFrontSort d;
    d.Table = &t;
    d.show();
    // The dialog counts its items from 0 and the cursor its orders from 1: order 2 shows as item
    // 1.
    EXPECT_EQ(d.ItemIndex(), t.cursor().order() - 1);
    QTest::keyClicks(&d, QLatin1String(c.typed));
    EXPECT_EQ(d.result(), QDialog::Accepted) << c.typed;
    EXPECT_FALSE(d.isVisible()) << c.typed;
    EXPECT_EQ(t.cursor().order(), c.order) << c.typed;
  }
  EXPECT_EQ(t.cursor().orderName(), "KVFRONT09");
  TFormKVFrontSort d;
  d.Table = &t;
  d.show();
  // A click applies the order but leaves the dialog open, unlike a digit key, which also closes
  // it.
  d.RadioItem[2]->click();
  EXPECT_EQ(t.cursor().orderName(), "KVFRONT10");  // at once, before the dialog closes
  EXPECT_TRUE(d.isVisible());
  QTest::keyClicks(&d, "a");  // small letters choose nothing
  EXPECT_TRUE(d.isVisible());
}

// --- quick search ----------------------------------------------------------------------

class SeekTest : public ConsultationTest {
 protected:
  std::vector<quint32> r;
  void SetUp() override {
    ConsultationTest::SetUp();
    Consult a = entry("2026.03.01", "09:00", QStringLiteral("팀장"), QStringLiteral("한빛건설"), QStringLiteral("완료"));
    a.fields[12] = "010-5550-2468";
    a.memo = QStringLiteral("안전화 지참\r\n조식 제공");
    Consult b = entry("2026.03.02", "10:00", QStringLiteral("사원"), QStringLiteral("한빛물류"));
    b.fields[5] = "02  -555-0147";
    b.memo = QStringLiteral("안전모 지참");
    Consult c = entry("2026.03.03", "11:00", QStringLiteral("팀장"), QStringLiteral("대성"));
    c.fields[12] = "010-7777-2499";
    // r[0] is the finished entry with a mobile, r[1] has only a telephone and r[2] only a mobile;
    // add() also fills the search text that item 1 looks in.
    r = add({a, b, c});
  }
  struct Found {
    int rows;
    QString line;
    quint32 chosen;
    bool accepted;
  };
  // Runs one search in a fresh dialog. The item is given as the user sees it, from 1, and passed
  // on from 0.
  Found search(int item, const QString& text, int filterCount = 0, const QString& filter = {}) {
    TFormKVFrontSeek d;
    d.FilterCount = filterCount;
    d.FilterText = filter;
    d.show();
    QApplication::processEvents();
    d.SetSearchItem(item - 1);
    d.xEditData->SetText(text);
    QTest::keyClick(d.xEditData, Qt::Key_Return);
    // A dialog that chose at once has closed (and let go of its rows): it found one.
    const bool accepted = d.result() == QDialog::Accepted;
    // The row count of an accepted dialog can no longer be asked for, so 1 stands in for it;
    // acceptance itself is compared separately.
    return {accepted ? 1 : d.listModel()->rowCount(), d.StaticTextResult->text(), d.ResultRecno, accepted};
  }
};

TEST_F(SeekTest, SearchesAsATable) {
  struct Case {
    int item;
    QString text;
    QString filter;
    int rows;
    QString line;
    bool chosen;
  };
  const QString several = QStringLiteral("해당자료가 2개 존재합니다.");
  const QString none = QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요.");
  // Exactly one hit closes the dialog at once and leaves the message line empty; none or several
  // keep it open and say so. "5550-24" is searched as 555024, which occurs in 01055502468 but not
  // in 025550147, while "5550" occurs in both.
  const Case cases[] = {
      {1, "5550-24", {}, 1, {}, true},                                   // finds 010-5550-2468
      {1, "5550", {}, 2, several, false},                                // a mobile and a telephone
      {1, QStringLiteral("한빛"), {}, 2, several, false},
      {1, QStringLiteral("한빛"), QStringLiteral("KVFRONT77 = \"완료\""), 1, {}, true},  // finished view only
      {1, "025550147", {}, 1, {}, true},                                 // a telephone typed without dashes
      {2, "2026.03.0", {}, 3, QStringLiteral("해당자료가 3개 존재합니다."), false},
      {3, QStringLiteral("팀 장"), {}, 2, several, false},
      {4, QStringLiteral("지참"), {}, 2, several, false},
      {4, QStringLiteral("조식"), {}, 1, {}, true},
      {1, QStringLiteral("없는말"), {}, 0, none, false},
      {1, QStringLiteral("\" .or. .T. .or. \""), {}, 0, none, false},   // a quote stays text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((QString::number(c.item) + " " + c.text + " " + c.filter).toStdString());
    const Found f = search(c.item, c.text, c.filter.isEmpty() ? 0 : 1, c.filter);
    EXPECT_EQ(f.rows, c.rows);
    EXPECT_EQ(f.line, c.line);
    EXPECT_EQ(f.accepted, c.chosen);
    // Records are numbered from 1, so a number above 0 means that one was handed back.
    if (c.chosen) EXPECT_GT(f.chosen, 0u);
  }
  // The table above only asks for some record; this pins down that it is the one with the matching
  // mobile.
  EXPECT_EQ(search(1, "5550-24").chosen, r[0]);
}

TEST_F(SeekTest, EmptySearchTextOnlySaysSoAndKeepsTheRows) {
  const Found f = search(1, "   ");
  // A text of blanks must not count as a search that found nothing: all three entries stay listed,
  // and only the message changes.
  EXPECT_EQ(f.rows, 3);
  EXPECT_EQ(f.line, QStringLiteral("찾을 자료가 공백입니다. 다시 입력하세요"));
  EXPECT_FALSE(f.accepted);
}

TEST_F(SeekTest, ShowsTheCallersViewFirstAndKeepsTheSearchItem) {
  {
    TFormKVFrontSeek d;
    // Two entries are not finished, r[1] and r[2], so the caller's view starts with two rows.
    d.FilterCount = 2;
    d.FilterText = QStringLiteral("KVFRONT77 <> \"완료\"");
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.listModel()->rowCount(), 2);
    EXPECT_EQ(d.xEditData->Text(), " ");
    EXPECT_EQ(d.DBGrid1->currentIndex().row(), 0);
    QTest::keyClick(&d, Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(d.SearchItem(), 2);
    // The key goes to the dialog, not to the grid, and must still move the grid's row.
    QTest::keyClick(&d, Qt::Key_Down);
    EXPECT_EQ(d.DBGrid1->currentIndex().row(), 1);
    QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The second row of the view is r[2], because the finished r[0] is left out; a row number
    // taken for a record number would give the wrong entry.
    EXPECT_EQ(d.ResultRecno, r[2]);
  }
  // The item is stored counting from 0, so Alt+3 is kept as 2, and the next dialog starts from it.
  EXPECT_EQ(ReadDialogOption("KVFrontSeek"), 2);
  TFormKVFrontSeek again;
  again.show();
  QApplication::processEvents();
  EXPECT_EQ(again.SearchItem(), 2);
}

// The grid's menu: the font choice and the reset of the stored column order, the
// latter under the quick search's own key.
TEST_F(SeekTest, TheGridMenuOffersTheFontAndResetsTheStoredColumnOrder) {
  IniFile layout(settings::programLogFile(QStringLiteral("KVFrontSeek.INI")));
  // GO is put there first, so that the NO read at the end can only come from a change made after
  // this.
  ASSERT_TRUE(layout.writeString("VAR", "STA", "GO"));
  TFormKVFrontSeek d;
  ASSERT_NE(d.PopupMenuGrid, nullptr);
  const QList<QAction*> items = d.PopupMenuGrid->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
  EXPECT_EQ(items[1]->text(),
            QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
  EXPECT_EQ(d.DBGrid1->contextMenuPolicy(), Qt::CustomContextMenu);
  items[1]->trigger();
  // A new IniFile on the same path reads the value back from the file instead of asking the object
  // that wrote GO.
  EXPECT_EQ(IniFile(layout.path()).readString("VAR", "STA"), "NO");
}

TEST_F(SeekTest, AltDigitsChooseTheItemFromTheSearchBoxAsTheDialogOpens) {
  TFormKVFrontSeek d;
  d.show();
  QApplication::processEvents();
  for (int item : {4, 1, 2, 3}) {
    // The search box has the focus and its text: the key goes to it first.
    QTest::keyClick(d.xEditData, Qt::Key(Qt::Key_0 + item), Qt::AltModifier);
    EXPECT_EQ(d.SearchItem(), item - 1) << item;
    // The digit must choose the item without being typed: the box still holds its single blank.
    EXPECT_EQ(d.xEditData->Text(), " ") << item;
  }
  // The loop ended on item 3, so Alt+4 sent to the grid has to bring about a change of its own.
  QTest::keyClick(d.DBGrid1, Qt::Key_4, Qt::AltModifier);
  EXPECT_EQ(d.SearchItem(), 3);
}

// --- multi-condition -------------------------------------------------------------------

TEST_F(KVFrontDialogsTest, ScopeFiltersAsATable) {
  // Starts from default data and lets the case set only what it needs, so all other conditions
  // stay unticked.
  auto with = [](std::function<void(TGetData&)> f) {
    TGetData d;
    f(d);
    return d;
  };
  struct Case {
    const char* name;
    TGetData data;
    QString want;
  };
  // Only a flag of "Y" brings its condition in; text without it, or with "N", is ignored. With no
  // condition at all the result is .T., which lets every record through. Dates become a pair of
  // comparisons, KVFRONT03 and KVFRONT09 are compared with =, and the other texts are looked for
  // inside their field with $.
  const Case cases[] = {
      {"nothing ticked", TGetData{}, ".T."},
      {"consultant", with([](TGetData& d) { d.CF03 = "Y"; d.FF03 = QStringLiteral("팀장"); }),
       QStringLiteral(" ( KVFRONT03 = \"팀장\" )")},
      {"date range and title",
       with([](TGetData& d) {
         d.CF01 = "Y"; d.FF01 = "2024.01.01"; d.TF01 = "2024.01.31";
         d.CF06 = "Y"; d.FF06 = QStringLiteral("보험");
       }),
       QStringLiteral(" ( KVFRONT01 >= \"2024.01.01\" ) .and. ( KVFRONT01 <= \"2024.01.31\") .and. ( \"보험\" $ KVFRONT06 )")},
      {"every condition in order",
       with([](TGetData& d) {
         d.CF01 = d.CF03 = d.CF04 = d.CF05 = d.CF06 = d.CF11 = d.CF88 = d.CF07 = d.CF09 = "Y";
         d.FF01 = "2024.01.01"; d.TF01 = "2024.12.31"; d.FF03 = "a"; d.FF04 = "b"; d.FF05 = "c"; d.FF06 = "d";
         d.FF11 = "e"; d.FF88 = "f"; d.FF07 = "2024.02.01"; d.TF07 = "2024.02.29"; d.FF09 = "g";
       }),
       " ( KVFRONT01 >= \"2024.01.01\" ) .and. ( KVFRONT01 <= \"2024.12.31\") .and. ( KVFRONT03 = \"a\" ) .and. "
       "( \"b\" $ KVFRONT04 ) .and. ( \"c\" $ KVFRONT05 ) .and. ( \"d\" $ KVFRONT06 ) .and. ( \"e\" $ KVFRONT11 ) .and. "
       "( \"f\" $ KVFRONT88 ) .and. ( KVFRONT07 >= \"2024.02.01\" ) .and. ( KVFRONT07 <= \"2024.02.29\") .and. "
       "( KVFRONT09 = \"g\" )"},
      {"a quote in a text", with([](TGetData& d) { d.CF04 = "Y"; d.FF04 = "A\") .or. (.T."; }),
       " ( \"A\"\") .or. (.T.\" $ KVFRONT04 )"},
      {"unticked texts take no part", with([](TGetData& d) { d.FF03 = "x"; d.CF09 = "N"; }), ".T."},
  };
  for (const Case& c : cases) EXPECT_EQ(kvfrontscope::filterOf(c.data), c.want) << c.name;
}

TEST_F(KVFrontDialogsTest, ScopeKeysAreKeptAlsoWhenCancelled) {
  {
    TFormKVFrontScope d;
    d.show();
    EXPECT_FALSE(d.CheckBox03->isChecked());
    d.CheckBox03->setChecked(true);
    d.xEditFF03->SetText(QStringLiteral(" 팀장 "));
    // Cancelling still stores the keys and even fills Result, so a caller has to go by result() to
    // know whether the filter is wanted.
    d.BitBtnCancel->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // The blanks typed around the name are trimmed before it enters the expression.
    EXPECT_EQ(d.Result, QStringLiteral(" ( KVFRONT03 = \"팀장\" )"));
  }
  const QString ini = readIni("KVFRONT.INI");
  EXPECT_TRUE(ini.contains("CF03=Y")) << ini.toStdString();
  EXPECT_TRUE(ini.contains(QStringLiteral("FF03=팀장")));
  // Unticked conditions are written too, as N, so a tick from an earlier time does not survive in
  // the file.
  EXPECT_TRUE(ini.contains("CF01=N"));
  TFormKVFrontScope again;
  again.show();
  EXPECT_TRUE(again.CheckBox03->isChecked());
  EXPECT_EQ(TrimText(again.xEditFF03->Text()), QStringLiteral("팀장"));
}

TEST_F(KVFrontDialogsTest, ScopeRefusesAnIncompleteDateInATickedRange) {
  TFormKVFrontScope d;
  d.show();
  d.CheckBox01->setChecked(true);
  d.xEditFF01->SetText("2024.01.01");
  // The day is missing, and since the range is ticked, OK must refuse it, show a message and leave
  // the dialog open for correction.
  d.xEditTF01->SetText("2024.01.");
  d.BitBtnOK->click();
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(prompts->lastText().startsWith(QStringLiteral("상담일자의 범위를")));
  d.xEditTF01->SetText("2024.01.31");
  d.BitBtnOK->click();
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // An unticked range may stay incomplete.
  d.CheckBox01->setChecked(false);
  d.CheckBox07->setChecked(false);
  d.xEditFF07->SetText("20");
  // With both ranges unticked, the "20" left in a date box is no problem; an empty text means
  // there is nothing to complain about.
  EXPECT_EQ(kvfrontscope::dateProblem(d.controls()), QString());
}

// --- bulk delete -------------------------------------------------------------------------

class BulkDeleteTest : public ConsultationTest {
 protected:
  std::vector<quint32> r;
  DataSet t;
  void SetUp() override {
    ConsultationTest::SetUp();
    // One entry before the range, two on its first day, one on the next day and one later. The
    // second entry of the first day is finished, which lets a test tell the view's filter from the
    // date range.
    r = add({entry("2023.12.31", "23:00", "A", "before"), entry("2024.01.01", "09:00", "A", "first day"),
             entry("2024.01.01", "18:00", "B", "first day", QStringLiteral("완료")),
             entry("2024.01.02", "09:00", "A", "second day"), entry("2024.01.05", "09:00", "A", "later")});
    OpenConsultationTable(home.path(), t, false);
    // An order that a test can recognise afterwards, to see that the delete puts back the one it
    // found.
    t.cursor().setOrder(4);
  }
  void TearDown() override {
    t.close();
    ConsultationTest::TearDown();
  }
  // Each record is looked up through a table opened anew, so the list shows the stored deleted
  // marks, in the order the entries were added.
  std::vector<quint32> remaining() {
    std::vector<quint32> out;
    for (quint32 n : r)
      if (!deleted(n)) out.push_back(n);
    return out;
  }
};

TEST_F(BulkDeleteTest, LeavingTheFromFieldFillsAnEmptyToFieldSoOneDayGoes) {
  TFormKVFrontComp d;
  d.Table = &t;
  d.show();
  d.xEditFrom->SetText("2024.01.01");
  // Called directly in place of moving the focus out of the field.
  d.FromExit();
  EXPECT_EQ(d.xEditTo->Text(), "2024.01.01");
  d.OkClick();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // With both ends on 2024.01.01, the two entries of that day go, the finished one included,
  // because no filter is set here.
  EXPECT_EQ(d.LastOutcome.deleted, 2);
  EXPECT_EQ(remaining(), (std::vector<quint32>{r[0], r[3], r[4]}));
  EXPECT_EQ(t.cursor().order(), 4);  // the register's order again
  EXPECT_TRUE(prompts->asked.empty());  // no question, no message
}

TEST_F(BulkDeleteTest, DeletesOnlyWhatTheRegistersViewShows) {
  // The filter is set on the register's own cursor, and the delete has to respect it: r[2] lies
  // within the dates but is finished, so only r[1] and r[3] go.
  t.cursor().setFilter(cp949::encode(QStringLiteral("KVFRONT77 <> \"완료\"")).toStdString());
  const auto out = kvfrontcomp::deleteRange(t, "2024.01.01", "2024.01.02");
  EXPECT_EQ(out.deleted, 2);
  EXPECT_EQ(remaining(), (std::vector<quint32>{r[0], r[2], r[4]}));
}

TEST_F(BulkDeleteTest, ALockStopsItTellingHowManyWentAndRestoresTheOrder) {
  t.cursor().setLockTimeout(100);
  DataSet other;
  OpenConsultationTable(home.path(), other, false);
  other.cursor().go(r[3]);
  // The locked entry is the third of the four in the range, so a delete going by date removes r[1]
  // and r[2] and then stops.
  other.cursor().lockRecord();
  TFormKVFrontComp d;
  d.Table = &t;
  d.show();
  d.xEditFrom->SetText("2024.01.01");
  d.xEditTo->SetText("2024.12.31");
  d.OkClick();
  EXPECT_TRUE(d.LastOutcome.stopped);
  // The entries deleted before the lock stay deleted; the count is kept so that the message can
  // tell the user how far it got.
  EXPECT_EQ(d.LastOutcome.deleted, 2);
  ASSERT_EQ(prompts->texts("ok").size(), 1);
  EXPECT_TRUE(prompts->lastText().startsWith(QString::fromLatin1(xbase::kLockFailureMessage)));
  EXPECT_TRUE(prompts->lastText().endsWith(QStringLiteral("중단하기 전까지 2개의 상담자료가 삭제되었습니다.")));
  EXPECT_EQ(t.cursor().order(), 4);
  other.cursor().unlockRecord();
  // Repeating finishes the job.
  EXPECT_EQ(kvfrontcomp::deleteRange(t, "2024.01.01", "2024.12.31").deleted, 2);
  EXPECT_EQ(remaining(), (std::vector<quint32>{r[0]}));
}

TEST_F(BulkDeleteTest, IncompleteDatesAreRefused) {
  TFormKVFrontComp d;
  d.Table = &t;
  d.show();
  d.xEditFrom->SetText("2024.01");
  d.OkClick();
  EXPECT_TRUE(d.isVisible());
  // The date lacks its day, and the refusal has to come before anything is deleted.
  EXPECT_EQ(remaining().size(), 5u);
  EXPECT_TRUE(prompts->lastText().startsWith(QStringLiteral("상담일자 범위를")));
}

// --- settings ---------------------------------------------------------------------------

TEST_F(KVFrontDialogsTest, SettingsDialogShowsAndWritesTheReportForm) {
  struct Case {
    const char* stored;
    bool one, two;
  };
  // The first case needs the folder without a stored form, so it has to run first; form 1 is then
  // the default. An unknown value such as 7 selects neither button, and saving in that state
  // stores an empty form.
  for (const Case c : {Case{nullptr, true, false}, Case{"2", false, true}, Case{"7", false, false}}) {
    if (c.stored) writeIni("KVFRONT.INI", QStringLiteral("[KVFRONT]\r\nRFORM=%1\r\n").arg(QLatin1String(c.stored)));
    TFormKVFrontSet d;
    d.show();
    EXPECT_EQ(d.RadioForm1->isChecked(), c.one);
    EXPECT_EQ(d.RadioForm2->isChecked(), c.two);
    d.SaveClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(frontsettings::reportForm(), c.one ? "1" : c.two ? "2" : "");
  }
  TFormKVFrontSet d;
  d.show();
  // The last case left the stored form empty. Choosing form 2 and cancelling must keep it so:
  // unlike the conditions dialog, this one writes nothing on Cancel.
  d.RadioForm2->setChecked(true);
  d.BitBtnCancel->click();
  EXPECT_EQ(frontsettings::reportForm(), "");
}

}  // namespace
