// Receipt printing: the identity's masking, the receipt printer's byte stream through
// a pseudo-terminal as COM4 and a file as LPT1 (the test page too), port failures,
// template problems and the A4 path to a text file.

#include "billing/cash/CashSettings.h"
#include "billing/cash/KVECashPrint.h"
#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "core/lib/Settings.h"
#include "core/print/PrintForm.h"
#include "core/print/xPrtOn.h"
#include "platform/PrinterPort.h"
#include "tests/billing/cash/CashFixture.h"

#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

using namespace cashtest;

namespace {

// The other end of a pseudo-terminal: what a receipt printer on the port receives.
struct PtyPrinter {
  // -1 means no open descriptor; the destructor and hangUp() rely on it.
  int master = -1;
  QString slavePath;
  PtyPrinter() {
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process.
    master = posix_openpt(O_RDWR | O_NOCTTY);
    // On failure the path stays empty, which a test can assert on before it prints. A master
    // already opened is still closed by the destructor.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slavePath = QString::fromLocal8Bit(ptsname(master));
  }
  ~PtyPrinter() { hangUp(); }
  // May be called early to play an unplugged printer. Resetting master to -1 keeps the destructor
  // from closing a descriptor number that may by then belong to something else.
  void hangUp() {
    if (master >= 0) ::close(master);
    master = -1;
  }
  // Everything received until nothing more comes for a while.
  QByteArray received(int quietMs = 300) const {
    QByteArray got;
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < quietMs) {
      // Each wait lasts at most 20 ms so that the quiet time is checked often. Data restarts the
      // quiet timer, so a slow stream is read to its end; a read error or hang-up does not, so the
      // loop still finishes after quietMs.
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
        char buf[512];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) {
          got.append(buf, int(n));
          quiet.restart();
          continue;
        }
      }
    }
    return got;
  }
};

// Points a port name at a test device for one scope. The destructor removes the variable and does
// not bring back an earlier value, so two of the same name must not be nested.
struct Env {
  QByteArray name;
  Env(const char* n, const QByteArray& value) : name(n) { qputenv(n, value); }
  ~Env() { qunsetenv(name.constData()); }
};

QByteArray ko(const QString& s) { return cp949::encode(s); }

// The lengths are given because these are raw bytes; in other sequences below a zero byte would
// end a plain C string too early. kEnd is five line ends and three more bytes, 13 in all.
const QByteArray kStart("\x1b\x47\x01\x1b\x4d\x30", 6);
const QByteArray kEnd("\r\n\r\n\r\n\r\n\r\n\x1d\x56\x01", 13);

}  // namespace

