/*
 * Tests the numbered code list kept in one column of KVWITH.DBF, where an entry's position is its
 * record number. The fixture creates the table in a temporary folder, fill() appends entries and
 * list() reads them back through a data set of its own. The first tests call the codelist
 * functions directly, and the later ones drive the picker, the editor and TxTable built on the
 * same table. Messages and questions go to a scripted prompter, so the tests supply answers and
 * read texts through prompts instead of facing a dialog.
 */
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Prompter.h"
#include "core/ui/KVTable.h"
#include "core/ui/KVTableData.h"
#include "core/ui/KVTableList.h"
#include "core/ui/KVTableModel.h"
#include "core/ui/xEdit.h"
#include "core/ui/xTable.h"
#include "tests/TempDir.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The list under test is this one column. Its neighbour KVMS04 is filled as well, so that a shift
// of whole records would be noticed.
const QString kCol = QStringLiteral("KVFRONT06");

// KVWITH.DBF in a temporary folder with the entries of the title list.
class CodeListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("QUORVELA_HOME", dir.path().toLocal8Bit());
    // The prompter takes ownership through the unique_ptr, so prompts is just a borrowed pointer.
    // The downcast holds because the ScriptedPrompter was installed right before it.
    prompter::install(std::make_unique<ScriptedPrompter>());
    prompts = static_cast<ScriptedPrompter*>(&prompter::get());
    // The handle that create() returns is dropped at once, since the tests open the file through
    // OpenCodeListTable.
    xbase::Table::create(dir.file("KVWITH.DBF").toStdString(), catalog::codeListTable().fields).reset();
  }
  void TearDown() override { prompter::install(nullptr); }
  // Appends to whatever the table already holds, so a second call extends the list. Records are
  // unlocked as they are written, which leaves them free for the data sets the tests open next.
  void fill(const QStringList& entries) {
    DataSet t;
    OpenCodeListTable(dir.path(), t, false);
    for (const QString& e : entries) {
      t.cursor().append();
      t.setText("KVFRONT06", e);
      t.setText("KVMS04", QStringLiteral("기타"));
      t.cursor().unlockRecord();
    }
  }
  // Opens the table afresh, so the result is what reached the file and not the state of the data
  // set under test. Blank entries are part of the list and come back as empty strings.
  QStringList list() {
    DataSet t;
    OpenCodeListTable(dir.path(), t, false);
    QStringList out;
    for (const auto& e : codelist::Entries(t, kCol)) out << e.text;
    return out;
  }
  TempDir dir;
  ScriptedPrompter* prompts = nullptr;
};

// An insert after record n makes n+1 the blank one and adds a record. A delete moves the later
// entries up and blanks the last record, so the count stays: deleting 2 of A B C leaves A, C and a
// blank.
TEST_F(CodeListTest, InsertAndDeleteShiftTheList) {
  struct Case {
    const char* name;
    QStringList before;
    bool insert;
    // Record number, counted from 1. For an insert, 0 means before the first entry.
    std::uint32_t at;
    QStringList after;
    std::uint32_t result;  // record of the blank entry (insert)
  };
  const Case cases[] = {
      {"insert after 3 of 5", {"1", "2", "3", "4", "5"}, true, 3, {"1", "2", "3", "", "4", "5"}, 4},
      {"insert after the last", {"A", "B"}, true, 2, {"A", "B", ""}, 3},
      {"insert at the top", {"A", "B"}, true, 0, {"", "A", "B"}, 1},
      {"insert into an empty list", {}, true, 0, {""}, 1},
      {"delete 2 of A B C", {"A", "B", "C"}, false, 2, {"A", "C", ""}, 0},
      {"delete the last", {"A", "B", "C"}, false, 3, {"A", "B", ""}, 0},
      {"delete a blank", {"A", "", "C"}, false, 2, {"A", "C", ""}, 0},
  };
  for (const Case& c : cases) {
    // SetUp runs once for the whole test, so the table is made anew for each case. Otherwise
    // fill() would append to the list of the case before.
    QFile::remove(dir.file("KVWITH.DBF"));
    xbase::Table::create(dir.file("KVWITH.DBF").toStdString(), catalog::codeListTable().fields).reset();
    fill(c.before);
    DataSet t;
    OpenCodeListTable(dir.path(), t, false);
    if (c.insert) EXPECT_EQ(codelist::InsertBlankAfter(t, kCol, c.at), c.result) << c.name;
    else codelist::DeleteEntry(t, kCol, c.at);
    t.close();
    EXPECT_EQ(list(), c.after) << c.name;
  }
}

