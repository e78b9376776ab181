// Quorvela: start as the only running instance (or hand over to it), create the
// long-lived windows hidden, show the main bar and run until it closes.
#include <QApplication>
#include <QDebug>

#include "app/AppIcon.h"
#include "app/MainQuorvela.h"
#include "app/StartupWindows.h"
#include "core/print/KVTableImport.h"
#include "core/print/PdfFolder.h"
#include "core/print/SavedFileOpener.h"
#include "app/TerminationSignals.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/ui/DialogPrompter.h"
#include "core/ui/KoreanFonts.h"
#include "core/ui/KoreanTranslations.h"
#include "core/ui/LockWait.h"
#include "platform/FileOpener.h"
#include "platform/SingleInstance.h"

int main(int argc, char** argv) {
  catchTerminationSignals();
  QApplication app(argc, argv);

  SingleInstance instance(paths::programFolder());
  if (!instance.acquire()) {
    if (instance.lockError().isEmpty()) {
      // Another start of this program folder runs (or is still starting): it shows itself.
      instance.handOver();
      return 0;
    }
    qWarning().noquote() << "quorvela: cannot take the single-instance lock" << instance.lockFilePath() << ":"
                         << instance.lockError();
  }

  QApplication::setApplicationName(QStringLiteral("발신자표시(CID)"));
  QApplication::setWindowIcon(appIcon());
  // The program lives in its main bar: hidden windows and the tray keep it running.
  QApplication::setQuitOnLastWindowClosed(false);
  registerKoreanFontSubstitutes();
  installKoreanQtTranslations();
  prompter::install(std::make_unique<DialogPrompter>());
  InstallKVTableExcel();
  // Saved workbooks open in the desktop's program for them.
  SetSavedFileOpener([](const QString& path) { return OpenFileOnDesktop(path); });
  // Print dialogs propose PDF files in the DOC folder, whatever printers there are.
  printing::proposePdfFolderInPrintDialogs();
  // A record held by another workstation is awaited without freezing the windows.
  lockwait::install();

  int result = 0;
  {
    StartupWindows windows;
    TFormMainQuorvela* bar = windows.mainBar();
    // Closing the bar ends the program, whatever else is open or under way.
    QObject::connect(bar, &TFormMainQuorvela::closed, &app, [] { endProgram(); });
    QObject::connect(&instance, &SingleInstance::handOverReceived, bar, [bar] {
      qInfo("quorvela: shown again by a second start");
      bar->receiveHandOver();
    });
    closeOnTerminationSignals(bar);
    if (!instance.listen())
      qWarning().noquote() << "quorvela: a second start cannot reach this one:" << instance.serverName();
    bar->show();
    result = app.exec();
    bar->finishClosing();
  }
  prompter::install(nullptr);
  return result;
}
