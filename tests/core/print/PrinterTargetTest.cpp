#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "tests/PdfText.h"
#include "tests/core/print/PrintTestSupport.h"

TEST(PrinterTarget, PdfPrinterIsAlwaysOfferedLast) {
  const QStringList names = printing::printerNames();
  ASSERT_FALSE(names.isEmpty());
  EXPECT_EQ(names.back(), printing::pdfPrinterName());
  EXPECT_EQ(names.count(printing::pdfPrinterName()), 1);
  EXPECT_TRUE(printing::isPdfPrinter(QStringLiteral(" PDF 파일 ")));
  // -1 and indexes beyond the list give the default printer.
  EXPECT_EQ(printing::printerNameAt(-1), printing::defaultPrinterName());
  EXPECT_EQ(printing::printerNameAt(int(names.size())), printing::defaultPrinterName());
  EXPECT_EQ(printing::printerNameAt(int(names.size()) - 1), printing::pdfPrinterName());
  EXPECT_EQ(printing::printerIndexOf(printing::pdfPrinterName()), int(names.size()) - 1);
  EXPECT_EQ(printing::printerIndexOf("Nobody's printer"), -1);
}

TEST(PrinterTarget, PdfPageIsA4WithAnOfficePrinterEdge) {
  const printing::PageMetrics portrait = printing::pageMetrics(printing::pdfPrinterName(), false);
  EXPECT_EQ(portrait.dpiX, 600);
  EXPECT_EQ(portrait.dpiY, 600);
  // 210 x 297 mm less 6 mm on each side, at 600 dots per inch.
  EXPECT_NEAR(portrait.pageWidth, 198 / 25.4 * 600, 5);  // A4 as whole points
  EXPECT_NEAR(portrait.pageHeight, 285 / 25.4 * 600, 5);
  const printing::PageMetrics landscape = printing::pageMetrics(printing::pdfPrinterName(), true);
  EXPECT_EQ(landscape.pageWidth, portrait.pageHeight) << landscape.pageWidth << " " << landscape.pageHeight << " " << portrait.pageWidth;
  EXPECT_EQ(landscape.pageHeight, portrait.pageWidth);
}

TEST(PrinterTarget, JobPutsThePdfInPlaceOnlyAtTheEnd) {
  TempDir tmp;
  const QString pdf = tmp.file("job.pdf");
  printing::PrinterJob job;
  QString error;
  ASSERT_TRUE(job.begin(printing::pdfPrinterName(), false, "title", pdf, &error)) << error.toStdString();
  ASSERT_NE(job.painter(), nullptr);
  job.painter()->drawText(100, 100, "x");
  EXPECT_FALSE(QFileInfo::exists(pdf));
  ASSERT_TRUE(job.newPage(&error));
  ASSERT_TRUE(job.end(&error)) << error.toStdString();
  EXPECT_TRUE(QFileInfo(pdf).size() > 0);
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"job.pdf"});
  EXPECT_FALSE(job.begin(printing::pdfPrinterName(), false, "title", "", &error));
  EXPECT_FALSE(error.isEmpty());
}

// The printers a test gives: offered in their order before the PDF printer, the first
// the default, printed like the PDF printer into the job folder, never to the system.
TEST(PrinterTarget, GivenPrintersAreOfferedAndTheirJobsBecomeFiles) {
  TempDir tmp;
  printing::OfferedPrinters offered;
  offered.names = {QStringLiteral("사무실 프린터"), QStringLiteral("창고")};
  offered.jobFolder = tmp.file("jobs");
  printing::setOfferedPrinters(&offered);
  struct Restore {
    ~Restore() { printing::setOfferedPrinters(nullptr); }
  } restore;
  EXPECT_TRUE(printing::printersGiven());
  EXPECT_EQ(printing::printerNames(),
            QStringList({QStringLiteral("사무실 프린터"), QStringLiteral("창고"), printing::pdfPrinterName()}));
  EXPECT_EQ(printing::defaultPrinterName(), QStringLiteral("사무실 프린터"));
  EXPECT_EQ(printing::printerNameAt(1), QStringLiteral("창고"));
  const printing::PageMetrics pdf = printing::pageMetrics(printing::pdfPrinterName(), true);
  const printing::PageMetrics given = printing::pageMetrics(QStringLiteral("창고"), true);
  EXPECT_EQ(given.dpiX, pdf.dpiX);
  EXPECT_EQ(given.pageWidth, pdf.pageWidth);
  EXPECT_EQ(given.pageHeight, pdf.pageHeight);

  printing::PrinterJob job;
  QString error;
  ASSERT_TRUE(job.begin(QStringLiteral("창고"), false, "DM", QString(), &error)) << error.toStdString();
  job.painter()->drawText(100, 100, "x");
  ASSERT_TRUE(job.end(&error)) << error.toStdString();
  const QStringList files = QDir(offered.jobFolder).entryList(QDir::Files | QDir::Hidden);
  ASSERT_EQ(files.size(), 1) << files.join(",").toStdString();
  EXPECT_TRUE(files[0].endsWith(".pdf"));
  // A printer that is neither given nor the PDF printer is refused.
  EXPECT_FALSE(job.begin(QStringLiteral("Nobody's printer"), false, "x", QString(), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("Nobody's printer"))) << error.toStdString();

  // Given as none: only the PDF printer, which is the default.
  printing::OfferedPrinters none;
  printing::setOfferedPrinters(&none);
  EXPECT_EQ(printing::printerNames(), QStringList{printing::pdfPrinterName()});
  EXPECT_EQ(printing::defaultPrinterName(), printing::pdfPrinterName());
}

