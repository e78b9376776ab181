// The tax invoice on blank A4 paper: one page per document in view, the fields at
// their places in millimetres, the digit cells, the summary and merged rows.

#include "billing/tax/KVPrt3SQuick.h"

#include "core/print/PdfFolder.h"
#include "core/data/RecordSelection.h"
#include "core/ui/KoreanFonts.h"
#include "tests/PdfText.h"
#include "tests/billing/TaxFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

using namespace taxtest;

namespace {

constexpr double kPt = 72.0 / 25.4;  // points per millimetre

}  // namespace

TEST(KVPrt3SQuick, ThreeSelectedDocumentsGiveThreePagesWithTheFieldsInPlace) {
  registerKoreanFontSubstitutes();
  TaxTables t;
  std::vector<TaxRowInput> six;
  for (int i = 1; i <= 6; ++i) six.push_back(Row(QStringLiteral("품목%1").arg(i), 100000 * i, 1));
  t.save(NewDocument("A-1", {Row(QStringLiteral("볼트"), 1234567, 1)}, QStringLiteral("한빛건설(주)")));
  t.save(NewDocument("A-2", six, QStringLiteral("대성산업")));
  t.save(NewDocument("A-3", {Row(QStringLiteral("너트"), 500, 2)}, QStringLiteral("푸른조경")));
  t.save(NewDocument("A-4", {Row(QStringLiteral("와셔"), 10, 1)}, QStringLiteral("빠진업체")));
  // Three of four selected; the register narrows its set to them.
  QString code = NewSelectionCode(t.header, "KVTAX99");
  int selected = 0;
  t.header.cursor().setOrder("KVTAX01");
  for (t.header.cursor().first(); !t.header.cursor().eof();) {
    if (t.header.trimmed("KVTAX01") == "A-4") {
      t.header.cursor().next();
      continue;
    }
    ToggleSelection(t.header, "KVTAX99", code, selected);
  }
  ASSERT_EQ(selected, 3);
  std::uint32_t saved = 0;
  ASSERT_TRUE(FilterSelected(t.header, "KVTAX99", code, selected, {}, 0, saved));
  TFormKVPrt3SQuick report;
  report.Header = &t.header;
  report.Lines = &t.lines;
  report.Selected = true;
  report.DocumentCount = 1;  // pages follow the documents, not this count
  taxdoc::LoadSettings(report.Settings);
  report.Settings[TSGSet::SGS_SSPCOK] = "Y";
  int previews = 0;
  report.ShowPreview = [&previews](TFormKVPrt3SQuick&) { ++previews; };
  report.RunReport();
  EXPECT_EQ(previews, 1);
  ASSERT_EQ(report.Pages.size(), 3u);
  const TFormKVPrt3SQuick::Page& first = report.Pages[0];
  EXPECT_EQ(first["QRLabelDoc01"], "A-1");
  EXPECT_EQ(first["QRLabelCntGong"], "3");
  EXPECT_EQ(first["QRLabelGong03"], "");
  EXPECT_EQ(first["QRLabelGong04"], "1");
  EXPECT_EQ(first["QRLabelGong10"], "7");
  EXPECT_EQ(first["QRLabelPum02"], QStringLiteral("       --- 이하여백 ---"));
  const TFormKVPrt3SQuick::Page& second = report.Pages[1];
  EXPECT_EQ(second["QRLabelPum04"], QStringLiteral("품목4 외2건"));
  EXPECT_EQ(second["QRLabelGon04"], "1,500,000");
  EXPECT_EQ(second["QRLabelEas04"], "");
  EXPECT_EQ(second["QRLabelSumTotal"], "2,310,000") << "the document's total, not four lines'";

  const QString pdf = t.home.file("a4.pdf");
  QString error;
  ASSERT_TRUE(report.SavePdf(pdf, &error)) << error.toStdString();
  // Kept for a look when asked for (QV_SCREENSHOT_DIR).
  if (const QString keep = qEnvironmentVariable("QV_SCREENSHOT_DIR"); !keep.isEmpty())
    QFile::copy(pdf, keep + QStringLiteral("/tax-invoice-a4.pdf"));
  const QList<PdfWord> w = pdfWords(pdf);
  auto at = [&w](int page, const QString& text) -> QList<PdfWord> {
    QList<PdfWord> out;
    for (const PdfWord& x : w)
      if (x.page == page && x.text == text) out << x;
    return out;
  };
  for (int page = 1; page <= 3; ++page) {
    const QList<PdfWord> number = at(page, QStringLiteral("A-%1").arg(page));
    ASSERT_EQ(number.size(), 2) << "page " << page;  // both copies
    EXPECT_NEAR(number[0].x, 155.0 * kPt, 3.0);
    EXPECT_NEAR(number[1].y - number[0].y, 138.1 * kPt, 1.5);
  }
  EXPECT_TRUE(at(1, QStringLiteral("A-4")).isEmpty());
  EXPECT_TRUE(at(3, QStringLiteral("A-4")).isEmpty());
  const QList<PdfWord> name = at(2, QStringLiteral("대성산업"));
  ASSERT_EQ(name.size(), 2);
  EXPECT_NEAR(name[0].x, 111.9 * kPt, 3.0);
  EXPECT_NEAR(name[0].y, 38.6 * kPt, 4.0);
  const QList<PdfWord> seven = at(1, "7");
  bool inCell10 = false;
  for (const PdfWord& x : seven) inCell10 = inCell10 || std::abs(x.x - (51.9 + 4.23 * 9) * kPt) < 4.0;
  EXPECT_TRUE(inCell10);
}

