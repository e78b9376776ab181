// Tax invoices on pre-printed papers and transaction statements: where every text
// goes (compared with a reviewed file per form), the text target, a PDF page, and the
// statement templates.

#include "billing/tax/KVPrt3S.h"
#include "billing/tax/KVPrt3T.h"
#include "core/lib/Clock.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/KoreanFonts.h"
#include "tests/PdfText.h"
#include "tests/billing/TaxFixture.h"
#include "tests/core/print/PrintTestSupport.h"

#include <QDir>
#include <QFile>
#include <QPointF>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>

using namespace taxtest;

namespace {

// Prints saved documents on invoice and statement forms and checks where the texts land, what
// reaches the text or PDF file, and which documents are skipped or refused. SetUp prepares the
// clock, tables and settings, and document() saves a test document. A test then hands the tables,
// the settings and the dialog() callback to a print object and calls Print. The callback stands in
// for the print dialog and reads the range and file names from the fixture at the time it is
// called, so a test may still change them after asking for it.
struct FormPrint : ::testing::Test {
  std::unique_ptr<TaxTables> t;
  TSGSet s;
  QString textFile;
  int dialogs = 0;
  QString range = QStringLiteral("처음부터");
  QString pdf;
  int linesPerInch = 6;
  double linePt = 0, columnPt = 0;  // the grid of the last dialog, in points

  void SetUp() override {
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 20), QTime(10, 0))));
    t = std::make_unique<TaxTables>();
    taxdoc::LoadSettings(s);
    s[TSGSet::SGS_FRNO] = "123-45-67890";
    s[TSGSet::SGS_FRCOMP] = QStringLiteral("좋은회사(주)");
    s[TSGSet::SGS_FRNAME] = QStringLiteral("홍길동");
    s[TSGSet::SGS_FRADDR1] = QStringLiteral("서울특별시 중구 세종대로 110");
    s[TSGSet::SGS_FRADDR2] = QString();
    s[TSGSet::SGS_FRUP] = QStringLiteral("서비스업 및 건설업 도급 관련");
    s[TSGSet::SGS_FRJONG] = QStringLiteral("인력공급");
    s[TSGSet::SGS_SLINE] = QStringLiteral("감사합니다");
    textFile = t->home.file("DOC/out.txt");
    pdf = t->home.file("DOC/out.pdf");
    QDir().mkpath(t->home.file("DOC"));
  }
  void TearDown() override {
    reportwindows::resetDefaults();
    t.reset();
    appclock::install(nullptr);
  }
  std::function<bool(TxPrtOn&, const QString&)> dialog(const QString& target = "TXT") {
    return [this, target](TxPrtOn& e, const QString&) {
      ++dialogs;
      // Just the first call picks the target; a later one answers EXIT, so a print that asks again
      // is told to leave. If dialogs is not set back to 0, the next print in the same test gets
      // EXIT at its first question.
      setUpGrid(e, dialogs == 1 ? target : QStringLiteral("EXIT"));
      // Page sizes are in dots of 1/600 inch: a height of 6,600 is 11 inches, which at 6 lines per
      // inch makes 66 lines.
      e.MaxLines = int(std::lround(double(e.PageHeight) / 600 * linesPerInch));
      e.LastLine = e.MaxLines - e.TopMargin;
      e.Range = range;
      e.Copies = 1;
      e.LoopMenu = "N";
      e.TextFileName = textFile;
      e.PdfFileName = pdf;
      // The size of one grid cell in points, 72 to the inch. With 6,600 dots and 66 lines a line
      // is 100 dots, or 12 points. The PDF test uses these to turn lines and columns into
      // distances.
      linePt = double(e.PageHeight) / e.MaxLines / 600 * 72;
      columnPt = double(e.PageWidth) / e.MaxChars / 600 * 72;
      return true;
    };
  }
  std::uint32_t document(const QString& number, int lines, const QString& name = QStringLiteral("한빛건설(주)")) {
    std::vector<TaxRowInput> rows;
    // Row i has price 1,000 * i and quantity i, so three lines come to 1,000 + 4,000 + 9,000 =
    // 14,000.
    for (int i = 1; i <= lines; ++i) rows.push_back(Row(QStringLiteral("품목%1").arg(i), 1000 * i, i));
    TaxDocumentInput in = NewDocument(number, rows, name);
    in.businessType = QStringLiteral("건설업");
    in.businessItem = QStringLiteral("토목공사");
    return t->save(in);
  }
  QStringList printedText() {
    QFile f(textFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = cp949::decode(f.readAll()).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  }
  // Compares with tests/billing/expected/<name>.txt (QV_WRITE_EXPECTED=1 writes it).
  void expectPlacements(const QStringList& got, const QString& name) {
    const QString path = QStringLiteral(QV_SOURCE_DIR "/tests/billing/expected/") + name + ".txt";
    if (qEnvironmentVariableIsSet("QV_WRITE_EXPECTED")) {
      // This file object closes at the end of the block, so its text is on disk before it is read
      // below. A run that writes compares the output with what it has just written.
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(got.join('\n').toUtf8() + "\n");
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QStringList want = QString::fromUtf8(f.readAll()).split('\n');
    if (!want.isEmpty() && want.last().isEmpty()) want.removeLast();
    EXPECT_EQ(got, want) << name.toStdString();
  }
};

}  // namespace

