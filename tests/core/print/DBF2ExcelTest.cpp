/*
 * Checks the export window TFormDBF2Excel and the dbf2excel helper rules behind it. The window
 * tests follow one path: a source is made (a DBF table, a list model or a report's record file),
 * the window's fields are set, SaveClick() runs, and the workbook is read back with openpyxl and
 * compared as rows of text. Nobody answers dialogs, so the environment's prompter holds the
 * answers in advance and records what was asked. Those answers must be in place before
 * SaveClick(). Each test makes its own environment or fixture, so files and the remembered column
 * choices in LOG/DBF2XLS.INI are looked up under that test's folder.
 */
#include "core/print/DBF2Excel.h"

#include "core/lib/IniFile.h"
#include "core/print/SpoolRecord.h"
#include "core/print/WorkbookReader.h"
#include "core/print/SavedFileOpener.h"
#include "tests/core/print/DBReportTestFixture.h"
#include "core/ui/ProgressTerm.h"
#include "tests/core/print/ExcelTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>

using exceltest::texts;
using exceltest::values;
using reporttest::DialogAnswer;
using reporttest::ReportFixture;

namespace {

// Pairs of a table field and its caption. The captions form the first row of the workbook and are
// also the texts a column list is set to, so a changed caption has to be changed in the expected
// rows too.
const QVector<dbf2excel::ExportColumn> kColumns = {
    {"KVF01", "고객정보"}, {"KVF02", "전화번호"}, {"KVF03", "관리번호"}, {"KVF04", "금액"}, {"KVF05", "등록일"}};

// Values stand in the order of kColumns. They are picked for what a spreadsheet would spoil:
// leading zeros (00042, 07), a negative number, a zero and an empty date. Exactly two numbers
// start with "00", which the filter test relies on.
QList<QStringList> sampleRows() {
  return {texts({"홍길동", "010-1234-5678", "00042", "150000", "20261212"}),
          texts({"김철수", "02-555-0001", "00100", "0", "20250131"}),
          texts({"이영희", "031-000-0000", "07", "-35", ""})};
}

QString comboTextOf(const TFormDBF2Excel& w, int list) { return w.ComboBoxF[list]->currentText(); }

TEST(DBF2ExcelRules, ColumnChoice) {
  // The caption at 1 comes again at 3, so a search that took the last match would give 3 instead
  // of 1 and be noticed.
  const QStringList captions = {"고객정보", "전화번호", "메모", "전화번호"};
  const struct {
    const char* name;
    QStringList lists;
    // Zero-based positions in captions, in the order the columns go out. For example {"", "메모",
    // "_", "고객정보"} gives {2, 0}: the blank and the "_" take no place.
    QVector<int> expected;
  } cases[] = {
      {"nothing chosen: every column in its order", {}, {0, 1, 2, 3}},
      {"only blanks and \"_\"", {"", "_", "  ", "_"}, {0, 1, 2, 3}},
      {"two lists", {"고객정보", "전화번호"}, {0, 1}},
      {"order of the lists, not of the source", {"메모", "고객정보"}, {2, 0}},
      {"gaps between chosen lists close up", {"", "메모", "_", "고객정보"}, {2, 0}},
      {"the first equal caption wins", {"전화번호"}, {1}},
      {"the same caption twice gives two columns", {"메모", "메모"}, {2, 2}},
      {"a caption the source lacks is left out", {"주소", "메모"}, {2}},
      {"only unknown captions: every column", {"주소"}, {0, 1, 2, 3}},
      {"list texts are trimmed", {" 메모 "}, {2}},
  };
  // EXPECT rather than ASSERT, so one wrong case does not hide the ones after it; the case's name
  // is printed with the failure.
  for (const auto& c : cases) EXPECT_EQ(dbf2excel::chooseColumns(c.lists, captions), c.expected) << c.name;
}

TEST(DBF2ExcelRules, NamesAndCells) {
  // Labels count from 0 and go on with two letters after Z: 26 is AA, and 39 = 26 + 13 is AN.
  // Index 39 is the fortieth column, in line with the forty keys F01 to F40 that the window
  // stores.
  EXPECT_EQ(dbf2excel::sheetColumnLabel(0), QStringLiteral("A"));
  EXPECT_EQ(dbf2excel::sheetColumnLabel(25), QStringLiteral("Z"));
  EXPECT_EQ(dbf2excel::sheetColumnLabel(26), QStringLiteral("AA"));
  EXPECT_EQ(dbf2excel::sheetColumnLabel(39), QStringLiteral("AN"));
  // The extension goes and the rest stays, "#" included. A name with and without its extension
  // therefore leads to the same INI section.
  EXPECT_EQ(dbf2excel::exportSection(QStringLiteral("KVPRT#S2.TXT")), QStringLiteral("KVPRT#S2"));
  EXPECT_EQ(dbf2excel::exportSection(QStringLiteral("KVFront")), QStringLiteral("KVFront"));
  // Only the five-character time gets quotation marks. " 9:30 " is trimmed to four characters and
  // "12:30:00" has eight, so both stay plain text.
  EXPECT_EQ(dbf2excel::recordItemCell(QStringLiteral("09:30")), QStringLiteral("\"09:30\""));
  EXPECT_EQ(dbf2excel::recordItemCell(QStringLiteral(" 9:30 ")), QStringLiteral("9:30"));
  EXPECT_EQ(dbf2excel::recordItemCell(QStringLiteral("12:30:00")), QStringLiteral("12:30:00"));
  EXPECT_EQ(dbf2excel::recordItemCell(QStringLiteral("  홍길동 ")), QStringLiteral("홍길동"));
  // An empty date or time: a blank cell, not the marks of its box.
  EXPECT_EQ(dbf2excel::recordItemCell(QStringLiteral("  :  ")), QString());
  EXPECT_EQ(dbf2excel::recordItemCell(QStringLiteral("    .  .  ")), QString());
  const QDate day(2026, 3, 7);
  // The year is cut to two digits and the table's extension is dropped. With an empty name, as in
  // the next two checks, the source kind takes its place.
  EXPECT_EQ(dbf2excel::defaultFileName("DBF", "KVFRONT.DBF", day), QStringLiteral("BRIVOK-KVFRONT-26-03-07.xlsx"));
  EXPECT_EQ(dbf2excel::defaultFileName("ADV", "", day), QStringLiteral("BRIVOK-ADV-26-03-07.xlsx"));
  EXPECT_EQ(dbf2excel::defaultFileName("SDF", "", day), QStringLiteral("BRIVOK-SDF-26-03-07.xlsx"));
  EXPECT_EQ(dbf2excel::workbookFileName("/d/a.xlsx"), QStringLiteral("/d/a.xlsx"));
  // An old .xls ending is replaced whatever its case, while an unknown ending such as .2026 is
  // taken as part of the name and kept in front of .xlsx.
  EXPECT_EQ(dbf2excel::workbookFileName("/d/a.XLS"), QStringLiteral("/d/a.xlsx"));
  EXPECT_EQ(dbf2excel::workbookFileName("/d/a"), QStringLiteral("/d/a.xlsx"));
  EXPECT_EQ(dbf2excel::workbookFileName("/d/a.2026"), QStringLiteral("/d/a.2026.xlsx"));
}

// The table's filter and order decide the rows; every cell is text, leading zeros and
// Korean arrive as they are; the save dialog proposes the dated name in DOC.
TEST(DBF2Excel, TableExportOpensInOpenpyxlWithTextCells) {
  exceltest::Environment env;
  // The fourth row exists only to be deleted below. The count of 3 and the expected rows then
  // prove that deleted records are left out.
  auto table = exceltest::makeTable(env.tmp.file("KVFRONT.DBF"), sampleRows() << texts({"지운자료", "1", "1", "1", ""}));
  DataSet set;
  set.attach(env.tmp.path(), QStringLiteral("KVFRONT.DBF"), table);
  set.cursor().last();
  set.cursor().remove();
  // The export has to walk the whole table, so the cursor is put on a record that is neither the
  // first nor the last; the recno() check after saving shows that it was brought back.
  set.cursor().go(2);

  TFormDBF2Excel w;
  w.SourceKind = QStringLiteral("DBF");
  w.ExportName = QStringLiteral("KVFront");
  w.SourceTable = &set;
  w.ColumnList = kColumns;
  w.show();
  // The number is there right after show(), before anything is saved, and already leaves out the
  // deleted record.
  EXPECT_EQ(w.StaticTextMsg->text(), QStringLiteral("해당자료가 3개 존재합니다"));
  EXPECT_EQ(w.sourceCaptions(), QStringList({"고객정보", "전화번호", "관리번호", "금액", "등록일"}));

  // The answer has no extension on purpose: the saved name must come back as out/export.xlsx.
  // OutputFileName is not set in this test, which is why the save dialog is asked.
  env.prompter->fileAnswers.push_back(env.tmp.file("out/export"));
  QDir().mkpath(env.tmp.file("out"));
  ASSERT_TRUE(w.SaveClick());
  EXPECT_EQ(env.prompter->proposed, QStringList{env.tmp.file("DOC/BRIVOK-KVFRONT-26-12-12.xlsx")});
  EXPECT_EQ(w.savedFileName(), env.tmp.file("out/export.xlsx"));
  EXPECT_EQ(set.cursor().recno(), 2u) << "the table is back on its record";
  // A single yes/no question is expected. It carries both the success text and the path of the
  // saved file.
  ASSERT_EQ(env.prompter->texts("yesno").size(), 1);
  EXPECT_TRUE(env.prompter->texts("yesno")[0].startsWith(QStringLiteral("작업을 정상적으로 완료하였습니다.\r\r") + w.savedFileName()));

  const QJsonObject sheet = exceltest::readWithOpenpyxl(w.savedFileName());
  EXPECT_EQ(values(sheet), (QList<QStringList>{texts({"고객정보", "전화번호", "관리번호", "금액", "등록일"}),
                                               texts({"홍길동", "010-1234-5678", "00042", "150000", "2026-12-12"}),
                                               texts({"김철수", "02-555-0001", "00100", "0", "2025-01-31"}),
                                               texts({"이영희", "031-000-0000", "07", "-35", "<none>"})}));
  for (const QJsonValue& row : sheet["rows"].toArray()) {
    for (const QJsonValue& cell : row.toArray()) {
      // A cell arrives as an array with its value first. Then come openpyxl's type, where "s"
      // means a string, the number format, where "@" is Excel's text format, and the line style.
      // Text type and text format together keep 00042 from turning into 42.
      const QJsonArray c = cell.toArray();
      // Blank cells have no value whose type could be checked, so the empty date is passed over.
      if (c.at(0).isNull()) continue;
      EXPECT_EQ(c.at(1).toString(), QStringLiteral("s")) << c.at(0).toString().toStdString();
      EXPECT_EQ(c.at(2).toString(), QStringLiteral("@"));
      EXPECT_EQ(c.at(3).toString(), QStringLiteral("thin"));
    }
  }

  // Under a filter only the records in view go out.
  set.cursor().setFilter("KVF03 = " + std::string("\"00\""));
  // The filter compares only as many characters as "00" has, so 00042 and 00100 match and 07 does
  // not. It is set while the window is open, which shows that SaveClick() reads the table afresh
  // instead of reusing the first export's rows.
  env.prompter->fileAnswers.push_back(env.tmp.file("out/filtered.xlsx"));
  ASSERT_TRUE(w.SaveClick());
  EXPECT_EQ(values(exceltest::readWithOpenpyxl(env.tmp.file("out/filtered.xlsx"))),
            (QList<QStringList>{texts({"고객정보", "전화번호", "관리번호", "금액", "등록일"}),
                                texts({"홍길동", "010-1234-5678", "00042", "150000", "2026-12-12"}),
                                texts({"김철수", "02-555-0001", "00100", "0", "2025-01-31"})}));
}

// A text field holding an empty date or time as its box's marks is a blank cell.
TEST(DBF2Excel, EmptyDatesAndTimesOfTheTableAreBlankCells) {
  exceltest::Environment env;
  // The marks are put into the second and third fields, which hold text. The last field, the
  // registration date, stays empty and is not looked at here.
  auto table = exceltest::makeTable(env.tmp.file("KVFRONT.DBF"), {texts({"홍길동", "    .  .  ", "  :  ", "1", ""}),
                                                                  texts({"김철수", "2026.03.05", "09:30", "2", ""})});
  DataSet set;
  set.attach(env.tmp.path(), QStringLiteral("KVFRONT.DBF"), table);
  TFormDBF2Excel w;
  w.SourceKind = QStringLiteral("DBF");
  w.ExportName = QStringLiteral("KVFront");
  w.SourceTable = &set;
  w.ColumnList = kColumns;
  w.show();
  env.prompter->fileAnswers.push_back(env.tmp.file("marks.xlsx"));
  ASSERT_TRUE(w.SaveClick());
  const QList<QStringList> rows = values(exceltest::readWithOpenpyxl(env.tmp.file("marks.xlsx")));
  // The caption row and two records. An ASSERT, because the next lines index into the rows.
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[1].mid(0, 3), texts({"홍길동", "<none>", "<none>"}));
  // From a table the time stays 09:30 without quotation marks; the marks are added for report
  // record files.
  EXPECT_EQ(rows[2].mid(0, 3), texts({"김철수", "2026.03.05", "09:30"}));
}

