#pragma once
// Titles and xBase conditions of the register's issue lists (F9, F10) and range
// filter (F11), built from what the range dialogs collected. Typed dates are checked
// first; typed company texts enter a condition only as literals.

#include <QString>

// What TFormKVScope43 / TFormKVScope45 return.
struct TaxScopeChoice {
  int DateMode = 0;  // 0 cancelled; 1 day, 2 month, 3 period, 4 none (range filter only)
  QString FromDate;  // the day "YYYY.MM.DD", the month "YYYY.MM" or the period's start
  QString ToDate;    // the period's end
  int CompanyChoice = 1;  // 1 all, 2 by trade name, 3 by business number
  QString CompanyText;    // trimmed
  int IssueChoice = 1;    // 1 all, 2 / 3 (see the builders)
  int PrintChoice = 1;    // 1 documents only (TKVPrt51), 2 with their lines (TKVPrt53)
};

struct TaxListRequest {
  QString title;
  QString filter;
  QString error;  // a Korean message when the choice cannot be used
  bool ok() const { return error.isEmpty(); }
};

namespace taxlist {

// Empty when the dates of the mode are real dates and the period does not end before
// it starts; else the message for the user.
QString CheckDates(const TaxScopeChoice& c);

// "( KVTAX05 = "<name filled to 26 bytes>" )" / KVTAX04 to 12 bytes; empty for choice
// 1 or a blank text.
QString CompanyCondition(int choice, const QString& text);

// "기간별 발행내역[F9]": title and filter; issue choice 2 only "제외", 3 all but "제외".
TaxListRequest PeriodList(const TaxScopeChoice& c);
// "업체별 발행내역[F10]": the same periods (the last day included), the company
// condition, no issue choice.
TaxListRequest CompanyList(const TaxScopeChoice& c);
// "범위설정[F11]": documents not "제외", the date condition, and by the electronic-issue
// choice 2 the documents not yet issued (KVTAX29 neither "연동완료" nor "발행완료"), 3
// those issued (one of the two).
TaxListRequest RangeFilter(const TaxScopeChoice& c);

}  // namespace taxlist