TEST_F(FormPrint, TaxInvoiceFormsPlaceEveryValue) {
  const std::uint32_t recno = document("A-1", 3);
  for (const char* form : {"1", "2", "3", "4"}) {
    SCOPED_TRACE(form);
    s[TSGSet::SGS_SFORM] = QString::fromLatin1(form);
    s[TSGSet::SGS_SSPCOK] = "Y";
    t->header.cursor().go(recno);
    dialogs = 0;
    TKVPrt3S print;
    print.Header = &t->header;
    print.Lines = &t->lines;
    print.Settings = s;
    print.PrintDialog = dialog();
    print.Print(QStringLiteral("세금계산서 인쇄"));
    EXPECT_EQ(print.LastPass, PassResult::Done);
    EXPECT_EQ(print.DocumentsPrinted, 1);
    // The expected file is named after the form: the part before the first dot, without #.
    // KVPRT#T4.TXT would give KVPRTT4.
    expectPlacements(print.Placements, print.FormName().section('.', 0, 0).remove('#'));
    // The text target holds what was placed, in the same order.
    QStringList placed;
    // A placement is a position, a bar and the text. Taking everything from field 1 on keeps
    // further bars inside the text, and the escapes go because the text file does not hold them.
    for (const QString& p : print.Placements) placed << TxPrtOn::StripEscapes(p.section('|', 1));
    EXPECT_EQ(printedText(), placed);
  }
}

// The same check for statements, which take their form from SGS_GFORM in place of SGS_SFORM. Here
// the placements alone are compared, not the text file.
TEST_F(FormPrint, StatementFormsPlaceEveryValue) {
  const std::uint32_t recno = document("B-7", 3);
  for (const char* form : {"1", "2"}) {
    SCOPED_TRACE(form);
    s[TSGSet::SGS_GFORM] = QString::fromLatin1(form);
    s[TSGSet::SGS_GSPCOK] = "Y";
    s[TSGSet::SGS_GMISMODE] = "1";
    t->header.cursor().go(recno);
    dialogs = 0;
    TKVPrt3T print;
    print.Header = &t->header;
    print.Lines = &t->lines;
    print.Settings = s;
    print.PrintDialog = dialog();
    print.Print(QStringLiteral("거래명세서 인쇄"));
    EXPECT_EQ(print.LastPass, PassResult::Done);
    expectPlacements(print.Placements, print.FormName().section('.', 0, 0).remove('#'));
  }
}

TEST_F(FormPrint, QuantityGrowsLeftAndADocumentTooWideIsLeftOutAndNamed) {
  std::vector<TaxRowInput> rows = {Row(QStringLiteral("철근"), 10, 2500)};
  const std::uint32_t a = t->save(NewDocument("Q-1", rows));
  // 20 lines of 2,000,000,000: 40,000,000,000 needs 11 boxes.
  std::vector<TaxRowInput> big;
  for (int i = 0; i < 20; ++i) big.push_back(Row(QStringLiteral("대형%1").arg(i + 1), 2000000000, 1));
  // Without VAT the total equals the supply, 20 * 2,000,000,000 = 40,000,000,000, so both have the
  // same eleven digits.
  for (TaxRowInput& r : big) r.vat = 0;
  const std::uint32_t b = t->save(NewDocument("W-1", big, QStringLiteral("대형상사")));
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  s[TSGSet::SGS_SFORM] = "3";
  t->header.cursor().setOrder(0);
  t->header.cursor().first();
  TKVPrt3S print;
  print.Header = &t->header;
  print.Lines = &t->lines;
  print.Settings = s;
  print.PrintDialog = dialog();
  print.Print(QStringLiteral("세금계산서 인쇄"));
  // S4 has eleven supply boxes: 40,000,000,000 fits.
  EXPECT_EQ(print.DocumentsPrinted, 2);
  EXPECT_TRUE(print.Skipped.isEmpty());
  EXPECT_TRUE(print.Placements.contains(QStringLiteral("17 43 20 0|2500"))) << print.Placements.join('\n').toStdString();
  // On S2 the same 40,000,000,000 does not fit ten boxes either; the first does.
  s[TSGSet::SGS_SFORM] = "1";
  // The second print needs the count at 0 to get the text target again, and the cursor back on the
  // first record to cover both documents.
  dialogs = 0;
  t->header.cursor().first();
  TKVPrt3S s2;
  s2.Header = &t->header;
  s2.Lines = &t->lines;
  s2.Settings = s;
  s2.PrintDialog = dialog();
  s2.Print(QStringLiteral("세금계산서 인쇄"));
  EXPECT_EQ(s2.DocumentsPrinted, 1);
  ASSERT_EQ(s2.Skipped.size(), 1);
  EXPECT_TRUE(s2.Skipped[0].contains(QStringLiteral("W-1"))) << s2.Skipped[0].toStdString();
  EXPECT_TRUE(t->prompts->lastText().contains(QStringLiteral("W-1")));
}

