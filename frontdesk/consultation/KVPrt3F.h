#pragma once
// TKVPrt3F: the consultation register report ("상담관리대장", F9) over the register's
// table in its current view and order, on the print form sys\KVPRT#F1.txt (six form
// lines per consultation) or sys\KVPRT#F2.txt (two), through TxDBReport.
//
//   TKVPrt3F report;
//   report.Table = &consultations;  report.RangeChoice = true;  report.ReportForm = "1";
//   report.Print(QStringLiteral("상담관리대장"));
//
// Form 1: page header lines 1-10, separator 11 before every consultation but the
// first on a page, body 12-17, page footer 18, closing line 19. Form 2: header 1-6,
// separator 7, body 8-9, footer 10, closing 11. The body's keys are listed in
// fillEntries(); ".TITLE", ".DATE" and ".PG" fill the page header. A consultation
// text of more than six lines goes on in form line 17 (".MEMO6" standing for each
// further line); an empty form line 17 (form 2) prints nothing.

#include "core/print/TemplateEntry.h"

#include <QString>
#include <QStringList>

#include <functional>

class DataSet;
class TxDBReport;
class TxPrtOn;

// The address a host finds for a customer number.
struct TGuestData {
  QString Address1;  // administrative area
  QString Address2;  // the rest of the address
};
using GuestAddressHook = std::function<void(const QString& customerNumber, TGuestData& guest)>;

class TKVPrt3F {
 public:
  DataSet* Table = nullptr;
  bool RangeChoice = false;
  QString ReportForm;                 // "1": KVPRT#F1, anything else KVPRT#F2
  GuestAddressHook OnGetGuestAddress;  // never called when empty
  // The print dialog handed to the runner (empty: the real one).
  std::function<bool(TxPrtOn& engine, const QString& formName)> PrintDialog;

  // Runs the report; false when its form could not be loaded (the loader told why).
  bool Print(const QString& title);

  // The runner's callbacks.
  void StartRun();
  void PrintHeader();
  void PrintRecord();
  void PrintFooter();

  // The lines of a consultation text as printed: at most 100, each cut to 67 bytes.
  static QStringList memoLines(const QString& memo);
  // The entries of the current record (keys .SEQ, .F01 ... .F16, .MEMO1 ... .MEMO6,
  // .ADD1, .ADD2).
  TemplateEntries fillEntries(const QStringList& memo);

  int PageNumber = 1;
  int SequenceNumber = 0;
  bool FirstOnPage = false;
  TGuestData Address;

 private:
  QString line(int number) const { return form_.value(number - 1); }

  TxDBReport* runner_ = nullptr;
  QString title_;
  QString centredTitle_;
  QStringList form_;  // lines 1 ... 19
  struct Lines {
    int separator, headerFrom, headerTo, bodyFrom, bodyTo, endFooterFrom, endFooterTo, footerFrom, footerTo,
        closingFrom, closingTo;
  } lines_{};
};
