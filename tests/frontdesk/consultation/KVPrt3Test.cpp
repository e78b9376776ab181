/*
 * Prints small consultation tables through two report forms and a receipt form and compares the
 * result with expected lines or bytes. A test writes its form file, adds entries, opens the table
 * and calls Print with a fake dialog that chooses the target and hands over the page size. Reports
 * go to a text file that is read back; receipts go to a file that an environment variable names as
 * the printer port. The dialog reads the fixture's fields when it is called, so a test sets them
 * before Print.
 */
#include "core/lib/TextHelpers.h"
#include "core/print/DBReport.h"
#include "frontdesk/consultation/KVPrt3F.h"
#include "frontdesk/consultation/KVPrt3L.h"
#include "platform/PrinterPort.h"
#include "tests/frontdesk/consultation/ConsultationFixture.h"

#include <QDir>
#include <QFile>

namespace {

// The print forms of the tests (the installation's own are not part of the program).
const QStringList kForm1 = {
    "H1 page .PG",
    "H2",
    "H3 .DATE",
    ".TITLE" + QString(74, ' '),
    "H5", "H6", "H7", "H8", "H9", "H10",
    "----------",
    ".SEQ .F01       .F02  .F03       .F04",
    "B13 .F05 .F12 .F10",
    "B14 .F06",
    "B15 .MEMO1 .MEMO2",
    "B16 .MEMO3 .MEMO4 .MEMO5",
    "B17 .MEMO6",
    "FOOT",
    "CLOSE",
};
const QStringList kForm2 = {
    "F2 H1 .PG", "F2 H2", "F2 H3", ".TITLE" + QString(54, ' '), "F2 H5", "F2 H6", "~~~~",
    ".SEQ .F01 .F04", "F2 B9 .MEMO1 .F06", "F2 FOOT", "F2 CLOSE",
};

class KVPrt3Test : public ConsultationTest {
 protected:
  DataSet table;
  QString textFile;
  // The fake dialog prints when this reaches 1 and ends the run after that, so a test that prints
  // again sets it back to 0 first.
  int dialogs = 0;
  QString range = QStringLiteral("처음부터");
  int maxLines = 60;

