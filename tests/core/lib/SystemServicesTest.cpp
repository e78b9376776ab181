/*
 * Checks the database error notice, the registration of libraries and the reported Windows version
 * name. The fixture installs a scripted prompter in place of real dialogs; it records each message
 * and hands out prepared yes/no answers, so tests can compare both the wording and the result.
 * Answers must be set before the call that asks for them.
 */
#include "core/lib/Prompter.h"
#include "core/lib/SystemServices.h"
#include "tests/TempDir.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

struct PrompterFixture : ::testing::Test {
  ScriptedPrompter* p = nullptr;
  void SetUp() override {
    auto sp = std::make_unique<ScriptedPrompter>();
    // The pointer is taken before the move, since sp is empty afterwards. It serves only while
    // this prompter is installed.
    p = sp.get();
    prompter::install(std::move(sp));
  }
  void TearDown() override { prompter::install(nullptr); }
};

using SystemServices = PrompterFixture;

// True means stop. With false the user just gets a notice and the result is true; with true a
// yes/no question is asked and the result is the opposite of the answer. The records add up, one
// notice and then two questions making three.
TEST_F(SystemServices, DatabaseErrorNotice) {
  EXPECT_TRUE(ShowDatabaseError(false));
  ASSERT_EQ(p->asked.size(), 1u);
  EXPECT_EQ(p->asked[0].kind, "ok");
  const QString shown = p->asked[0].text;
  EXPECT_TRUE(shown.startsWith(QString::fromUtf8("데이타베이스파일의 조작에 문제가 발생하였습니다.\r\r")));
  EXPECT_TRUE(shown.contains(QString::fromUtf8("고객지원팀 홈페이지(") + SupportSiteAddress().replace('\\', '/') +
                             QString::fromUtf8(")에\r문의하십시오")));
  EXPECT_TRUE(shown.endsWith(QString::fromUtf8("신속한 문제해결이 가능합니다.\r\r")));

  p->yesNoAnswers = {true, false};
  EXPECT_FALSE(ShowDatabaseError(true));  // Yes: go on
  EXPECT_TRUE(ShowDatabaseError(true));   // No: stop
  ASSERT_EQ(p->asked.size(), 3u);
  EXPECT_EQ(p->asked[1].kind, "yesno");
  EXPECT_TRUE(p->asked[1].text.endsWith(QString::fromUtf8("\r\r문제발생을 무시하고 계속작업을 하시겠습니까 ?")));
}

// A file that is absent and one that cannot be loaded both fail, but each has its own message.
TEST_F(SystemServices, RegisterComServerMissingAndNotALibrary) {
  TempDir t;
  const QString missing = t.file("KVSMS.DLL");
  EXPECT_FALSE(RegisterComServer(missing));
  EXPECT_EQ(p->lastText(), missing + QString::fromUtf8("을 찾을수가 없습니다\r프로그램이 설치된 폴더안에 반드시 이 파일이 있어야만 합니다"));

  t.write("BAD.DLL", "not a library");
  EXPECT_FALSE(RegisterComServer(t.file("BAD.DLL")));
  EXPECT_EQ(p->lastText(), t.file("BAD.DLL") + QString::fromUtf8("를 레지스터에 등록할 수 없습니다."));
}

TEST_F(SystemServices, RegisterComServerCallsTheRegistrationEntry) {
  const QString cc = QStandardPaths::findExecutable("cc");
  if (cc.isEmpty()) GTEST_SKIP() << "no C compiler to build a test library";
  TempDir t;
  const QString marker = t.file("registered");
  // The marker path is compiled into the library, so the file appears only if DllRegisterServer
  // really ran.
  t.write("server.c", QByteArray("#include <stdio.h>\nlong DllRegisterServer(void){FILE*f=fopen(\"") +
                          marker.toUtf8() + "\",\"w\");if(f){fputs(\"ok\",f);fclose(f);}return 0;}\n");
  t.write("plain.c", "int nothing(void){return 1;}\n");
  for (const char* name : {"server", "plain"}) {
    QProcess c;
    c.start(cc, {"-shared", "-fPIC", "-o", t.file(QString(name) + ".so"), t.file(QString(name) + ".c")});
    // The exit code means something only once the compiler has finished.
    ASSERT_TRUE(c.waitForFinished(60000));
    ASSERT_EQ(c.exitCode(), 0) << c.readAllStandardError().toStdString();
  }
  EXPECT_TRUE(RegisterComServer(t.file("server.so")));
  EXPECT_EQ(t.read("registered"), "ok");
  EXPECT_EQ(p->lastText(), t.file("server.so") + QString::fromUtf8("를 레지스터에 정상적으로 등록하였습니다."));

  EXPECT_TRUE(RegisterComServer(t.file("plain.so")));  // no registration entry: loaded and reported
  EXPECT_EQ(p->lastText(), t.file("plain.so") + QString::fromUtf8("를 레지스터에 정상적으로 등록하였습니다."));
}

// The name is a fixed "XP" on whatever system the test runs. It has its own suite name because
// gtest does not allow TEST and TEST_F to share one.
TEST(SystemServicesPlain, WindowsVersionName) { EXPECT_EQ(WindowsVersionName(), "XP"); }

}  // namespace
