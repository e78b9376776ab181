/*
 * Builds xBase filter expressions as plain text and touches no table itself. Text passed in as a
 * value becomes a quoted literal before it is joined to a field name and an operator. Builders
 * that are given nothing to look for return an empty string, so a caller has to test for that
 * before combining the result with another condition.
 */
#include "frontdesk/consultation/ConsultationFilters.h"

#include "core/lib/Cp949.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Expression.h"

namespace consultation {

// The quoting works on CP949 bytes, and its result is decoded again so the pieces can be joined as
// QString.
QString filterLiteral(const QString& text) {
  const QByteArray bytes = cp949::encode(text);
  return cp949::decode(QByteArray::fromStdString(xbase::literal(std::string_view(bytes.constData(), std::size_t(bytes.size())))));
}

QString finishedFilter() { return QStringLiteral("KVFRONT77 = \"완료\""); }
QString inProgressFilter() { return QStringLiteral("KVFRONT77 <> \"완료\""); }

QString sameCustomerFilter(const QString& customerNumber) {
  if (IsBlank(customerNumber)) return {};
  return filterLiteral(customerNumber) + QStringLiteral(" = KVFRONT10");
}

// The digits are compared as a whole: "01 -    -" leaves "01" and is refused, while "010-" leaves
// "010" and takes part.
bool phoneTakesPart(const QString& phone) {
  QString digits;
  for (const QChar c : phone)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  return !digits.isEmpty() && digits != QLatin1String("01");
}

QString sameTelephoneFilter(const QString& telephone, const QString& mobile) {
  QString filter;
  if (phoneTakesPart(telephone)) filter = QStringLiteral("( ") + filterLiteral(telephone) + QStringLiteral(" = KVFRONT05 )");
  if (phoneTakesPart(mobile)) {
    if (!filter.isEmpty()) filter += QStringLiteral(" .or. ");
    filter += QStringLiteral("( ") + filterLiteral(mobile) + QStringLiteral(" = KVFRONT12 )");
  }
  return filter;
}

// Both boxes count together: "02-12" and "01" leave "021201", 6 characters, so the result is true.
bool telephoneTooShort(const QString& telephone, const QString& mobile) {
  // The boxes show their masks' blanks and dashes; only what was typed counts.
  QString t = telephone + mobile;
  t.remove(QLatin1Char(' '));
  t.remove(QLatin1Char('-'));
  return TrimText(t).size() <= 6;
}

QString seekFilter(int item, const QString& text, int callerFilterCount, const QString& callerFilter) {
  if (TrimText(text).isEmpty()) return {};
  QString v = text;
  QString field;
  switch (item) {
    // "010-1234" becomes "0101234" here, giving "0101234" $ KVFRONT65.
    case 1:
      v.remove(QLatin1Char(' '));
      v.remove(QLatin1Char('-'));
      field = QStringLiteral("KVFRONT65");
      break;
    case 2:
      v = TrimText(v);
      field = QStringLiteral("KVFRONT01");
      break;
    case 3:
      v.remove(QLatin1Char(' '));
      field = QStringLiteral("KVFRONT03");
      break;
    case 4:
      v.remove(QLatin1Char(' '));
      field = QStringLiteral("KVFRONT88");
      break;
    default:
      return {};
  }
  QString filter = filterLiteral(v) + QStringLiteral(" $ ") + field;
  // A view whose filter found nothing still narrows the search.
  if (callerFilterCount != 0 || !TrimText(callerFilter).isEmpty()) filter += QStringLiteral(" .and. ") + callerFilter;
  return filter;
}

}  // namespace consultation
