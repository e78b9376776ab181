#pragma once
// The two text reports of the cash-receipt register on the list report runner
// (TxDBReport): the period report TKVPrt54 over sys\KVPRT#54.txt (one line per
// receipt, page and grand totals) and the per-customer report TKVPrt55 over
// sys\KVPRT#55.txt (receipts grouped by identity number with a subtotal per group).
//
// Template lines (1-based):
//   period        1-6 page header, 7 separator, 8 row, 9-10 grand totals,
//                 11-12 page footer
//   per customer  1-6 page header, 7 separator, 8 row, 9-11 group subtotal (9-10 for
//                 the last group), 11-12 grand totals, 13-14 page footer
// Keys: ".TITLE" ".DATE" ".PG"; ".SEQ" ".EC01" ... ".EC18" (".EC04" unmasked, in the
// per-customer report only on a group's first row); ".Tot06" ".Tot07" ".Tot09"
// ".TotSeq", ".Sum06" ".Sum07" ".Sum09" ".SumSeq". Totals are 64-bit; counts are
// filled to four places and never cut.
//
// ReportRange is what the range dialog (TFormKVScope46) gives; ReportTitle and
// ReportFilter build the report's title and xBase filter from it (typed texts only
// through the literal builder).

#include "core/print/TemplateEntry.h"

#include <QString>
#include <QStringList>

#include <functional>

class DataSet;
class TxDBReport;
class TxPrtOn;

namespace cash {

struct ReportRange {
  int mode = 0;       // 0 cancelled, 1 a day, 2 a month, 3 a period
  QString from;       // "YYYY.MM.DD", or "YYYY.MM" for a month
  QString to;         // last day of a period
  QString approval = QStringLiteral("A");  // "A" all, "N" not approved, "Y" approved
  QString identity;   // at most one of these three is not empty
  QString item;
  QString customerNo;
};

// "기간별 발행내역서 ( 일별: 2024.05.03 )" and the like; perCustomer: "고객별 ...".
QString ReportTitle(const ReportRange& range, bool perCustomer);
QString ReportFilter(const ReportRange& range);

// The entries of a receipt row; seq is ".SEQ" as printed. identityShown: ".EC04".
TemplateEntries ReportRowEntries(DataSet& t, const QString& seq, const QString& identityShown);

// A count filled with blanks on the left to four places (longer counts whole).
QString CountText(qint64 count);

}  // namespace cash

// Common to both reports: the template, the data set of its own, the runner.
class CashReportBase {
 public:
  virtual ~CashReportBase() = default;
  int OrderNumber = 1;
  QString Filter;
  int RangeOption = 0;
  // The print dialog (tests replace it; default: the runner's own).
  std::function<bool(TxPrtOn& engine, const QString& formName)> PrintDialog;
  // Read after a run (tests): pages and rows printed in the last pass.
  int PageNumber = 0;
  qint64 RecordCount = 0;

 protected:
  bool run(const QString& title, const QString& fileName, const QString& formName, int lines, int order,
           const std::function<void(TxDBReport&)>& wire);
  void printLine(int index, const TemplateEntries& entries, int line = 0);
  TemplateEntries headerEntries() const;

  QString title_;
  QStringList lines_;
  DataSet* table_ = nullptr;
  TxDBReport* runner_ = nullptr;
  bool afterHeader_ = false;
};

class TKVPrt54 : public CashReportBase {
 public:
  bool RunPeriodReport(const QString& title);

 private:
  TemplateEntries totals() const;
  qint64 tot06_ = 0, tot07_ = 0, tot09_ = 0;
};

class TKVPrt55 : public CashReportBase {
 public:
  bool RunCustomerReport(const QString& title);

 private:
  TemplateEntries totals() const;
  QString groupKey_;
  qint64 sum06_ = 0, sum07_ = 0, sum09_ = 0, groupCount_ = 0;
  qint64 tot06_ = 0, tot07_ = 0, tot09_ = 0, totalCount_ = 0;
};