class CashPrintTest : public CashFixture {
 protected:
  void SetUp() override {
    // Has to come first: it creates the data folder and opens the table that add() writes to.
    CashFixture::SetUp();
    recno = add({.number = QStringLiteral("1000-00001"), .identity = QStringLiteral("010-1234-5678"), .supply = 100000,
                 .vat = 10000, .state = cash::kApproved, .message = QStringLiteral("정상승인"),
                 .approvalNo = QStringLiteral("204813579"), .issueDate = QStringLiteral("2024.05.10")});
    // Printing takes the table's current record, so the cursor is left on the receipt just added.
    table.cursor().go(recno);
  }
  void TearDown() override {
    // A test's opener may hold references to its local variables. It is process-wide, so left in
    // place it would be called by later tests after those variables are gone.
    printerports::setOpener(nullptr);
    CashFixture::TearDown();
  }
  void settings(const QString& port, const QString& baud = QStringLiteral("19200"), bool receiptPrinter = true) {
    IniFile ini(settings::programLogFile(QStringLiteral("KVTYPE.INI")));
    // PR1ON chooses the path: Y sends the receipt to the receipt printer, N or a missing entry
    // takes the A4 path.
    ini.writeString("ECASH", "PR1ON", receiptPrinter ? "Y" : "N");
    ini.writeString("ECASH", "P1Port", port);
    ini.writeString("ECASH", "P1Baud", baud);
  }
  void form(const QStringList& lines) {
    QByteArray bytes;
    // Templates are stored as CP949 with CR LF line ends. Opening for writing empties the file, so
    // a second call in a test replaces the template.
    for (const QString& l : lines) bytes += ko(l) + "\r\n";
    QFile f(PrintFormPath(cash::kReceiptFormName));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  bool print() {
    TFormKVECashPrint p;
    p.Table = &table;
    return p.PrintReceipt();
  }
  // A template with every kind of line, and the bytes a receipt printer gets for it.
  void fullForm() {
    // The expected output is in fullBytes(), so the two have to be changed together. Text behind
    // .LOGO2 and the line after .EOF must not appear there.
    form({QStringLiteral(".LOGO1"), QStringLiteral(".R2C2 합계 .EC09"), QStringLiteral("번호 .EC18 승인 .EC05"),
          QStringLiteral("신분 .EC04"), QStringLiteral(".R1C2가로.R2C1세로.R1C1보통"), QStringLiteral(".DESC1"),
          QStringLiteral(".LOGO2 뒤는 무시"), QStringLiteral(".DESC2"), QStringLiteral(".DESC3"),
          QStringLiteral(".BARCO"), QStringLiteral(".현금영수증"), QStringLiteral(".CUT"), QStringLiteral(".EOF"),
          QStringLiteral("끝 다음 줄")});
  }
  QByteArray fullBytes() const {
    QByteArray b = kStart;
    // The explicit length keeps the closing zero byte. The numbered pictures follow the template's
    // order: .LOGO1 gives 1, .DESC1 gives 2, .LOGO2 gives 3, .DESC2 gives 4 and .DESC3 gives 5,
    // and none of them is followed by a line end.
    b += QByteArray("\x1c\x70\x01\x00", 4);
    // The total is right-aligned in 11 places, room for 999,999,999: four blanks and 110,000,
    // after the one blank of the template. The size byte 0x12 joins 0x10 for .R1C2 and 0x02 for
    // .R2C1.
    b += QByteArray("\x1d\x21\x12", 3) + ko(QStringLiteral(" 합계     110,000")) + "\r\n";
    b += ko(QStringLiteral("번호 1000-00001 승인 204813579")) + "\r\n";
    // The identity is masked and then filled with blanks to 20 places.
    b += ko(QStringLiteral("신분 010-****-5678       ")) + "\r\n";
    // Size markers work in the middle of a line: each switches the size for the text behind it,
    // with no line end until the template's line ends.
    b += QByteArray("\x1d\x21\x10", 3) + ko(QStringLiteral("가로")) + QByteArray("\x1d\x21\x02", 3) +
         ko(QStringLiteral("세로")) + QByteArray("\x1d\x21\x00", 3) + ko(QStringLiteral("보통")) + "\r\n";
    b += QByteArray("\x1c\x70\x02\x00", 4);
    b += QByteArray("\x1c\x70\x03\x00", 4);
    b += QByteArray("\x1c\x70\x04\x00", 4);
    b += QByteArray("\x1c\x70\x05\x00", 4);
    b += QByteArray("\x1d\x68\x3c\x1d\x6b\x47\x0c", 7) + "A1000-00001A";
    // The receipt printer gets this marker as plain text; only the A4 path replaces it with a
    // caption.
    b += ko(QStringLiteral(".현금영수증")) + "\r\n";
    b += QByteArray("\x1d\x56\x42\x00", 4);
    // .CUT adds its own cut where it stands, and the closing bytes follow at .EOF all the same.
    return b + kEnd;
  }
  QByteArray testPage() const {
    // The page closes like a receipt: the seven line ends are the two after the last sample and
    // the five of kEnd, followed by the same three bytes.
    return kStart + QByteArray("\x1d\x21\x12", 3) + ko(QStringLiteral("세로2배+가로2배확대")) + "\r\n\r\n" +
           QByteArray("\x1d\x21\x02", 3) + ko(QStringLiteral("세로2배확대")) + "\r\n\r\n" + QByteArray("\x1d\x21\x10", 3) +
           ko(QStringLiteral("가로2배확대")) + "\r\n\r\n" + QByteArray("\x1d\x21\x00", 3) + ko(QStringLiteral("정상크기")) +
           "\r\n\r\n\r\n\r\n\r\n\r\n\r\n" + QByteArray("\x1d\x56\x01", 3);
  }

  std::uint32_t recno = 0;
};

TEST(CashReceiptMask, DigitsAreMaskedByTheKindOfNumber) {
  struct Case {
    const char* stored;
    const char* printed;
  };
  // The count of digits decides, and dashes are kept but not counted. Thirteen digits lose the
  // last seven, which is tested before the leading 0 that marks a phone number. Ten digits
  // starting with 0 keep three at each end; other ten-digit numbers keep two and four. From 16
  // digits on, the ninth to twelfth are masked: 5555-6666-7777-8888 becomes 5555-6666-****-8888.
  // Eight digits stay as they are.
  for (const Case& c : {Case{"0991112222", "099****222"}, Case{"3333338888888", "333333*******"},
                        Case{"2223334444", "22****4444"}, Case{"5555-6666-7777-8888", "5555-6666-****-8888"},
                        Case{"", ""}, Case{"010-1234-5678", "010-****-5678"},
                        // A resident registration number born in the 2000s starts with 0: still 13 digits.
                        Case{"0412153456789", "041215*******"}, Case{"041215-3456789", "041215-*******"},
                        Case{"123-45-67891", "12*-**-*7891"}, Case{"12345678", "12345678"},
                        Case{"1234-5678-9012-345678", "1234-5678-****-345678"}})
    EXPECT_EQ(cash::MaskIdentity(QString::fromLatin1(c.stored)).toStdString(), c.printed) << c.stored;
}

TEST(CashReceiptBytes, SpeedsPortsAndBarCodes) {
  // A speed that is not on the accepted list falls back to 9600, even a real one like 57600, and
  // so does text that is no number.
  EXPECT_EQ(cash::BaudOf("57600"), 9600);
  EXPECT_EQ(cash::BaudOf(" 19200 "), 19200);
  EXPECT_EQ(cash::BaudOf("115200"), 115200);
  EXPECT_EQ(cash::BaudOf("abc"), 9600);
  // Blanks and letter case do not matter. COM1 to COM30 are the range: the next line refuses COM0
  // and COM31 just outside it.
  for (const char* p : {"LPT1", "COM1", "com30", " COM4 "}) EXPECT_TRUE(cash::UsablePrinterPort(p)) << p;
  for (const char* p : {"COM0", "COM31", "COM99", "abc", "LPT2", ""}) EXPECT_FALSE(cash::UsablePrinterPort(p)) << p;
  // The length byte counts the data sent.
  EXPECT_EQ(cash::BarcodeBytes("1000-00001"), QByteArray("\x1d\x68\x3c\x1d\x6b\x47\x0c", 7) + "A1000-00001A");
  EXPECT_EQ(cash::BarcodeBytes("A7"), QByteArray("\x1d\x68\x3c\x1d\x6b\x47\x03", 7) + "A7A");
  // Two dashes alone give no bar code at all, not an empty one, although a dash between digits is
  // kept in the data.
  EXPECT_TRUE(cash::BarcodeBytes("--").isEmpty());
}

TEST_F(CashPrintTest, AReceiptThroughAPseudoTerminalAsCom4) {
  PtyPrinter printer;
  ASSERT_FALSE(printer.slavePath.isEmpty());
  // The variable maps COM4 to the pseudo-terminal and must be set before printing opens the port.
  Env com4("QUORVELA_COM4", printer.slavePath.toLocal8Bit());
  settings("COM4");
  fullForm();
  EXPECT_TRUE(print());
  // The bytes match only if the port is switched to raw output: a terminal by default turns each
  // line feed into CR LF, which would double the carriage returns. Hex keeps a failure readable.
  EXPECT_EQ(printer.received().toHex(' '), fullBytes().toHex(' '));
  EXPECT_TRUE(env->prompts->asked.empty()) << env->prompts->lastText().toStdString();
}

TEST_F(CashPrintTest, TheSameReceiptToAFileAsLpt1) {
  Env lpt("QUORVELA_LPT1", QFile::encodeName(env->home.file("lpt1.prn")));
  settings("LPT1");
  fullForm();
  EXPECT_TRUE(print());
  // The same bytes as through COM4, so the kind of port has no influence on the receipt.
  EXPECT_EQ(env->home.read("lpt1.prn").toHex(' '), fullBytes().toHex(' '));
}

TEST_F(CashPrintTest, ATemplateEndingAtItsFirstLine) {
  Env lpt("QUORVELA_LPT1", QFile::encodeName(env->home.file("lpt1.prn")));
  settings("LPT1");
  form({QStringLiteral(".EOF"), QStringLiteral("no")});
  EXPECT_TRUE(print());
  // Even with nothing to print, the start and end sequences are sent and the call counts as
  // printed.
  EXPECT_EQ(env->home.read("lpt1.prn"), kStart + kEnd);
}

TEST_F(CashPrintTest, TheTestPageOnEitherPortWhateverTheReceiptPrinterBox) {
  PtyPrinter printer;
  Env com4("QUORVELA_COM4", printer.slavePath.toLocal8Bit());
  // The box is off, which would send a receipt down the A4 path. The test page ignores it, so a
  // printer can be tried before it is switched on.
  settings("COM4", "9600", false);
  TFormKVECashPrint p;
  EXPECT_TRUE(p.PrintTestPage(1));
  EXPECT_EQ(printer.received().toHex(' '), testPage().toHex(' '));

  Env lpt("QUORVELA_LPT1", QFile::encodeName(env->home.file("lpt1.prn")));
  settings("LPT1", "9600", false);
  // The same form object prints to the new port, so the settings are read at each call and not
  // once when it is created.
  EXPECT_TRUE(p.PrintTestPage(1));
  EXPECT_EQ(env->home.read("lpt1.prn").toHex(' '), testPage().toHex(' '));
  EXPECT_FALSE(p.PrintTestPage(0));
}

TEST_F(CashPrintTest, PortsThatCannotPrintAreToldAndNothingCountsAsPrinted) {
  fullForm();
  struct Case {
    const char* what;
    QString port;
    QByteArray lpt;  // QUORVELA_LPT1
    QByteArray com;  // QUORVELA_COM4
    const char* message;
  };
  const std::vector<Case> cases = {
      {"COM99", "COM99", {}, {}, "프린터가 연결되지 않습니다"},
      {"abc", "abc", {}, {}, "쓸 수 없습니다"},
      {"missing device", "COM4", {}, QFile::encodeName(env->home.file("no-such-tty")), "프린터가 연결되지 않습니다"},
      {"a folder as LPT1", "LPT1", QFile::encodeName(env->home.path()), {}, "LPT1 프린터가 연결되지 않습니다"},
      {"LPT1 in a missing folder", "LPT1", QFile::encodeName(env->home.file("no/such/lp0")), {},
       "LPT1 프린터가 연결되지 않습니다"},
  };
  for (const Case& c : cases) {
    // A case that leaves a device empty gets a path that does not exist, so no real port of the
    // machine running the test is opened.
    Env lpt("QUORVELA_LPT1", c.lpt.isEmpty() ? QByteArray("/nonexistent/lp0") : c.lpt);
    Env com("QUORVELA_COM4", c.com.isEmpty() ? QByteArray("/nonexistent/tty") : c.com);
    settings(c.port);
    // Without this a case that shows no message could pass on the text of the one before.
    env->prompts->asked.clear();
    EXPECT_FALSE(print()) << c.what;
    EXPECT_TRUE(env->prompts->lastText().contains(QString::fromUtf8(c.message)))
        << c.what << ": " << env->prompts->lastText().toStdString();
  }
  // A printer whose line goes dead half-way: the receipt is not taken as printed.
  PtyPrinter printer;
  {
    Env com4("QUORVELA_COM4", printer.slavePath.toLocal8Bit());
    // Once the master is closed the slave device can no longer be opened, so this fails at
    // opening, before any byte is sent. A failure while writing is played by Failing below.
    printer.hangUp();  // unplugged before printing: the device is gone
    settings("COM4");
    EXPECT_FALSE(print());
    EXPECT_TRUE(env->prompts->lastText().contains(QStringLiteral("프린터가 연결되지 않습니다")));
  }
  // Takes the first 40 bytes of a write and then throws, like a line that breaks in the middle of
  // a receipt.
  struct Failing : PrinterPort {
    // Not owned: the byte array has to outlive the port.
    QByteArray* sink;
    explicit Failing(QByteArray* s) : sink(s) {}
    QString name() const override { return "COM4"; }
    QString device() const override { return "/dev/ttyUSB0"; }
    void write(const QByteArray& bytes) override {
      sink->append(bytes.left(40));
      throw PrinterPortError(QStringLiteral("프린터 포트 COM4에 출력할 수 없습니다.\r\rInput/output error"));
    }
    void flush() override {}
    void close() override {}
  };
  QByteArray got;
  // The opener replaces the device lookup, so the setting still says COM4 but no variable is
  // needed. Ownership of the port passes to the caller.
  printerports::setOpener([&got](const QString&) { return std::make_unique<Failing>(&got); });
  env->prompts->asked.clear();
  EXPECT_FALSE(print());
  // Exactly 40 bytes means nothing was sent after the throw. A second try would have added to them
  // and could print parts of the receipt twice.
  EXPECT_EQ(got.size(), 40);
  EXPECT_TRUE(env->prompts->lastText().contains(QStringLiteral("끝까지 인쇄하지 못했습니다")));
  EXPECT_TRUE(env->prompts->lastText().contains(QStringLiteral("Input/output error")));
}

TEST_F(CashPrintTest, AMissingTemplateOrOneWithoutItsEndPrintsNothing) {
  Env lpt("QUORVELA_LPT1", QFile::encodeName(env->home.file("lpt1.prn")));
  settings("LPT1");
  // No template has been written yet at this point, so the first refusal is about the missing
  // file.
  EXPECT_FALSE(print());
  EXPECT_TRUE(env->prompts->lastText().contains(QStringLiteral("출력양식이 존재하지않습니다")));
  form({QStringLiteral("번호 .EC18"), QStringLiteral("합계 .EC09")});
  EXPECT_FALSE(print());
  EXPECT_TRUE(env->prompts->lastText().contains(QStringLiteral(".EOF")));
  // The output file was not even created, so the template is checked as a whole before the port is
  // opened. Otherwise a half receipt could be printed before the missing end is noticed.
  EXPECT_FALSE(QFile::exists(env->home.file("lpt1.prn")));
}

TEST_F(CashPrintTest, WithoutTheReceiptPrinterTheA4PathPrintsTheShownRecords) {
  add({.number = QStringLiteral("1000-00002"), .identity = QStringLiteral("123-45-67891"), .kind = QStringLiteral("사업"),
       .supply = 5000, .vat = 500});
  form({QStringLiteral(".현금영수증"), QStringLiteral("번호 .EC18 신분 .EC04"), QStringLiteral("합계 .EC09"),
        QStringLiteral(".CUT"), QStringLiteral(".EOF")});
  const QString out = env->home.file("a4.txt");
  TFormKVECashPrint p;
  p.Table = &table;
  table.cursor().setOrder("KVEC18");
  table.cursor().first();
  // The dialog comes back after each output. The first answer prints to the text file, the second
  // leaves; without EXIT the loop would not end.
  int shown = 0;
  p.PrintDialog = [&](TxPrtOn& e, const QString& formName) {
    EXPECT_EQ(formName, cash::kReceiptFormName);
    EXPECT_TRUE(e.RangeChoice);  // the dialog does not preselect the current record only
    e.Target = ++shown == 1 ? QStringLiteral("TXT") : QStringLiteral("EXIT");
    e.Range = QStringLiteral("처음부터");
    e.TextFileName = out;
    // The page sizes have to be filled in here because this function stands in for the dialog that
    // otherwise sets them.
    e.MaxLines = 60;
    e.LastLine = 60;
    e.MaxChars = 80;
    e.PageHeight = 6744;
    e.PageWidth = 4676;
    return true;
  };
  EXPECT_TRUE(p.PrintReceipt());  // PR1ON is missing: the A4 path
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = cp949::decode(f.readAll());
  // On this path .현금영수증 is replaced by a caption that follows the receipt's kind: 소득공제 for 개인 and
  // 지출증빙 for 사업.
  EXPECT_TRUE(text.contains(QStringLiteral("현금영수증(소득공제)")));
  EXPECT_TRUE(text.contains(QStringLiteral("현금영수증(지출증빙)")));
  EXPECT_TRUE(text.contains(QStringLiteral("번호 1000-00001 신분 010-****-5678")));
  // The identity is masked on paper as well, by the same rules as on the receipt printer.
  EXPECT_TRUE(text.contains(QStringLiteral("번호 1000-00002 신분 12*-**-*7891")));
  EXPECT_TRUE(text.contains(QStringLiteral("합계     110,000")));
  EXPECT_TRUE(text.contains(QStringLiteral(".CUT")));  // markers are text on paper
}

// A receipt whose total is 0 for amounts that are not is never printed: the receipt
// printer refuses it by name, the A4 path leaves it out and says which.
TEST_F(CashPrintTest, AReceiptWithATotalOfZeroForItsAmountsIsNotPrinted) {
  const std::uint32_t zero = add({.number = QStringLiteral("1000-00002"), .supply = 5000, .vat = 500});
  table.cursor().go(zero);
  table.cursor().lockRecord();
  // Written past the entry, which would refuse a total of 0 next to 5,000 and 500.
  table.cursor().setNumber("KVEC09", 0);  // as an earlier save stored it
  table.cursor().commit();
  table.cursor().unlockRecord();
  Env lpt("QUORVELA_LPT1", QFile::encodeName(env->home.file("lpt1.prn")));
  settings("LPT1");
  fullForm();
  table.cursor().go(zero);
  EXPECT_FALSE(print());
  // The refusal comes before the port is opened, so not even the start sequence reaches the
  // printer.
  EXPECT_FALSE(QFile::exists(env->home.file("lpt1.prn")));
  EXPECT_TRUE(env->prompts->lastText().startsWith(QStringLiteral("영수증번호 1000-00002은(는) 인쇄하지 않았습니다.")))
      << env->prompts->lastText().toStdString();
  // The message gives the total the receipt ought to have, 5,000 + 500.
  EXPECT_TRUE(env->prompts->lastText().contains(QStringLiteral("5,500원")));
  table.cursor().go(recno);
  EXPECT_TRUE(print());  // the one whose total stands

  // Switching the box off moves the same table to the A4 path, where several records are printed
  // in one go.
  settings("LPT1", "19200", false);
  form({QStringLiteral("번호 .EC18 합계 .EC09"), QStringLiteral(".EOF")});
  const QString out = env->home.file("a4.txt");
  TFormKVECashPrint p;
  p.Table = &table;
  table.cursor().setOrder("KVEC18");
  table.cursor().first();
  int shown = 0;
  p.PrintDialog = [&](TxPrtOn& e, const QString&) {
    e.Target = ++shown == 1 ? QStringLiteral("TXT") : QStringLiteral("EXIT");
    e.Range = QStringLiteral("처음부터");
    e.TextFileName = out;
    e.MaxLines = 60;
    e.LastLine = 60;
    e.MaxChars = 80;
    e.PageHeight = 6744;
    e.PageWidth = 4676;
    return true;
  };
  env->prompts->asked.clear();
  // True although one receipt was left out: the others were printed, and the omission is told in a
  // message of its own.
  EXPECT_TRUE(p.PrintReceipt());
  const QString text = cp949::decode(env->home.read("a4.txt"));
  EXPECT_TRUE(text.contains(QStringLiteral("번호 1000-00001"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("1000-00002"))) << text.toStdString();
  // The whole text is compared, so it also shows that only the receipt left out is listed and not
  // the one that was printed.
  EXPECT_EQ(env->prompts->lastText(), QStringLiteral("합계금액이 0원인 다음 영수증은 인쇄하지 않았습니다: 1000-00002\r\r"
                                                     "자료수정[F3]에서 합계금액을 고친 후에 다시 인쇄하십시오."));
}
