// The main() of every test executable that uses Qt: a QApplication (headless
// under QT_QPA_PLATFORM=offscreen) around GoogleTest. Test files define no main().
//
// The machine's printers stay out of the tests: unless the run names printers of its
// own, none is offered besides the PDF printer, and jobs on printers a test gives go
// to a temporary folder as PDF files (QUORVELA_PRINTERS, QUORVELA_PRINTER_JOBS).
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!qEnvironmentVariableIsSet("QUORVELA_PRINTERS")) qputenv("QUORVELA_PRINTERS", "");
  QTemporaryDir printerJobs;
  if (!qEnvironmentVariableIsSet("QUORVELA_PRINTER_JOBS") && printerJobs.isValid())
    qputenv("QUORVELA_PRINTER_JOBS", QFile::encodeName(printerJobs.path()));
  // No file is opened with a program of the desktop either.
  qputenv("QUORVELA_FILE_OPENER", "true");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
