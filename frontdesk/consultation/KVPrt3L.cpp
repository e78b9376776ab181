/*
 * Sends consultations as raw bytes to a receipt printer, one receipt per record. Print() loads the
 * form and lets a TxDBReport2 call PrintRecord(), which gathers the fields with fillEntries() and
 * passes them to WriteReceipt(); receiptBytes() builds the text part. The port is opened and
 * closed for each receipt. A port error surfaces in PrintRecord() and cancels the run.
 */
#include "frontdesk/consultation/KVPrt3L.h"

#include "core/data/DataSet.h"
#include "core/lib/Cp949.h"
#include "core/lib/Prompter.h"
#include "core/print/DBReport.h"
#include "core/print/FillTemplate.h"
#include "core/print/PrintForm.h"
#include "core/print/PrtStat.h"
#include "engine/xbase/Cursor.h"
#include "frontdesk/consultation/KVPrt3F.h"
#include "platform/PrinterPort.h"

namespace {

const QString kFormName = QStringLiteral("KVPRT#L1.TXT");
constexpr int kReceiptLines = 13;

struct SizeCode {
  const char* code;
  // Three bytes without a terminator, and the last one may be zero, so the length has to be given
  // wherever they are copied.
  const char bytes[3];
};
const SizeCode kSizeCodes[] = {{".R2C2", {0x1D, 0x21, 0x12}},
                               {".R2C1", {0x1D, 0x21, 0x02}},
                               {".R1C2", {0x1D, 0x21, 0x10}},
                               {".R1C1", {0x1D, 0x21, 0x00}}};

}  // namespace

bool TKVPrt3L::Print(const QString& title) {
  title_ = title;
  // Reset before the form is loaded, so a failed load leaves 0.
  Printed = 0;
  form_.clear();
  if (!LoadPrintForm(PrintFormPath(kFormName), &form_, 98)) return false;
  TxDBReport2 r;
  r.Title = title;
  r.FormName = kFormName;
  r.Table = Table;
  r.RangeChoice = RangeChoice;
  r.AutoStart = AutoStart;
  r.LeftMargin = -1;
  r.TopMargin = -1;
  r.BottomMargin = -1;
  r.PreviewOff = true;
  r.OwnOutput = true;
  r.PrintDialog = PrintDialog;
  r.OnRecord = [this] { PrintRecord(); };
  runner_ = &r;
  r.Run();
  runner_ = nullptr;
  return true;
}

TemplateEntries TKVPrt3L::fillEntries() const {
  TemplateEntries e = {{QStringLiteral(".SEQ"), QString(), QString()}};
  for (int n = 1; n <= 12; ++n) {
    // Numbers are padded to two digits: n = 7 reads KVFRONT07 and fills .F07.
    const QString field = QStringLiteral("KVFRONT%1").arg(n, 2, 10, QLatin1Char('0'));
    e.append({QStringLiteral(".F%1").arg(n, 2, 10, QLatin1Char('0')), Table->text(field.toLatin1().constData()), QString()});
  }
  const QStringList memo =
      TKVPrt3F::memoLines(cp949::decode(QByteArray::fromStdString(Table->cursor().getMemo("KVFRONT88"))));
  for (int i = 1; i <= 5; ++i) e.append({QStringLiteral(".MEMO%1").arg(i), memo.value(i - 1), QString()});
  return e;
}

QByteArray TKVPrt3L::receiptBytes(const TemplateEntries& entries) const {
  QByteArray out;
  // A form with fewer lines still gives 13, the rest empty.
  for (int i = 0; i < kReceiptLines; ++i) {
    // The fields are filled in before the size codes are replaced, so FillTemplate() and the
    // encoder work on text without the printer's control bytes.
    QByteArray line = cp949::encode(FillTemplate(form_.value(i), entries));
    // The codes are plain ASCII beginning with ".", which never stands inside a
    // two-byte character, so they are replaced in the encoded line.
    for (const SizeCode& s : kSizeCodes) line.replace(QByteArray(s.code), QByteArray(s.bytes, 3));
    out += line + "\r\n";
  }
  return out;
}

void TKVPrt3L::WriteReceipt(const TemplateEntries& entries) {
  std::unique_ptr<PrinterPort> port = printerports::open(PortName);
  port->write(QByteArray("\x1b\x47\x01\x1b\x4d\x30", 6));
  port->flush();
  port->write(receiptBytes(entries));
  // The paper is fed before the cut, so that the last printed line has moved past the cutter.
  port->write(QByteArray("\r\n\r\n\r\n\r\n\r\n"));
  port->flush();
  port->write(QByteArray("\x1d\x56\x01", 3));
  port->close();
  // Reached only when nothing above threw, so a receipt broken off by a port error is not counted.
  ++Printed;
}

void TKVPrt3L::PrintRecord() {
  try {
    WriteReceipt(fillEntries());
  } catch (const PrinterPortError& e) {
    // One message, then the run ends (as if stopped in the printing window).
    MessageOk(e.text());
    // runner_ is null when this is called outside Print(), hence the check.
    if (runner_ && runner_->StatusWindow) runner_->StatusWindow->Cancelled = true;
  }
}