// The choice of two columns is kept in DBF2XLS.INI and shown again by the next window.
TEST(DBF2Excel, ChosenColumnsAreRememberedPerExportName) {
  exceltest::Environment env;
  auto table = exceltest::makeTable(env.tmp.file("KVFRONT.DBF"), sampleRows());
  DataSet set;
  set.attach(env.tmp.path(), QStringLiteral("KVFRONT.DBF"), table);
  {
    TFormDBF2Excel w;
    w.SourceKind = QStringLiteral("DBF");
    // Saved with the extension here and opened without it by the second window below; both must
    // end in the section KVFront.
    w.ExportName = QStringLiteral("KVFront.DBF");
    w.SourceTable = &set;
    w.ColumnList = kColumns;
    w.show();
    // Chosen after show(), because show() is also what puts a remembered choice into the lists, as
    // the second window proves.
    w.ComboBoxF[0]->setCurrentText(QStringLiteral("고객정보"));
    w.ComboBoxF[1]->setCurrentText(QStringLiteral("전화번호"));
    w.OutputFileName = env.tmp.file("two.xlsx");
    ASSERT_TRUE(w.SaveClick());
    // The first row of the work grid holds the captions, so three records give a size of 4.
    EXPECT_EQ(w.workGrid().first(), QStringList({"고객정보", "전화번호"}));
    EXPECT_EQ(w.workGrid().size(), 4);
    w.reject();
  }
  const IniFile ini(env.tmp.file("LOG/DBF2XLS.INI"));
  EXPECT_EQ(ini.readString("KVFront", "F01"), QStringLiteral("고객정보"));
  EXPECT_EQ(ini.readString("KVFront", "F02"), QStringLiteral("전화번호"));
  // Unused lists are written as empty keys, not left out. The default "x" tells the two apart: a
  // missing key would read as "x", an empty one as "". The number is padded to two digits, so 3
  // becomes F03.
  for (int i = 3; i <= 40; ++i) {
    const QString key = QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0'));
    EXPECT_TRUE(ini.hasKey("KVFront", key)) << key.toStdString();
    EXPECT_EQ(ini.readString("KVFront", key, "x"), QString()) << key.toStdString();
  }
  // value(1) gives an empty list when the row is missing, so a short workbook fails the comparison
  // instead of stopping the test program.
  EXPECT_EQ(values(exceltest::readWithOpenpyxl(env.tmp.file("two.xlsx"))).value(1), texts({"홍길동", "010-1234-5678"}));

  TFormDBF2Excel again;
  again.SourceKind = QStringLiteral("DBF");
  again.ExportName = QStringLiteral("KVFront");
  again.SourceTable = &set;
  again.ColumnList = kColumns;
  again.show();
  EXPECT_EQ(comboTextOf(again, 0), QStringLiteral("고객정보"));
  EXPECT_EQ(comboTextOf(again, 1), QStringLiteral("전화번호"));
  // A key stored as empty leaves its list blank when shown again.
  EXPECT_EQ(comboTextOf(again, 2), QString());
  again.reject();
}

