/*
 * Drives the Excel import window and its mode window the way a user would, with workbooks from the
 * fixtures folder, and checks the messages, the rows handed on and the rows stored. A Register's
 * table and row routine are linked to the window through TargetTable and OnImportRow. LoadWorkbook
 * fills the grid, then ImportClick asks for a mode and passes data rows to the routine, whose
 * one-letter result feeds the closing counts. The mode window blocks its caller, so a ModeAnswer
 * must exist before ImportClick. Messages land in the environment's prompter, where the checks
 * read them back.
 */
#include "core/print/Excel2DBF.h"
#include "core/print/Excel2Stat.h"

#include "tests/core/print/ExcelTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using exceltest::texts;

namespace {

QString fixture(const char* name) { return QStringLiteral(QV_SOURCE_DIR "/tests/core/print/fixtures/") + QLatin1String(name); }

// Answers the import-mode window when it shows: 0 "skip", 1 "over", 2 "init", -1 Esc.
class ModeAnswer {
 public:
  explicit ModeAnswer(int choice) {
    // The connection has no context object, but it ends with timer_, a member, so the captured
    // this cannot be used after the ModeAnswer is gone.
    QObject::connect(&timer_, &QTimer::timeout, [this, choice] {
      // ImportClick creates the mode window itself and gives the caller no pointer to it, so it is
      // looked up among the top-level widgets.
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* w = qobject_cast<TFormExcel2Stat*>(top);
        if (!w || !w->isVisible()) continue;
        // Counts ticks that found the window open. The click below closes it, so one showing gives
        // 1.
        ++shown;
        if (choice < 0) {
          w->SpeedButtonCancel->click();
        } else {
          (choice == 0 ? w->RadioSkip : choice == 1 ? w->RadioOver : w->RadioInit)->setChecked(true);
          w->SpeedButtonOk->click();
        }
      }
    });
    // The timer keeps firing, but only while an event loop runs, such as the one inside exec().
    // Starting it here lets the answer arrive although the constructing code is blocked by then.
    timer_.start(10);
  }
  int shown = 0;

 private:
  QTimer timer_;
};

// A consultation register: name, telephone, memo. The row routine of the tests adds a
// row unless it is blank ("E") or its name and telephone are there already ("D").
struct Register {
  // Used only while the file is created; it is null afterwards, so reach the table through set.
  std::shared_ptr<xbase::Table> table;
  DataSet set;
  QList<QStringList> handed;
  QStringList modes;
  int throwAtCall = 0;  // the routine fails on this call (1-based), after nothing written

  explicit Register(const QString& folder, const QList<QStringList>& existing = {}) {
    const QString path = QDir(folder).filePath(QStringLiteral("KVFRONT.DBF"));
    table = xbase::Table::create(QFile::encodeName(path).toStdString(), {{"KVF01", xbase::FieldType::Character, 20, 0},
                                                                         {"KVF02", xbase::FieldType::Character, 14, 0},
                                                                         {"KVF03", xbase::FieldType::Character, 30, 0}});
    // Lets go of the creating handle so that set alone holds the file. A handle kept here would
    // count as another user and make the "init" mode fail to empty the table.
    table.reset();
    set.attach(folder, QStringLiteral("KVFRONT.DBF"), xbase::Table::open(QFile::encodeName(path).toStdString(), xbase::OpenMode::Shared));
    for (const QStringList& r : existing) add(r);
  }
  // Stores the first three cells only. value() gives an empty string past the end, so a shorter
  // row is accepted.
  void add(const QStringList& cells) {
    set.cursor().append();
    set.setText("KVF01", cells.value(0));
    set.setText("KVF02", cells.value(1));
    set.setText("KVF03", cells.value(2));
    set.cursor().post();
    set.cursor().unlockRecord();
  }
  // Moves the set's own cursor and leaves it at the end, so a caller cannot rely on the current
  // record afterwards.
  QList<QStringList> rows() {
    QList<QStringList> out;
    for (set.cursor().first(); !set.cursor().eof(); set.cursor().next())
      out << QStringList{set.trimmed("KVF01"), set.trimmed("KVF02"), set.trimmed("KVF03")};
    return out;
  }
  // The returned lambda keeps a pointer to this Register, which therefore has to outlive the
  // window's use of it; the tests declare reg before w for that reason. The mode is only recorded
  // and does not change what the routine does, so "over" still skips a row that is present.
  auto routine() {
    return [this](const QString& mode, const QStringList& cells, QString& result) {
      handed << cells;
      modes << mode;
      // The call was recorded just above, so handed.size() is its 1-based number and the failing
      // call is included in handed.
      if (throwAtCall > 0 && handed.size() == throwAtCall) throw xbase::Error(xbase::kLockFailureMessage);
      // All cells are joined before trimming, so a row holding nothing but spaces counts as blank
      // too.
      if (cells.join(QString()).trimmed().isEmpty()) {
        result = QStringLiteral("E");
        return;
      }
      // The table is read again for each call, so a row repeated inside the workbook is caught as
      // well as one stored earlier. The memo is not compared: same name and telephone with another
      // memo is still "D".
      for (const QStringList& r : rows())
        if (r[0] == cells[0].trimmed() && r[1] == cells[1].trimmed()) {
          result = QStringLiteral("D");
          return;
        }
      add(cells);
      result = QStringLiteral("N");
    };
  }
};

