/*
 * Checks how help addresses are built and what happens when one is opened. The fixture replaces
 * the message boxes with a scripted prompter, and UrlCatcher takes the place of the browser for
 * https, so a test sees either the opened address or the prompt that reports the failure.
 */
#include "core/lib/Prompter.h"
#include "core/lib/SystemServices.h"
#include "core/ui/ShellServices.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  // Qt calls the handler by the name "open", so this must stay a slot.
  void open(const QUrl& url) { opened << url; }
};

struct ShellServices : ::testing::Test {
  ScriptedPrompter* p = nullptr;
  void SetUp() override {
    auto sp = std::make_unique<ScriptedPrompter>();
    // Taken before the move, because install takes over the ownership.
    p = sp.get();
    prompter::install(std::move(sp));
  }
  void TearDown() override {
    QDesktopServices::unsetUrlHandler("https");
    prompter::install(nullptr);
  }
};

TEST_F(ShellServices, WebHelpAddresses) {
  // The leading slash and the .htm ending are not doubled, and a bare name gets both.
  EXPECT_EQ(WebHelpAddress("/cid01.htm", "h"), HelpSiteAddress() + "/manualRoom/cid01.htm");
  EXPECT_EQ(WebHelpAddress("kvcid", "u"), HelpSiteAddress() + "/dataRoom/upgrade/co/kvcid.htm");
  EXPECT_EQ(WebHelpAddress("kvcid", ""), HelpSiteAddress() + "/dataRoom/upgrade/co/kvcid.htm");
  EXPECT_TRUE(HelpSiteAddress().startsWith("https://"));
}

TEST_F(ShellServices, OpenWebHelpOpensThePage) {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler("https", &catcher, "open");
  EXPECT_TRUE(OpenWebHelp("kvcid", "x"));
  QDesktopServices::unsetUrlHandler("https");
  ASSERT_EQ(catcher.opened.size(), 1);
  EXPECT_EQ(catcher.opened[0], QUrl(HelpSiteAddress() + "/dataRoom/upgrade/co/kvcid.htm"));
  EXPECT_TRUE(p->asked.empty());
}

TEST_F(ShellServices, OpenWebHelpReportsABrowserThatCannotStart) {
  // The headless platform has no browser to start.
  if (QDesktopServices::openUrl(QUrl("nohandler-scheme:probe"))) GTEST_SKIP() << "this platform opens any address";
  // The result is true even though no page opened; the failure shows only in the prompt.
  EXPECT_TRUE(OpenWebHelp("/x.htm", "h"));
  ASSERT_EQ(p->asked.size(), 1u);
  EXPECT_EQ(p->asked[0].text, QString::fromUtf8("인터넷을 통한 도움말자료실에 연결이 안됩니다.\r\r홈페이지(") +
                                  QString(HelpSiteAddress()).replace('\\', '/') +
                                  QString::fromUtf8(")의 컴퓨터활용팁을 참조하십시오."));
}

}  // namespace

#include "ShellServicesTest.moc"
