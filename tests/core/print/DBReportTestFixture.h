#pragma once
// A small office for the report runner tests: a program folder, a table of names, a
// scripted print dialog and the spool read back page by page.

#include "core/data/DataSet.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/print/DBReport.h"
#include "core/print/FillTemplate.h"
#include "core/print/SpoolRecord.h"
#include "engine/xbase/Table.h"
#include "tests/TempDir.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace reporttest {

// What the scripted dialog answers, one entry per showing (the last one repeats).
struct DialogAnswer {
  QString target = "SCR";
  QString range = QStringLiteral("처음부터");
  int copies = 1;
  QString loop = "N";
  int maxLines = 60;
  QString textFile;
};

// The spool cut into pages at its markers.
inline QList<QStringList> readSpoolPages(const QString& file) {
  QList<QStringList> pages;
  spool::Reader r;
  if (!r.open(file)) return pages;
  spool::SpoolRecord rec;
  bool inPage = false;
  while (r.next(&rec)) {
    const spool::Marker m = spool::markerOf(rec);
    if (m == spool::Marker::TopPage || m == spool::Marker::NewPage) {
      pages.append(QStringList());
      inPage = true;
    } else if (m == spool::Marker::EndPage) {
      inPage = false;
    } else if (inPage) {
      pages.last() << rec.slotText(0);
    }
  }
  return pages;
}

struct ReportFixture : ::testing::Test {
  TempDir home;
  ScriptedPrompter* prompts = nullptr;
  std::unique_ptr<DataSet> table;
  QList<DialogAnswer> answers;
  int dialogShown = 0;
  // Each preview the runner opened: its page count and the spool's pages at that time.
  struct Preview {
    int pageCount;
    QString file;
    QList<QStringList> pages;
  };
  QList<Preview> previews;
  QStringList excelExports;

  void SetUp() override {
    paths::setProgramFolder(home.path());
    auto p = std::make_unique<ScriptedPrompter>();
    prompts = p.get();
    prompter::install(std::move(p));
    reportwindows::ShowPreview = [this](int pages, const QString& file) {
      previews.append({pages, file, readSpoolPages(file)});
    };
    reportwindows::ShowExcelExport = [this](const QString& name, const QString& file) {
      excelExports << name + "|" + file;
    };
  }
  void TearDown() override {
    reportwindows::resetDefaults();
    table.reset();
    prompter::install(nullptr);
    paths::setProgramFolder({});
  }

  void makeTable(const QStringList& names) {
    const QString path = home.file("NAMES.DBF");
    auto t = xbase::Table::create(QFile::encodeName(path).toStdString(),
                                  {{"NAME", xbase::FieldType::Character, 10, 0}});
    {
      xbase::Cursor c(t);
      for (const QString& n : names) {
        c.append();
        c.setString("NAME", cp949::encode(n).toStdString());
        c.post();
      }
      c.commit();
    }
    table = std::make_unique<DataSet>();
    table->attach(home.path(), "NAMES.DBF", t);
    table->cursor().first();
  }
  QString name() const { return table->trimmed("NAME"); }

  // The scripted print dialog for a runner.
  std::function<bool(TxPrtOn&, const QString&)> dialog() {
    return [this](TxPrtOn& e, const QString&) {
      const DialogAnswer a = answers.isEmpty() ? DialogAnswer{"EXIT"} : answers.value(dialogShown, answers.last());
      ++dialogShown;
      e.Target = a.target;
      e.Range = a.range;
      e.Copies = a.copies;
      e.LoopMenu = a.loop;
      e.TextFileName = a.textFile;
      e.MaxLines = a.maxLines;
      e.MaxChars = 80;
      e.TopMargin = 0;
      e.LeftMargin = 0;
      e.BottomMargin = 0;
      e.LastLine = a.maxLines;
      e.PageHeight = 6744;
      e.PageWidth = 4676;
      return true;
    };
  }
};

}  // namespace reporttest
