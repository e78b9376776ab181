#include <QFileInfo>
#include <QPainter>
#include <gtest/gtest.h>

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