TEST_F(CodeListTest, LongListKeepsEveryEntry) {
  QStringList entries;
  for (int i = 1; i <= 2500; ++i) entries << QStringLiteral("항목%1").arg(i);
  fill(entries);
  DataSet t;
  OpenCodeListTable(dir.path(), t, false);
  codelist::InsertBlankAfter(t, kCol, 10);
  codelist::DeleteEntry(t, kCol, 2);
  t.close();
  // Mirrors both calls with zero-based indexes. The insert puts a blank in record 11, which is
  // index 10, and the delete of record 2 takes index 1 and moves that blank to record 10. The
  // delete leaves a blank at the end, so 2500 entries become 2501 records.
  QStringList expected = entries;
  expected.insert(10, QString());
  expected.removeAt(1);
  expected << QString();
  EXPECT_EQ(list(), expected);
  // The other lists were not shifted; the new record is blank in them.
  DataSet check;
  OpenCodeListTable(dir.path(), check, false);
  // Record 2501 came from the insert. Had whole records moved, it would now hold the KVMS04 text
  // of its predecessor.
  check.cursor().go(2501);
  EXPECT_EQ(check.trimmed("KVMS04"), "");
  check.cursor().go(2500);
  EXPECT_EQ(check.trimmed("KVMS04"), QStringLiteral("기타"));
}

// The held record 4 lies in the range that all three calls must write: the insert moves entries 3
// to 5, the delete moves 2 to 5 up, and the import writes 1 to 4. A call that wrote as it locked
// would leave a half-shifted list, so both the entries and the record count must be unchanged.
TEST_F(CodeListTest, ShiftThatCannotLockChangesNothing) {
  fill({"A", "B", "C", "D", "E"});
  DataSet holder;
  OpenCodeListTable(dir.path(), holder, false);
  holder.cursor().go(4);
  holder.cursor().lockRecord();
  DataSet t;
  OpenCodeListTable(dir.path(), t, false);
  // A short wait in milliseconds, because the three failing calls below each run into it.
  t.cursor().setLockTimeout(200);
  EXPECT_THROW(codelist::InsertBlankAfter(t, kCol, 2), xbase::Error);
  EXPECT_THROW(codelist::DeleteEntry(t, kCol, 1), xbase::Error);
  EXPECT_THROW(codelist::ImportEntries(t, kCol, {"x", "y", "z", "w"}), xbase::Error);
  EXPECT_EQ(list(), QStringList({"A", "B", "C", "D", "E"}));
  EXPECT_EQ(t.table().recordCount(), 5u);
  holder.cursor().unlockRecord();
  // The same data set succeeds once the holder lets go, so the failed calls left it usable.
  codelist::InsertBlankAfter(t, kCol, 2);
  EXPECT_EQ(list(), QStringList({"A", "B", "", "C", "D", "E"}));
}

// Ten rows over twenty entries replace records 1 to 10 and keep 11 to 20. The later sheet of 25
// rows overwrites all twenty and appends five more.
TEST_F(CodeListTest, ImportOverwritesTheFirstEntries) {
  QStringList twenty;
  for (int i = 1; i <= 20; ++i) twenty << QStringLiteral("기존%1").arg(i);
  fill(twenty);
  QStringList sheet;
  for (int i = 1; i <= 10; ++i) sheet << QStringLiteral("새%1").arg(i);
  DataSet t;
  OpenCodeListTable(dir.path(), t, false);
  EXPECT_EQ(codelist::CheckImport(t, kCol, sheet), "");
  int last = 0;
  codelist::ImportEntries(t, kCol, sheet, [&](int done, int total) { last = done; EXPECT_EQ(total, 10); });
  EXPECT_EQ(last, 10);
  EXPECT_EQ(list(), sheet + twenty.mid(10));
  // A longer sheet appends records.
  QStringList longer;
  for (int i = 1; i <= 25; ++i) longer << QStringLiteral("긴%1").arg(i);
  codelist::ImportEntries(t, kCol, longer);
  EXPECT_EQ(list(), longer);
}

TEST_F(CodeListTest, BadEntriesAndSheetsAreRefused) {
  fill({"현장방문", "전화상담", "", "견적"});
  DataSet t;
  OpenCodeListTable(dir.path(), t, false);
  struct Case { const char* name; QStringList sheet; QString expected; };
  // Rows are compared without their outer blanks, so " 가 " in row 3 repeats row 1. A sheet is also
  // checked against the entries it won't overwrite: one row replaces record 1, so 견적 in record 4
  // still counts. Blank rows may repeat.
  const Case sheets[] = {
      {"duplicate in the sheet", {"가", "나", " 가 "}, QStringLiteral("1번째 줄과 3번째 줄")},
      {"duplicate of a kept entry", {"가", "나"}, ""},
      {"equal to an entry after it", {"견적"}, QStringLiteral("4번 자료")},
      {"too wide", {QString(41, QLatin1Char('x'))}, QStringLiteral("너무 깁니다")},
      {"blank rows are entries", {"", "나", ""}, ""},
  };
  for (const Case& c : sheets) {
    const QString m = codelist::CheckImport(t, kCol, c.sheet);
    // An empty expectation means that the sheet must be accepted. Otherwise the message needs to
    // contain just the given fragment.
    if (c.expected.isEmpty()) EXPECT_EQ(m, "") << c.name;
    else EXPECT_TRUE(m.contains(c.expected)) << c.name << ": " << m.toStdString();
  }
  EXPECT_TRUE(codelist::CheckEntry(t, kCol, 3, QStringLiteral(" 견적")).contains(QStringLiteral("4번")));
  EXPECT_EQ(codelist::CheckEntry(t, kCol, 4, QStringLiteral("견적")), "");  // itself
  EXPECT_EQ(codelist::CheckEntry(t, kCol, 3, QString()), "");             // blank is allowed
  EXPECT_TRUE(codelist::CheckEntry(t, kCol, 3, QString(21, QChar(0xAC00))).contains(QStringLiteral("너무 깁니다")));
}

