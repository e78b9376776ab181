/*
 * Turns the choices of a range dialog into an xBase filter string and, for the two issue lists, a
 * title. The dates are checked before any condition is built; a failed check comes back in error
 * with the filter still empty, so callers test ok() before using the rest. PeriodList and
 * CompanyList start from datedList, while RangeFilter composes its own string. No state is kept
 * between calls.
 */
#include "billing/tax/TaxListFilters.h"

#include "billing/tax/TaxDocumentStore.h"
#include "core/lib/Cp949.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Expression.h"

#include <QDate>

namespace {

// Quoting is done on the CP949 bytes, since xbase::literal works on a byte string; the result is
// decoded again so that it can be joined into the QString filter.
QString lit(const QString& text) {
  const QByteArray bytes = cp949::encode(text);
  return cp949::decode(
      QByteArray::fromStdString(xbase::literal(std::string_view(bytes.constData(), std::size_t(bytes.size())))));
}

// The length test comes first so that t[4] exists. Adding day 01 lets QDate judge the month:
// "2024.13" becomes "2024.13.01" and is refused.
bool isMonth(const QString& t) {
  if (t.size() != 7 || t[4] != QLatin1Char('.')) return false;
  const QDate d = QDate::fromString(t + QStringLiteral(".01"), QStringLiteral("yyyy.MM.dd"));
  return d.isValid();
}

// The date condition of the lists (period's end included).
QString listDates(const TaxScopeChoice& c) {
  switch (c.DateMode) {
    case 1: return QStringLiteral("KVTAX02 = %1").arg(lit(c.FromDate));
    // Exclusive text bounds around the month: for "2024.03" they are "2024.03.00" and
    // "2024.03.32", so days 01 to 31 fall between them without working out the month's length.
    case 2:
      return QStringLiteral("( KVTAX02 > %1 ) .and. ( KVTAX02 < %2 )")
          .arg(lit(c.FromDate + QStringLiteral(".00")), lit(c.FromDate + QStringLiteral(".32")));
    case 3:
      return QStringLiteral("( KVTAX02 >= %1 ) .and. ( KVTAX02 <= %2 )").arg(lit(c.FromDate), lit(c.ToDate));
    default: return {};
  }
}

QString titleRange(const TaxScopeChoice& c) {
  switch (c.DateMode) {
    case 1: return QStringLiteral("일별: ") + c.FromDate;
    case 2: return QStringLiteral("월별: ") + c.FromDate;
    default: return QStringLiteral("기간: ") + c.FromDate + QStringLiteral(" ~ ") + c.ToDate;
  }
}

}  // namespace

QString taxlist::CheckDates(const TaxScopeChoice& c) {
  switch (c.DateMode) {
    case 1:
      if (!taxdoc::IsDayText(c.FromDate))
        return QStringLiteral("발행일자 [%1]이(가) 올바른 날짜가 아닙니다.\r\r날짜를 다시 입력하십시오.").arg(c.FromDate);
      return {};
    case 2:
      if (!isMonth(c.FromDate))
        return QStringLiteral("발행월 [%1]이(가) 올바른 연월(YYYY.MM)이 아닙니다.\r\r다시 입력하십시오.").arg(c.FromDate);
      return {};
    case 3:
      if (!taxdoc::IsDayText(c.FromDate))
        return QStringLiteral("시작일자 [%1]이(가) 올바른 날짜가 아닙니다.\r\r날짜를 다시 입력하십시오.").arg(c.FromDate);
      if (!taxdoc::IsDayText(c.ToDate))
        return QStringLiteral("종료일자 [%1]이(가) 올바른 날짜가 아닙니다.\r\r날짜를 다시 입력하십시오.").arg(c.ToDate);
      // Text comparison is enough because year, month and day stand in that order at fixed widths.
      // Equal dates pass as a one-day period.
      if (c.ToDate < c.FromDate)
        return QStringLiteral("기간의 끝(%1)이 시작(%2)보다 앞섭니다.\r\r기간을 다시 입력하십시오.").arg(c.ToDate, c.FromDate);
      return {};
    case 4: return {};
    default: return QStringLiteral("발행일자의 범위를 선택하십시오.");
  }
}

QString taxlist::CompanyCondition(int choice, const QString& text) {
  if (IsBlank(text)) return {};
  if (choice == 2) return QStringLiteral("( KVTAX05 = %1 )").arg(lit(PadRight(TrimText(text), 26)));
  if (choice == 3) return QStringLiteral("( KVTAX04 = %1 )").arg(lit(PadRight(TrimText(text), 12)));
  return {};
}

namespace {

// What both lists start from: a checked range of issue dates, the title "<heading>
// ( <range> )" and the filter of the dates and the company.
TaxListRequest datedList(const TaxScopeChoice& c, const QString& heading) {
  TaxListRequest r;
  // Mode 4 has to be stopped here: CheckDates accepts it, but listDates would return an empty
  // string and a company condition would then leave the filter starting with " .and. ".
  if (c.DateMode < 1 || c.DateMode > 3) {
    r.error = QStringLiteral("발행일자의 범위를 선택하십시오.");
    return r;
  }
  r.error = taxlist::CheckDates(c);
  if (!r.ok()) return r;
  r.title = heading + QStringLiteral(" ( ") + titleRange(c) + QStringLiteral(" )");
  r.filter = listDates(c);
  const QString company = taxlist::CompanyCondition(c.CompanyChoice, c.CompanyText);
  if (!company.isEmpty()) r.filter += QStringLiteral(" .and. ") + company;
  return r;
}

}  // namespace

TaxListRequest taxlist::PeriodList(const TaxScopeChoice& c) {
  TaxListRequest r = datedList(c, QStringLiteral("기간별 발행내역서"));
  if (!r.ok()) return r;
  if (c.IssueChoice == 2) r.filter += QStringLiteral(" .and. ( KVTAX21 = \"제외\" )");
  if (c.IssueChoice == 3) r.filter += QStringLiteral(" .and. ( KVTAX21 <> \"제외\" )");
  return r;
}

TaxListRequest taxlist::CompanyList(const TaxScopeChoice& c) {
  return datedList(c, QStringLiteral("업체별 세금계산서 발행내역"));
}

TaxListRequest taxlist::RangeFilter(const TaxScopeChoice& c) {
  TaxListRequest r;
  r.error = CheckDates(c);
  if (!r.ok()) return r;
  // This condition is there in every mode, so each later part can start with " .and. " even when
  // mode 4 adds no date.
  r.filter = QStringLiteral("( KVTAX21 <> \"제외\" )");
  switch (c.DateMode) {
    case 1: r.filter += QStringLiteral(" .and. ( KVTAX02 = %1 )").arg(lit(c.FromDate)); break;
    case 2: r.filter += QStringLiteral(" .and. ( substr(KVTAX02,1,7) = %1 )").arg(lit(c.FromDate)); break;
    case 3:
      r.filter += QStringLiteral(" .and. ( KVTAX02 >= %1 .and. KVTAX02 <= %2 )").arg(lit(c.FromDate), lit(c.ToDate));
      break;
    default: break;
  }
  if (c.IssueChoice == 2)
    r.filter += QStringLiteral(" .and. ( KVTAX29 <> \"연동완료\" .and. KVTAX29 <> \"발행완료\" )");
  if (c.IssueChoice == 3)
    r.filter += QStringLiteral(" .and. ( KVTAX29 = \"연동완료\" .or. KVTAX29 = \"발행완료\" )");
  return r;
}
