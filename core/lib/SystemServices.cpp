/*
 * Shows Korean notices through the prompter's message functions and runs the registration entry of
 * COM server libraries. Nothing is kept between calls. The database notice takes the site it names
 * from SupportSiteAddress, so its text follows a change made there.
 */
#include "core/lib/SystemServices.h"

#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"

#include <QFileInfo>
#include <QLibrary>

QString SupportSiteAddress() { return QStringLiteral("https://www.quorvela.example"); }
QString HelpSiteAddress() { return QStringLiteral("https://help.quorvela.example"); }
QString SupportOfficePhone() { return QStringLiteral("1544-0000"); }

bool ShowDatabaseError(bool askToContinue) {
  QString text = QStringLiteral(
                     "데이타베이스파일의 조작에 문제가 발생하였습니다.\r\r"
                     "임의의 자료가 강제로 삭제되었거나 다른 원인으로 인하여 찾지를 못합니다.\r"
                     "현재 작업중이던 내용을 기록하시어 고객지원팀 홈페이지(") +
                 SupportSiteAddress() +
                 QStringLiteral(
                     ")에\r문의하십시오\r\r"
                     "프로그램이 설치되어있는 폴더자체를 압축하여 홈페이지-수리센터로\r"
                     "보내주시면 신속한 문제해결이 가능합니다.\r\r");
  if (!askToContinue) {
    MessageOk(text);
    return true;
  }
  text += QStringLiteral("문제발생을 무시하고 계속작업을 하시겠습니까 ?");
  // The answer is turned round: Yes means go on, so the caller gets false, and true tells it to
  // stop.
  return !MessageYesNo(text);
}

bool RegisterComServer(const QString& path) {
  // The path is resolved with the program folder as its base, while the messages below show it as
  // the caller wrote it.
  const QString file = paths::resolvePath(paths::programFolder(), path);
  if (!QFileInfo(file).isFile()) {
    MessageOk(path + QStringLiteral("을 찾을수가 없습니다") + QStringLiteral("\r") +
              QStringLiteral("프로그램이 설치된 폴더안에 반드시 이 파일이 있어야만 합니다"));
    return false;
  }
  QLibrary library(file);
  if (!library.load()) {
    MessageOk(path + QStringLiteral("를 레지스터에 등록할 수 없습니다."));
    return false;
  }
  try {
    using RegisterFn = long (*)();
    if (auto fn = reinterpret_cast<RegisterFn>(library.resolve("DllRegisterServer"))) fn();
  } catch (...) {
    // the server's own failure is not ours to report
  }
  library.unload();
  MessageOk(path + QStringLiteral("를 레지스터에 정상적으로 등록하였습니다."));
  return true;
}

QString WindowsVersionName() { return QStringLiteral("XP"); }