// The expected closing message, which must match the window's text exactly, carriage returns
// included. The last three counts add up to the first, as in 10 = 2 + 1 + 7.
QString summary(int total, int blank, int present, int done) {
  return QStringLiteral("전체 자료갯수 %1중에 \r자료가 공백이라서 제외된 자료가 %2개 이고\r기존에 존재하는 자료라서 제외된 자료가 %3개 입니다.\r\r정상적으로 %4개의 자료가 처리되었습니다.")
      .arg(total)
      .arg(blank)
      .arg(present)
      .arg(done);
}

TEST(Excel2Stat, ChoicesGiveTheirModes) {
  exceltest::Environment env;
  const struct {
    int choice;
    const char* mode;
  } cases[] = {{0, "skip"}, {1, "over"}, {2, "init"}, {-1, "stop"}};
  for (const auto& c : cases) {
    TFormExcel2Stat w;
    // Checked before the answer arrives, because choice 0 sets this button itself and would hide a
    // changed default.
    EXPECT_TRUE(w.RadioSkip->isChecked());
    ModeAnswer answer(c.choice);
    w.exec();
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(w.ImportMode, QLatin1String(c.mode));
  }
}

// A header row and ten rows, two blank and one already present: 10, 2, 1, 7.
TEST(Excel2DBF, ImportsAnOpenpyxlWorkbookAndCounts) {
  // Declared first so that it is destroyed last: the window and the open table go before the
  // temporary folder and the prompter.
  exceltest::Environment env;
  Register reg(env.tmp.path());
  TFormExcel2DBF w;
  w.TitleText = QStringLiteral("표준 엑셀포맷을 지원합니다.");
  w.TargetTable = &reg.set;
  w.OnImportRow = reg.routine();
  EXPECT_FALSE(w.SpeedButtonSave->isEnabled());
  ASSERT_TRUE(w.LoadWorkbook(fixture("consultations.xlsx")));
  EXPECT_TRUE(w.SpeedButtonSave->isEnabled());
  EXPECT_EQ(w.gridRows().size(), 11);
  EXPECT_EQ(w.gridRows()[0], texts({"고객정보", "전화번호", "메모"}));

  ModeAnswer answer(0);
  EXPECT_TRUE(w.ImportClick());
  EXPECT_EQ(env.prompter->texts("ok"), QStringList{summary(10, 2, 1, 7)});
  EXPECT_EQ(w.result(), QDialog::Accepted);
  ASSERT_EQ(reg.handed.size(), 10);
  // The sheet has three columns, yet the routine receives 101 cells, the rest empty. A row routine
  // can thus use fixed indexes up to 100 without checking the size.
  for (const QStringList& cells : reg.handed) {
    EXPECT_EQ(cells.size(), 101);
    EXPECT_TRUE(cells[100].isEmpty());
  }
  EXPECT_EQ(reg.handed[0].mid(0, 4), texts({"이영희", "010-0000-0001", "첫 상담", ""}));
  EXPECT_EQ(reg.modes, QStringList(10, QStringLiteral("skip")));
  EXPECT_EQ(reg.rows().size(), 7);
  EXPECT_EQ(reg.rows().last(), texts({"윤여정", "010-0000-0010", "끝"}));
}

