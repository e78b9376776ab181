/*
 * Prints cash receipts from a text form, either as raw printer commands to a receipt printer or as
 * an A4 report. PrintReceipt reloads the settings and the form, then Settings.Pr1On picks the way:
 * ReceiptBytes builds one byte string for the current record and sendBytes writes it to the port,
 * or PrintA4 runs the report engine, which calls PrintA4Record for its records. Both ways fill the
 * form from ReceiptPlaceholders and leave out a receipt for which totalProblem returns a text.
 * Table must be set and open beforehand.
 */
#include "billing/cash/KVECashPrint.h"

#include "billing/cash/CashReceiptRules.h"
#include "core/data/DataSet.h"
#include "core/lib/Cp949.h"
#include "core/lib/NumberText.h"
#include "core/lib/Prompter.h"
#include "core/print/DBReport.h"
#include "core/print/FillTemplate.h"
#include "core/print/PrintForm.h"
#include "platform/PrinterPort.h"

#include <QRegularExpression>

#include <cmath>

namespace cash {

namespace {

const QByteArray kStart = QByteArrayLiteral("\x1b\x47\x01\x1b\x4d\x30");       // ESC G 1, ESC M "0"
const QByteArray kEnd = QByteArrayLiteral("\r\n\r\n\r\n\r\n\r\n\x1d\x56\x01");  // 5 x CR LF, GS V 1
const QByteArray kCrLf = QByteArrayLiteral("\r\n");

struct Marker {
  const char* text;
  QByteArray bytes;
};

// The image and cut markers in the order they are tested (".EOF" before them,
// ".BARCO" after them).
const QList<Marker>& markers() {
  // The length is given for each command because these end in a zero byte, which would be lost if
  // the text were measured as a C string.
  static const QList<Marker> m = {
      {".LOGO1", QByteArray("\x1c\x70\x01\x00", 4)}, {".DESC1", QByteArray("\x1c\x70\x02\x00", 4)},
      {".LOGO2", QByteArray("\x1c\x70\x03\x00", 4)}, {".DESC2", QByteArray("\x1c\x70\x04\x00", 4)},
      {".DESC3", QByteArray("\x1c\x70\x05\x00", 4)}, {".CUT", QByteArray("\x1d\x56\x42\x00", 4)},
  };
  return m;
}

// Character-size codes of a filled line, replaced in this order.
QByteArray withSizeCodes(QByteArray line) {
  // "." is never the trail byte of a two-byte character, so a code found in the
  // bytes always starts on a character.
  line.replace(".R2C2", QByteArray("\x1d\x21\x12", 3));
  line.replace(".R2C1", QByteArray("\x1d\x21\x02", 3));
  line.replace(".R1C2", QByteArray("\x1d\x21\x10", 3));
  // Zero is the normal size; the length 3 keeps that final zero byte in the array.
  line.replace(".R1C1", QByteArray("\x1d\x21\x00", 3));
  return line;
}

// Rounds to whole won before masking, halves away from zero: 1234.5 becomes 1235.
QString moneyText(DataSet& t, const char* field, const char* mask) {
  return FormatByMask(QString::number(qint64(std::llround(t.cursor().getNumber(field)))), QLatin1String(mask));
}

// Looks for .EOF anywhere in a line, the same test the printing loops use to stop, so a form
// accepted here does end them.
bool hasEof(const QStringList& lines) {
  for (const QString& l : lines)
    if (l.contains(QLatin1String(".EOF"))) return true;
  return false;
}

}  // namespace

// Reads the table's current record and moves nothing, so the caller positions the cursor first.
TemplateEntries ReceiptPlaceholders(DataSet& t) {
  TemplateEntries v;
  auto field = [&](const char* key, const char* name) { v.append({QLatin1String(key), t.text(name), QString()}); };
  field(".EC01", "KVEC01");
  field(".EC02", "KVEC02");
  field(".EC03", "KVEC03");
  // The identity number goes through MaskIdentity instead of being copied like the other texts.
  v.append({QStringLiteral(".EC04"), MaskIdentity(t.text("KVEC04")), QString()});
  field(".EC05", "KVEC05");
  v.append({QStringLiteral(".EC06"), moneyText(t, "KVEC06", "999,999,999"), QString()});
  v.append({QStringLiteral(".EC07"), moneyText(t, "KVEC07", "99,999,999"), QString()});
  v.append({QStringLiteral(".EC08"), moneyText(t, "KVEC08", "99,999,999"), QString()});
  v.append({QStringLiteral(".EC09"), moneyText(t, "KVEC09", "999,999,999"), QString()});
  // These fields print as stored. The key is built without zero padding, so the loop suits
  // two-digit numbers only: 9 would give ".EC9", not ".EC09".
  for (int n : {10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 24}) {
    const QByteArray name = "KVEC" + QByteArray::number(n);
    v.append({QStringLiteral(".EC%1").arg(n), t.text(name.constData()), QString()});
  }
  return v;
}

// Keeps digits and hyphens and drops everything else. "12-345" becomes "A12-345A", so the result
// is the height command, 1D 6B 47, the length byte 08 and those eight characters.
QByteArray BarcodeBytes(const QString& receiptNo) {
  QByteArray data;
  for (QChar c : receiptNo)
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')) data += char(c.unicode());
  // Also true for empty data, where both sides are 0: without a single digit, no bar code is
  // printed.
  if (data.count('-') == data.size()) return {};
  data = "A" + data + "A";  // CODABAR start and stop characters
  QByteArray out("\x1d\x68\x3c", 3);  // GS h 60: bar-code height
  out += QByteArray("\x1d\x6b\x47", 3);  // GS k 71: CODABAR, data length follows
  // The length is a single byte and counts the start and stop characters too.
  out += char(data.size());
  out += data;
  return out;
}

// Stops at .EOF, at kReceiptFormLines or at the end of the list, whichever comes first. A line
// with a marker or .BARCO is replaced as a whole: its other text is dropped and no line end is
// added.
QByteArray ReceiptBytes(const QStringList& lines, const TemplateEntries& values, const QString& receiptNo) {
  QByteArray out = kStart;
  for (int i = 0; i < kReceiptFormLines && i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (line.contains(QLatin1String(".EOF"))) break;
    bool marker = false;
    for (const Marker& m : markers()) {
      if (line.contains(QLatin1String(m.text))) {
        out += m.bytes;
        marker = true;
        break;
      }
    }
    if (marker) continue;
    if (line.contains(QLatin1String(".BARCO"))) {
      out += BarcodeBytes(receiptNo);
      continue;
    }
    // Fields are filled in first, then the text is encoded, and the size codes come last, so that
    // their control bytes never pass through the CP949 encoding.
    out += withSizeCodes(cp949::encode(FillTemplate(line, values))) + kCrLf;
  }
  return out + kEnd;
}

QByteArray TestPageBytes() {
  QByteArray out = kStart;
  out += QByteArray("\x1d\x21\x12", 3) + cp949::encode(QStringLiteral("세로2배+가로2배확대")) + kCrLf + kCrLf;
  out += QByteArray("\x1d\x21\x02", 3) + cp949::encode(QStringLiteral("세로2배확대")) + kCrLf + kCrLf;
  out += QByteArray("\x1d\x21\x10", 3) + cp949::encode(QStringLiteral("가로2배확대")) + kCrLf + kCrLf;
  out += QByteArray("\x1d\x21\x00", 3) + cp949::encode(QStringLiteral("정상크기"));
  // The first line end finishes the last text line; the other six feed the paper before the cut.
  for (int i = 0; i < 7; ++i) out += kCrLf;
  return out + QByteArray("\x1d\x56\x01", 3);
}

// Only the listed speeds are accepted, by exact text. Anything else falls back to 9600, so both
// "57600" and an empty setting give 9600.
qint32 BaudOf(const QString& text) {
  const QString t = text.trimmed();
  for (const char* s : {"1200", "2400", "4800", "9600", "14400", "19200", "38400", "115200"})
    if (t == QLatin1String(s)) return t.toInt();
  return 9600;
}

// The three alternatives cover COM1 to COM9, COM10 to COM29 and COM30. COM0, COM01 and COM31 are
// refused; case and outer blanks do not matter.
bool UsablePrinterPort(const QString& port) {
  static const QRegularExpression re(QStringLiteral("^(LPT1|COM([1-9]|[12][0-9]|30))$"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re.match(port.trimmed()).hasMatch();
}

}  // namespace cash

TFormKVECashPrint::TFormKVECashPrint() = default;

// Clears the old lines first, so a failed load cannot leave an earlier form behind. A form without
// .EOF is refused before anything is printed.
bool TFormKVECashPrint::loadForm() {
  Lines.clear();
  if (!LoadPrintFormFile(FormName, &Lines, cash::kReceiptFormLines - 1)) return false;
  if (!cash::hasEof(Lines)) {
    MessageOk(QStringLiteral("출력양식에 끝 표시(.EOF)가 없어 인쇄하지 않았습니다: %1\r\r"
                             "양식의 마지막 인쇄할 줄 다음 줄에 .EOF 를 넣은 뒤 다시 인쇄하십시오.")
                  .arg(PrintFormPath(FormName)));
    return false;
  }
  return true;
}

// Settings are read anew for each print, so a changed port or printer choice takes effect at once.
// FormName and ReportTitle are overwritten here, so setting them beforehand has no effect.
bool TFormKVECashPrint::PrintReceipt() {
  Settings = LoadECashSettings();
  FormName = cash::kReceiptFormName;
  ReportTitle = QStringLiteral("현금영수증");
  if (!Table || !Table->isOpen()) return false;
  if (!loadForm()) return false;
  if (Settings.Pr1On) return printOnReceiptPrinter();
  return PrintA4();
}

// Prints the current record only. The end-of-table and total checks come before any byte is built,
// so a refused receipt sends nothing to the printer.
bool TFormKVECashPrint::printOnReceiptPrinter() {
  try {
    if (Table->cursor().eof()) {
      MessageOk(QStringLiteral("인쇄할 자료가 없습니다."));
      return false;
    }
    if (const QString why = totalProblem(); !why.isEmpty()) {
      MessageOk(QStringLiteral("영수증번호 %1은(는) 인쇄하지 않았습니다.\r\r").arg(Table->trimmed("KVEC18")) + why);
      return false;
    }
    const QByteArray bytes =
        cash::ReceiptBytes(Lines, cash::ReceiptPlaceholders(*Table), Table->trimmed("KVEC18"));
    return sendBytes(bytes, true);
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return false;
  }
}

// Needs neither a table nor a form, only the port settings. Modes other than 1 return false
// without a message.
bool TFormKVECashPrint::PrintTestPage(int mode) {
  Settings = LoadECashSettings();
  if (mode != 1) return false;
  return sendBytes(cash::TestPageBytes(), false);
}

// Opening and writing are caught separately: a failed open means nothing was printed, while a
// failed write may have left part of the page on paper, and the messages differ accordingly. The
// receipt flag only chooses the wording.
bool TFormKVECashPrint::sendBytes(const QByteArray& bytes, bool receipt) {
  const QString port = Settings.P1Port.trimmed().toUpper();
  const bool lpt = port == QLatin1String("LPT1");
  const QString notConnected =
      lpt ? QStringLiteral("LPT1 프린터가 연결되지 않습니다") : QStringLiteral("프린터가 연결되지 않습니다");
  if (!cash::UsablePrinterPort(port)) {
    MessageOk(notConnected + QStringLiteral("\r\r영수증 프린터의 포트 \"%1\"은(는) 쓸 수 없습니다 (LPT1, COM1~COM30).\r"
                                            "환경설정에서 포트를 고르십시오.")
                                 .arg(Settings.P1Port.trimmed()));
    return false;
  }
  std::unique_ptr<PrinterPort> device;
  try {
    printerports::Options options;
    options.baudRate = cash::BaudOf(Settings.P1Baud);
    device = printerports::open(port, options);
  } catch (const PrinterPortError& e) {
    MessageOk(notConnected + QStringLiteral("\r\r") + e.text());
    return false;
  }
  try {
    device->write(bytes);
    device->flush();
    // Closed explicitly inside the try block, so that an error on closing is reported and not
    // taken for success.
    device->close();
  } catch (const PrinterPortError& e) {
    const QString what = receipt ? QStringLiteral("현금영수증을 끝까지 인쇄하지 못했습니다.")
                                 : QStringLiteral("시험인쇄를 끝까지 하지 못했습니다.");
    MessageOk(what + QStringLiteral("\r\r") + e.text() +
              QStringLiteral("\r\r프린터의 전원과 연결을 확인한 뒤 다시 인쇄하십시오."));
    return false;
  }
  return true;
}

bool TFormKVECashPrint::PrintA4() {
  TxDBReport2 r;
  r.Title = ReportTitle;
  r.FormName = FormName;
  r.Table = Table;
  r.AutoStart = AutoStart;
  r.RangeChoice = FullRange;
  r.OnRecord = [this] { PrintA4Record(); };
  if (PrintDialog) r.PrintDialog = PrintDialog;
  // engine_ points to a local object, so it is valid only during Run() and is cleared straight
  // afterwards.
  engine_ = &r;
  notPrinted_.clear();
  r.Run();
  engine_ = nullptr;
  // Skipped receipts are collected during the run and reported once at the end, so no message
  // interrupts the printing. They do not affect the return value, which depends on the last pass
  // alone.
  if (!notPrinted_.isEmpty())
    MessageOk(QStringLiteral("합계금액이 0원인 다음 영수증은 인쇄하지 않았습니다: ") + notPrinted_.join(QStringLiteral(", ")) +
              QStringLiteral("\r\r자료수정[F3]에서 합계금액을 고친 후에 다시 인쇄하십시오."));
  return r.LastPass == PassResult::Done;
}

// An empty result means the receipt may be printed. Amounts are rounded to whole won first, so a
// stored total of 0.4 is judged as 0.
QString TFormKVECashPrint::totalProblem() const {
  xbase::Cursor& c = Table->cursor();
  const auto amount = [&c](const char* field) { return qint64(std::llround(c.getNumber(field))); };
  return cash::ZeroTotalProblem(amount("KVEC06"), amount("KVEC07"), amount("KVEC09"));
}

void TFormKVECashPrint::PrintA4Record() {
  if (!engine_ || !engine_->Engine) return;
  TxPrtOn& e = *engine_->Engine;
  if (!totalProblem().isEmpty()) {
    const QString number = Table->trimmed("KVEC18");
    // Lists a number once, even if its record comes round again in another pass.
    if (!notPrinted_.contains(number)) notPrinted_ << number;
    return;
  }
  const TemplateEntries values = cash::ReceiptPlaceholders(*Table);
  for (int i = 0; i < cash::kReceiptFormLines && i < Lines.size(); ++i) {
    const QString& line = Lines[i];
    if (line.contains(QLatin1String(".EOF"))) break;
    if (line.contains(QStringLiteral(".현금영수증"))) {
      // Only "개인" gets the income-deduction title; any other kind, an empty one included, gets the
      // expense-proof title.
      const bool personal = Table->trimmed("KVEC03") == QStringLiteral("개인");
      e.PrintAt(e.CurrentLine(), 1,
                personal ? QStringLiteral("#F20 현금영수증(소득공제)#L") : QStringLiteral("#F20 현금영수증(지출증빙)#L"));
      e.PrintAt(e.CurrentLine() + 2, 1, QString());
      continue;
    }
    e.PrintAt(e.CurrentLine() + 1, 1, FillTemplate(line, values));
  }
}