// A list on screen with a preset output file: no save dialog, the folder is made.
TEST(DBF2Excel, GridExportToAPresetFileInANewFolder) {
  exceltest::Environment env;
  QStandardItemModel grid(3, 3);
  // Blanks around the caption and, below, around a phone number check trimming; the empty customer
  // name checks the blank cell.
  grid.setHorizontalHeaderLabels({" 일시 ", "전화번호", "고객명"});
  const QList<QStringList> rows = {texts({"2026.12.12 09:30", "0101234567", "홍길동"}),
                                   texts({"2026.12.12 09:31", "  0212345678 ", ""}),
                                   texts({"2026.12.12 09:32", "031", "최 영"})};
  // setItem() hands each item over to the model, which deletes it; nothing has to be freed here.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) grid.setItem(r, c, new QStandardItem(rows[r][c]));

  TFormDBF2Excel w;
  w.SourceKind = QStringLiteral("ADV");
  w.ExportName = QStringLiteral("KVCID");
  w.SourceGrid = &grid;
  // None of these nested folders exists yet, and the names hold Korean letters and a blank, so
  // creating the folders is tested with the path.
  w.OutputFileName = env.tmp.file("새 폴더/기록/통화.xlsx");
  w.show();
  EXPECT_EQ(w.StaticTextMsg->text(), QStringLiteral("해당자료가 3개 존재합니다"));
  // The first list takes the source's third column and the second list its second, so the workbook
  // must follow the lists and drop the column nobody chose.
  w.ComboBoxF[0]->setCurrentText(QStringLiteral("고객명"));
  w.ComboBoxF[1]->setCurrentText(QStringLiteral("전화번호"));
  ASSERT_TRUE(w.SaveClick());
  EXPECT_TRUE(env.prompter->proposed.isEmpty());
  EXPECT_EQ(values(exceltest::readWithOpenpyxl(w.OutputFileName)),
            (QList<QStringList>{texts({"고객명", "전화번호"}), texts({"홍길동", "0101234567"}), texts({"<none>", "0212345678"}),
                                texts({"최 영", "031"})}));
}

