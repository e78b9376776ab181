/*
 * Checks the rule for a name that is to be used inside a given folder. A name either passes and is
 * joined to its folder, or is refused with a reason, and refusal, usable and path must agree on
 * which. The last test covers cleaned, which turns a name that would be refused into one that
 * passes.
 */
#include "core/lib/FolderEntry.h"
#include "tests/TempDir.h"

#include <QFileInfo>
#include <gtest/gtest.h>

// Names as other tools, a hand-edited table or a service may store them: each that
// could lead out of its folder is refused, with a message that shows the name.
TEST(FolderEntry, NamesThatLeaveTheirFolderAreRefused) {
  struct Case {
    QString name;
    // The name as the message must show it: a control character appears as its hex code in
    // brackets, so a line feed cannot break the message.
    const char* shownAs;
  };
  const Case refused[] = {
      {QStringLiteral("../PJPART.DBF"), "../PJPART.DBF"},
      {QStringLiteral("..\\PJPART.DBF"), "..\\PJPART.DBF"},
      {QStringLiteral("/etc/passwd"), "/etc/passwd"},
      {QStringLiteral("sub/a.hwp"), "sub/a.hwp"},
      {QStringLiteral("C:PJPART.DBF"), "C:PJPART.DBF"},
      {QStringLiteral("D:\\KV\\a.txt"), "D:\\KV\\a.txt"},
      {QStringLiteral("a.txt:stream"), "a.txt:stream"},
      {QStringLiteral(".."), ".."},
      {QStringLiteral("."), "."},
      {QStringLiteral("..."), "..."},
      {QStringLiteral("a\nb.txt"), "a[0x0A]b.txt"},
      {QStringLiteral("a") + QChar(0x7F) + QStringLiteral(".txt"), "a[0x7F].txt"},
      {QStringLiteral("a") + QChar(0x85) + QStringLiteral(".txt"), "a[0x85].txt"},
      {QString(), ""},
  };
  for (const Case& c : refused) {
    const QString why = folderentry::refusal(c.name);
    EXPECT_FALSE(why.isEmpty()) << c.name.toStdString();
    // For the empty name this holds for any message, so there the check that a reason exists is
    // the one that counts.
    EXPECT_TRUE(why.contains(QString::fromUtf8(c.shownAs))) << why.toStdString();
    EXPECT_FALSE(folderentry::usable(c.name));
    QString error;
    // A refused name gives an empty path and the same reason as refusal, so a caller can show the
    // error as it is.
    EXPECT_TRUE(folderentry::path(QStringLiteral("/srv/kv/DOCRUN"), c.name, &error).isEmpty());
    EXPECT_EQ(error, why);
  }
}

TEST(FolderEntry, OrdinaryNamesPass) {
  TempDir t;
  t.write("Image/P0001.JPG", "x");
  for (const QString& name : {QStringLiteral("홍길동_계약서.hwp"), QStringLiteral("a..b.txt"), QStringLiteral(".hidden"),
                              QStringLiteral("PJP-12.TXT"), QStringLiteral("KVPRT#A1.TXT"), QStringLiteral("이름 (2).pdf")}) {
    EXPECT_TRUE(folderentry::usable(name)) << name.toStdString();
    // None of these files exists here, so the path is the plain join.
    EXPECT_EQ(folderentry::path(t.path(), name), t.file(name));
  }
  // Resolved as stored paths are: an existing file matches without regard to case.
  EXPECT_EQ(folderentry::path(t.file("Image"), QStringLiteral("p0001.jpg")), t.file("Image/P0001.JPG"));
}

TEST(FolderEntry, CleanedNamesStayInTheirFolder) {
  // Separators, the tab and the colon each become one underscore, while the dots stay because the
  // name holds more than dots.
  EXPECT_EQ(folderentry::cleaned(QStringLiteral("BRIVOK-../010/1\t2:3.xlsx")), QStringLiteral("BRIVOK-.._010_1_2_3.xlsx"));
  EXPECT_EQ(folderentry::cleaned(QStringLiteral("..")), QStringLiteral("__"));
  EXPECT_EQ(folderentry::cleaned(QStringLiteral("홍길동.txt")), QStringLiteral("홍길동.txt"));
  for (const QString& name : {QStringLiteral("../x"), QStringLiteral("C:\\a"), QStringLiteral("."), QStringLiteral("a\x01")})
    EXPECT_TRUE(folderentry::usable(folderentry::cleaned(name))) << name.toStdString();
}
