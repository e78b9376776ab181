// Saving a grid on screen as a workbook: the columns as shown, every row, the save
// dialog's proposal, replacing, cutting at the row limit, the messages of the caller.

#include "core/print/GridWorkbook.h"

#include "core/print/WorkbookReader.h"
#include "core/print/SavedFileOpener.h"
#include "tests/core/print/ExcelTestSupport.h"

#include <QDir>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

using exceltest::texts;
using exceltest::values;

namespace {

// A grid of n rows of three columns: "번호", "이름", "전화".
struct Grid {
  // Declared before the view so that it is destroyed after it; the view refers to the model
  // throughout its life.
  QStandardItemModel model;
  QTableView view;
  // Fills every cell with a text that names its row, so that a mixed-up row or column shows in the
  // comparison. The model takes ownership of the items.
  explicit Grid(int n) : model(n, 3) {
    model.setHorizontalHeaderLabels({"번호", "이름", "전화"});
    for (int r = 0; r < n; ++r) {
      // Padded with zeros to four digits, 0001 and so on: a cell written as a number would lose
      // them.
      model.setItem(r, 0, new QStandardItem(QString("%1").arg(r + 1, 4, 10, QLatin1Char('0'))));
      model.setItem(r, 1, new QStandardItem(QStringLiteral("회원%1").arg(r + 1)));
      model.setItem(r, 2, new QStandardItem(QString("010-0000-%1").arg(r + 1, 4, 10, QLatin1Char('0'))));
    }
    view.setModel(&model);
  }
};

TEST(GridWorkbook, DatedNames) {
  // The date is appended as two-digit year, month and day, so 7 March 2025 gives 25-03-07.
  EXPECT_EQ(DatedWorkbookName("CID", QDate(2025, 3, 7)), "CID-25-03-07.xlsx");
  // The environment must exist before the next call, which passes no date and so uses today's.
  exceltest::Environment env;  // today 12 December 2026
  EXPECT_EQ(DatedWorkbookName(QStringLiteral("BRIVOK-오더입력")), QStringLiteral("BRIVOK-오더입력-26-12-12.xlsx"));
}

TEST(GridWorkbook, ColumnsAsShownEveryRowTextCells) {
  exceltest::Environment env;
  Grid g(3);
  // Moves the third section to the front, which makes the order on screen 2, 0, 1; hiding column 1
  // then leaves 2, 0.
  g.view.horizontalHeader()->moveSection(2, 0);  // 전화 shown first
  g.view.setColumnHidden(1, true);               // 이름 hidden
  // The numbers are the model's own columns listed in screen order, which is the form
  // WriteGridWorkbook takes.
  EXPECT_EQ(ShownGridColumns(&g.view), (QVector<int>{2, 0}));
  const QString file = env.tmp.file("out.xlsx");
  QString error;
  ASSERT_TRUE(WriteGridWorkbook(file, g.model, ShownGridColumns(&g.view), {}, &error)) << error.toStdString();
  const QJsonObject sheet = exceltest::readWithOpenpyxl(file);
  // The header row follows the same column choice as the records: 이름 is missing from both, and 전화
  // comes first in both.
  EXPECT_EQ(values(sheet), (QList<QStringList>{texts({"전화", "번호"}), texts({"010-0000-0001", "0001"}),
                                               texts({"010-0000-0002", "0002"}), texts({"010-0000-0003", "0003"})}));
  // Leading zeros kept: text cells in the text format.
  const QJsonArray cell = sheet["rows"].toArray()[1].toArray()[1].toArray();
  // The cell is row 1, column 1 of the sheet counted from 0, the first record's 0001. openpyxl
  // reports "s" for a string cell, and "@" is the number format for text.
  EXPECT_EQ(cell[1].toString(), "s");
  EXPECT_EQ(cell[2].toString(), "@");
}

TEST(GridWorkbook, SaveProposesTheNameInDocAndAsksBeforeOpening) {
  exceltest::Environment env;
  Grid g(2);
  // The same path serves as the proposal the dialog must show and as the user's answer to it.
  const QString file = env.tmp.file("DOC/CID-26-12-12.xlsx");
  env.prompter->fileAnswers = {file};
  // The single question to answer is whether to open the workbook; no file of that name exists, so
  // nothing is asked about replacing.
  env.prompter->yesNoAnswers = {false};
  GridSaveRequest request;
  request.DefaultFileName = DatedWorkbookName("CID");
  // The path comes back even though the user declines to open the file: the result tells that it
  // was saved.
  EXPECT_EQ(SaveGridAsWorkbook(&g.view, request), file);
  EXPECT_EQ(env.prompter->proposed, QStringList{file});
  EXPECT_EQ(env.prompter->texts("yesno"),
            QStringList{QStringLiteral("작업을 정상적으로 완료하였습니다.\r\r") + file +
                        QStringLiteral(" 엑셀파일을 지금 열어보겠습니끼 ?")});
  // Three rows: the captions and two records.
  EXPECT_EQ(values(exceltest::readWithOpenpyxl(file)).size(), 3);
}

TEST(GridWorkbook, CancellingTheDialogWritesNothing) {
  exceltest::Environment env;
  Grid g(2);
  GridSaveRequest request;
  request.DefaultFileName = "X.xlsx";
  // No file answer was scripted, which stands for a cancelled dialog; an empty path is the
  // caller's sign that nothing was saved.
  EXPECT_TRUE(SaveGridAsWorkbook(&g.view, request).isEmpty());
  // Hidden files are listed too, so that a temporary file left behind would be noticed.
  EXPECT_TRUE(QDir(env.tmp.file("DOC")).entryList(QDir::Files | QDir::Hidden).isEmpty());
  // Cancelling is the user's own choice and brings no message.
  EXPECT_TRUE(env.prompter->texts("ok").isEmpty());
}

TEST(GridWorkbook, ANameWithoutXlsxGetsItAndAReplacementIsConfirmed) {
  exceltest::Environment env;
  Grid g(2);
  // The content is no workbook at all, so it shows at once whether the file was touched.
  env.tmp.write("DOC/list.xlsx", "older workbook");
  // Both answers must lead to list.xlsx: the ending .xls is turned into .xlsx, and a name without
  // an ending gets it added. The question about replacing therefore concerns the completed name,
  // not the one typed.
  env.prompter->fileAnswers = {env.tmp.file("DOC/list.xls"), env.tmp.file("DOC/list")};
  // The answers are used up in order over two saves: the first save takes one and stops, the
  // second takes the other two.
  env.prompter->yesNoAnswers = {false, true, false};  // keep it; then replace it, do not open
  GridSaveRequest request;
  request.DefaultFileName = "list.xlsx";
  // Refusing to replace counts as not saved, like cancelling.
  EXPECT_TRUE(SaveGridAsWorkbook(&g.view, request).isEmpty());
  EXPECT_EQ(env.tmp.read("DOC/list.xlsx"), QByteArray("older workbook"));
  EXPECT_EQ(env.prompter->texts("yesno").value(0),
            QStringLiteral("파일 %1 이미 존재합니다. 덮어쓰시겠습니까  ?").arg(env.tmp.file("DOC/list.xlsx")));
  // The second save gets "yes" for replacing and "no" for opening, and still returns the path.
  EXPECT_EQ(SaveGridAsWorkbook(&g.view, request), env.tmp.file("DOC/list.xlsx"));
  EXPECT_EQ(values(exceltest::readWithOpenpyxl(env.tmp.file("DOC/list.xlsx"))).size(), 3);
}

TEST(GridWorkbook, RowsBeyondTheLimitAreCutWithAWarningAndAllRowsAreFetchedFirst) {
  exceltest::Environment env;
  Grid g(2);
  int fetched = 0;
  GridSaveRequest request;
  request.DefaultFileName = "cut.xlsx";
  // The limit counts records and not the caption row, as the four rows checked below show.
  request.RowLimit = 3;
  // Stands for a grid that loads its rows in portions. It raises the model from 2 to 5 records, so
  // the limit of 3 is exceeded after the fetch but not before it.
  request.FetchAllRows = [&] {
    ++fetched;
    for (int r = 2; r < 5; ++r) g.model.appendRow({new QStandardItem(QString::number(r + 1)), new QStandardItem, new QStandardItem});
  };
  env.prompter->fileAnswers = {env.tmp.file("DOC/cut.xlsx")};
  SaveGridAsWorkbook(&g.view, request);
  // One fetch per save; a second call would append the same rows again.
  EXPECT_EQ(fetched, 1);
  ASSERT_FALSE(env.prompter->texts("ok").isEmpty());
  EXPECT_TRUE(env.prompter->texts("ok")[0].startsWith(QStringLiteral("엑셀로 저장가능한 자료갯수는 3개 입니다.")));
  const QList<QStringList> rows = values(exceltest::readWithOpenpyxl(env.tmp.file("DOC/cut.xlsx")));
  ASSERT_EQ(rows.size(), 4);
  // The last row kept is the record numbered 3, which exists only through the callback. This
  // proves that fetching comes before cutting, and that the cut removes rows from the end.
  EXPECT_EQ(rows[3][0], "3");
}

TEST(GridWorkbook, TheCallersOwnMessages) {
  exceltest::Environment env;
  Grid g(1);
  // A plain file named like a folder makes any path below it impossible to create, so the first
  // save fails without depending on access rights.
  env.tmp.write("DOC/blocker", "a file where a folder should be");
  env.prompter->fileAnswers = {env.tmp.file("DOC/blocker/x.xlsx"), env.tmp.file("DOC/ok.xlsx")};
  // One answer is enough for two saves: the failed one never gets as far as asking about opening.
  env.prompter->yesNoAnswers = {false};
  GridSaveRequest request;
  request.DefaultFileName = "x.xlsx";
  request.FailureMessage = QStringLiteral("저장 실패");
  // The path of the saved workbook takes the place of %1.
  request.DoneQuestion = QStringLiteral("저장됨: %1");
  EXPECT_TRUE(SaveGridAsWorkbook(&g.view, request).isEmpty());
  // The caller's text replaces the standard failure message; the list holds nothing besides it.
  EXPECT_EQ(env.prompter->texts("ok"), QStringList{QStringLiteral("저장 실패")});
  EXPECT_FALSE(SaveGridAsWorkbook(&g.view, request).isEmpty());
  EXPECT_EQ(env.prompter->texts("yesno"), QStringList{QStringLiteral("저장됨: ") + env.tmp.file("DOC/ok.xlsx")});
}

}  // namespace

