/*
 * Turns a chosen range into a title and an xBase filter, then prints the matching receipts through
 * a text template. CashReportBase::run loads the template, opens the table with order and filter
 * applied, sets the page header and lets the report add its other callbacks before the runner
 * starts. Those callbacks share the running sums, the page and record counters and afterHeader_,
 * so each report resets its sums and counters when the runner starts a report. Each record adds to
 * the sums before its row is printed, and the footers print the sums as they stand then.
 */
#include "billing/cash/CashReports.h"

#include "billing/cash/CashReceiptRules.h"
#include "core/data/DataSet.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/NumberText.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/print/DBReport.h"
#include "core/print/FillTemplate.h"
#include "core/print/PrintForm.h"

#include <cmath>

namespace cash {

namespace {

// The cursor hands numbers over as floating point; rounding to whole won before adding keeps the
// sums exact.
qint64 amountOf(DataSet& t, const char* field) { return qint64(std::llround(t.cursor().getNumber(field))); }

QString money(qint64 v, const char* mask) { return FormatByMask(QString::number(v), QLatin1String(mask)); }

QString titleWord(const ReportRange& r, bool perCustomer) {
  return perCustomer ? QStringLiteral("고객별 발행내역서") : QStringLiteral("기간별 발행내역서");
}

}  // namespace

// A day gives "( 일별: 2024.05.03 )" after the heading, a period both dates joined by "~"; any mode
// outside 1 to 3 gives the bare heading.
QString ReportTitle(const ReportRange& r, bool perCustomer) {
  const QString head = titleWord(r, perCustomer);
  switch (r.mode) {
    case 1: return head + QStringLiteral(" ( 일별: ") + r.from + QStringLiteral(" )");
    case 2: return head + QStringLiteral(" ( 월별: ") + r.from + QStringLiteral(" )");
    case 3: return head + QStringLiteral(" ( 기간: ") + r.from + QStringLiteral(" ~ ") + r.to + QStringLiteral(" )");
    default: return head;
  }
}

// Modes outside 1 to 3 return an empty text, whatever the other fields hold. CashReportBase::run
// sets no filter for an empty text and would go through the whole table, so the caller has to deal
// with a cancelled dialog first.
QString ReportFilter(const ReportRange& r) {
  QString f;
  switch (r.mode) {
    case 1: f = QStringLiteral("KVEC01 = ") + Literal(r.from); break;
    case 2:
      // Dates compare as text, so bounds that are no real days enclose the month: "2024.05" gives
      // above "2024.05.00" and below "2024.05.32", which takes in 01 to 31 without knowing the
      // month's length.
      f = QStringLiteral("( KVEC01 > %1 ) .and. ( KVEC01 < %2 )")
              .arg(Literal(r.from + QStringLiteral(".00")), Literal(r.from + QStringLiteral(".32")));
      break;
    case 3: f = QStringLiteral("( KVEC01 >= %1 ) .and. ( KVEC01 <= %2 )").arg(Literal(r.from), Literal(r.to)); break;
    default: return {};
  }
  // Only the first filled text counts: identity, then item, then customer number. Each is padded
  // to its field's full width, because an xBase "=" can match on the beginning alone and "12"
  // would then also find "123". The customer number is padded on the left, as it is stored
  // right-aligned.
  if (!r.identity.trimmed().isEmpty())
    f += QStringLiteral(" .and. ( KVEC04 = %1)").arg(Literal(PadRight(r.identity.trimmed(), kIdentityWidth)));
  else if (!r.item.trimmed().isEmpty())
    f += QStringLiteral(" .and. ( KVEC17 = %1)").arg(Literal(PadRight(r.item.trimmed(), 20)));
  else if (!r.customerNo.trimmed().isEmpty())
    f += QStringLiteral(" .and. ( KVEC14 = %1)").arg(Literal(PadLeft(r.customerNo.trimmed(), kCustomerNumberWidth)));
  // "N" means every state except approved, so blank, failed and cancelled receipts are all
  // included; "A" adds no condition.
  if (r.approval == QLatin1String("Y"))
    f += QStringLiteral(" .and. ( KVEC10 = \"%1\" )").arg(kApproved);
  else if (r.approval == QLatin1String("N"))
    f += QStringLiteral(" .and. ( KVEC10 <> \"%1\" )").arg(kApproved);
  return f;
}

QString CountText(qint64 count) { return QString::number(count).rightJustified(4, QLatin1Char(' ')); }

// The identity and sequence text come from the caller because the reports differ there: one
// numbers rows through the whole report, the other within a group and blanks a repeated identity.
TemplateEntries ReportRowEntries(DataSet& t, const QString& seq, const QString& identityShown) {
  auto f = [&](const char* name) { return t.text(name); };
  return {
      {QStringLiteral(".SEQ"), seq, QStringLiteral("순번")},
      {QStringLiteral(".EC01"), f("KVEC01"), QStringLiteral("발행일자")},
      {QStringLiteral(".EC02"), f("KVEC02"), QStringLiteral("년월")},
      {QStringLiteral(".EC03"), f("KVEC03"), QStringLiteral("구분")},
      {QStringLiteral(".EC04"), identityShown, QStringLiteral("신분확인")},
      {QStringLiteral(".EC05"), f("KVEC05"), QStringLiteral("승인번호")},
      {QStringLiteral(".EC06"), money(amountOf(t, "KVEC06"), "999,999,999"), QStringLiteral("공급가액")},
      {QStringLiteral(".EC07"), money(amountOf(t, "KVEC07"), "99,999,999"), QStringLiteral("부가가치세")},
      {QStringLiteral(".EC08"), money(amountOf(t, "KVEC08"), "99,999,999"), QStringLiteral("봉사료")},
      {QStringLiteral(".EC09"), money(amountOf(t, "KVEC09"), "999,999,999"), QStringLiteral("합계금액")},
      {QStringLiteral(".EC10"), f("KVEC10"), QStringLiteral("승인상태")},
      {QStringLiteral(".EC11"), f("KVEC11"), QStringLiteral("원거래")},
      {QStringLiteral(".EC12"), f("KVEC12"), QStringLiteral("원거래일")},
      {QStringLiteral(".EC13"), f("KVEC13"), QStringLiteral("처리결과")},
      {QStringLiteral(".EC14"), f("KVEC14"), QStringLiteral("고객번호")},
      {QStringLiteral(".EC15"), f("KVEC15"), QStringLiteral("고객명")},
      {QStringLiteral(".EC16"), f("KVEC16"), QStringLiteral("구분")},
      {QStringLiteral(".EC17"), f("KVEC17"), QStringLiteral("품목")},
      {QStringLiteral(".EC18"), f("KVEC18"), QStringLiteral("영수증번호")},
  };
}

}  // namespace cash

