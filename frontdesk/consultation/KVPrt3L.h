#pragma once
// TKVPrt3L: consultations printed on a receipt printer (ESC/POS, SRP-350 class) on
// LPT1, with the form sys\KVPRT#L1.TXT, through TxDBReport2 in its own-output mode:
// the print dialog chooses the range, and every consultation of it goes out as one
// receipt (LPT1 opened, form lines 1 to 13 filled, five line feeds, the cut, closed).
//
//   TKVPrt3L receipt;
//   receipt.Table = &consultations;  receipt.RangeChoice = true;
//   receipt.Print(QStringLiteral("라벨출력"));
//
// Keys: ".SEQ" (empty), ".F01" ... ".F12" (the fields as stored), ".MEMO1" ...
// ".MEMO5" (the consultation text's first lines). Size codes in the form become the
// printer's bytes: ".R2C2" 1D 21 12, ".R2C1" 1D 21 02, ".R1C2" 1D 21 10, ".R1C1"
// 1D 21 00. A port that cannot be opened or written ends the run with one message
// that names it and gives the system's reason.

#include "core/print/TemplateEntry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class DataSet;
class TxDBReport2;
class TxPrtOn;

class TKVPrt3L {
 public:
  DataSet* Table = nullptr;
  bool RangeChoice = true;
  bool AutoStart = false;
  QString PortName = QStringLiteral("LPT1");
  std::function<bool(TxPrtOn& engine, const QString& formName)> PrintDialog;  // empty: the real one

  // Runs the print; false when the form could not be loaded (the loader told why).
  bool Print(const QString& title);

  // The runner's record callback: one receipt of the current consultation.
  void PrintRecord();
  // The entries of the current record.
  TemplateEntries fillEntries() const;
  // The bytes of one receipt for these entries (form lines 1 to 13).
  QByteArray receiptBytes(const TemplateEntries& entries) const;
  // Sends one receipt to the port; throws PrinterPortError.
  void WriteReceipt(const TemplateEntries& entries);

  // Receipts sent by the last Print().
  int Printed = 0;

 private:
  TxDBReport2* runner_ = nullptr;
  QString title_;
  QStringList form_;  // lines 1 ... 99
};