// "예" to opening the workbook: the desktop's program gets the file; when no program
// can open it, the user is told, with the file's path.
TEST(GridWorkbook, OpeningTheWorkbookWithoutAProgramIsTold) {
  for (const bool opens : {true, false}) {
    SCOPED_TRACE(opens);
    // Built anew in each round, so that the workbook of the round before does not raise the
    // question about replacing and use up the single "yes".
    exceltest::Environment env;
    Grid g(2);
    const QString file = env.tmp.file("DOC/CID-26-12-12.xlsx");
    env.prompter->fileAnswers = {file};
    env.prompter->yesNoAnswers = {true};
    QStringList asked;
    // The opener refers to asked and opens, both local to this round, so it has to be taken out
    // again before the round ends.
    SetSavedFileOpener([&](const QString& path) {
      asked << path;
      return opens;
    });
    GridSaveRequest request;
    request.DefaultFileName = DatedWorkbookName("CID");
    // Failing to open does not undo the save: the path is returned in both rounds.
    EXPECT_EQ(SaveGridAsWorkbook(&g.view, request), file);
    // An empty function removes the opener set above, so later tests do not call into variables
    // that are gone.
    SetSavedFileOpener({});
    // Exactly one request, with the same path that was saved.
    EXPECT_EQ(asked, QStringList{file});
    if (opens) {
      EXPECT_TRUE(env.prompter->texts("ok").isEmpty());
    } else {
      ASSERT_EQ(env.prompter->texts("ok").size(), 1);
      EXPECT_EQ(env.prompter->texts("ok")[0], FileNotOpenedMessage(file));
      // The user sees the path with the separators of the platform, not Qt's forward slashes.
      EXPECT_TRUE(env.prompter->texts("ok")[0].contains(QDir::toNativeSeparators(file)));
    }
  }
}