TEST(Excel2DBF, ImportsALegacyXls) {
  exceltest::Environment env;
  Register reg(env.tmp.path());
  TFormExcel2DBF w;
  w.TargetTable = &reg.set;
  w.OnImportRow = reg.routine();
  // The scripted file dialog takes its answer from this queue, so it has to be filled before
  // OpenClick.
  env.prompter->fileAnswers.push_back(fixture("legacy.xls"));
  ASSERT_TRUE(w.OpenClick());
  ModeAnswer answer(1);
  EXPECT_TRUE(w.ImportClick());
  ASSERT_EQ(reg.handed.size(), 2);
  // Cells arrive as text: the leading zeros of 00042 survive, the date is written year first, and
  // the sixth cell is already padding.
  EXPECT_EQ(reg.handed[0].mid(0, 6), texts({"홍길동", "010-1234-5678", "00042", "150000", "2026-12-12", ""}));
  EXPECT_EQ(reg.modes, QStringList(2, QStringLiteral("over")));
  EXPECT_EQ(env.prompter->lastText(), summary(2, 0, 0, 2));
}

// The window opens the file dialog as soon as it is shown.
TEST(Excel2DBF, TheOpenStepRunsOnShow) {
  exceltest::Environment env;
  TFormExcel2DBF w;
  w.TitleText = QStringLiteral("상담자료 불러오기");
  env.prompter->fileAnswers.push_back(fixture("consultations.xlsx"));
  w.show();
  // Lets work queued by show() run before the results are checked.
  QApplication::processEvents();
  EXPECT_EQ(w.LabelTitle->text(), QStringLiteral("상담자료 불러오기"));
  EXPECT_EQ(env.prompter->texts("open").size(), 1);
  EXPECT_EQ(w.gridRows().size(), 11);
  EXPECT_TRUE(w.SpeedButtonSave->isEnabled());
  w.reject();
}

TEST(Excel2DBF, CancellingTheModeWindowImportsNothing) {
  exceltest::Environment env;
  Register reg(env.tmp.path(), {texts({"기존", "010", ""})});
  TFormExcel2DBF w;
  w.TargetTable = &reg.set;
  w.OnImportRow = reg.routine();
  ASSERT_TRUE(w.LoadWorkbook(fixture("consultations.xlsx")));
  ModeAnswer answer(-1);
  EXPECT_FALSE(w.ImportClick());
  EXPECT_EQ(answer.shown, 1);
  EXPECT_TRUE(reg.handed.isEmpty());
  // Cancelling is silent: neither a question nor a closing count appears.
  EXPECT_TRUE(env.prompter->asked.empty());
  EXPECT_NE(w.result(), QDialog::Accepted);
  EXPECT_EQ(reg.rows().size(), 1);
}

TEST(Excel2DBF, StartingAfreshEmptiesTheTableWhenConfirmed) {
  exceltest::Environment env;
  Register reg(env.tmp.path(), {texts({"기존1", "010", ""}), texts({"기존2", "011", ""})});
  reg.set.cursor().setOrder(0);
  {  // declined: nothing emptied, nothing imported
    TFormExcel2DBF w;
    w.TargetTable = &reg.set;
    w.OnImportRow = reg.routine();
    ASSERT_TRUE(w.LoadWorkbook(fixture("consultations.xlsx")));
    env.prompter->yesNoAnswers = {false};
    ModeAnswer answer(2);
    EXPECT_FALSE(w.ImportClick());
    EXPECT_EQ(env.prompter->texts("yesno"), QStringList{QStringLiteral("기존 자료를 모두 삭제하고 초기화합니다.\r\r확실히 진행하겠습니까 ?")});
    EXPECT_TRUE(reg.handed.isEmpty());
    EXPECT_EQ(reg.rows().size(), 2);
  }
  // Both halves share one prompter, so the first half's messages are dropped before the second is
  // checked.
  env.prompter->asked.clear();
  {  // confirmed
    TFormExcel2DBF w;
    w.TargetTable = &reg.set;
    w.OnImportRow = reg.routine();
    ASSERT_TRUE(w.LoadWorkbook(fixture("consultations.xlsx")));
    env.prompter->yesNoAnswers = {true};
    ModeAnswer answer(2);
    EXPECT_TRUE(w.ImportClick());
    EXPECT_EQ(env.prompter->texts("ok"), QStringList({QStringLiteral("관련 자료를 삭제하였습니다"), summary(10, 2, 1, 7)}));
    EXPECT_EQ(reg.modes.first(), QStringLiteral("init"));
    // Seven rows, not nine, show that the two old ones went before the import began.
    EXPECT_EQ(reg.rows().size(), 7);
    EXPECT_EQ(reg.rows().first(), texts({"이영희", "010-0000-0001", "첫 상담"}));
  }
  // Open shared again: another user can open the table.
  EXPECT_EQ(reg.set.table().mode(), xbase::OpenMode::Shared);
  EXPECT_NO_THROW(xbase::Table::open(QFile::encodeName(reg.set.path()).toStdString(), xbase::OpenMode::Shared));
}

