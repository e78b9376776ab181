#pragma once
// Printing a cash receipt from the template sys\KVPRT#56.TXT of the data folder:
// straight to an ESC/POS receipt printer on a serial port or LPT1 (the settings'
// receipt printer, TECashSet), or through the record report runner on an ordinary
// printer (the A4 path). TFormKVECashPrint does the work; it has no window.
//
// The receipt printer's byte stream (ReceiptBytes):
//   ESC G 1, ESC M "0";
//   per template line 1..99: ".EOF" ends the receipt; ".LOGO1", ".DESC1", ".LOGO2",
//   ".DESC2", ".DESC3" print the images stored in the printer (FS p 1..5 0); ".CUT"
//   feeds and cuts (GS V B 0); ".BARCO" prints the receipt number as a CODABAR bar
//   code (GS h 60, GS k 71 n and the n data bytes: "A", the receipt number's digits
//   and dashes, "A"); any other line is filled with the record's placeholders
//   (FillTemplate), its size codes ".R2C2", ".R2C1", ".R1C2", ".R1C1" become GS ! 12h,
//   02h, 10h, 00h, and it is sent in code page 949 followed by CR LF;
//   CR LF five times, GS V 1.
// Markers are tested in that order, each as a part of the line. Serial port and LPT1
// get the same bytes. The port (platform/PrinterPort.h: "COMn" 8N1, DTR on, RTS off
// at the settings' speed; "LPT1" $QUORVELA_LPT1, else /dev/usb/lp0) is closed only
// after every byte went out; a failure is told and the receipt is not taken as
// printed.
//
// A template that is missing, or holds no ".EOF" line among its first 99 lines, is
// told and nothing is printed.

#include "billing/cash/CashSettings.h"
#include "core/print/TemplateEntry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class DataSet;
class TxDBReport2;
class TxPrtOn;

namespace cash {

constexpr int kReceiptFormLines = 99;
inline const QString kReceiptFormName = QStringLiteral("KVPRT#56.TXT");

// The placeholders of the current record (".EC01" ... ".EC24"; ".EC04" masked).
TemplateEntries ReceiptPlaceholders(DataSet& table);

// The bytes of one receipt (see above) for the template lines and placeholders.
QByteArray ReceiptBytes(const QStringList& lines, const TemplateEntries& values, const QString& receiptNo);
// The CODABAR bar code of a receipt number (empty when it has no digit).
QByteArray BarcodeBytes(const QString& receiptNo);
// The printer's test page.
QByteArray TestPageBytes();
// The serial speed of a settings text (anything unknown: 9600).
qint32 BaudOf(const QString& text);
// "LPT1" or "COM1" ... "COM30" (any letter case, blanks around ignored).
bool UsablePrinterPort(const QString& port);

}  // namespace cash

class TFormKVECashPrint {
 public:
  TFormKVECashPrint();

  // The register's data set; its current record is printed (the A4 path prints the
  // records it shows).
  DataSet* Table = nullptr;
  bool AutoStart = false;
  bool FullRange = true;
  QString FormName = cash::kReceiptFormName;
  QString ReportTitle = QStringLiteral("현금영수증");
  TECashSet Settings;
  QStringList Lines;  // the loaded template

  // The A4 path's print dialog; tests replace it (default: the runner's own).
  std::function<bool(TxPrtOn& engine, const QString& formName)> PrintDialog;

  // Prints the current record: on the receipt printer when the settings say so,
  // otherwise the A4 path. True when the receipt went out whole.
  bool PrintReceipt();
  // Mode 1: the test page on the settings' port, whatever the receipt-printer flag.
  bool PrintTestPage(int mode);

 private:
  bool loadForm();
  bool printOnReceiptPrinter();
  bool sendBytes(const QByteArray& bytes, bool receipt);
  bool PrintA4();
  void PrintA4Record();

  TxDBReport2* engine_ = nullptr;  // the A4 runner while it runs
  // Receipts of the A4 run left out for a total of 0 (TotalProblem).
  QStringList notPrinted_;
  // Why the current record is not printed (empty: it is).
  QString totalProblem() const;
};
