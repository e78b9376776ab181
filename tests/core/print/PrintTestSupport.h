#pragma once
// Shared set-up of the print tests: a program folder in a temporary folder, a scripted
// prompter, an engine with a known page grid, and PDF text extraction.

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <memory>

#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/print/PrinterTarget.h"
#include "core/print/xPrtOn.h"
#include "tests/PdfText.h"
#include "tests/TempDir.h"

struct PrintFixture {
  TempDir tmp;
  ScriptedPrompter* prompts = nullptr;

  PrintFixture() {
    paths::setProgramFolder(tmp.path());
    auto p = std::make_unique<ScriptedPrompter>();
    prompts = p.get();
    prompter::install(std::move(p));
  }
  ~PrintFixture() {
    prompter::install(nullptr);
    paths::setProgramFolder({});
  }
  QStringList messages() const { return prompts->texts("ok"); }
};

// An engine set up as the dialog leaves it for the PDF printer: A4 portrait at 600 dpi,
// 8 lines and 12 characters per inch, margins 2/2/0.
inline void setUpGrid(TxPrtOn& e, const QString& target) {
  const printing::PageMetrics m = printing::pageMetrics(printing::pdfPrinterName(), false);
  e.Target = target;
  e.PrinterName = printing::pdfPrinterName();
  e.PageHeight = m.pageHeight;
  e.PageWidth = m.pageWidth;
  e.MaxLines = static_cast<int>(std::lround(double(m.pageHeight) / m.dpiY * 8));
  e.MaxChars = static_cast<int>(double(m.pageWidth) / m.dpiX * 12);
  e.TopMargin = 2;
  e.LeftMargin = 2;
  e.BottomMargin = 0;
  e.LastLine = e.MaxLines - e.TopMargin - e.BottomMargin;
  e.PrintFontName = QStringLiteral("굴림체");
  e.PrintFontSize = 12;
}

// The text of a PDF laid out by pdftotext -layout, one entry per line (form feeds
// between pages become lines of their own: "\f").
inline QStringList pdfLayoutText(const QString& pdf, QString* error = nullptr) {
  QString failure;
  const QString text = pdfText(pdf, &failure);
  if (!failure.isEmpty()) {
    if (error) *error = failure;
    return {};
  }
  QStringList lines;
  for (const QString& page : text.split(QLatin1Char('\f'))) {
    if (!lines.isEmpty()) lines << QStringLiteral("\f");
    lines << page.split(QLatin1Char('\n'));
  }
  return lines;
}
