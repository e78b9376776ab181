/*
 * Checks how sheet rows become consultation records, from single rows up to a whole export brought
 * back in. The first fixture hands lists of cells straight to ImportRow and looks at the answer
 * letter, the error text and the stored fields. The second writes the register to a workbook and
 * runs the import with its windows, which timers answer while the call is still busy. The
 * round-trip tests take a snapshot before the import and compare it afterwards.
 */
#include "core/lib/DateHelpers.h"
#include "core/print/DBF2Excel.h"
#include "core/print/Excel2DBF.h"
#include "core/print/Excel2Stat.h"
#include "engine/xbase/Error.h"
#include "frontdesk/consultation/ConsultationListModel.h"
#include "frontdesk/consultation/ConsultationRecord.h"
#include "frontdesk/consultation/KVFront.h"
#include "frontdesk/consultation/KVFrontImport.h"

#include "core/lib/DateTimeRule.h"
#include "tests/frontdesk/consultation/ConsultationFixture.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// A sheet row: the 18 cells A ... R.
QStringList row(const QString& date, const QString& time, const QString& consultant, const QString& info = {},
                const QString& memo = {}) {
  QStringList cells(18);
  cells[0] = date;
  cells[1] = time;
  cells[2] = consultant;
  cells[4] = info;
  cells[17] = memo;
  return cells;
}

// Calls ImportRow directly, with no window or file between. The importer is given the address of
// the table member, so the table is opened before a row runs, and it is closed before the base
// fixture's TearDown.
class KVFrontImportTest : public ConsultationTest {
 protected:
  DataSet table;
  TKVFrontImport import;
  void SetUp() override {
    ConsultationTest::SetUp();
    OpenConsultationTable(home.path(), table, false);
    import.Table = &table;
  }
  void TearDown() override {
    table.close();
    ConsultationTest::TearDown();
  }
  // The answer comes back through the last argument: N for a row that was written, whether added
  // or overwritten, D for one already there, E for one with neither date nor time.
  QString run(const QString& mode, const QStringList& cells) {
    QString result;
    import.ImportRow(mode, cells, result);
    return result;
  }
  // An empty return means that the row went through, so a caller's check on the text then fails.
  QString failure(const QString& mode, const QStringList& cells) {
    try {
      run(mode, cells);
    } catch (const xbase::Error& e) {
      return QString::fromUtf8(e.what());
    }
    return {};
  }
};

// The rows share one table, so their order counts. An entry is known by date, time and consultant
// after tidying: 2024-3-5 finds 2024.03.05, and quotes round the time are dropped. 팀 is the start
// of 팀장 yet becomes record 2, so a partial match is not enough, and the blank consultant becomes
// record 3. The last row answers N too, but the count stays at 3 because it overwrites record 1.
TEST_F(KVFrontImportTest, RowsAsATable) {
  const auto existing = add({entry("2024.03.05", "09:30", QStringLiteral("팀장"), QStringLiteral("원래"))});
  struct Case {
    const char* name;
    QString mode;
    QStringList cells;
    QString result;
    quint32 records;  // table's records afterwards
  };
  const Case cases[] = {
      {"blank date and time", "skip", row("", "", QStringLiteral("팀장"), "x"), "E", 1},
      {"blank date, quote only time", "skip", row("    .  .  ", "\"", "", "x"), "E", 1},
      {"existing entry, skip", "skip", row("2024.03.05", "\"09:30", QStringLiteral("팀장")), "D", 1},
      {"existing entry typed as 2024-3-5, init", "init", row("2024-3-5", "09:30", QStringLiteral(" 팀장 ")), "D", 1},
      {"another consultant is another entry", "skip", row("2024.03.05", "09:30", QStringLiteral("팀")), "N", 2},
      {"a blank consultant is another entry", "over", row("2024.03.05", "09:30", ""), "N", 3},
      {"over overwrites", "over", row("2024.03.05", "\"09:30\"", QStringLiteral("팀장"), QStringLiteral("덮어씀")), "N", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.mode, c.cells), c.result) << c.name;
    EXPECT_EQ(records(), c.records) << c.name;
  }
  EXPECT_EQ(field(existing[0], 4), QStringLiteral("덮어씀"));
  EXPECT_EQ(field(2, 3), QStringLiteral("팀"));
  EXPECT_EQ(field(3, 3), "");
}

