/*
 * Checks how a print form, a CP949 text file under sys, is loaded into a list of lines, which
 * cutting directives in it turn into markers, and which message a form that can't be used gives.
 * Most tests write a form into a temporary program folder, load it with a highest index and
 * compare the resulting list. The program folder and the installed prompter are shared by the
 * whole process, so the fixture sets both before each test and clears them afterwards. Messages
 * are read back from the scripted prompter.
 */
#include "core/print/PrintForm.h"

#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

namespace {

struct PrintFormTest : ::testing::Test {
  TempDir home;
  ScriptedPrompter* prompts = nullptr;
  void SetUp() override {
    paths::setProgramFolder(home.path());
    auto p = std::make_unique<ScriptedPrompter>();
    // Taken before the move, which leaves p empty; the tests read the recorded messages through
    // this pointer until TearDown installs no prompter.
    prompts = p.get();
    prompter::install(std::move(p));
  }
  void TearDown() override {
    prompter::install(nullptr);
    paths::setProgramFolder({});
  }
  // Writes a form of the given lines (CRLF, CP949) under sys\.
  QString writeForm(const QString& name, const QStringList& lines) {
    QByteArray bytes;
    for (const QString& l : lines) bytes += cp949::encode(l) + "\r\n";
    home.write("sys/" + name, bytes);
    return home.file("sys/" + name);
  }
};

}  // namespace

TEST_F(PrintFormTest, MissingFormShowsTheMessageAndGivesFalse) {
  // The list starts with an entry so that the last check can show that a failed load leaves the
  // caller's list untouched.
  QStringList lines = {"kept"};
  const QString path = home.file("sys/KVPRT#99.TXT");
  EXPECT_FALSE(LoadPrintForm(path, &lines, 18));
  ASSERT_EQ(prompts->texts("ok").size(), 1);
  EXPECT_EQ(prompts->lastText(), QStringLiteral("출력양식이 존재하지않습니다: ") + path +
                                      QStringLiteral("\r\r홈페이지를 방문해서 출력양식을 다운받으십시오.\r"
                                                     "출력양식을 설치해야만 인쇄작업이 가능합니다.\r"));
  EXPECT_EQ(lines, QStringList{"kept"});
}

TEST_F(PrintFormTest, TenLineFormLoadedWithEighteenLeavesTheRestEmpty) {
  QStringList form;
  for (int i = 1; i <= 10; ++i) form << QStringLiteral("줄 %1 .KEY").arg(i);
  const QString path = writeForm("KVPRT#10.TXT", form);
  QStringList lines;
  ASSERT_TRUE(LoadPrintForm(path, &lines, 18));
  // The number passed in is the highest index, not a count: 18 gives entries 0 to 18. The ten form
  // lines fill 0 to 9 and the rest are padding.
  ASSERT_EQ(lines.size(), 19);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(lines[i], form[i]);
  for (int i = 10; i <= 18; ++i) EXPECT_TRUE(lines[i].isEmpty()) << i;
  EXPECT_TRUE(prompts->asked.empty());
}

TEST_F(PrintFormTest, ReadsOnlyHighPlusOneLines) {
  QStringList form;
  for (int i = 1; i <= 30; ++i) form << QString::number(i);
  QStringList lines;
  ASSERT_TRUE(LoadPrintForm(writeForm("F.TXT", form), &lines, 14));
  ASSERT_EQ(lines.size(), 15);
  EXPECT_EQ(lines.last(), QStringLiteral("15"));
}

TEST_F(PrintFormTest, WcutMarksTheLineFourFurtherDown) {
  QStringList form;
  for (int i = 1; i <= 12; ++i) form << QStringLiteral("line%1").arg(i);
  // Index 2 carries the directive, so the marker goes to index 2 + 4 = 6. Only the capital
  // spelling triggers it, but once triggered the small .wcut is removed from the line as well.
  form[2] = QStringLiteral("abc.WCUT def .wcut");
  QStringList lines;
  ASSERT_TRUE(LoadPrintForm(writeForm("W.TXT", form), &lines, 18));
  EXPECT_EQ(lines[2], QStringLiteral("abc def "));
  EXPECT_EQ(lines[6], QStringLiteral("line7#WCUT"));
}

TEST_F(PrintFormTest, FcutMarksTheLineFiveFurtherDownAndWinsOverWcut) {
  QStringList form;
  for (int i = 1; i <= 12; ++i) form << QStringLiteral("line%1").arg(i);
  // The marker lands on index 1 + 5 = 6. WCUT would have marked index 5, which must stay free, and
  // its directive remains in the line as plain text.
  form[1] = QStringLiteral(".FCUT.WCUT");
  QStringList lines;
  ASSERT_TRUE(LoadPrintForm(writeForm("F.TXT", form), &lines, 18));
  EXPECT_EQ(lines[1], QStringLiteral(".WCUT"));
  EXPECT_EQ(lines[6], QStringLiteral("line7#FCUT"));
  EXPECT_FALSE(lines[5].contains('#'));
}