  void SetUp() override {
    ConsultationTest::SetUp();
    textFile = home.file("DOC/report.txt");
    QDir().mkpath(home.file("DOC"));
  }
  void TearDown() override {
    table.close();
    reportwindows::resetDefaults();
    ConsultationTest::TearDown();
  }
  void writeForm(const QString& name, const QStringList& lines) {
    home.write("sys/" + name, cp949::encode(lines.join("\r\n") + "\r\n"));
  }
  void open() {
    OpenConsultationTable(home.path(), table, false);
    table.cursor().first();
  }
  // The print dialog: one pass to the text file, then the dialog ends.
  std::function<bool(TxPrtOn&, const QString&)> dialog(const QString& target = "TXT") {
    // Captures this, so range, textFile and maxLines are taken as they stand when Print asks,
    // while target is copied at creation. Later calls answer EXIT, which lets a Print that keeps
    // asking come to an end.
    return [this, target](TxPrtOn& e, const QString&) {
      ++dialogs;
      e.Target = dialogs == 1 ? target : QStringLiteral("EXIT");
      e.Range = range;
      e.Copies = 1;
      e.LoopMenu = "N";
      e.TextFileName = textFile;
      e.MaxLines = maxLines;
      e.LastLine = maxLines;
      e.MaxChars = 120;
      e.PageHeight = 6744;
      e.PageWidth = 4676;
      return true;
    };
  }
  // Gives an empty list if the file can't be opened. The last CRLF leaves an empty piece after the
  // split, which is dropped: "A\r\nB\r\n" gives two lines. Trailing blanks are trimmed, so
  // expected lines need no padding at the end.
  QStringList printed() {
    QFile f(textFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = cp949::decode(f.readAll());
    QStringList lines = text.split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& l : lines) l = TrimRightText(l);
    return lines;
  }
  static QString lines(int n) {
    QStringList l;
    for (int i = 1; i <= n; ++i) l << QStringLiteral("L%1").arg(i);
    return l.join("\r\n");
  }
};

// The memo has eight lines but the form has places for six: L1 to L6 fill them, then L7 and L8
// come out by repeating the last body line, B17. Entries with a short or empty memo still print
// all six body lines, and no separator follows the last entry.
TEST_F(KVPrt3Test, Form1PrintsHeaderBodiesSeparatorsFooterAndTheWholeMemoOnce) {
  writeForm("KVPRT#F1.txt", kForm1);
  Consult a = entry("2026.03.01", "09:00", QStringLiteral("팀장"), QStringLiteral("가"));
  a.memo = lines(8);
  Consult b = entry("2026.03.02", "10:00", QStringLiteral("팀장"), QStringLiteral("나"));
  b.memo = QStringLiteral("한 줄");
  add({a, b, entry("2026.03.03", "11:00", QStringLiteral("실장"), QStringLiteral("다"))});
  open();
  TKVPrt3F report;
  report.Table = &table;
  report.RangeChoice = true;
  report.ReportForm = "1";
  report.PrintDialog = dialog();
  ASSERT_TRUE(report.Print(QStringLiteral("상담관리대장")));
  const QStringList out = printed();
  // The form's title line is 6 + 74 = 80 columns wide, and the six Hangul characters take two
  // columns each, hence 12.
  const QString title = QString(34, ' ') + QStringLiteral("상담관리대장");  // (80 - 12) / 2 blanks each side
  // Memo values are padded to the width of their place: ".MEMO1" has six columns, so L1 is
  // followed by four blanks of padding and the form's own blank. The sequence number is
  // right-aligned in four columns.
  const QStringList want = {
      "H1 page   1", "H2", "H3 2026.03.05", TrimRightText(title), "H5", "H6", "H7", "H8", "H9", "H10",
      QStringLiteral("   1 2026.03.01 09:00 팀장       가"),
      "B13", "B14", "B15 L1     L2", "B16 L3     L4     L5", "B17 L6", "B17 L7", "B17 L8",
      "----------",
      QStringLiteral("   2 2026.03.02 10:00 팀장       나"),
      "B13", "B14", QStringLiteral("B15 한 줄"), "B16", "B17",
      "----------",
      QStringLiteral("   3 2026.03.03 11:00 실장       다"),
      "B13", "B14", "B15", "B16", "B17",
      "FOOT", "CLOSE"};
  EXPECT_EQ(out, want);
  EXPECT_EQ(report.SequenceNumber, 3);
}

// Form "2", an empty form and "3" must all give the same output from the F2 form file. That form
// has a single memo place, so L2 to L8 are left out rather than continued on extra lines.
TEST_F(KVPrt3Test, Form2PrintsTwoLinesPerEntryAndNoEmptyContinuationLines) {
  writeForm("KVPRT#F2.txt", kForm2);
  Consult a = entry("2026.03.01", "09:00", QStringLiteral("팀장"), QStringLiteral("가"));
  a.memo = lines(8);
  a.fields[6] = QStringLiteral("제목");
  add({a, entry("2026.03.02", "10:00", QStringLiteral("팀장"), QStringLiteral("나"))});
  for (const QString form : {QStringLiteral("2"), QString(), QStringLiteral("3")}) {
    SCOPED_TRACE(form.toStdString());
    dialogs = 0;
    open();
    TKVPrt3F report;
    report.Table = &table;
    report.ReportForm = form;
    report.PrintDialog = dialog();
    ASSERT_TRUE(report.Print(QStringLiteral("상담관리대장")));
    const QStringList want = {"F2 H1   1", "F2 H2", "F2 H3", QString(24, ' ') + QStringLiteral("상담관리대장"), "F2 H5", "F2 H6",
                              QStringLiteral("   1 2026.03.01 가"), QStringLiteral("F2 B9 L1     제목"), "~~~~",
                              QStringLiteral("   2 2026.03.02 나"), "F2 B9", "F2 FOOT", "F2 CLOSE"};
    EXPECT_EQ(printed(), want);
  }
}

// Ten header lines, six body lines, a separator and six more body lines make 23, past the limit of
// 20, while one entry ends at 16 and leaves room for another. Thirteen entries thus fill six pages
// with two and a seventh with one.
TEST_F(KVPrt3Test, PagesBreakAndThePageNumberIsPaddedToThree) {
  writeForm("KVPRT#F1.txt", kForm1);
  std::vector<Consult> entries;
  for (int i = 1; i <= 13; ++i) entries.push_back(entry("2026.03.01", QStringLiteral("%1:00").arg(i, 2, 10, QLatin1Char('0')), "A", "x"));
  add(entries);
  open();
  maxLines = 30;  // page breaks after two entries (line 23 passes 30 - 10)
  TKVPrt3F report;
  report.Table = &table;
  report.ReportForm = "1";
  report.PrintDialog = dialog();
  ASSERT_TRUE(report.Print(QStringLiteral("상담관리대장")));
  QStringList pages;
  for (const QString& l : printed())
    if (l.startsWith("H1 page")) pages << l;
  ASSERT_EQ(pages.size(), 7);
  EXPECT_EQ(pages[6], "H1 page   7");
  EXPECT_EQ(printed().count("FOOT"), 7);  // every page ends with its footer and closing line
  EXPECT_EQ(printed().count("CLOSE"), 7);
  EXPECT_EQ(printed().count("----------"), 6);  // one between the two entries of each full page
}

TEST_F(KVPrt3Test, MissingFormPrintsNothingAndSaysWhy) {
  add({entry("2026.03.01", "09:00", "A", "x")});
  open();
  TKVPrt3F report;
  report.Table = &table;
  report.ReportForm = "1";
  report.PrintDialog = dialog();
  EXPECT_FALSE(report.Print(QStringLiteral("상담관리대장")));
  EXPECT_EQ(dialogs, 0);
  ASSERT_EQ(prompts->texts("ok").size(), 1);
  EXPECT_TRUE(prompts->lastText().startsWith(QStringLiteral("출력양식이 존재하지않습니다")));
}

TEST_F(KVPrt3Test, AddressKeysComeFromTheHostWhenItHasOne) {
  writeForm("KVPRT#F2.txt", {"H", "", "", ".TITLE", "", "", "-", ".F10 .ADD1 .ADD2", "", "", ""});
  Consult a = entry("2026.03.01", "09:00", "A", "x");
  a.fields[10] = "    P00123";
  add({a, entry("2026.03.02", "09:00", "A", "y")});
  open();
  QStringList asked;
  TKVPrt3F report;
  report.Table = &table;
  report.ReportForm = "2";
  report.PrintDialog = dialog();
  // Records the number as Print passes it: the expected key keeps its four leading blanks, so the
  // host gets it untrimmed. The list is captured by reference and has to outlive the Print call.
  report.OnGetGuestAddress = [&asked](const QString& number, TGuestData& g) {
    asked << number;
    g.Address1 = QStringLiteral("서울 중구");
    g.Address2 = QStringLiteral("세종대로 110");
  };
  report.Print(QStringLiteral("상담관리대장"));
  EXPECT_EQ(asked, QStringList{"    P00123"});  // the entry without a number asks nothing
  EXPECT_TRUE(printed().contains(QStringLiteral("    P00123 서울 중구 세종대로 110")));
}

// --- receipts ----------------------------------------------------------------------

class ReceiptTest : public KVPrt3Test {
 protected:
  QString port;
  void SetUp() override {
    KVPrt3Test::SetUp();
    port = home.file("lpt1.bin");
    qputenv("QUORVELA_LPT1", QFile::encodeName(port));
    // The .R and .C marks become three-byte commands whose last byte combines two parts: .R1C2
    // gives 0x10, .R2C1 gives 0x02, .R2C2 gives both as 0x12, and .R1C1 gives 0.
    QStringList form = {"== .F01       .F02  ==", ".R2C2.F04", ".R1C1.MEMO1", ".R1C2x.R2C1y.R1C2"};
    while (form.size() < 13) form << QString();
    form << "LINE 14 NOT PRINTED";
    writeForm("KVPRT#L1.TXT", form);
  }
  void TearDown() override {
    qunsetenv("QUORVELA_LPT1");
    KVPrt3Test::TearDown();
  }
  QByteArray sent() {
    QFile f(port);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Builds the bytes expected for one receipt. Four lines with content and nine empty ones make 13
  // form lines, followed by five more line ends and a closing command. Lengths are explicit
  // because "\x1d\x21\x00" holds a NUL, where a plain C string would stop. The time is fixed, so
  // entries compared with it must be at 09:00.
  static QByteArray receipt(const QByteArray& date, const QByteArray& info, const QByteArray& memo1) {
    QByteArray r("\x1b\x47\x01\x1b\x4d\x30", 6);
    r += "== " + date + " 09:00 ==\r\n";
    r += QByteArray("\x1d\x21\x12", 3) + info + "\r\n";
    r += QByteArray("\x1d\x21\x00", 3) + memo1 + "\r\n";
    r += QByteArray("\x1d\x21\x10", 3) + "x" + QByteArray("\x1d\x21\x02", 3) + "y" + QByteArray("\x1d\x21\x10", 3) + "\r\n";
    for (int i = 4; i < 13; ++i) r += "\r\n";
    r += "\r\n\r\n\r\n\r\n\r\n";
    r += QByteArray("\x1d\x56\x01", 3);
    return r;
  }
};

// The form has a place for .MEMO1 alone, so the second memo line must not appear in the bytes.
TEST_F(ReceiptTest, EveryEntryOfTheRangeIsOneReceiptOfRawCp949Bytes) {
  std::vector<Consult> entries;
  for (int i = 1; i <= 5; ++i) {
    Consult c = entry(QStringLiteral("2026.03.0%1").arg(i), "09:00", "A", QStringLiteral("고객%1").arg(i));
    c.memo = QStringLiteral("메모%1\r\n둘째").arg(i);
    entries.push_back(c);
  }
  add(entries);
  open();
  TKVPrt3L receipt;
  receipt.Table = &table;
  receipt.PrintDialog = dialog();
  ASSERT_TRUE(receipt.Print(QStringLiteral("라벨출력")));
  EXPECT_EQ(receipt.Printed, 5);
  QByteArray want;
  for (int i = 1; i <= 5; ++i) {
    // Padding comes after encoding, so it counts bytes: 고객1 is 5 bytes and gets 25 blanks. Padding
    // its three characters to 30 first would give 32 bytes.
    const QByteArray info = cp949::encode(QStringLiteral("고객%1").arg(i)).leftJustified(30, ' ');
    // The qualified name is needed because the local variable receipt hides the static function of
    // that name.
    want += ReceiptTest::receipt(QByteArray("2026.03.0") + QByteArray::number(i), info,
                                 cp949::encode(QStringLiteral("메모%1").arg(i)).leftJustified(6, ' '));
  }
  EXPECT_EQ(sent(), want);
  EXPECT_TRUE(prompts->asked.empty());
}

TEST_F(ReceiptTest, CurrentPositionPrintsOneReceipt) {
  add({entry("2026.03.01", "09:00", "A", "a"), entry("2026.03.02", "09:00", "A", "b")});
  open();
  table.cursor().last();
  range = QStringLiteral("현재위치");
  TKVPrt3L receipt;
  receipt.Table = &table;
  receipt.PrintDialog = dialog();
  receipt.Print(QStringLiteral("라벨출력"));
  EXPECT_EQ(receipt.Printed, 1);
  EXPECT_TRUE(sent().contains("2026.03.02"));
  EXPECT_FALSE(sent().contains("2026.03.01"));
}

TEST_F(ReceiptTest, PortThatCannotBeOpenedOrWrittenEndsTheRunWithOneMessage) {
  add({entry("2026.03.01", "09:00", "A", "a"), entry("2026.03.02", "09:00", "A", "b")});
  struct Case {
    QString device;
    QString reasonPart;
  };
  // The first path fails on opening; /dev/full on Linux can be opened but fails on writing. With
  // two entries waiting, a single message and a Printed of 0 show that the run stops at the first
  // failure.
  const Case cases[] = {{home.file("no/such/folder/lp0"), QStringLiteral("No such file or directory")},
                        {QStringLiteral("/dev/full"), QStringLiteral("No space left on device")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device.toStdString());
    qputenv("QUORVELA_LPT1", QFile::encodeName(c.device));
    prompts->asked.clear();
    dialogs = 0;
    open();
    TKVPrt3L receipt;
    receipt.Table = &table;
    receipt.PrintDialog = dialog();
    receipt.Print(QStringLiteral("라벨출력"));
    EXPECT_EQ(receipt.Printed, 0);
    ASSERT_EQ(prompts->texts("ok").size(), 1);
    const QString text = prompts->lastText();
    EXPECT_TRUE(text.contains(QStringLiteral("LPT1(") + c.device + ")")) << text.toStdString();
    EXPECT_TRUE(text.contains(c.reasonPart)) << text.toStdString();
  }
}

// Removes the form that SetUp wrote. The absent port file shows that the missing form is noticed
// before the port is opened.
TEST_F(ReceiptTest, MissingReceiptFormSendsNothing) {
  QFile::remove(home.file("sys/KVPRT#L1.TXT"));
  add({entry("2026.03.01", "09:00", "A", "a")});
  open();
  TKVPrt3L receipt;
  receipt.Table = &table;
  receipt.PrintDialog = dialog();
  EXPECT_FALSE(receipt.Print(QStringLiteral("라벨출력")));
  EXPECT_FALSE(QFile::exists(port));
  EXPECT_TRUE(prompts->lastText().startsWith(QStringLiteral("출력양식이 존재하지않습니다")));
}

}  // namespace
