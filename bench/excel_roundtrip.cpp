// Excel export and import of 100,000 rows of 20 columns (--small: a tenth).
//
//   export  a DBF table through TFormDBF2Excel (cells from the table, then the .xlsx)
//   import  the same workbook through TFormExcel2DBF (sheet into the grid, every row
//           handed to a row routine that only counts)
// Reference, measured in the same run: python3-openpyxl reading the same workbook in
// read-only mode and touching every value. LibreOffice, the usual reference, is not
// installed here.
//
// The case timed is the one a user meets: the export as the first of its process, and
// the import of that workbook after it; runs of this length are timed once. The
// reference is a process of its own.

#include "bench/BenchTiming.h"
#include "core/data/DataSet.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/print/DBF2Excel.h"
#include "core/print/Excel2DBF.h"
#include "core/print/Excel2Stat.h"
#include "core/print/WorkbookReader.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 20;

void makeTable(const QString& path, int rows) {
  std::vector<xbase::FieldDef> fields;
  for (int c = 0; c < kColumns; ++c) fields.push_back({"F" + std::to_string(c + 1), xbase::FieldType::Character, 16, 0});
  auto t = xbase::Table::create(QFile::encodeName(path).toStdString(), fields);
  xbase::Cursor cur(t);
  for (int r = 0; r < rows; ++r) {
    cur.append();
    for (int c = 0; c < kColumns; ++c) {
      char text[32];
      std::snprintf(text, sizeof text, c % 4 == 0 ? "010-%04d-%04d" : "%07d-%02d", r % 10000, c);
      cur.setString(fields[static_cast<std::size_t>(c)].name, text);
    }
    cur.post();
    cur.unlockRecord();
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bool small = argc > 1 && std::strcmp(argv[1], "--small") == 0;
  const int rows = small ? 10000 : 100000;
  QTemporaryDir tmp;
  paths::setProgramFolder(tmp.path());
  auto prompts = std::make_unique<ScriptedPrompter>();
  ScriptedPrompter* asked = prompts.get();
  prompter::install(std::move(prompts));

  const QString tablePath = QDir(tmp.path()).filePath("BENCH.DBF");
  makeTable(tablePath, rows);
  DataSet set;
  set.attach(tmp.path(), "BENCH.DBF", xbase::Table::open(QFile::encodeName(tablePath).toStdString(), xbase::OpenMode::Shared));
  QVector<dbf2excel::ExportColumn> columns;
  for (int c = 0; c < kColumns; ++c) columns.push_back({QStringLiteral("F%1").arg(c + 1), QStringLiteral("열%1").arg(c + 1)});

  // Export.
  const QString book = QDir(tmp.path()).filePath("bench.xlsx");
  QElapsedTimer t;
  t.start();
  bool exported = false;
  {
    TFormDBF2Excel w;
    w.SourceKind = "DBF";
    w.ExportName = "Bench";
    w.SourceTable = &set;
    w.ColumnList = columns;
    w.OutputFileName = book;
    exported = w.SaveClick();
  }
  const double exportSeconds = t.elapsed() / 1000.0;

  // Import.
  long handed = 0;
  t.restart();
  bool imported = false;
  {
    TFormExcel2DBF w;
    w.OnImportRow = [&](const QString&, const QStringList& cells, QString& result) {
      handed += cells.size() == TFormExcel2DBF::kCells;
      result = "N";
    };
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<TFormExcel2Stat*>(top); s && s->isVisible()) s->SpeedButtonOk->click();
    });
    answer.start(1);
    imported = w.LoadWorkbook(book) && w.ImportClick();
  }
  const double importSeconds = t.elapsed() / 1000.0;

  // Reading alone.
  t.restart();
  const workbook::Result read = workbook::readActiveSheet(book);
  const double readSeconds = t.elapsed() / 1000.0;

  // Reference: openpyxl, read-only mode.
  const char* script = R"(
import sys, time, openpyxl
t = time.perf_counter()
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
n = 0
for row in wb.active.iter_rows(values_only=True):
    for v in row:
        if v is not None: n += 1
print(n, time.perf_counter() - t)
)";
  QProcess py;
  t.restart();
  py.start("/usr/bin/python3", {"-c", QString::fromUtf8(script), book});
  py.waitForFinished(-1);
  const double pyWall = t.elapsed() / 1000.0;
  const QStringList pyOut = QString::fromUtf8(py.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
  const double pySeconds = pyOut.size() == 2 ? pyOut[1].trimmed().toDouble() : -1;

  std::printf("bench_excel: %d rows x %d columns, workbook %.1f MB\n", rows, kColumns, QFileInfo(book).size() / 1048576.0);
  std::printf("  export table -> .xlsx (TFormDBF2Excel)      %7.2f s  %s\n", exportSeconds, exported ? "" : "FAILED");
  std::printf("  import .xlsx -> row routine (TFormExcel2DBF) %7.2f s  %ld rows handed over %s\n", importSeconds, handed,
              imported ? "" : "FAILED");
  std::printf("  read .xlsx alone (workbook reader)           %7.2f s  %d rows\n", readSeconds, read.sheet.rowCount());
  std::printf("  reference: python3-openpyxl read-only read   %7.2f s  (%.2f s with interpreter start; %s cells)\n", pySeconds,
              pyWall, pyOut.isEmpty() ? "?" : qPrintable(pyOut[0]));
  std::printf("  (LibreOffice is not installed: openpyxl's read-only reader stands in as the reference)\n");
  // Aim: the export and the import each take less than the reference's reading alone.
  bench::ratio("export table -> .xlsx", exportSeconds, "openpyxl read-only read", pySeconds, 1, "s");
  bench::ratio("import .xlsx -> row routine", importSeconds, "openpyxl read-only read", pySeconds, 1, "s");
  (void)asked;
  prompter::install(nullptr);
  return exported && imported && handed == rows ? 0 : 1;
}
