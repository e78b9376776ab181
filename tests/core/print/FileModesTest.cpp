// Files written for people get the mode an ordinary new file gets under the user's
// umask, whatever way they are written.
#include <QFileInfo>
#include <QPainter>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/lib/FileModes.h"
#include "core/print/XlsxWriter.h"
#include "tests/core/print/PrintTestSupport.h"

namespace {

// Sets the umask for one test and puts the old one back.
struct UmaskScope {
  mode_t old;
  // umask() sets the new mask and returns the previous one in a single call. The mask belongs to
  // the whole process, so scopes must nest.
  explicit UmaskScope(mode_t mask) : old(::umask(mask)) {}
  // Runs also when a failed ASSERT leaves the test early, so later tests do not inherit the mask.
  ~UmaskScope() { ::umask(old); }
};

unsigned modeOf(const QString& path) {
  struct stat st {};
  // 07777 matches none of the expected modes, so a missing file fails the comparison.
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 07777;
  return unsigned(st.st_mode) & 07777u;
}

}  // namespace

TEST(FileModes, UmaskIsReadWithoutChangingIt) {
  for (mode_t mask : {mode_t(022), mode_t(002), mode_t(077)}) {
    UmaskScope scope(mask);
    EXPECT_EQ(filemodes::currentUmask(), unsigned(mask));
    EXPECT_EQ(filemodes::currentUmask(), unsigned(mask));  // still the same after reading
    // With mask 022 this is 0644, with 002 it is 0664 and with 077 it is 0600.
    EXPECT_EQ(filemodes::ordinaryFileMode(), 0666u & ~unsigned(mask));
  }
}

TEST(FileModes, WorkbookPdfAndTextFileFollowTheUmask) {
  struct Case {
    mode_t mask;
    unsigned expected;
  };
  // Two masks are needed, since a writer with a fixed mode of 0644 would pass the first case
  // alone.
  for (const Case& c : {Case{022, 0644}, Case{002, 0664}}) {
    // The trace prints in decimal: 420 stands for 0644 and 436 for 0664.
    SCOPED_TRACE(c.expected);
    UmaskScope scope(c.mask);
    PrintFixture f;

    const QString book = f.tmp.file("list.xlsx");
    xlsx::SheetWriter w;
    ASSERT_TRUE(w.open(book)) << w.error().toStdString();
    ASSERT_TRUE(w.writeRow({QStringLiteral("번호"), QStringLiteral("성명")}));
    ASSERT_TRUE(w.close()) << w.error().toStdString();
    EXPECT_EQ(modeOf(book), c.expected) << std::oct << modeOf(book);

    const QString pdf = f.tmp.file("report.pdf");
    printing::PrinterJob job;
    QString error;
    ASSERT_TRUE(job.begin(printing::pdfPrinterName(), false, "title", pdf, &error)) << error.toStdString();
    job.painter()->drawText(100, 100, "x");
    ASSERT_TRUE(job.end(&error)) << error.toStdString();
    EXPECT_EQ(modeOf(pdf), c.expected) << std::oct << modeOf(pdf);

    TxPrtOn text;
    setUpGrid(text, "TXT");
    text.TextFileName = f.tmp.file("report.txt");
    ASSERT_TRUE(text.BeginRun("t", {}));
    text.PrintAt(1, 1, QStringLiteral("합계"));
    ASSERT_TRUE(text.EndRun());
    EXPECT_EQ(modeOf(text.TextFileName), c.expected) << std::oct << modeOf(text.TextFileName);
  }
}

TEST(FileModes, ReplacedWorkbookTakesTheOrdinaryMode) {
  UmaskScope scope(022);
  TempDir tmp;
  const QString book = tmp.file("old.xlsx");
  tmp.write("old.xlsx", "old");
  // Differs from the expected 0644, so a writer that kept the old file's mode would be noticed.
  ASSERT_EQ(::chmod(QFile::encodeName(book).constData(), 0600), 0);
  xlsx::SheetWriter w;
  ASSERT_TRUE(w.open(book));
  ASSERT_TRUE(w.writeRow({QStringLiteral("a")}));
  ASSERT_TRUE(w.close());
  EXPECT_EQ(modeOf(book), 0644u);
  // The old content was three bytes long, so a larger file shows that it was really replaced.
  EXPECT_GT(QFileInfo(book).size(), 3);
}