// "예" to opening the saved workbook when no program can open it: the user is told,
// with the file's path.
TEST(DBF2Excel, OpeningTheSavedWorkbookWithoutAProgramIsTold) {
  exceltest::Environment env;
  QStandardItemModel grid(1, 1);
  grid.setHorizontalHeaderLabels({QStringLiteral("고객명")});
  grid.setItem(0, 0, new QStandardItem(QStringLiteral("홍길동")));
  TFormDBF2Excel w;
  w.SourceKind = QStringLiteral("ADV");
  w.ExportName = QStringLiteral("KVCID");
  w.SourceGrid = &grid;
  w.OutputFileName = env.tmp.file("통화.xlsx");
  w.show();
  QStringList asked;
  // The opener is a global setting. Returning false stands for a system where no program takes the
  // file, and the path is noted to prove that it was really tried.
  SetSavedFileOpener([&](const QString& path) {
    asked << path;
    return false;
  });
  // The one answer is a yes to the question that follows a successful save.
  env.prompter->yesNoAnswers = {true};
  const bool saved = w.SaveClick();
  // Reset before the ASSERT below, not at the end of the test: a failed ASSERT returns at once and
  // would leave a global opener holding a reference to the dead local list asked.
  SetSavedFileOpener({});
  ASSERT_TRUE(saved);
  EXPECT_EQ(asked, QStringList{w.OutputFileName});
  ASSERT_FALSE(env.prompter->texts("ok").isEmpty());
  EXPECT_EQ(env.prompter->texts("ok").back(), FileNotOpenedMessage(w.OutputFileName));
}

