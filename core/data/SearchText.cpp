/*
 * Builds the normalized texts that a later substring search runs against. The site, team and
 * member functions only fix the order of their fields and hand them to PhoneSearchText, while
 * addresses and consultations follow rules of their own.
 */
#include "core/data/SearchText.h"

#include "core/lib/Cp949.h"

namespace {
// Changes a to z only, so Hangul and other non-ASCII letters pass through as they are.
QString upperAscii(QString text) {
  for (QChar& c : text)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
  return text;
}
}  // namespace

QString PhoneSearchText(const QString& date, const QString& name, const QStringList& others) {
  QString text = date + name;
  // An empty part still gets its comma, and the comma keeps the digits of neighbouring numbers
  // from running together. "2024.01.05", "Kim" and {"010-1234", ""} give "2024.01.05KIM,0101234,".
  for (const QString& part : others) text += QLatin1Char(',') + part;
  text.remove(QLatin1Char(' '));
  text.remove(QLatin1Char('-'));
  return upperAscii(text);
}

QString SiteSearchText(const QString& date, const QString& name, const QString& contact, const QString& contactMobile,
                       const QString& representative, const QString& representativeMobile, const QString& remarks,
                       const QString& telephone, const QString& fax) {
  return PhoneSearchText(date, name,
                         {contact, contactMobile, representative, representativeMobile, remarks, telephone, fax});
}

QString TeamSearchText(const QString& date, const QString& name, const QString& leader, const QString& vehicle,
                       const QString& remarks, const QString& leaderMobile, const QString& telephone) {
  return PhoneSearchText(date, name, {leader, vehicle, remarks, leaderMobile, telephone});
}

QString MemberSearchText(const QString& date, const QString& name, const QString& title, const QString& remarks,
                         const QString& mobile, const QString& telephone) {
  return PhoneSearchText(date, name, {title, remarks, mobile, telephone});
}

QString AddressSearchText(const QString& line1, const QString& line2) { return upperAscii(line1 + line2); }

QString ConsultationSearchText(const QString& info, const QString& title, const QString& telephone,
                               const QString& mobile) {
  // The cuts come before the blanks and dashes are removed, so those characters count towards each
  // width. Cutting afterwards would let in text that the stored field does not hold.
  QString text = cp949::leftBytes(info, 30) + cp949::leftBytes(title, 40) + cp949::leftBytes(telephone, 14) +
                 QLatin1Char(',') + cp949::leftBytes(mobile, 14);
  text.remove(QLatin1Char(' '));
  text.remove(QLatin1Char('-'));
  return text;
}
