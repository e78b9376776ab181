/*
 * Builds a help page's address and hands it to the desktop; if no browser can be started, a
 * message names the site instead.
 */
#include "core/ui/ShellServices.h"

#include "core/lib/Prompter.h"
#include "core/lib/SystemServices.h"

#include <QDesktopServices>
#include <QUrl>

QString WebHelpAddress(const QString& topic, const QString& kind) {
  // No slash is added before the topic: "/a" gives "/manualRoom/a", "a" gives "/manualRooma".
  if (kind == QLatin1String("h")) return HelpSiteAddress() + QStringLiteral("/manualRoom") + topic;
  return HelpSiteAddress() + QStringLiteral("/dataRoom/upgrade/co/") + topic + QStringLiteral(".htm");
}

bool OpenWebHelp(const QString& topic, const QString& kind) {
  if (!QDesktopServices::openUrl(QUrl(WebHelpAddress(topic, kind))))
    MessageOk(QStringLiteral("인터넷을 통한 도움말자료실에 연결이 안됩니다.\r\r홈페이지(") + HelpSiteAddress() +
              QStringLiteral(")의 컴퓨터활용팁을 참조하십시오."));
  return true;
}