using namespace cash;

// The title is centred over the width of the fourth template line (index 3 counts from 0),
// measured in bytes because a Korean character takes two columns in the printed form.
TemplateEntries CashReportBase::headerEntries() const {
  const int width = ByteLength(lines_.value(3));
  return {{QStringLiteral(".TITLE"), CenterText(title_, width), QString()},
          {QStringLiteral(".DATE"), DateToText(appclock::get().today()), QString()},
          {QStringLiteral(".PG"), IntToStrPad(PageNumber, 3), QString()}};
}

// index counts template lines from 1. A line of 0 prints below the engine's current line; the page
// header passes fixed positions instead. Works only while run() has runner_ set.
void CashReportBase::printLine(int index, const TemplateEntries& entries, int line) {
  TxPrtOn& e = *runner_->Engine;
  const QString text = FillFormLine(lines_.value(index - 1), entries);
  e.PrintAt(line > 0 ? line : e.CurrentLine() + 1, 1, text);
}

// False when the template does not load, the table cannot be opened or filtered (the user sees the
// engine's message), or the last pass did not finish as Done.
bool CashReportBase::run(const QString& title, const QString& fileName, const QString& formName, int lines, int order,
                         const std::function<void(TxDBReport&)>& wire) {
  title_ = title;
  if (!LoadPrintFormFile(fileName, &lines_, lines - 1)) return false;
  DataSet own;
  try {
    OpenCashReceiptTable(GetDataFolder(), own, false);
    own.cursor().setOrder(order);
    // The filter can hold Korean states and items, so it is encoded as CP949 to match the bytes
    // stored in the table.
    if (!Filter.isEmpty()) own.cursor().setFilter(cp949::encode(Filter).toStdString());
    own.cursor().first();
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return false;
  }
  // table_ and runner_ point at locals of this call. The callbacks use them during r.Run(), and
  // both are cleared afterwards so that no pointer outlives its object.
  table_ = &own;
  TxDBReport r;
  r.Title = title;
  r.FormName = formName;
  r.FooterLines = 8;
  r.Table = &own;
  r.RangeChoice = RangeOption != 0;
  if (PrintDialog) r.PrintDialog = PrintDialog;
  // The entries are built before PageNumber goes up, so the first page shows 1. afterHeader_ tells
  // the next row to leave out its separator line.
  r.OnPageHeader = [this] {
    const TemplateEntries head = headerEntries();
    for (int i = 1; i <= 6; ++i) printLine(i, head, i);
    ++PageNumber;
    afterHeader_ = true;
  };
  runner_ = &r;
  wire(r);
  r.Run();
  runner_ = nullptr;
  table_ = nullptr;
  return r.LastPass == PassResult::Done;
}

