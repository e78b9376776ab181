// The transaction statement attached to an electronic invoice.

#include "billing/etax/TaxAttachment.h"
#include "core/lib/Cp949.h"
#include "tests/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Builds invoices with predictable lines and renders them through a small form, checking the
// filled text and the bytes written to disk. Document() makes line i worth 1000 * i plus 100 * i
// tax and adds up the totals, so expected amounts can be worked out by hand. RowForm() holds a
// heading and seventeen row lines, so one copy is eighteen lines and a line's index in the output
// tells which row it shows.
TTaxBaro Document(int lineCount) {
  TTaxBaro d;
  d.BuyerName = QStringLiteral("한빛건설주식회사 강남지점 (본사 & 공장)");
  d.BuyerCEO = QStringLiteral("김영수");
  d.IssueDate = "2026.03.14";
  for (int i = 1; i <= lineCount; ++i) {
    TTaxBaroLine l;
    l.date = "20260314";
    l.name = QStringLiteral("품목%1").arg(i);
    l.qty = i;
    l.unitPrice = 1000;
    l.supply = 1000 * i;
    l.tax = 100 * i;
    d.SupplyTotal += l.supply;
    d.VatTotal += l.tax;
    d.GrandTotal += l.supply + l.tax;
    d.lines.push_back(l);
  }
  return d;
}

// A form of one row line per row key, then the end. A key left without a value
// becomes blanks of its own width.
QStringList RowForm() {
  QStringList form{QStringLiteral("합계 .SUMMONEY    .HANMONEY                    .NAME                    ")};
  // Seventeen characters, 1 to 9 and then A to H, name the rows of one copy.
  for (QChar c : QStringLiteral("123456789ABCDEFGH"))
    form << QStringLiteral("[.B%1 |.C%1      |.E%1  |.H%1      ]").arg(c);
  // Text after .EOF must not reach the output.
  form << ".EOF" << "after the end";
  return form;
}

}  // namespace

TEST(ETaxAttachment, EveryRowKeyGetsAValueOrBlanks) {
  const QString text = AttachmentText(Document(3), TSGSet(), RowForm());
  const QStringList lines = text.split("\r\n");
  ASSERT_EQ(lines.size(), 1 + 17 + 1);  // the last CRLF leaves an empty piece
  EXPECT_TRUE(lines[1].startsWith("[0314|품목1")) << lines[1].toStdString();
  EXPECT_TRUE(lines[3].contains("품목3"));
  // Three lines of goods leave rows 4 to 17 without values. Their keys must turn into blanks of
  // equal width, or the columns after them would shift: ".B4 " becomes four blanks.
  for (int r = 4; r <= 17; ++r) {
    EXPECT_FALSE(lines[r].contains('.')) << r << ": " << lines[r].toStdString();
    EXPECT_TRUE(lines[r].startsWith("[    |")) << lines[r].toStdString();
  }
  EXPECT_FALSE(text.contains("after the end"));
  // ".HANMONEY" is filled before the row key ".HA" could eat it.
  EXPECT_TRUE(lines[0].contains(QStringLiteral("육천육백 원정"))) << lines[0].toStdString();
  // The buyer's name is cut to 23 bytes without splitting a character.
  EXPECT_TRUE(lines[0].contains(QStringLiteral("한빛건설주식회사 강남지")));
  // The eight syllables, the blank and three more syllables make 16 + 1 + 6 = 23 bytes; the next
  // syllable would end at 25. The total above is 6000 + 600 = 6600 for three lines.
  EXPECT_FALSE(lines[0].contains(QStringLiteral("강남지점")));
}

TEST(ETaxAttachment, SeventeenLinesFillOneCopyAndMoreGoOnASecond) {
  const QString seventeen = AttachmentText(Document(17), TSGSet(), RowForm());
  EXPECT_EQ(seventeen.count(QStringLiteral("합계")), 1);
  EXPECT_TRUE(seventeen.contains(QStringLiteral("품목17")));

  const QString twenty = AttachmentText(Document(20), TSGSet(), RowForm());
  const QStringList lines = twenty.split("\r\n");
  EXPECT_EQ(twenty.count(QStringLiteral("합계")), 2);
  // Each copy repeats the heading, so index 18 is the second heading and row 18 follows at index
  // 19. Row 20 is at index 21, and the unused rows begin at 22.
  ASSERT_EQ(lines.size(), 2 * 18 + 1);
  EXPECT_TRUE(lines[17].contains(QStringLiteral("품목17")));
  EXPECT_TRUE(lines[19].contains(QStringLiteral("품목18"))) << lines[19].toStdString();
  EXPECT_TRUE(lines[21].contains(QStringLiteral("품목20")));
  EXPECT_FALSE(lines[22].contains(QStringLiteral("품목")));
  EXPECT_FALSE(twenty.contains(".B")) << twenty.toStdString();
}

TEST(ETaxAttachment, WithoutAFormTheFileHoldsSixtyEmptyLines) {
  TempDir dir;
  const QString path = dir.path() + "/zk1.TXT";
  ASSERT_TRUE(WriteAttachment(path, Document(2), TSGSet(), {}));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The document's own lines are left out when there is no form; the file is 60 line ends, 120
  // bytes.
  EXPECT_EQ(f.readAll(), QByteArray("\r\n").repeated(60));
}

TEST(ETaxAttachment, FileIsCp949AndTheSupplierComesFromTheSettings) {
  TempDir dir;
  TSGSet s;
  s[TSGSet::SGS_FRCOMP] = QStringLiteral("퀴벨라인력");
  s[TSGSet::SGS_GLINEOK] = "Y";
  s[TSGSet::SGS_GLINE] = QStringLiteral("감사합니다");
  const QString path = dir.path() + "/zk2.TXT";
  // A field is as wide as its key and the blanks after it, counted in bytes: .FRCOMP with eight
  // blanks is 15, so the ten-byte name is followed by five blanks.
  ASSERT_TRUE(WriteAttachment(path, Document(1), s, {".FRCOMP        .GLINE          .PYYYY.PMM.PDD"}));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_EQ(cp949::decode(bytes).trimmed(), QStringLiteral("퀴벨라인력     감사합니다       2026   03  14"));
}