// A list model that fetches its rows a hundred at a time, as list windows over large
// tables do: the export takes every row, not only those fetched so far.
class LazyModel : public QAbstractTableModel {
 public:
  // Tells only of the rows fetched so far, so a reader that trusts rowCount() alone would stop at
  // 100. A valid parent has no rows, as a flat list requires.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : fetched_; }
  int columnCount(const QModelIndex& = {}) const override { return 1; }
  QVariant data(const QModelIndex& i, int role) const override {
    // The text is the row number counted from 1 and padded to five digits: row 0 is 00001 and row
    // 249 is 00250, so a lost or doubled row shows in the text.
    return role == Qt::DisplayRole ? QVariant(QStringLiteral("%1").arg(i.row() + 1, 5, 10, QLatin1Char('0'))) : QVariant();
  }
  QVariant headerData(int, Qt::Orientation o, int role) const override {
    return o == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(QStringLiteral("관리번호")) : QVariant();
  }
  // The model ends at 250 rows, which is not a multiple of 100, so the last step is a short one.
  bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && fetched_ < 250; }
  void fetchMore(const QModelIndex&) override {
    // From 100 rows the first call adds 100 and the second min(100, 250 - 200) = 50. Callers must
    // ask canFetchMore() first: at 250 nothing is left and the range below would end before it
    // starts.
    const int more = std::min(100, 250 - fetched_);
    // The last row of the range is included: 100 to 199, then 200 to 249. The count may change
    // only between the begin and end calls, because views and the export learn of new rows through
    // them.
    beginInsertRows({}, fetched_, fetched_ + more - 1);
    fetched_ += more;
    endInsertRows();
  }

 private:
  int fetched_ = 100;
};

