/*
 * Imports small workbooks into a code list and checks either the stored list or the message shown.
 * WriteSheet makes each workbook by running Python with openpyxl, which must be installed. Each
 * case then goes through a new table, the import window's LoadFile and SaveToList, and a final
 * read of the list. Messages arrive at the scripted prompter, which has to be installed before the
 * first case and is removed at the end.
 */
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Prompter.h"
#include "core/print/KVTableImport.h"
#include "core/ui/KVTableList.h"
#include "tests/TempDir.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Writes an .xlsx with openpyxl: cells given as "A1=text" pairs.
void WriteSheet(const QString& path, const QStringList& cells) {
  // The target path travels as an argument, not inside the script, so it needs no quoting.
  QString script = "import openpyxl,sys\nwb=openpyxl.Workbook()\nws=wb.active\n";
  for (const QString& c : cells) {
    const int eq = c.indexOf('=');
    // "A1=상담" becomes ws['A1']='상담'. The text is put between quotes unescaped, so the cases must
    // not hold quotes or backslashes.
    script += QStringLiteral("ws[%1]=%2\n").arg("'" + c.left(eq) + "'", "'" + c.mid(eq + 1) + "'");
  }
  script += "wb.save(sys.argv[1])\n";
  QProcess p;
  p.start("/usr/bin/python3", {"-c", script, path});  // Debian python3-openpyxl
  // False also when Python cannot be started, not just after 30 seconds.
  ASSERT_TRUE(p.waitForFinished(30000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

TEST(KVTableImport, SheetsAsTableOfCases) {
  TempDir dir;
  prompter::install(std::make_unique<ScriptedPrompter>());
  struct Case {
    const char* name;
    QStringList cells;
    QString error;         // part of the message; empty: imported
    QStringList expected;  // the list afterwards
  };
  const QStringList before{"기존1", "기존2", "기존3", "기존4"};
  // Rows of column A replace the entries at the same positions: two rows change 기존1 and 기존2 and
  // keep the rest. That is why 기존4 in A1 is a duplicate: position 4 still holds it. A refused
  // sheet must leave the list as it was.
  const Case cases[] = {
      {"column A", {"A1=상담", "A2=방문", "B2=메모"}, "", {"상담", "방문", "기존3", "기존4"}},
      {"blank row inside", {"A1=상담", "A3=방문"}, "", {"상담", "", "방문", "기존4"}},
      {"list in column B", {"B1=상담", "B2=방문"}, QStringLiteral("A열"), before},
      {"three columns", {"A1=상담", "C1=x"}, QStringLiteral("열이 맞지 않습니다"), before},
      {"duplicate", {"A1=상담", "A2=상담"}, QStringLiteral("중복"), before},
      {"equal to a kept entry", {"A1=기존4"}, QStringLiteral("중복"), before},
  };
  int n = 0;
  for (const Case& c : cases) {
    QFile::remove(dir.file("KVWITH.DBF"));
    // reset() lets go of the new table at once, so that the DataSet opens the finished file
    // itself.
    xbase::Table::create(dir.file("KVWITH.DBF").toStdString(), catalog::codeListTable().fields).reset();
    DataSet t;
    OpenCodeListTable(dir.path(), t, false);
    codelist::ImportEntries(t, "KVMS04", before);
    const QString file = dir.file(QStringLiteral("sheet%1.xlsx").arg(n++));
    WriteSheet(file, c.cells);
    TFormKVTableImport window(file, t, "KVMS04");
    const bool loaded = window.LoadFile(file);
    // Saving is tried only after a successful load, so a refusal may come from either step; the
    // last message tells which rule applied.
    const bool saved = loaded && window.SaveToList();
    auto& prompts = static_cast<ScriptedPrompter&>(prompter::get());
    if (c.error.isEmpty()) EXPECT_TRUE(saved) << c.name << ": " << prompts.lastText().toStdString();
    else {
      EXPECT_FALSE(saved) << c.name;
      EXPECT_TRUE(prompts.lastText().contains(c.error)) << c.name << ": " << prompts.lastText().toStdString();
    }
    QStringList after;
    for (const auto& e : codelist::Entries(t, "KVMS04")) after << e.text;
    EXPECT_EQ(after, c.expected) << c.name;
  }
  QString error;
  EXPECT_TRUE(KVTableSheetTexts(dir.file("missing.xlsx"), &error).isEmpty());
  EXPECT_TRUE(error.startsWith(QStringLiteral("엑셀(Excel)이 설치되어있지 않거나 화일을 열수 없습니다.")));
  prompter::install(nullptr);
}

}  // namespace