TEST_F(PrintFormTest, DirectivesInSmallLettersAreText) {
  QStringList lines;
  ASSERT_TRUE(LoadPrintForm(writeForm("S.TXT", {".fcut .Wcut", "a", "b", "c", "d", "e", "f"}), &lines, 10));
  EXPECT_EQ(lines[0], QStringLiteral(".fcut .Wcut"));
  for (const QString& l : lines) EXPECT_FALSE(l.contains('#'));
}

TEST_F(PrintFormTest, MarkersNeverFallPastTheLastEntry) {
  // With high 10 lines 1 to 7 are scanned; a directive on line 7 would mark line 12.
  QStringList form;
  for (int i = 1; i <= 11; ++i) form << QStringLiteral("L%1").arg(i);
  // Index 6 + 5 = 11 lies past the last index, 10, so the directive is removed from the line but
  // its marker is dropped.
  form[6] = QStringLiteral("L7.FCUT");
  form[7] = QStringLiteral("L8.WCUT");  // not scanned
  QStringList lines;
  ASSERT_TRUE(LoadPrintForm(writeForm("M.TXT", form), &lines, 10));
  ASSERT_EQ(lines.size(), 11);
  EXPECT_EQ(lines[6], QStringLiteral("L7"));
  EXPECT_EQ(lines[7], QStringLiteral("L8.WCUT"));
  for (const QString& l : lines) EXPECT_FALSE(l.contains(QStringLiteral("#FCUT")));
}

TEST_F(PrintFormTest, LongLinesAreCutTo254BytesOnACharacterBoundary) {
  const QString longAscii = QString(300, QLatin1Char('x'));
  // Hangul takes two bytes in CP949. One byte plus 126 pairs makes 253; a further pair would need
  // 255, so the cut falls one byte short of the limit.
  const QString longHangul = QLatin1Char('x') + QString(200, QChar(u'가'));  // 401 bytes, odd start
  QStringList lines;
  ASSERT_TRUE(LoadPrintForm(writeForm("L.TXT", {longAscii, longHangul}), &lines, 3));
  EXPECT_EQ(lines[0], QString(254, QLatin1Char('x')));
  EXPECT_EQ(cp949::byteLength(lines[1]), 253);
  EXPECT_EQ(lines[1], QLatin1Char('x') + QString(126, QChar(u'가')));
}

TEST_F(PrintFormTest, EmptyFormIsRefusedWithAMessage) {
  home.write("sys/E.TXT", QByteArray());
  // Lines of nothing but spaces count as no content, just like a file of zero bytes.
  home.write("sys/B.TXT", "   \r\n\r\n  \r\n");
  for (const char* name : {"E.TXT", "B.TXT"}) {
    SCOPED_TRACE(name);
    // Both passes share one prompter, so the record is emptied to count the messages of this pass
    // alone.
    prompts->asked.clear();
    QStringList lines;
    EXPECT_FALSE(LoadPrintForm(home.file(QString("sys/") + name), &lines, 14));
    ASSERT_EQ(prompts->texts("ok").size(), 1);
    EXPECT_TRUE(prompts->lastText().startsWith(QStringLiteral("출력양식에 인쇄할 내용이 없습니다: ")));
  }
}

TEST_F(PrintFormTest, LinesEndingInLfOnlyAndMissingLastNewline) {
  home.write("sys/N.TXT", cp949::encode(QStringLiteral("첫줄\n둘째줄\r\n셋째줄")));
  QStringList lines;
  ASSERT_TRUE(LoadPrintForm(home.file("sys/N.TXT"), &lines, 4));
  // A highest index of 4 gives five entries; the fourth is already padding after the three lines
  // of the file.
  EXPECT_EQ(lines.mid(0, 4), (QStringList{"첫줄", "둘째줄", "셋째줄", ""}));
}

TEST_F(PrintFormTest, FormFileIsFoundUnderSysOfTheDataFolderWhateverItsCase) {
  // The reports ask for "KVPRT#32.txt"; the installed file may be spelled KVPRT#32.TXT.
  writeForm("KVPRT#32.TXT", {"연간 통화량"});
  EXPECT_EQ(PrintFormPath("KVPRT#32.txt"), home.file("sys/KVPRT#32.TXT"));
  QStringList lines;
  ASSERT_TRUE(LoadPrintFormFile("KVPRT#32.txt", &lines, 98));
  EXPECT_EQ(lines[0], QStringLiteral("연간 통화량"));
}