TEST(DBF2Excel, GridExportTakesRowsNotFetchedYet) {
  exceltest::Environment env;
  LazyModel grid;
  TFormDBF2Excel w;
  w.SourceKind = QStringLiteral("ADV");
  w.SourceGrid = &grid;
  w.OutputFileName = env.tmp.file("lazy.xlsx");
  w.show();
  // The full count is already on screen after show(), so the remaining rows are fetched before
  // saving starts.
  EXPECT_EQ(w.StaticTextMsg->text(), QStringLiteral("해당자료가 250개 존재합니다"));
  ASSERT_TRUE(w.SaveClick());
  const QList<QStringList> cells = values(exceltest::readWithOpenpyxl(w.OutputFileName));
  // One caption row and 250 records; index 250 is therefore the last record.
  ASSERT_EQ(cells.size(), 251);
  EXPECT_EQ(cells[1], texts({"00001"}));
  EXPECT_EQ(cells[250], texts({"00250"}));
  w.reject();
}

// A report's record file: captions in record 0, a time becomes "\"09:30\"".
TEST(DBF2Excel, RecordFileBecomesAWorkbook) {
  exceltest::Environment env;
  spool::Writer writer;
  ASSERT_TRUE(writer.open(env.tmp.file("BRIVOK.TXT")));
  // The first record holds the captions. The others carry a time to be quoted, an amount with
  // zeros and a comma that must stay as written, and a name with blanks to trim.
  const QList<QStringList> records = {texts({"일자", "시각", "현장명", "금액"}),
                                      texts({"2026.12.12", "09:30", "서초 현장", "00150,000"}),
                                      texts({"2026.12.13", "14:05", " 강남 ", "0"})};
  for (const QStringList& items : records) {
    spool::SpoolRecord r;
    QString message;
    ASSERT_TRUE(spool::excelRecord(items, &r, &message)) << message.toStdString();
    ASSERT_TRUE(writer.write(r));
  }
  // The record file is finished before the window is shown, since the window reads it by name.
  ASSERT_TRUE(writer.commit());

  TFormDBF2Excel w;
  w.SourceKind = QStringLiteral("SDF");
  w.ExportName = QStringLiteral("KVPRT#32.TXT");
  w.RecordFileName = env.tmp.file("BRIVOK.TXT");
  w.OutputFileName = env.tmp.file("report.xlsx");
  w.show();
  EXPECT_EQ(w.sourceCaptions(), QStringList({"일자", "시각", "현장명", "금액"}));
  ASSERT_TRUE(w.SaveClick());
  // Two, not three: the caption record is not counted as data.
  EXPECT_EQ(w.StaticTextMsg->text(), QStringLiteral("해당자료가 2개 존재합니다"));
  EXPECT_EQ(values(exceltest::readWithOpenpyxl(env.tmp.file("report.xlsx"))),
            (QList<QStringList>{texts({"일자", "시각", "현장명", "금액"}), texts({"2026.12.12", "\"09:30\"", "서초 현장", "00150,000"}),
                                texts({"2026.12.13", "\"14:05\"", "강남", "0"})}));
  w.reject();
  // The choice of columns is stored even though no list was touched, under the form's name without
  // .TXT.
  EXPECT_TRUE(IniFile(env.tmp.file("LOG/DBF2XLS.INI")).hasSection("KVPRT#32"));
}

// A report run to the "EXC" target ends in the export window on its record file; the
// user saves, and the workbook holds the report's columns.
TEST_F(ReportFixture, ReportPrintedToExcelArrivesAsAWorkbook) {
  makeTable({"홍길동", "김철수"});
  answers = {DialogAnswer{"EXC", QStringLiteral("처음부터")}};
  // Puts the real export window behind the report, so that the report's pass and the workbook are
  // tested as one chain.
  reportwindows::ShowExcelExport = ShowRecordFileExport;
  const QString saved = home.file("DOC/출역.xlsx");
  prompts->fileAnswers.push_back(saved);
  // The user in the export window: F6, then Esc.
  QTimer user;
  // Raised as part of the condition, before saving starts, so a later tick cannot save a second
  // time. A tick that still found a visible export window would raise it again and fail the check
  // for 1 below.
  int handled = 0;
  QObject::connect(&user, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* w = qobject_cast<TFormDBF2Excel*>(top); w && w->isVisible() && !handled++) {
        w->SaveClick();
        w->reject();
      }
  });
  // The timer is started before r.Run(), which does not come back until the window has been dealt
  // with; the ticks arrive while Run() handles events.
  user.start(20);
  TxDBReport r;
  r.Title = QStringLiteral("출역 명단");
  r.FormName = "KVPRT#54.TXT";
  r.Table = table.get();
  r.PrintDialog = dialog();
  int seq = 0;
  r.OnRecord = [&] {
    ++seq;
    // Each entry is a name, a value and a caption. The captions give the first row of the
    // workbook. The entry named "@_HIDE" must not arrive there: the expected rows have four
    // columns, not five. The time is built from seq + 7, so record 1 has 08:30 and record 2 has
    // 09:30.
    r.Engine->WriteExcelRow({{"@SEQ", QString::number(seq), QStringLiteral("순번")},
                             {"@NAME", name(), QStringLiteral("성명")},
                             {"@TEL", QStringLiteral("010-0000-000%1").arg(seq), QStringLiteral("전화번호")},
                             {"@TIME", QStringLiteral("0%1:30").arg(seq + 7), QStringLiteral("시각")},
                             {"@_HIDE", "x", QStringLiteral("숨김")}});
  };
  r.Run();
  EXPECT_EQ(r.LastPass, PassResult::Done);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(values(exceltest::readWithOpenpyxl(saved)),
            (QList<QStringList>{texts({"순번", "성명", "전화번호", "시각"}), texts({"1", "홍길동", "010-0000-0001", "\"08:30\""}),
                                texts({"2", "김철수", "010-0000-0002", "\"09:30\""})}));
  EXPECT_TRUE(IniFile(home.file("LOG/DBF2XLS.INI")).hasSection("KVPRT#54"));
}

