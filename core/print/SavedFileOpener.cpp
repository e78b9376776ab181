/*
 * Holds one opener function for the whole program and tries it on a saved file, falling back to a
 * message box when it is missing or returns false.
 */
#include "core/print/SavedFileOpener.h"

#include "core/lib/Prompter.h"

#include <QDir>

namespace {
SavedFileOpener& opener() {
  // Built at first use, so setting it never depends on initialisation order.
  static SavedFileOpener o;
  return o;
}
}  // namespace

void SetSavedFileOpener(SavedFileOpener o) { opener() = std::move(o); }

bool OpenSavedFile(const QString& path) {
  if (opener() && opener()(path)) return true;
  MessageOk(FileNotOpenedMessage(path));
  return false;
}

QString FileNotOpenedMessage(const QString& path) {
  return QStringLiteral("이 파일을 열 수 있는 프로그램이 없어 파일을 열지 못했습니다.\r\r%1\r\r"
                        "파일은 그대로 있습니다. 파일을 열 수 있는 프로그램을 설치하거나 다른 컴퓨터에서 여십시오.")
      .arg(QDir::toNativeSeparators(path));
}