TEST_F(KVFrontImportTest, EveryCellGoesToItsFieldAndTheEntryCanBeFound) {
  QStringList cells = {"24.12.25", "\"14:05", QStringLiteral(" 김실장 "), " P123 ", QStringLiteral(" 한빛건설 "),
                       "0255501 47", "01055502468", QStringLiteral(" 인력요청 "), "a", "b", "c", "d", "e",
                       "2024.12.26", "\"15:00", QStringLiteral("이과장"), QStringLiteral("완료"), "a\nb"};
  EXPECT_EQ(run("skip", cells), "N");
  // For the phone, 0255501 47 loses its blank and splits into 02, 555 and 0147, with the first
  // part padded to four characters. Field 65 has no column: it joins fields 4 and 6 with the bare
  // digits of both numbers, a comma between them.
  const std::map<int, QString> want = {{1, "2024.12.25"}, {2, "14:05"}, {3, QStringLiteral("김실장")},
                                       {4, QStringLiteral("한빛건설")}, {5, "02  -555-0147"}, {6, QStringLiteral("인력요청")},
                                       {7, "2024.12.26"}, {8, "15:00"}, {9, QStringLiteral("이과장")},
                                       {10, "P123"}, {11, "a"}, {12, "010-5550-2468"}, {13, "b"}, {14, "c"},
                                       {15, "d"}, {16, "e"}, {77, QStringLiteral("완료")}, {88, "a\r\nb"},
                                       {65, QStringLiteral("한빛건설인력요청025550147,01055502468")}};
  for (const auto& [n, v] : want) EXPECT_EQ(field(1, n), v) << n;
  // The customer number right-aligned as stored; the search text built.
  DataSet t;
  // Reads the stored text with its padding: P123 gets six blanks in front to fill ten characters.
  OpenConsultationTable(home.path(), t, false);
  t.cursor().go(1);
  EXPECT_EQ(t.text("KVFRONT10"), "      P123");
  EXPECT_EQ(t.trimmed("KVFRONT65"),
            ConsultationSearchText(QStringLiteral("한빛건설"), QStringLiteral("인력요청"), t.text("KVFRONT05"), "010-5550-2468"));
  EXPECT_TRUE(t.trimmed("KVFRONT65").contains("01055502468"));
  EXPECT_EQ(t.trimmed("KVFRONT99"), "");
  // A memo that has CR LF already is kept as it is.
  cells[0] = "2024.12.27";
  // One CR LF is enough to leave the whole memo alone, so the lone LF before z stays. The new date
  // matters too: under the old one, skip would answer D and there would be no record 2 to read.
  cells[17] = "x\r\ny\nz";
  run("skip", cells);
  EXPECT_EQ(field(2, 88), "x\r\ny\nz");
}

// The table starts empty, so the count of 0 at the end shows that the cells are checked before a
// record is added.
TEST_F(KVFrontImportTest, BadCellsStopTheImportNamingTheCellAndWriteNothing) {
  struct Case {
    const char* name;
    QStringList cells;
    QString start;
  };
  QStringList longNumber = row("2024.03.05", "09:30", "A");
  // Eleven characters, one over the limit. Index 3 is column D, which row() leaves blank, as it
  // does index 13, column N.
  longNumber[3] = "P1234567890";
  QStringList badDone = row("2024.03.05", "09:30", "A");
  badDone[13] = "2024.13.40";
  const Case cases[] = {
      {"unreadable date", row("3월 초", "09:30", "A"), QStringLiteral("A열(상담일자)의 날짜를 읽을 수 없습니다: 3월 초")},
      {"impossible date", row("2024.02.31x", "09:30", "A"), QStringLiteral("A열(상담일자)의 날짜를")},
      {"customer number over 10", longNumber, QStringLiteral("D열(고객번호)의 고객번호가 10자를 넘습니다: P1234567890")},
      {"unreadable processing date", badDone, QStringLiteral("N열(처리일자)의 날짜를 읽을 수 없습니다")},
  };
  for (const Case& c : cases) {
    const QString text = failure("skip", c.cells);
    EXPECT_TRUE(text.startsWith(c.start)) << c.name << ": " << text.toStdString();
  }
  EXPECT_EQ(records(), 0u);
}