TEST(KVPrt3SQuick, NoSelectionPrintsTheCurrentDocumentAndLeavesOutOneTooWide) {
  TaxTables t;
  const std::uint32_t a = t.save(NewDocument("B-1", {Row(QStringLiteral("볼트"), 100, 1)}));
  std::vector<TaxRowInput> big;
  for (int i = 0; i < 6; ++i) big.push_back(Row(QStringLiteral("대형%1").arg(i), 2000000000, 1));
  const std::uint32_t b = t.save(NewDocument("B-2", big));
  TFormKVPrt3SQuick report;
  report.Header = &t.header;
  report.Lines = &t.lines;
  taxdoc::LoadSettings(report.Settings);
  report.ShowPreview = [](TFormKVPrt3SQuick&) {};
  t.header.cursor().go(a);
  report.RunReport();
  ASSERT_EQ(report.Pages.size(), 1u);
  EXPECT_EQ(report.Pages[0]["QRLabelDoc01"], "B-1");
  t.header.cursor().go(b);
  report.RunReport();
  EXPECT_TRUE(report.Pages.empty());
  ASSERT_EQ(report.Skipped.size(), 1);
  EXPECT_TRUE(t.prompts->lastText().contains("B-2"));
}

TEST(KVPrt3SQuickPrinter, PdfIsProposedInTheDocumentFolder) {
  ProgramFolder program;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);  // no system printer: the preview saves a PDF
  TFormKVPrt3SQuick::SetUpPrinter(printer);
  const QString doc = QDir(program.home.path()).filePath("DOC");
  EXPECT_EQ(QFileInfo(printer.outputFileName()).absolutePath(), doc) << printer.outputFileName().toStdString();
  EXPECT_TRUE(printer.outputFileName().endsWith(".pdf"));
  EXPECT_TRUE(QFileInfo(doc).isDir());
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
}

// With a printer on the machine the printer names no file, and the print dialog of the
// preview's print button offers "print to file (PDF)" with a file of its own: it is
// the DOC folder's file of the job too, never the home folder.
TEST(KVPrt3SQuickPrinter, ThePrintDialogProposesThePdfInTheDocumentFolder) {
  ProgramFolder program;
  printing::proposePdfFolderInPrintDialogs();
  QPrinter printer(QPrinter::HighResolution);
  TFormKVPrt3SQuick::SetUpPrinter(printer);
  printer.setOutputFileName(QString());  // as with a printer of the machine: no file named
  QPrintDialog dialog(&printer);
  dialog.show();
  QCoreApplication::processEvents();
  auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
  ASSERT_NE(box, nullptr);
  const QString doc = QDir(program.home.path()).filePath("DOC");
  EXPECT_EQ(QDir::fromNativeSeparators(box->text()), QDir(doc).filePath(QStringLiteral("세금계산서 인쇄.pdf")));
  dialog.reject();
}