// Three sources without anything to export: an empty file, a file that does not exist and a file
// whose caption record has no items. The first two share a message; the third has its own, as
// there is a record but no column.
TEST(DBF2Excel, EmptyRecordFilesDisableSaving) {
  exceltest::Environment env;
  env.tmp.write("none.TXT", QByteArray());
  spool::Writer writer;
  ASSERT_TRUE(writer.open(env.tmp.file("nocaption.TXT")));
  ASSERT_TRUE(writer.write(spool::SpoolRecord()));
  ASSERT_TRUE(writer.commit());
  const struct {
    const char* file;
    const char* message;
  } cases[] = {{"none.TXT", "엑셀로 전환할 자료가 존재하지 않아서 더 이상의 진행이 불가능합니다."},
               {"missing.TXT", "엑셀로 전환할 자료가 존재하지 않아서 더 이상의 진행이 불가능합니다."},
               {"nocaption.TXT", "셀이 존재하지 않아서 엑셀로의 전환이 불가능합니다."}};
  for (const auto& c : cases) {
    // The prompter outlives the windows of this loop, so its notes are cleared or a message of the
    // last case would be counted again.
    env.prompter->asked.clear();
    TFormDBF2Excel w;
    w.SourceKind = QStringLiteral("SDF");
    w.RecordFileName = env.tmp.file(c.file);
    w.OutputFileName = env.tmp.file("never.xlsx");
    w.show();
    EXPECT_EQ(env.prompter->texts("ok"), QStringList{QString::fromUtf8(c.message)}) << c.file;
    EXPECT_FALSE(w.SpeedButtonSave->isEnabled());
    // Called directly although the button is disabled: the refusal must not rest on the button
    // alone, because a key can reach the same method.
    EXPECT_FALSE(w.SaveClick());
    EXPECT_FALSE(QFileInfo::exists(env.tmp.file("never.xlsx")));
    w.reject();
  }
}

// More rows than a sheet takes: the warning, then the first rows.
TEST(DBF2Excel, RowsBeyondTheSheetAreCutWithAWarning) {
  exceltest::Environment env;
  auto table = exceltest::makeTable(env.tmp.file("KVFRONT.DBF"), sampleRows());
  DataSet set;
  set.attach(env.tmp.path(), QStringLiteral("KVFRONT.DBF"), table);
  TFormDBF2Excel w;
  w.SourceKind = QStringLiteral("DBF");
  w.SourceTable = &set;
  w.ColumnList = kColumns;
  // Stands in for the sheet's real limit so that three records are enough. The limit counts
  // records without the caption row: 2 records and the captions make the 3 rows expected below.
  w.RowLimit = 2;
  w.OutputFileName = env.tmp.file("cut.xlsx");
  // The window was never shown here, so SaveClick() has to load the source by itself.
  ASSERT_TRUE(w.SaveClick());
  EXPECT_EQ(env.prompter->texts("ok"),
            QStringList{QStringLiteral("엑셀로 저장가능한 자료갯수는 2개 입니다.\r\n나머지 자료는 엑셀로 저장되지 않으니 주의 바랍니다.")});
  const QList<QStringList> cells = values(exceltest::readWithOpenpyxl(env.tmp.file("cut.xlsx")));
  ASSERT_EQ(cells.size(), 3);
  EXPECT_EQ(cells[2][0], QStringLiteral("김철수"));
}