// These sums are not reset between pages, so a page footer shows the total so far: pages of 10,000
// and 5,000 won give 10,000 and then 15,000.
TemplateEntries TKVPrt54::totals() const {
  return {{QStringLiteral(".Tot06"), FormatByMask(QString::number(tot06_), QStringLiteral("999,999,999")), QString()},
          {QStringLiteral(".Tot07"), FormatByMask(QString::number(tot07_), QStringLiteral("99,999,999")), QString()},
          {QStringLiteral(".Tot09"), FormatByMask(QString::number(tot09_), QStringLiteral("999,999,999")), QString()}};
}

bool TKVPrt54::RunPeriodReport(const QString& title) {
  return run(title, QStringLiteral("KVPRT#54.txt"), QStringLiteral("KVPRT#54"), 15, OrderNumber, [this](TxDBReport& r) {
    // Reset here and not before run(), so that a further pass of the runner does not add to the
    // sums of the one before.
    r.OnReportStart = [this] {
      tot06_ = tot07_ = tot09_ = 0;
      PageNumber = 1;
      RecordCount = 0;
    };
    r.OnRecord = [this] {
      DataSet& t = *table_;
      ++RecordCount;
      tot06_ += qint64(std::llround(t.cursor().getNumber("KVEC06")));
      tot07_ += qint64(std::llround(t.cursor().getNumber("KVEC07")));
      tot09_ += qint64(std::llround(t.cursor().getNumber("KVEC09")));
      // The separator goes above a row, not below it, so none is left hanging at the foot of a
      // page.
      if (!afterHeader_) printLine(7, {});
      const TemplateEntries row =
          ReportRowEntries(t, QString::number(RecordCount).rightJustified(3, QLatin1Char(' ')), t.text("KVEC04"));
      printLine(8, row);
      runner_->Engine->WriteExcelRow(row);
      afterHeader_ = false;
    };
    r.OnPageFooter = [this] {
      const TemplateEntries tot = totals();
      printLine(11, tot);
      printLine(12, tot);
    };
    r.OnReportFooter = [this] {
      const TemplateEntries tot = totals();
      for (int i : {9, 10, 11, 12}) printLine(i, tot);
    };
  });
}