// ---- picker and editor ----

TEST_F(CodeListTest, PickerSearches) {
  QStringList entries;
  for (int i = 1; i <= 15; ++i) entries << QStringLiteral("기타%1").arg(i);
  entries[4] = QStringLiteral("현장상담");
  entries[8] = QStringLiteral("상담예약");
  fill(entries);
  DataSet t;
  OpenCodeListTable(dir.path(), t, false);
  TFormKVTable picker(t, kCol);
  EXPECT_EQ(picker.windowTitle(), QStringLiteral(" 상담제목"));
  struct Case { const char* text; bool noSeek; bool next; std::uint32_t from; std::uint32_t expected; };
  // A slash and a number go to that record. Plain text is found anywhere in an entry, so 상 stops
  // at record 5, but with CheckBoxNoSeek checked the entry must begin with it, which gives record
  // 9. A search for the next match leaves out the current entry: 기타1 from record 1 finds 기타10.
  // Without a match, or with a number past the end, the last record becomes current.
  const Case cases[] = {
      {"/12", false, false, 1, 12},  {"상", false, false, 1, 5},  {"상", true, false, 1, 9},
      {"상", false, true, 5, 9},     {"없음", false, false, 1, 15}, {"/99", false, false, 1, 15},
      {"기타1", true, true, 1, 10},
  };
  for (const Case& c : cases) {
    picker.DBGrid1->setCurrentIndex(picker.model()->index(picker.model()->rowOf(c.from), 1));
    picker.CheckBoxNoSeek->setChecked(c.noSeek);
    picker.xEditSearch->SetText(QString::fromUtf8(c.text));
    picker.Search(c.next);
    EXPECT_EQ(picker.CurrentRecno(), c.expected) << c.text;
  }
}

TEST_F(CodeListTest, PickerNavigatesRefreshesAndTitlesItsColumn) {
  fill({"A", "B", "C"});
  DataSet t;
  OpenCodeListTable(dir.path(), t, false);
  TFormKVTable picker(t, kCol);
  EXPECT_EQ(picker.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("상담제목"));
  EXPECT_EQ(picker.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("SEQ"));
  struct Step {
    QToolButton* button;
    std::uint32_t recno;
  };
  // The steps build on one another, so their order matters. Next on the last entry and prior on
  // the first stay put, and the run ends on record 2, which the refresh check below relies on.
  const Step steps[] = {{picker.DBNavigatorMaster.last, 3},  {picker.DBNavigatorMaster.next, 3},  {picker.DBNavigatorMaster.prior, 2},
                        {picker.DBNavigatorMaster.first, 1}, {picker.DBNavigatorMaster.prior, 1}, {picker.DBNavigatorMaster.next, 2}};
  for (const Step& s : steps) {
    s.button->click();
    EXPECT_EQ(picker.CurrentRecno(), s.recno) << s.button->toolTip().toStdString();
  }
  fill({"D"});  // another workstation adds an entry
  picker.DBNavigatorMaster.refresh->click();
  EXPECT_EQ(picker.model()->rowCount(), 4);
  EXPECT_EQ(picker.CurrentRecno(), 2u);  // stays where it was
  picker.DBNavigatorMaster.last->click();
  EXPECT_EQ(picker.CurrentRecno(), 4u);
}