// First the user refuses, and the old file must keep its bytes; then the same window saves again
// and replaces it.
TEST(DBF2Excel, AnExistingFileIsReplacedOnlyWhenConfirmed) {
  exceltest::Environment env;
  QStandardItemModel grid(1, 1);
  grid.setHorizontalHeaderLabels({"전화번호"});
  grid.setItem(0, 0, new QStandardItem("0101234567"));
  env.tmp.write("old.xlsx", "old content");
  TFormDBF2Excel w;
  w.SourceKind = QStringLiteral("ADV");
  w.SourceGrid = &grid;
  w.OutputFileName = env.tmp.file("old.xlsx");

  // A no to overwriting ends the save at once, which is why only this one question is noted.
  env.prompter->yesNoAnswers = {false};
  EXPECT_FALSE(w.SaveClick());
  EXPECT_EQ(env.prompter->texts("yesno"), QStringList{QStringLiteral("파일 %1 이미 존재합니다. 덮어쓰시겠습니까  ?").arg(w.OutputFileName)});
  EXPECT_EQ(env.tmp.read("old.xlsx"), QByteArray("old content"));

  // Answers are used in the order of the questions: yes to overwriting, then no to opening the
  // saved workbook.
  env.prompter->yesNoAnswers = {true, false};
  EXPECT_TRUE(w.SaveClick());
  EXPECT_EQ(values(exceltest::readWithOpenpyxl(w.OutputFileName)), (QList<QStringList>{texts({"전화번호"}), texts({"0101234567"})}));
  // The pattern also matches names with something added after .xlsx, and hidden files are listed
  // too, so a leftover working file beside old.xlsx would make the count 2.
  EXPECT_TRUE(QDir(env.tmp.path()).entryList(QStringList{"*.xlsx*"}, QDir::Files | QDir::Hidden).size() == 1)
      << "no temporary file is left behind";
}

TEST(DBF2Excel, AWriteFailureIsReportedAndSavesNothing) {
  exceltest::Environment env;
  QStandardItemModel grid(1, 1);
  grid.setHorizontalHeaderLabels({"고객명"});
  grid.setItem(0, 0, new QStandardItem("홍길동"));
  // A plain file takes the name of the folder the workbook should go into, so the folder cannot be
  // made and the write has to fail on every system.
  env.tmp.write("blocker", "a file where a folder should be");
  TFormDBF2Excel w;
  w.SourceKind = QStringLiteral("ADV");
  w.SourceGrid = &grid;
  w.OutputFileName = env.tmp.file("blocker/out.xlsx");
  EXPECT_FALSE(w.SaveClick());
  EXPECT_EQ(env.prompter->texts("ok"), QStringList{QStringLiteral("문제가 발생하여 자료를 저장할 수 없습니다.")});
  // No question at all: the offer to open the workbook belongs to a successful save only.
  EXPECT_TRUE(env.prompter->texts("yesno").isEmpty());
  EXPECT_TRUE(w.savedFileName().isEmpty());
}

// Cancelling the conversion saves nothing: no dialog, no file.
TEST(DBF2Excel, ACancelledConversionSavesNothing) {
  exceltest::Environment env;
  QStandardItemModel grid(5000, 1);
  grid.setHorizontalHeaderLabels({"번호"});
  for (int r = 0; r < 5000; ++r) grid.setItem(r, 0, new QStandardItem(QString::number(r)));
  TFormDBF2Excel w;
  w.SourceKind = QStringLiteral("ADV");
  w.SourceGrid = &grid;
  // Runs once, when the conversion first lets events through. The progress window must be visible
  // by then, or nothing is pressed and the save goes on.
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* p = qobject_cast<TFormProgressTerm*>(top); p && p->isVisible()) p->BitBtnCancel->click();
  });
  EXPECT_FALSE(w.SaveClick());
  // OutputFileName is empty, so an export that ran to its end would have asked for a file name; no
  // proposal means it stopped before that.
  EXPECT_TRUE(env.prompter->proposed.isEmpty());
  // The folder itself may have been made, but nothing may be in it.
  EXPECT_FALSE(QDir(env.tmp.file("DOC")).exists() && !QDir(env.tmp.file("DOC")).isEmpty());
}

}  // namespace