// The Tot values cover the report so far, the Sum values only the current group; the record
// callback must therefore call this before it clears the group.
TemplateEntries TKVPrt55::totals() const {
  auto m = [](qint64 v, const char* mask) { return FormatByMask(QString::number(v), QLatin1String(mask)); };
  return {{QStringLiteral(".Tot06"), m(tot06_, "999,999,999"), QString()},
          {QStringLiteral(".Tot07"), m(tot07_, "99,999,999"), QString()},
          {QStringLiteral(".Tot09"), m(tot09_, "999,999,999"), QString()},
          {QStringLiteral(".TotSeq"), CountText(totalCount_), QString()},
          {QStringLiteral(".Sum06"), m(sum06_, "999,999,999"), QString()},
          {QStringLiteral(".Sum07"), m(sum07_, "99,999,999"), QString()},
          {QStringLiteral(".Sum09"), m(sum09_, "999,999,999"), QString()},
          {QStringLiteral(".SumSeq"), CountText(groupCount_), QString()}};
}

// Groups are found by comparing each identity with the one before, so the order is fixed at 3 and
// OrderNumber is not used; in another order one identity would split into several groups.
bool TKVPrt55::RunCustomerReport(const QString& title) {
  // The groups follow the identity number: the order of its tag.
  return run(title, QStringLiteral("KVPRT#55.txt"), QStringLiteral("KVPRT#55"), 22, 3, [this](TxDBReport& r) {
    r.OnReportStart = [this] {
      // A marker for "no group yet": it keeps the first record from printing a subtotal.
      // CheckIdentity admits only digits and "-", so no identity it accepts equals the marker.
      groupKey_ = QStringLiteral("xxxxxx");
      afterHeader_ = false;
      sum06_ = sum07_ = sum09_ = groupCount_ = 0;
      tot06_ = tot07_ = tot09_ = totalCount_ = 0;
      PageNumber = 1;
      RecordCount = 0;
    };
    r.OnRecord = [this] {
      DataSet& t = *table_;
      ++totalCount_;
      ++RecordCount;
      const QString identity = t.text("KVEC04");
      QString shown = identity;
      if (identity == groupKey_) {
        shown.clear();
      } else if (groupKey_ != QLatin1String("xxxxxx")) {
        // The new record has not been added yet, so the sums still belong to the finished group.
        // With A 1,000, A 2,000, B 500, reaching B prints 3,000 and a count of 2, then B starts
        // from zero; adding first would put 500 into A's subtotal. Setting afterHeader_ leaves out
        // the separator after the subtotal.
        const TemplateEntries sums = totals();
        for (int i : {9, 10, 11}) printLine(i, sums);
        sum06_ = sum07_ = sum09_ = groupCount_ = 0;
        afterHeader_ = true;
      }
      ++groupCount_;
      const qint64 a06 = qint64(std::llround(t.cursor().getNumber("KVEC06")));
      const qint64 a07 = qint64(std::llround(t.cursor().getNumber("KVEC07")));
      const qint64 a09 = qint64(std::llround(t.cursor().getNumber("KVEC09")));
      sum06_ += a06;
      sum07_ += a07;
      sum09_ += a09;
      tot06_ += a06;
      tot07_ += a07;
      tot09_ += a09;
      groupKey_ = identity;
      if (!afterHeader_) printLine(7, {});
      const TemplateEntries row = ReportRowEntries(t, CountText(groupCount_), shown);
      printLine(8, row);
      runner_->Engine->WriteExcelRow(row);
      afterHeader_ = false;
    };
    r.OnPageFooter = [this] {
      const TemplateEntries tot = totals();
      for (int i : {13, 14}) printLine(i, tot);
    };
    r.OnReportFooter = [this] {
      // No later record closes the last group, so its subtotal is printed here, ahead of the grand
      // totals.
      const TemplateEntries tot = totals();
      for (int i : {9, 10, 11, 12, 13, 14}) printLine(i, tot);
    };
  });
}
