/*
 * Builds the rows and totals for printing and answers which amounts a form leaves out. InvoiceRows
 * yields either one summary row or the detail lines, StatementRows yields the lines as they are,
 * and both may add a marker row. The merged flag set while building is what HideQuantity and
 * HideUnitPrice read later, so a form should ask them rather than test for zero itself.
 */
#include "billing/tax/TaxPrintRows.h"

#include "core/lib/NumberText.h"
#include "core/lib/TextHelpers.h"

namespace {

TLSTRec fromLine(const TaxLine& line) {
  TLSTRec r;
  // Cut by position from "YYYY.MM.DD": "2024.03.15" gives month "03" and day "15".
  r.month = line.date.mid(5, 2);
  r.day = line.date.mid(8, 2);
  r.name = line.name;
  r.spec = line.spec;
  r.quantity = line.quantity;
  r.unit = CenterText(TrimText(line.unit), 6);
  r.unitPrice = line.unitPrice;
  r.supply = line.supply;
  r.vat = line.vat;
  return r;
}

TLSTRec markerRow() {
  TLSTRec r;
  r.month = QStringLiteral("xx");
  r.name = taxprint::MarkerText();
  r.marker = true;
  return r;
}

}  // namespace

bool TLSTRec::blank() const { return IsBlank(name) && IsBlank(spec); }

QString taxprint::MarkerText() { return QStringLiteral("       --- 이하여백 ---"); }

TaxPrintRows taxprint::InvoiceRows(const TaxDocument& doc, const TSGSet& s, int maxRows) {
  TaxPrintRows out;
  const bool marker = s.isYes(TSGSet::SGS_SSPCOK);
  if (!s.isYes(TSGSet::SGS_DETOK)) {
    TLSTRec r;
    r.month = doc.issueDate.mid(5, 2);
    r.day = doc.issueDate.mid(8, 2);
    r.name = doc.summaryName();
    r.spec = doc.summarySpec();
    r.quantity = 1;
    r.unitPrice = doc.supplyAmount;
    r.supply = doc.supplyAmount;
    r.vat = doc.vatAmount;
    // A document with a single line keeps its quantity of 1 and its unit price; from two lines on
    // they are hidden.
    r.merged = doc.lines.size() >= 2;
    out.items.push_back(r);
    if (marker) out.items.push_back(markerRow());
    out.totals.supply = doc.supplyAmount;
    out.totals.vat = doc.vatAmount;
    out.totals.total = doc.supplyAmount + doc.vatAmount;
    return out;
  }
  const int count = int(doc.lines.size());
  for (int i = 0; i < count && i < maxRows; ++i) {
    if (i == maxRows - 1 && count > maxRows) {
      // The rest of the lines in the last row, summed.
      TLSTRec r = fromLine(doc.lines[std::size_t(i)]);
      r.name = TrimText(r.name) + QStringLiteral(" 외") + QString::number(count - i - 1) + QStringLiteral("건");
      r.spec.clear();
      r.unit.clear();
      r.quantity = 0;
      r.unitPrice = 0;
      r.supply = 0;
      r.vat = 0;
      for (int k = i; k < count; ++k) {
        r.supply += doc.lines[std::size_t(k)].supply;
        r.vat += doc.lines[std::size_t(k)].vat;
      }
      r.merged = true;
      out.items.push_back(r);
      break;
    }
    out.items.push_back(fromLine(doc.lines[std::size_t(i)]));
  }
  // A full form has no row left for the marker, and a document without lines gets none.
  if (marker && count >= 1 && count < maxRows) out.items.push_back(markerRow());
  out.totals = doc.totals();
  return out;
}

TaxPrintRows taxprint::StatementRows(const TaxDocument& doc, const TSGSet& s) {
  TaxPrintRows out;
  for (const TaxLine& line : doc.lines) out.items.push_back(fromLine(line));
  // 14 or 28 rows get no marker, 15 do; an empty document gives 0 % 14 == 0 and so no marker
  // either.
  if (s.isYes(TSGSet::SGS_GSPCOK) && out.items.size() % 14 != 0) out.items.push_back(markerRow());
  out.totals = doc.totals();
  return out;
}

QString taxprint::SpacedNumber(const QString& number) {
  const QString twelve = CopyPadded(number, 1, 12);
  QString out;
  for (QChar c : twelve) {
    out += c;
    out += QLatin1Char(' ');
  }
  return out;
}

QString taxprint::AlignRight(qint64 value, int width) {
  const QString text = QString::number(value);
  return text.size() >= width ? text : QString(width - text.size(), QLatin1Char(' ')) + text;
}

bool taxprint::FitsCells(qint64 value, int width) { return QString::number(value).size() <= width; }

QString taxprint::Masked(qint64 value, const QString& mask) {
  if (mask.contains(QLatin1Char(','))) return FormatByMask(QString::number(value), mask);
  // The mask serves only as a width here: with "999", 7 becomes "  7" and 1234 stays "1234".
  return AlignRight(value, mask.size());
}

bool taxprint::HideQuantity(const TLSTRec& r, const TSGSet& s, bool honourNoDans) {
  return (r.quantity == 0 && s.isYes(TSGSet::SGS_ZEROHIDE)) || r.merged ||
         (!s.isYes(TSGSet::SGS_DETOK) && r.name.contains(QStringLiteral(" 외"))) ||
         (honourNoDans && s.isYes(TSGSet::SGS_NODANS));
}

bool taxprint::HideUnitPrice(const TLSTRec& r, const TSGSet& s, bool honourNoDans) {
  return (r.unitPrice == 0 && s.isYes(TSGSet::SGS_ZEROHIDE)) || r.merged ||
         (!s.isYes(TSGSet::SGS_DETOK) && r.name.contains(QStringLiteral(" 외"))) ||
         (honourNoDans && s.isYes(TSGSet::SGS_NODANS));
}

bool taxprint::HideSupply(const TLSTRec& r, const TSGSet& s) {
  // One zero amount is enough to hide both, since HideVat asks here first: supply 1000 with VAT 0
  // prints neither.
  return s.isYes(TSGSet::SGS_ZEROBUGA) && (r.supply == 0 || r.vat == 0);
}

bool taxprint::HideVat(const TLSTRec& r, const TSGSet& s) { return HideSupply(r, s) || !s.vatOn(); }

QString taxprint::DocumentName(const TaxDocument& doc) {
  return QStringLiteral("문서번호 %1 (%2)").arg(TrimText(doc.number), TrimText(doc.tradeName));
}