// The 16 captions end at P, so Q and R are named as missing. SetHeader takes the short header
// quietly and the next ImportRow refuses. The full header clears this, and the same importer then
// accepts the same row.
TEST_F(KVFrontImportTest, ASheetWithoutAllColumnsIsRefusedAtItsFirstRow) {
  QStringList header = TKVFrontImport::captions();
  header = header.mid(0, 16);
  import.SetHeader(header);
  const QString text = failure("skip", row("2024.03.05", "09:30", "A"));
  EXPECT_TRUE(text.contains(QStringLiteral("Q열(구분), R열(상담내용)"))) << text.toStdString();
  EXPECT_EQ(records(), 0u);
  import.SetHeader(TKVFrontImport::captions());
  EXPECT_EQ(run("skip", row("2024.03.05", "09:30", "A")), "N");
}

// The register's own export, imported again in each mode.
class ExportImportTest : public ConsultationTest {
 protected:
  void SetUp() override {
    ConsultationTest::SetUp();
    Consult a = entry("2024.03.05", "09:30", QStringLiteral("팀장"), QStringLiteral("한빛건설"), QStringLiteral("완료"));
    // Written as the register stores them, the customer number filling ten characters. rows()
    // compares without trimming, so lost padding would show.
    a.fields[5] = "02  -555-0147";
    a.fields[10] = "    P00123";
    a.fields[12] = "010-5550-2468";
    a.memo = QStringLiteral("첫 줄\r\n둘째 줄");
    Consult b = entry("2024.03.06", "10:00", QStringLiteral("사원"), QStringLiteral("대성"));
    add({a, b});
  }
  QString exported() {
    DataSet t;
    OpenConsultationTable(home.path(), t, false);
    TFormDBF2Excel w;
    w.SourceKind = "DBF";
    w.SourceTable = &t;
    w.ExportName = "KVFront";
    // Field numbers in column order A to R, paired by position with captions(): the fourth, 10,
    // goes under the caption of column D. Moving a number alone would put its value under the
    // wrong caption.
    const int fields[] = {1, 2, 3, 10, 4, 5, 12, 6, 11, 13, 14, 15, 16, 7, 8, 9, 77, 88};
    const QStringList captions = TKVFrontImport::captions();
    for (int i = 0; i < 18; ++i) w.ColumnList.append({consultation::fieldName(fields[i]), captions[i]});
    w.OutputFileName = home.file("DOC/export.xlsx");
    QDir().mkpath(home.file("DOC"));
    EXPECT_TRUE(w.SaveClick());
    return w.OutputFileName;
  }
  // Answers the import-mode window (0 skip, 1 over, 2 init) and drives the import
  // window (the file it opens is the one the prompter gives; then F12) while alive.
  struct ImportDriver {
    QTimer modeTimer, windowTimer;
    // Has to be built before the call it serves, because that call does not return until the
    // windows are done; the timers fire while it waits.
    ImportDriver(ScriptedPrompter* prompts, const QString& file, int mode) {
      prompts->fileAnswers = {file};
      prompts->yesNoAnswers = {true};
      // This timer keeps running; once the mode window is hidden, further ticks do nothing.
      QObject::connect(&modeTimer, &QTimer::timeout, [mode] {
        for (QWidget* top : QApplication::topLevelWidgets())
          if (auto* stat = qobject_cast<TFormExcel2Stat*>(top); stat && stat->isVisible()) {
            (mode == 0 ? stat->RadioSkip : mode == 1 ? stat->RadioOver : stat->RadioInit)->setChecked(true);
            stat->SpeedButtonOk->click();
          }
      });
      QObject::connect(&windowTimer, &QTimer::timeout, [this] {
        for (QWidget* top : QApplication::topLevelWidgets())
          if (auto* w = qobject_cast<TFormExcel2DBF*>(top); w && w->isVisible() && !w->gridRows().isEmpty()) {
            // An empty grid means that the sheet is not loaded yet, and a later tick tries again.
            // The timer stops before ImportClick because events handled during that call could
            // otherwise start the import a second time. One driver therefore serves one import.
            windowTimer.stop();
            w->ImportClick();
            return;
          }
      });
      modeTimer.start(10);
      windowTimer.start(10);
    }
  };
  void import(DataSet& t, const QString& file, int mode) {
    ImportDriver driver(prompts, file, mode);
    TKVFrontImport imp;
    imp.Table = &t;
    imp.Execute();
  }
  // Reads through a table of its own, so an order or filter on the caller's table has no say.
  // Field 65 is included to check that the rebuilt search text equals the stored one.
  QStringList rows() {
    DataSet t;
    OpenConsultationTable(home.path(), t, false);
    QStringList out;
    for (t.cursor().first(); !t.cursor().eof(); t.cursor().next()) {
      QStringList f;
      for (int n : {1, 2, 3, 4, 5, 10, 12, 77, 65})
        f << t.text(QStringLiteral("KVFRONT%1").arg(n, 2, 10, QLatin1Char('0')).toLatin1().constData());
      // The cursor gives the memo as CP949 bytes, so it is decoded here; t.text already returns a
      // QString.
      f << cp949::decode(QByteArray::fromStdString(t.cursor().getMemo("KVFRONT88")));
      out << f.join("|");
    }
    return out;
  }
};