TEST(Excel2DBF, ATableInUseElsewhereIsNotEmptied) {
  exceltest::Environment env;
  Register reg(env.tmp.path(), {texts({"기존1", "010", ""})});
  // This second handle plays the other user and must stay open until ImportClick returns, since it
  // is what makes the emptying fail.
  auto other = xbase::Table::open(QFile::encodeName(reg.set.path()).toStdString(), xbase::OpenMode::Shared);
  TFormExcel2DBF w;
  w.TargetTable = &reg.set;
  w.OnImportRow = reg.routine();
  ASSERT_TRUE(w.LoadWorkbook(fixture("consultations.xlsx")));
  env.prompter->yesNoAnswers = {true};
  ModeAnswer answer(2);
  EXPECT_FALSE(w.ImportClick());
  ASSERT_EQ(env.prompter->texts("ok").size(), 1);
  EXPECT_TRUE(env.prompter->texts("ok")[0].startsWith(QStringLiteral("데이타베이스를 다른곳에서 사용중이라 실패하였습니다.")));
  EXPECT_TRUE(reg.handed.isEmpty());
  // After the failed emptying the table has to be open again with its row intact, as the caller
  // goes on using it.
  ASSERT_TRUE(reg.set.isOpen());
  EXPECT_EQ(reg.rows(), (QList<QStringList>{texts({"기존1", "010", ""})}));
}

// A text the tables cannot hold stops the import before anything is written, naming
// the cell.
TEST(Excel2DBF, TextWithoutACp949FormIsNamedBeforeWriting) {
  exceltest::Environment env;
  Register reg(env.tmp.path());
  TFormExcel2DBF w;
  w.TargetTable = &reg.set;
  w.OnImportRow = reg.routine();
  ASSERT_TRUE(w.LoadWorkbook(fixture("not_cp949.xlsx")));
  // Not expected to be needed. If the mode window did appear, it would be answered and counted in
  // shown instead of blocking the run.
  ModeAnswer answer(0);
  EXPECT_FALSE(w.ImportClick());
  EXPECT_EQ(answer.shown, 0);
  ASSERT_EQ(env.prompter->texts("ok").size(), 1);
  EXPECT_TRUE(env.prompter->texts("ok")[0].contains(QStringLiteral("(B3)"))) << env.prompter->texts("ok")[0].toStdString();
  EXPECT_TRUE(reg.handed.isEmpty());
  EXPECT_TRUE(reg.rows().isEmpty());
}

// A write that fails midway stops the import and tells how many rows went in.
TEST(Excel2DBF, AFailureMidwayReportsTheRowsTaken) {
  exceltest::Environment env;
  Register reg(env.tmp.path());
  // Row 1 of the sheet is the header, so call 4 is sheet row 5, the row named in the message. The
  // three calls before it gave two new rows and one already present, hence the counts 2, 0 and 1.
  reg.throwAtCall = 4;
  TFormExcel2DBF w;
  w.TargetTable = &reg.set;
  w.OnImportRow = reg.routine();
  ASSERT_TRUE(w.LoadWorkbook(fixture("consultations.xlsx")));
  ModeAnswer answer(0);
  EXPECT_FALSE(w.ImportClick());
  ASSERT_EQ(env.prompter->texts("ok").size(), 1);
  const QString message = env.prompter->texts("ok")[0];
  EXPECT_TRUE(message.startsWith(QStringLiteral("엑셀 5행의 자료를 저장하는 중에 문제가 발생하여 작업을 중단하였습니다."))) << message.toStdString();
  EXPECT_TRUE(message.contains(QString::fromUtf8(xbase::kLockFailureMessage)));
  EXPECT_TRUE(message.contains(QStringLiteral("중단하기 전까지 2개의 자료가 처리되었습니다. (공백 제외 0개, 기존 자료 제외 1개)")));
  EXPECT_EQ(reg.handed.size(), 4);
  // Rows written before the failure stay in the table; nothing is rolled back.
  EXPECT_EQ(reg.rows().size(), 2);
}