// A tick box is written as the grid shows it: "V" ticked, blank clear; text cells as
// they are.
TEST(GridWorkbook, TickBoxesAreWrittenAsShown) {
  exceltest::Environment env;
  QStandardItemModel model(3, 2);
  model.setHorizontalHeaderLabels({QStringLiteral("특기"), QStringLiteral("이름")});
  for (int r = 0; r < 3; ++r) {
    // The item carries a text besides its box. That text must not reach the workbook; what counts
    // for a checkable item is its state.
    auto* box = new QStandardItem(QStringLiteral("특기"));
    box->setCheckable(true);
    // Only the middle record is ticked, so a mark in a wrong row would show.
    box->setCheckState(r == 1 ? Qt::Checked : Qt::Unchecked);
    model.setItem(r, 0, box);
    model.setItem(r, 1, new QStandardItem(QStringLiteral("회원%1").arg(r + 1)));
  }
  const QString file = env.tmp.file("ticks.xlsx");
  QString error;
  // The columns are given directly, as no view is involved here.
  ASSERT_TRUE(WriteGridWorkbook(file, model, {0, 1}, {}, &error)) << error.toStdString();
  // Read back with the program's own reader, so writer and reader are checked against each other.
  const workbook::Result read = workbook::readActiveSheet(file);
  ASSERT_TRUE(read.ok()) << read.message.toStdString();
  ASSERT_EQ(read.sheet.rowCount(), 4);
  // 특기 appears once, as the caption. The boxes below it give "", "V" and "" although each item
  // holds that text.
  EXPECT_EQ(read.sheet.rows, (QVector<QStringList>{{QStringLiteral("특기"), QStringLiteral("이름")},
                                                   {"", QStringLiteral("회원1")},
                                                   {"V", QStringLiteral("회원2")},
                                                   {"", QStringLiteral("회원3")}}));
}