TEST_F(ExportImportTest, ReimportInEachMode) {
  const QString file = exported();
  const QStringList before = rows();
  ASSERT_EQ(before.size(), 2);
  DataSet t;
  OpenConsultationTable(home.path(), t, false);
  // Order and filter are set once and have to survive the three imports. The filter leaves out
  // entries marked 완료, yet the skip run must still report 2 as existing, so the lookup may not be
  // limited by the view.
  t.cursor().setOrder(4);
  t.cursor().setFilter(cp949::encode(QStringLiteral("KVFRONT77 <> \"완료\"")).toStdString());

  // skip: both are there already.
  import(t, file, 0);
  EXPECT_EQ(rows(), before);
  EXPECT_TRUE(prompts->lastText().contains(QStringLiteral("기존에 존재하는 자료라서 제외된 자료가 2개")))
      << prompts->lastText().toStdString();

  // over: written again over themselves, nothing added.
  import(t, file, 1);
  EXPECT_EQ(rows(), before) << rows().join("\n").toStdString() << "\n---\n" << before.join("\n").toStdString();

  // init: emptied, then both again.
  import(t, file, 2);
  EXPECT_EQ(rows(), before);
  EXPECT_EQ(records(), 2u);
  // The register's view is as it was, on the reopened table.
  ASSERT_TRUE(t.isOpen());
  EXPECT_EQ(t.cursor().order(), 4);
  EXPECT_EQ(cp949::decode(QByteArray::fromStdString(t.cursor().filter())), QStringLiteral("KVFRONT77 <> \"완료\""));
}

// The register window starts the import itself while its list shows the same table. After the
// emptying it must end with an open table and a filled list.
TEST_F(ExportImportTest, StartAfreshFromTheRegisterLetsGoOfItsList) {
  const QString file = exported();
  TFormKVFront w;
  w.show();
  QApplication::processEvents();
  ASSERT_EQ(w.listModel()->rowCount(), 2);
  ImportDriver driver(prompts, file, 2);
  w.ImportClick();
  EXPECT_TRUE(prompts->texts("ok").contains(QStringLiteral("관련 자료를 삭제하였습니다"))) << prompts->texts().join("\n").toStdString();
  EXPECT_EQ(records(), 2u);
  EXPECT_EQ(w.listModel()->rowCount(), 2);
  EXPECT_TRUE(w.table().isOpen());
  w.close();
}

}  // namespace

