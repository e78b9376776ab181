// The main() of every test executable that uses Qt: a QApplication (headless
// under QT_QPA_PLATFORM=offscreen) around GoogleTest. Test files define no main().
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // No test prints on a real printer: only the PDF printer is offered.
  qputenv("QUORVELA_PRINTERS", "pdf");
  // ...and opens no file with a program of the desktop.
  qputenv("QUORVELA_FILE_OPENER", "true");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