TEST(Excel2DBF, MoreRowsThanTheTableTakesAreRefused) {
  exceltest::Environment env;
  Register reg(env.tmp.path());
  TFormExcel2DBF w;
  w.TargetTable = &reg.set;
  w.OnImportRow = reg.routine();
  // One less than the ten data rows. The header is not counted against the limit, but the two
  // blank rows are.
  w.MaxRows = 9;
  ASSERT_TRUE(w.LoadWorkbook(fixture("consultations.xlsx")));
  ModeAnswer answer(0);
  EXPECT_FALSE(w.ImportClick());
  EXPECT_EQ(env.prompter->texts("ok"),
            QStringList{QStringLiteral("엑셀 자료가 10개로 한 번에 저장할 수 있는 9개를 넘습니다.\r\r자료를 나누어 저장하십시오. 아무 자료도 저장하지 않았습니다.")});
  EXPECT_TRUE(reg.handed.isEmpty());
}

// Bad workbooks: a clear message, and the grid keeps what it showed.
TEST(Excel2DBF, BadWorkbooksKeepTheGrid) {
  exceltest::Environment env;
  TFormExcel2DBF w;
  const struct {
    const char* file;
    const char* words;
  } cases[] = {{"not_a_workbook.xlsx", "엑셀 파일이 아니거나"},
               {"plain_zip.xlsx", "엑셀 파일이 아니거나"},
               {"encrypted.xlsx", "암호로 보호된"},
               {"empty.xlsx", "자료가 없습니다"},
               {"formula_uncomputed.xlsx", "계산 결과가 저장되지 않은 수식이 있어서 불러올 수 없습니다.\r(C2)"}};
  for (const auto& c : cases) {
    // The prompter is shared by all cases, and each must add exactly one message.
    env.prompter->asked.clear();
    EXPECT_FALSE(w.LoadWorkbook(fixture(c.file))) << c.file;
    ASSERT_EQ(env.prompter->texts("ok").size(), 1) << c.file;
    EXPECT_TRUE(env.prompter->texts("ok")[0].contains(QString::fromUtf8(c.words))) << c.file;
    EXPECT_TRUE(w.gridRows().isEmpty());
    EXPECT_FALSE(w.SpeedButtonSave->isEnabled()) << "nothing to import: " << c.file;
  }
  ASSERT_TRUE(w.LoadWorkbook(fixture("consultations.xlsx")));
  // The loop only met an empty grid. Here a good workbook is loaded first, so its 11 rows must
  // survive the failed load.
  EXPECT_FALSE(w.LoadWorkbook(fixture("encrypted.xlsx")));
  EXPECT_EQ(w.gridRows().size(), 11);
  EXPECT_TRUE(w.SpeedButtonSave->isEnabled());
}

TEST(Excel2DBF, MergedCellsAreLoadedWithANotice) {
  exceltest::Environment env;
  TFormExcel2DBF w;
  ASSERT_TRUE(w.LoadWorkbook(fixture("merged.xlsx")));
  ASSERT_EQ(env.prompter->texts("ok").size(), 1);
  EXPECT_TRUE(env.prompter->texts("ok")[0].startsWith(QStringLiteral("병합된 셀이 있습니다. (A1:C1)")));
  // The merged text stays in the first cell and the cells it covers load as empty, so the columns
  // of later rows keep their places.
  EXPECT_EQ(w.gridRows()[0], texts({"현장 목록", "", ""}));
  EXPECT_EQ(w.gridRows()[2], texts({"본사", "서울", "02-000-0000"}));
}

}  // namespace
