#include "platform/FileOpener.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

constexpr int kAnswerWaitMs = 4000;

// xdg-open answers 0 when the program took the file and 1 to 4 when it could not
// (no program for the kind, a missing file, no tool to open it, the action failed).
// QUORVELA_FILE_OPENER names another opener that answers the same way (every test
// process sets "true", so that no test starts a program of the desktop).
bool openWithXdg(const QString& path) {
  if (!QFileInfo(path).isFile()) return false;
  const QString chosen = qEnvironmentVariable("QUORVELA_FILE_OPENER").trimmed();
  const QString opener = QStandardPaths::findExecutable(chosen.isEmpty() ? QStringLiteral("xdg-open") : chosen);
  if (opener.isEmpty()) return false;
  auto* process = new QProcess;
  process->setProgram(opener);
  process->setArguments({QFileInfo(path).absoluteFilePath()});
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) process->deleteLater();
  });
  process->start();
  if (!process->waitForStarted(kAnswerWaitMs)) return false;  // deleted by its error
  if (!process->waitForFinished(kAnswerWaitMs)) return true;  // still busy: the program is starting
  return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

std::function<bool(const QString&)>& opener() {
  static std::function<bool(const QString&)> o = openWithXdg;
  return o;
}

}  // namespace

bool OpenFileOnDesktop(const QString& path) { return opener()(path); }

void SetFileOpener(std::function<bool(const QString& path)> o) { opener() = o ? std::move(o) : openWithXdg; }