TEST(PrinterTarget, TheTestRunOffersNoPrinterOfTheMachine) {
  // Set by the tests' main() unless the run names printers of its own.
  ASSERT_TRUE(qEnvironmentVariableIsSet("QUORVELA_PRINTERS"));
  EXPECT_TRUE(printing::printersGiven());
  QStringList expected;
  for (const QString& n : qEnvironmentVariable("QUORVELA_PRINTERS").split(';', Qt::SkipEmptyParts)) expected << n.trimmed();
  expected << printing::pdfPrinterName();
  EXPECT_EQ(printing::printerNames(), expected);
}

namespace {

// Where pdftotext finds the word on the first page, in points from the paper's corner.
QPointF wordAt(const QString& pdf, const QString& word) {
  for (const PdfWord& w : pdfWords(pdf))
    if (w.page == 1 && w.text == word) return {w.x, w.y};
  return {-1, -1};
}

}  // namespace

TEST(PrinterTarget, TheFrameSitsOnTheSameSpotOfThePaperWhateverThePrintersMargins) {
  // Printers with different unprintable edges (in mm: left, top, right, bottom),
  // printing the full page or not: a text placed at one spot of the frame lands at
  // one spot of the paper.
  TempDir tmp;
  const struct {
    QMarginsF margins;
    bool fullPage;
  } printers[] = {
      {{6, 6, 6, 6}, false},        // the PDF printer's edge
      {{3.53, 3.53, 3.53, 3.53}, false},  // an ordinary CUPS queue
      {{4.2, 5.0, 3.0, 12.7}, false},     // uneven edges
      {{0, 0, 0, 0}, false},
      {{3.53, 3.53, 3.53, 3.53}, true},   // a printer set to the full page
  };
  const double frameMm = printing::kFrameMarginMm;
  std::vector<QPointF> spots;
  QSize sizes;
  for (const auto& pr : printers) {
    SCOPED_TRACE(pr.margins.left());
    const QString pdf = tmp.file(QStringLiteral("m%1.pdf").arg(spots.size()));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    printer.setOutputFileName(pdf);
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, pr.margins, QPageLayout::Millimeter));
    printer.setFullPage(pr.fullPage);
    // The frame is the same size on every printer: the sheet less the frame margin
    // (A4 held as whole points).
    const QSize frame = printing::frameSize(printer);
    if (sizes.isEmpty()) sizes = frame;
    EXPECT_EQ(frame, sizes);
    EXPECT_NEAR(frame.width(), (210 - 2 * frameMm) / 25.4 * 600, 5);
    EXPECT_NEAR(frame.height(), (297 - 2 * frameMm) / 25.4 * 600, 5);
    QPainter painter;
    ASSERT_TRUE(painter.begin(&printer));
    printing::placeFrameOrigin(painter, printer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(12);
    painter.setFont(font);
    // 20 mm right and 30 mm down in the frame.
    painter.drawText(QPointF(20 / 25.4 * 600, 30 / 25.4 * 600), QStringLiteral("MARK"));
    ASSERT_TRUE(painter.end());
    spots.push_back(wordAt(pdf, "MARK"));
    ASSERT_GE(spots.back().x(), 0) << "no text in " << pdf.toStdString();
  }
  for (std::size_t i = 1; i < spots.size(); ++i) {
    EXPECT_NEAR(spots[i].x(), spots[0].x(), 0.3) << i;
    EXPECT_NEAR(spots[i].y(), spots[0].y(), 0.3) << i;
  }
  // The frame starts kFrameMarginMm from the paper's edge: the text begins 26 mm in.
  EXPECT_NEAR(spots[0].x(), (frameMm + 20) / 25.4 * 72, 1.5);
}

TEST(PrinterTarget, AJobDrawsInTheFrame) {
  TempDir tmp;
  const QString pdf = tmp.file("frame.pdf");
  printing::PrinterJob job;
  QString error;
  ASSERT_TRUE(job.begin(printing::pdfPrinterName(), false, "title", pdf, &error)) << error.toStdString();
  const printing::PageMetrics m = printing::pageMetrics(printing::pdfPrinterName(), false);
  EXPECT_EQ(QSize(m.pageWidth, m.pageHeight), printing::frameSize(*job.printer()));
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(12);
  job.painter()->setFont(font);
  job.painter()->drawText(QPointF(20 / 25.4 * 600, 30 / 25.4 * 600), QStringLiteral("MARK"));
  ASSERT_TRUE(job.end(&error)) << error.toStdString();
  EXPECT_NEAR(wordAt(pdf, "MARK").x(), (printing::kFrameMarginMm + 20) / 25.4 * 72, 1.5);
}