TEST_F(CodeListTest, EditorImportOffersExcelFilesOfBothKindsInAnyCase) {
  fill({"A"});
  const KVTableExcel before = GetKVTableExcel();
  KVTableExcel excel = before;
  // ImportExcel stops with a message when no import is plugged in, so a stub is needed to get as
  // far as the file dialog. The hooks are shared by the whole program and are put back below.
  excel.importList = [](QWidget*, const QString&, DataSet&, const QString&) { return false; };
  SetKVTableExcel(excel);
  {
    TFormKVTableData editor(dir.path(), kCol);
    editor.ImportExcel();  // the prompter cancels the file dialog
  }
  SetKVTableExcel(before);
  ASSERT_FALSE(prompts->asked.empty());
  const QString filter = prompts->asked.back().filter;
  EXPECT_EQ(prompts->asked.back().kind, "open");
  EXPECT_FALSE(filter.contains(QLatin1Char('|'))) << filter.toStdString();
  for (const char* file : {"codes.xls", "CODES.XLS", "codes.xlsx", "Codes.XLSX"}) {
    bool shown = false;
    // Takes the patterns between the parentheses of the filter, which are separated by blanks. A
    // file name passes when one of them matches.
    const qsizetype open = filter.indexOf(QLatin1Char('(')), close = filter.indexOf(QLatin1Char(')'));
    for (const QString& p : filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
      // As the program's file dialog matches: in any letter case.
      shown = shown || QRegularExpression(QRegularExpression::wildcardToRegularExpression(p),
                                          QRegularExpression::CaseInsensitiveOption)
                           .match(file)
                           .hasMatch();
    EXPECT_TRUE(shown) << file;
  }
}

TEST_F(CodeListTest, TxTableReturnsTheChosenEntry) {
  fill({"  현장방문  ", "", "견적"});
  struct Case { std::uint32_t row; bool ok; QString text; };
  // Rows count from 0. The text comes back trimmed, and choosing the blank entry also gives an
  // empty text, so only the result of Execute tells it from a cancel.
  const Case cases[] = {{0, true, QStringLiteral("현장방문")}, {1, true, QString()}, {2, false, QString()}};
  for (const Case& c : cases) {
    TxTable pick;
    pick.setFolder(dir.path());
    pick.setBeforeShow([&](TFormKVTable& p) {
      // Execute does not return until the picker closes, so the click is queued beforehand and
      // runs from the event loop. The case is captured by value, while the picker is the timer's
      // context object and cancels the call if it is destroyed first.
      QTimer::singleShot(0, &p, [&p, c] {
        p.DBGrid1->setCurrentIndex(p.model()->index(int(c.row), 1));
        if (c.ok) p.BitBtnOK->click();
        else p.BitBtnCancel->click();
      });
    });
    // The column name is accepted in lower case.
    EXPECT_EQ(pick.Execute("kvfront06"), c.ok);
    EXPECT_EQ(pick.Text(), c.text);
  }
  TxTable unknown;
  unknown.setFolder(dir.path());
  EXPECT_FALSE(unknown.Execute("NOSUCH"));
  EXPECT_TRUE(prompts->lastText().contains("NOSUCH"));
}

// Follows one list through the editor: A B C gains a blank record 3, which becomes 새 항목 and pushes
// C to record 4. Deleting record 1 then moves all of them up and leaves a blank at the end.
TEST_F(CodeListTest, EditorInsertsEditsAndDeletes) {
  fill({"A", "B", "C"});
  {
    TFormKVTableData editor(dir.path(), kCol);
    editor.GoToRecno(2);
    EXPECT_EQ(editor.xEditData1->Text(), "B");
    editor.Insert();
    EXPECT_TRUE(editor.editing());
    EXPECT_EQ(editor.CurrentRecno(), 3u);
    editor.xEditData1->SetText("A");  // a duplicate is refused and the edit stays open
    editor.Save();
    EXPECT_TRUE(editor.editing());
    EXPECT_TRUE(prompts->lastText().contains(QStringLiteral("이미")));
    editor.xEditData1->SetText(QStringLiteral("새 항목"));
    editor.Save();
    EXPECT_FALSE(editor.editing());
    EXPECT_EQ(editor.CurrentRecno(), 4u);  // moved to the next entry
    editor.Edit();
    editor.xEditData1->SetText("X");
    editor.CancelEdit();
    EXPECT_EQ(editor.xEditData1->Text(), "C");
    // Answers the question that Delete asks before it removes the entry.
    prompts->yesNoAnswers = {true};
    editor.GoToRecno(1);
    editor.Delete();
    EXPECT_EQ(editor.CurrentRecno(), 1u);
    EXPECT_EQ(editor.xEditData1->Text(), "B");
    editor.ImportExcel();  // no Excel windows plugged in
    EXPECT_TRUE(prompts->lastText().contains(QStringLiteral("사용할 수 없습니다")));
  }
  EXPECT_EQ(list(), QStringList({"B", QStringLiteral("새 항목"), "C", ""}));
}

TEST_F(CodeListTest, EditorRefusesToDeleteFromAnEmptyList) {
  TFormKVTableData editor(dir.path(), kCol);
  // With no entry to delete, the refusal is the last text shown and no record is added.
  editor.Delete();
  EXPECT_EQ(prompts->lastText(), QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
  EXPECT_TRUE(list().isEmpty());
}

}  // namespace
