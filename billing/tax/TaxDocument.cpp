/*
 * Reads one tax document and its lines into plain values that printing code can use without
 * touching the tables. ReadTaxDocument copies the current header record, then looks up each
 * possible line code and works out supply and unit price. The totals and summary methods use only
 * the lines already read.
 */
#include "billing/tax/TaxDocument.h"

#include "billing/tax/TaxRowMath.h"
#include "billing/tax/TaxTables.h"
#include "core/lib/Cp949.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Cursor.h"

#include <cmath>

namespace {

// Decodes the stored CP949 bytes and keeps the padding blanks; callers trim where needed.
QString fieldText(const xbase::Cursor& c, const char* field) {
  const std::string bytes = c.getString(field);
  return cp949::decode(QByteArray(bytes.data(), qsizetype(bytes.size())));
}

// Rounds to the nearest whole number, halves away from zero: 12.5 becomes 13.
qint64 fieldMoney(const xbase::Cursor& c, const char* field) { return qint64(std::llround(c.getNumber(field))); }

}  // namespace

qint64 PrintedUnitPrice(const TaxLine& line, const TSGSet& settings) {
  qint64 price = line.storedUnitPrice;
  // Must come before both divisions below.
  if (line.quantity == 0) return price;
  // Supply 5 over quantity 2 is 2.5 and gives 2, the even neighbour.
  if (line.includesVat && settings.isYes(TSGSet::SGS_ORGDAN))
    price = taxmath::DivideHalfEven(line.supply, line.quantity);
  // Replaces the result above when both options are on. Supply 1000, VAT 100 and quantity 3 give
  // 366.
  if (settings.isYes(TSGSet::SGS_NEWDAN)) price = (line.supply + line.vat) / line.quantity;  // toward zero
  return price;
}

TaxTotals TaxDocument::totals(int maxLines) const {
  TaxTotals t;
  int n = 0;
  for (const TaxLine& line : lines) {
    // With maxLines 4 the fifth line ends the loop; 0 gives zero sums.
    if (n++ >= maxLines) break;
    t.supply += line.supply;
    t.vat += line.vat;
  }
  t.total = t.supply + t.vat;
  return t;
}

QString TaxDocument::summaryName() const {
  if (lines.empty()) return {};
  const QString first = TrimText(lines.front().name);
  if (lines.size() < 2) return first;
  return first + QStringLiteral(" 외") + QString::number(lines.size() - 1) + QStringLiteral("건");
}

QString TaxDocument::summarySpec() const {
  if (lines.empty() || lines.size() >= 2) return {};
  return TrimText(lines.front().spec);
}

TaxDocument ReadTaxDocument(DataSet& header, DataSet& lines, const TSGSet& settings) {
  const xbase::Cursor& h = header.cursor();
  TaxDocument doc;
  // Past the end there is no record, so the caller gets an empty document with recno 0.
  if (h.eof()) return doc;
  doc.recno = h.recno();
  doc.number = fieldText(h, "KVTAX01");
  doc.issueDate = fieldText(h, "KVTAX02");
  doc.partyCode = fieldText(h, "KVTAX03");
  doc.businessNo = fieldText(h, "KVTAX04");
  doc.tradeName = fieldText(h, "KVTAX05");
  doc.representative = fieldText(h, "KVTAX06");
  doc.address1 = fieldText(h, "KVTAX07");
  doc.address2 = fieldText(h, "KVTAX08");
  doc.businessType = fieldText(h, "KVTAX09");
  doc.businessItem = fieldText(h, "KVTAX10");
  doc.remark1 = fieldText(h, "KVTAX19");
  doc.remark2 = fieldText(h, "KVTAX20");
  doc.issueKind = fieldText(h, "KVTAX21");
  doc.partyKind = fieldText(h, "KVTAX22");
  doc.payKind = fieldText(h, "KVTAX23");
  doc.contact = fieldText(h, "KVTAX24");
  doc.mobile = fieldText(h, "KVTAX25");
  doc.email = fieldText(h, "KVTAX26");
  doc.sendResult = fieldText(h, "KVTAX27");
  doc.linkKey = fieldText(h, "KVTAX28");
  doc.issueState = fieldText(h, "KVTAX29");
  doc.subWorkplace = fieldText(h, "KVTAX34");
  doc.supplyAmount = fieldMoney(h, "KVTAX13");
  doc.vatAmount = fieldMoney(h, "KVTAX14");
  doc.totalAmount = fieldMoney(h, "KVTAX15");
  doc.previousUnpaid = fieldMoney(h, "KVTAX16");
  doc.received = fieldMoney(h, "KVTAX17");
  doc.balance = fieldMoney(h, "KVTAX18");

  // A separate cursor on the same table, so the seeks do not move the caller's line data set.
  xbase::Cursor c(lines.sharedTable());
  c.setOrder("KVTAXB01");
  // The number exactly as stored: the lines carry the same bytes.
  const std::string stored = h.getString("KVTAX01");
  // Kept as raw bytes: trimming or decoding the number would change the seek key.
  const QByteArray number(stored.data(), qsizetype(stored.size()));
  for (int n = 1; n <= taxdoc::kMaxLines; ++n) {
    const QByteArray key = number + char(taxdoc::LineCode(n).toLatin1());
    // A missing code is skipped, not taken as the end, so lines after a gap are still found.
    if (!c.seek(std::string_view(key.constData(), std::size_t(key.size())), false)) continue;
    TaxLine line;
    line.code = taxdoc::LineCode(n);
    line.date = fieldText(c, "KVTAXB03");
    line.name = fieldText(c, "KVTAXB04");
    line.spec = fieldText(c, "KVTAXB05");
    line.unit = fieldText(c, "KVTAXB11");
    line.storedUnitPrice = fieldMoney(c, "KVTAXB06");
    line.quantity = fieldMoney(c, "KVTAXB07");
    line.amount = fieldMoney(c, "KVTAXB08");
    line.vat = fieldMoney(c, "KVTAXB10");
    line.includesVat = fieldText(c, "KVTAXB09") == QLatin1String("Y");
    // A VAT-inclusive amount of 11000 with VAT 1000 gives supply 10000; otherwise the amount
    // already is the supply.
    line.supply = line.includesVat ? line.amount - line.vat : line.amount;
    // Comes last because it reads the supply, VAT and quantity set above.
    line.unitPrice = PrintedUnitPrice(line, settings);
    doc.lines.push_back(line);
  }
  return doc;
}