TEST_F(FormPrint, S2OnPdfKeepsTheFractionalOffsets) {
  registerKoreanFontSubstitutes();
  const std::uint32_t recno = document("A-1", 1);
  s[TSGSet::SGS_SFORM] = "1";
  t->header.cursor().go(recno);
  TKVPrt3S print;
  print.Header = &t->header;
  print.Lines = &t->lines;
  print.Settings = s;
  print.PrintDialog = dialog(QStringLiteral("PRT"));
  print.Print(QStringLiteral("세금계산서 인쇄"));
  ASSERT_EQ(print.LastPass, PassResult::Done);
  ASSERT_TRUE(QFile::exists(pdf));
  const QList<PdfWord> words = pdfWords(pdf);
  QStringList printed;
  for (const PdfWord& w : words) printed << w.text;
  auto find = [&words](const QString& w) -> QList<QPointF> {
    QList<QPointF> out;
    for (const PdfWord& x : words)
      if (x.text == w) out << QPointF(x.x, x.y);
    return out;
  };
  const QList<QPointF> number = find("A-1");
  const QList<QPointF> year = find("2026");
  ASSERT_EQ(number.size(), 2) << printed.join(' ').left(2000).toStdString();  // both copies
  ASSERT_EQ(year.size(), 2);
  const double line = linePt;
  // Number: line 3 + 0.8; year: line 15 + 0.5 (the date line of the first copy).
  EXPECT_NEAR(year[0].y() - number[0].y(), 12 * line - 0.3 * line, 1.5);
  // The second copy starts 6 lines below the first copy's last line (29), its
  // number one line further at 0.4 + 0.3.
  EXPECT_NEAR(number[1].y() - number[0].y(), 33 * line - 0.1 * line, 1.5);
  // Columns: the year at column 8 + 1.6 characters, the number at 68 + 0.9.
  const double column = columnPt;
  EXPECT_NEAR(number[0].x() - year[0].x(), (68 + 0.9 - 8 - 1.6) * column, 1.5);
}

TEST_F(FormPrint, StatementTemplatesPrintEveryLineOnce) {
  QStringList form;
  form << ".PAGE       .NAME                 .HANMONEY";
  for (int r = 0; r < 16; ++r) {
    const QString code = QString(QLatin1Char("123456789ABCDEFG"[r]));
    form << QStringLiteral(".B%1   .C%1                  .E%1   .F%1          ").arg(code);
  }
  form << ".FS          .HS        " << ".EOF" << "never printed";
  t->home.write("sys/KVPRT#T4.TXT", cp949::encode(form.join("\r\n") + "\r\n"));
  s[TSGSet::SGS_GFORM] = "3";
  s[TSGSet::SGS_GSPCOK] = "Y";
  for (int n : {3, 14, 15, 16, 20}) {
    SCOPED_TRACE(n);
    const std::uint32_t recno = document(QStringLiteral("T-%1").arg(n), n);
    t->header.cursor().go(recno);
    dialogs = 0;
    TKVPrt3T print;
    print.Header = &t->header;
    print.Lines = &t->lines;
    print.Settings = s;
    print.PrintDialog = dialog();
    // Documents of the earlier rounds are still in the table; this range keeps the print to the
    // one the cursor stands on.
    range = QStringLiteral("현재위치");
    print.Print(QStringLiteral("거래명세서 인쇄"));
    ASSERT_EQ(print.LastPass, PassResult::Done);
    const QString all = print.Placements.join('\n');
    for (int i = 1; i <= n; ++i) {
      // The blank after the number keeps 품목1 from also matching 품목10 and the items after it.
      const QString item = QStringLiteral("품목%1 ").arg(i);
      EXPECT_EQ(all.count(item), 1) << "line " << i;
    }
    // The mark for the empty rest is expected once, unless the line count is a multiple of 14:
    // none for 14 lines, one for 3, 15, 16 and 20.
    EXPECT_EQ(all.count(QStringLiteral("이하여백")), n % 14 == 0 ? 0 : 1);
    // Page breaks are the pages less one, with the mark counted as a row and 15 rows to a page.
    // For 14 lines that is (14 + 0 + 14) / 15 - 1 = 0, for 15 lines (15 + 1 + 14) / 15 - 1 = 1.
    EXPECT_EQ(all.count(QStringLiteral("--page--")), (n + (n % 14 ? 1 : 0) + 14) / 15 - 1);
    EXPECT_FALSE(all.contains(QStringLiteral("never printed")));
  }
}

