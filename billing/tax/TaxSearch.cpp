/*
 * Turns typed text into a query and runs it on the document table. BuildTaxSearch does the checks
 * and never touches the table; its query is a party code to seek, a filter condition, or a message
 * saying why there is nothing to look for. RunTaxSearch moves the data set's own cursor and
 * changes its filter, but puts both back when a filter search finds nothing. The caller's base
 * filter applies to both kinds of search.
 */
#include "billing/tax/TaxSearch.h"

#include "billing/tax/TaxTables.h"
#include "core/lib/Cp949.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Expression.h"

namespace {

// The kind keeps its default, Empty, which makes RunTaxSearch return the message without touching
// the table.
TaxSearchQuery emptyQuery(const QString& message) {
  TaxSearchQuery q;
  q.message = message;
  return q;
}

std::string encoded(const QString& text) {
  const QByteArray b = cp949::encode(text);
  return std::string(b.constData(), std::size_t(b.size()));
}

std::string joined(const std::string& base, const std::string& condition) {
  if (base.empty()) return condition;
  // The brackets keep an .or. inside either part from changing the meaning: "a .or. b" joined with
  // "c" must not become "a .or. ( b .and. c )".
  return "( " + base + " ) .and. ( " + condition + " )";
}

const QString kBlank = QStringLiteral("찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요");
const QString kNoParty = QStringLiteral("업체번호가 없습니다. 찾을 자료를 다시 입력하세요");

}  // namespace

TaxSearchQuery BuildTaxSearch(const QString& boxText, int field) {
  if (TrimText(boxText).isEmpty()) return emptyQuery(kBlank);
  QString text = boxText;
  text.remove(QLatin1Char(' '));
  const QString bad = cp949::unencodable(text);
  if (!bad.isEmpty()) return emptyQuery(QStringLiteral("찾을 자료에 쓸 수 없는 글자가 있습니다: ") + bad);

  if (text.startsWith(QLatin1Char('/'))) {
    const QString code = text.mid(1);
    if (code.isEmpty()) return emptyQuery(QStringLiteral("찾을 업체번호가 공백입니다. \"/\" 뒤에 업체번호를 입력하세요"));
    // Counted in CP949 bytes, not characters, because the field is 10 bytes wide; a longer code
    // could match no stored key.
    if (taxdoc::KeyBytes(code) > taxdoc::kPartyCodeWidth) return emptyQuery(kNoParty);
    TaxSearchQuery q;
    q.kind = TaxSearchQuery::Kind::PartyCode;
    q.partyKey = taxdoc::PartyCodeKey(code);
    return q;
  }

  TaxSearchQuery q;
  q.kind = TaxSearchQuery::Kind::Filter;
  if (field == 1) {
    q.condition = xbase::literal(encoded(text)) + " $ KVTAX02";
  } else {
    // SearchKey stores KVTAX65 without "-", so the text must lose them as well: "000-55" is looked
    // for as "00055". The date search above keeps them.
    text.remove(QLatin1Char('-'));
    // Text made only of "-" passes the first blank test and is empty by now.
    if (text.isEmpty()) return emptyQuery(kBlank);
    q.condition = xbase::literal(encoded(text)) + " $ KVTAX65";
  }
  return q;
}

TaxSearchResult RunTaxSearch(DataSet& table, const TaxSearchQuery& query, const std::string& baseFilter) {
  TaxSearchResult result;
  if (query.kind == TaxSearchQuery::Kind::Empty) {
    result.message = query.message;
    return result;
  }
  xbase::Cursor& c = table.cursor();
  if (query.kind == TaxSearchQuery::Kind::PartyCode) {
    // Looked up apart, so that a code not found leaves the list as it is.
    xbase::Cursor look(table.sharedTable());
    look.setOrder("KVTAX03");
    if (!baseFilter.empty()) look.setFilter(baseFilter);
    if (!look.seek(encoded(query.partyKey), false)) {
      result.message = kNoParty;
      return result;
    }
    const std::uint32_t recno = look.recno();
    c.setOrder("KVTAX03");
    // An earlier search may have left its own condition on the cursor. Going back to the base
    // filter shows the whole range again around the document found.
    if (c.filter() != baseFilter) {
      if (baseFilter.empty())
        c.clearFilter();
      else
        c.setFilter(baseFilter);
    }
    c.go(recno);
    result.kind = TaxSearchResult::Kind::Chosen;
    result.recno = recno;
    result.count = 1;
    return result;
  }

  // This may be the narrowing of an earlier search, not just the base filter; a search without a
  // hit returns to exactly this state.
  const std::string before = c.filter();
  const std::uint32_t beforeRecno = c.recno();
  // Joined to the base filter and not to the current one, so each search starts from the caller's
  // full range instead of narrowing the last result.
  const std::string condition = joined(baseFilter, query.condition);
  c.setFilter(condition);
  const std::uint32_t count = c.filteredCount();
  if (count == 0) {
    // Nothing found: the list stays as it was.
    if (before.empty())
      c.clearFilter();
    else
      c.setFilter(before);
    c.go(beforeRecno);
    result.message = QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요");
    return result;
  }
  result.count = count;
  if (count == 1) {
    // The one document, looked for in record order: the table is read front to back
    // instead of record by record in the order of a tag.
    xbase::Cursor look(table.sharedTable());
    look.setOrder(0);
    look.setFilter(condition);
    look.first();
    // If this second pass meets no record, control falls through and the result is reported as
    // Several.
    if (!look.eof()) {
      c.go(look.recno());
      result.kind = TaxSearchResult::Kind::Chosen;
      result.recno = look.recno();
      return result;
    }
  }
  // Several: the list shows them from its first row.
  result.kind = TaxSearchResult::Kind::Several;
  result.message = QStringLiteral("해당자료가 %1개 존재합니다.").arg(count);
  return result;
}
