/*
 * Finds sites by a piece of text and returns them as rows ready to show. SearchOrderSites screens
 * the text, has OrderSiteFilter build an xBase filter from it, then walks the site table through
 * that filter. When no row comes back, the result carries a message instead.
 */
#include "staffing/orders/OrderSiteSearch.h"

#include "core/data/DataSet.h"
#include "core/data/StaffingOpeners.h"
#include "core/lib/Cp949.h"
#include "engine/xbase/Expression.h"

QString OrderSiteFilter(const QString& text) {
  // The search text KVM55 is stored without blanks and dashes: the typed text is
  // compared without them too.
  QString t = text;
  t.remove(QLatin1Char('-'));
  t.remove(QLatin1Char(' '));
  if (t.isEmpty()) return {};
  // The text is encoded to the table's CP949 before it is quoted. Typing "12-3 4" searches for
  // 1234 anywhere within KVM55.
  const std::string lit = xbase::literal(cp949::encode(t).toStdString());
  return cp949::decode(QByteArray::fromStdString(lit)) + QStringLiteral(" $ KVM55");
}

OrderSiteResult SearchOrderSites(const QString& folder, const QString& text, int limit) {
  OrderSiteResult result;
  if (text.trimmed().isEmpty()) {
    result.message = QStringLiteral("공백으로는 검색이 안됩니다");
    return result;
  }
  const QString filter = OrderSiteFilter(text);
  // Text of only dashes passes the blank check above but leaves an empty filter, so it ends here.
  if (filter.isEmpty() || !cp949::canEncode(text)) {
    result.message = QStringLiteral("해당 자료를 찾을수가 없습니다. 확인후 다시 작업바랍니다.");
    return result;
  }
  DataSet sites;
  OpenSiteTable(folder, sites, false, false);
  xbase::Cursor& c = sites.cursor();
  c.setOrder("KVM55");
  c.setFilter(cp949::encode(filter).toStdString());
  // Rows come in KVM55 order and stop at limit without telling that more exist.
  for (c.first(); !c.eof() && int(result.rows.size()) < limit; c.next()) {
    OrderSiteRow r;
    r.name = sites.trimmed("KVM01");
    r.area = sites.trimmed("PJS41");
    r.grade = sites.trimmed("PJS42");
    r.phone = sites.trimmed("KVM27");
    r.contact = sites.trimmed("PJS01");
    r.mobile = sites.trimmed("PJS02");
    // The cut counts bytes, and a Hangul syllable takes two in CP949.
    r.address = cp949::leftBytes(sites.text("KVM32"), 61).trimmed() + QLatin1Char(' ') + sites.trimmed("KVM33");
    r.siteNo = sites.text("KVM05");
    result.rows.push_back(r);
  }
  if (result.rows.empty()) result.message = QStringLiteral("해당 자료를 찾을수가 없습니다. 확인후 다시 작업바랍니다.");
  return result;
}