TEST_F(FormPrint, TemplateWithoutEndOrMissingPrintsNothing) {
  document("A-1", 2);
  s[TSGSet::SGS_GFORM] = "4";
  // A new folder has the sample statement form: without it, the form is missing.
  QFile::remove(t->home.file("sys/KVPRT#T5.TXT"));
  TKVPrt3T missing;
  missing.Header = &t->header;
  missing.Lines = &t->lines;
  missing.Settings = s;
  missing.PrintDialog = dialog();
  missing.Print(QStringLiteral("거래명세서 인쇄"));
  // A count of 0 shows that the form is checked before the dialog opens, so the user is not asked
  // for settings of a print that cannot happen.
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(t->prompts->lastText().contains(QStringLiteral("출력양식"))) << t->prompts->lastText().toStdString();
  t->home.write("sys/KVPRT#T5.TXT", cp949::encode(QStringLiteral(".NAME\r\n.C1\r\n")));
  TKVPrt3T noEnd;
  noEnd.Header = &t->header;
  noEnd.Lines = &t->lines;
  noEnd.Settings = s;
  noEnd.PrintDialog = dialog();
  noEnd.Print(QStringLiteral("거래명세서 인쇄"));
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(t->prompts->lastText().contains(QStringLiteral(".EOF")));
}

TEST_F(FormPrint, TheShippedStatementFormFitsItsPageAndPrintsNoKeys) {
  // The sample KVPRT#T5.TXT of a new data folder, with values as long as their fields.
  s[TSGSet::SGS_GFORM] = "4";
  s[TSGSet::SGS_GSPCOK] = "Y";
  s[TSGSet::SGS_FRNAME] = QStringLiteral("제갈공명대표이사");
  s[TSGSet::SGS_FRCOMP] = QStringLiteral("좋은인력공급산업개발(주)");
  std::vector<TaxRowInput> rows;
  for (int i = 1; i <= 20; ++i) rows.push_back(Row(QStringLiteral("품목%1").arg(i), 1000 * i, i));
  TaxDocumentInput in = NewDocument(QStringLiteral("T5-1"), rows, QStringLiteral("한빛종합건설산업개발(주)"));
  in.representative = QStringLiteral("남궁민수대표이사");
  const std::uint32_t recno = t->save(in);
  t->header.cursor().go(recno);
  int maxChars = 0, leftMargin = 0;
  auto base = dialog();
  TKVPrt3T print;
  print.Header = &t->header;
  print.Lines = &t->lines;
  print.Settings = s;
  print.PrintDialog = [&](TxPrtOn& e, const QString& form) {
    // The fixture's callback goes first because it sets up the grid; margin and width are read
    // after it. The locals are captured by reference, which holds because Print runs inside this
    // test.
    const bool go = base(e, form);
    maxChars = e.MaxChars;
    leftMargin = e.LeftMargin;
    return go;
  };
  range = QStringLiteral("현재위치");
  print.Print(QStringLiteral("거래명세서 인쇄"));
  ASSERT_EQ(print.LastPass, PassResult::Done);
  ASSERT_GT(maxChars, 0);
  // Finds a key left unfilled: a dot at the start or after something other than a letter or digit,
  // with a letter next. .NAME matches; 2026.03.14 does not, since digits follow its dots.
  static const QRegularExpression key(QStringLiteral("(^|[^A-Za-z0-9])\\.[A-Za-z][A-Za-z0-9]*"));
  for (const QString& p : print.Placements) {
    if (p == QLatin1String("--page--")) continue;
    QString text = p.section(QLatin1Char('|'), 1);
    SCOPED_TRACE(text.toStdString());
    EXPECT_FALSE(key.match(text).hasMatch());
    // Column 1 plus the margin: the line's last character stays on the page.
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    EXPECT_LE(leftMargin + ByteLength(text), maxChars);
  }
  const QString all = print.Placements.join('\n');
  // Fitting the page must not come from cutting values: the long names have to appear whole, and
  // 품목20 shows that the last of the twenty lines was reached.
  for (const QString& whole : {QStringLiteral("제갈공명대표이사"), QStringLiteral("남궁민수대표이사"),
                               QStringLiteral("한빛종합건설산업개발(주)"), QStringLiteral("품목20 ")})
    EXPECT_TRUE(all.contains(whole)) << whole.toStdString();
}
