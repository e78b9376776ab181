#include "core/data/SearchText.h"

namespace {
QString upperAscii(QString text) {
  for (QChar& c : text)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
  return text;
}
}  // namespace

QString PhoneSearchText(const QString& date, const QString& name, const QStringList& others) {
  QString text = date + name;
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