namespace {

// The sheet's first row overwrites record 1, then the second meets the lock on record 2 and ends
// the run, hence 1 in the message. Order and filter must come back on this path too.
TEST_F(ExportImportTest, ALockStopsTheImportTellingHowManyWentAndKeepsTheView) {
  const QString file = exported();
  add({entry("2024.03.07", "11:00", "C", "c")});  // not in the sheet
  DataSet t;
  OpenConsultationTable(home.path(), t, false);
  t.cursor().setOrder(4);
  t.cursor().setFilter(cp949::encode(QStringLiteral("KVFRONT77 <> \"완료\"")).toStdString());
  t.cursor().setLockTimeout(100);
  // The lock needs a holder other than the importing table, so it is taken through a second one.
  DataSet other;
  OpenConsultationTable(home.path(), other, false);
  other.cursor().go(2);  // the sheet's second row overwrites this one
  other.cursor().lockRecord();
  import(t, file, 1);
  const QString told = prompts->lastText();
  EXPECT_TRUE(told.contains(QString::fromLatin1(xbase::kLockFailureMessage))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("중단하기 전까지 1개의 자료가 처리되었습니다"))) << told.toStdString();
  EXPECT_EQ(t.cursor().order(), 4);
  EXPECT_EQ(cp949::decode(QByteArray::fromStdString(t.cursor().filter())), QStringLiteral("KVFRONT77 <> \"완료\""));
  // The stopped run adds and removes nothing: the entry that is not in the sheet is still there.
  EXPECT_EQ(records(), 3u);
}

}  // namespace

TEST_F(ExportImportTest, EntriesWithoutAProcessingDateComeBackAsTheyWereAndTheRowsAfterThemToo) {
  // Saved by the register without a processing date or time: empty boxes store blank.
  Consult blank = entry("2024.03.07", "11:00", QStringLiteral("사원"), QStringLiteral("처리 전"));
  blank.fields[7] = QString();
  blank.fields[8] = QString();
  Consult after = entry("2024.03.08", "12:00", QStringLiteral("팀장"), QStringLiteral("그 다음"));
  after.fields[7] = QStringLiteral("2024.03.09");
  after.fields[8] = QStringLiteral("13:30");
  add({blank, after});
  // An empty date or time is exported blank and read back as the register stores an
  // empty box, blank: entries stored with an earlier save's marks come back blank, shown
  // the same (the register's own entries come back exactly, below).
  auto all = [this](bool asShown = true) {
    DataSet t;
    OpenConsultationTable(home.path(), t, false);
    QStringList out;
    for (t.cursor().first(); !t.cursor().eof(); t.cursor().next()) {
      QStringList f;
      for (int n = 1; n <= 16; ++n) {
        const QString v = t.text(consultation::fieldKey(n).constData());
        f << (asShown ? datetime::displayed(v).trimmed() : v);
      }
      f << t.text("KVFRONT77") << cp949::decode(QByteArray::fromStdString(t.cursor().getMemo("KVFRONT88")));
      out << f.join("|");
    }
    return out;
  };
  // Both snapshots come before the import, since init empties the register.
  const QStringList before = all();
  const QStringList exactBefore = all(false);
  ASSERT_EQ(before.size(), 4);
  const QString file = exported();

  DataSet t;
  OpenConsultationTable(home.path(), t, false);
  import(t, file, 2);  // into an emptied register
  // Record 3 has the blank processing date; a stop there would leave 2 records.
  EXPECT_EQ(records(), 4u);
  EXPECT_EQ(all(), before) << all().join("\n").toStdString() << "\n---\n" << before.join("\n").toStdString();
  // Skips the fixture's own two entries, whose empty dates may come back blank; the two added here
  // must match to the character.
  EXPECT_EQ(all(false).mid(2), exactBefore.mid(2)) << all(false).join("\n").toStdString();
  EXPECT_FALSE(prompts->lastText().contains(QStringLiteral("읽을 수 없습니다"))) << prompts->lastText().toStdString();
}
