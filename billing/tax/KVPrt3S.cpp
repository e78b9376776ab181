/*
 * Prints one tax document onto a form chosen in the settings, placing each text at a line and
 * column. FormName picks the form, Configure sets the runner's pitch for it, and CheckFits tells
 * in advance whether the amounts fit its boxes. PrintDocument prepares the rows and spaced
 * numbers, which the layout routines read from members, then calls the routine for the form, twice
 * where two copies are printed. Columns and box counts belong to each form, so a changed number of
 * boxes in a layout must be matched in CheckFits.
 */
#include "billing/tax/KVPrt3S.h"

#include "core/lib/MemoText.h"
#include "core/lib/TextHelpers.h"

namespace {

// Counts from 1: chars("2024.03.05", 6, 2) is "03".
QString chars(const QString& text, int from, int count) { return text.mid(from - 1, count); }

QString escaped9(const QString& text) { return QStringLiteral("#F09") + text + QStringLiteral("#L"); }

}  // namespace

// SGS_SFORM 1 to 5 picks S2 to S6. Any other value gives an empty name, which matches no branch in
// Configure or PrintDocument, so nothing is printed then.
QString TKVPrt3S::FormName() const {
  const QString f = Settings[TSGSet::SGS_SFORM];
  if (f == QLatin1String("1")) return QStringLiteral("KVPRT#S2.TXT");
  if (f == QLatin1String("2")) return QStringLiteral("KVPRT#S3.TXT");
  if (f == QLatin1String("3")) return QStringLiteral("KVPRT#S4.TXT");
  if (f == QLatin1String("4")) return QStringLiteral("KVPRT#S5.TXT");
  if (f == QLatin1String("5")) return QStringLiteral("KVPRT#S6.TXT");
  return {};
}

void TKVPrt3S::Configure(TxDBReport2& runner) {
  const QString form = FormName();
  if (form == QLatin1String("KVPRT#S2.TXT") || form == QLatin1String("KVPRT#S3.TXT") ||
      form == QLatin1String("KVPRT#S4.TXT")) {
    runner.CharsPerInch = QStringLiteral("12");
    runner.LinesPerInch = 6;
  }
}

// Returns the message to show, or an empty text when the amounts fit. PrintDocument does not call
// it, so the caller has to ask first.
QString TKVPrt3S::CheckFits(const TaxDocument& doc) const {
  const TaxPrintRows rows = taxprint::InvoiceRows(doc, Settings, 4);
  const QString form = FormName();
  // Supply boxes and VAT boxes of each form.
  int supplyCells = 10, vatCells = 9;
  // These counts follow the digit loops: PrintFormS2 has ten supply boxes but nine for VAT, since
  // its VAT loop starts at k = 1, while PrintFormS4 and PrintFormS5 loop over eleven and ten.
  if (form == QLatin1String("KVPRT#S4.TXT") || form == QLatin1String("KVPRT#S5.TXT")) {
    supplyCells = 11;
    vatCells = 10;
  }
  if (!taxprint::FitsCells(rows.totals.supply, supplyCells))
    return QStringLiteral("공급가액 %1이(가) %2칸을 넘습니다").arg(rows.totals.supply).arg(supplyCells);
  if (Settings.vatOn() && !taxprint::FitsCells(rows.totals.vat, vatCells))
    return QStringLiteral("세액 %1이(가) %2칸을 넘습니다").arg(rows.totals.vat).arg(vatCells);
  return {};
}

void TKVPrt3S::PrintDocument(const TaxDocument& doc) {
  // doc_ borrows the caller's document and is cleared at the end; the layout routines dereference
  // it unchecked, so they may run only between these two points.
  doc_ = &doc;
  rows_ = taxprint::InvoiceRows(doc, Settings, 4);
  // Guarantees the four entries that PrintFormS4 relies on when it indexes 0 to 3; a short
  // document is filled up with default rows.
  rows_.items.resize(4);
  supplierNo_ = taxprint::SpacedNumber(Settings[TSGSet::SGS_FRNO]);
  receiverNo_ = taxprint::SpacedNumber(doc.businessNo);
  const QString form = FormName();
  if (form == QLatin1String("KVPRT#S2.TXT")) {
    // Two copies of the same document; the first argument is the line feed ahead of each.
    PrintFormS2(2, 0.5, 0.9);
    PrintFormS2(6, 0.4, 0.9);
  } else if (form == QLatin1String("KVPRT#S3.TXT")) {
    PrintFormS3(1, 0.5, 0.9);
  } else if (form == QLatin1String("KVPRT#S4.TXT")) {
    PrintFormS4(2);
    PrintFormS4(8);
  } else if (form == QLatin1String("KVPRT#S5.TXT")) {
    PrintFormS5(0, 0.3, 0.0);
    PrintFormS5(6, 0.2, 0.0);
  }
  doc_ = nullptr;
}

// lf and cf are added to the position of every printed text, so a whole copy moves by changing
// them in PrintDocument; local corrections such as lf - 0.3 come on top. s3 changes only how the
// business type and item row is printed.
void TKVPrt3S::PrintFormS2(int firstStep, double lf, double cf, bool s3) {
  const TaxDocument& d = *doc_;
  const TSGSet& s = Settings;
  step(firstStep, 79, QString(), lf, cf + 0.5);
  step(1, 68, s.isYes(TSGSet::SGS_SEQOK) ? QString() : d.number, lf + 0.3, cf);
  step(2, 18, supplierNo_, lf, cf);
  at(line(), 54, receiverNo_, lf, cf);
  step(2, 15, s[TSGSet::SGS_FRCOMP], lf, cf);
  at(line(), 35, s[TSGSet::SGS_FRNAME], lf, cf);
  at(line(), 51, d.tradeName, lf, cf);
  at(line(), 74, d.representative, lf, cf);
  step(2, 0, QString());
  const int addressLine = line();
  auto address = [&](int column, const QString& a1, const QString& a2) {
    // Two address parts share one box: the first is raised by 0.3 and the second lowered by 0.5 of
    // a line. A single part stays on the base line.
    if (!IsBlank(a2)) {
      at(addressLine, column, a1, lf - 0.3, cf);
      at(addressLine, column, a2, lf + 0.5, cf);
    } else {
      at(addressLine, column, a1, lf, cf);
    }
  };
  address(15, s[TSGSet::SGS_FRADDR1], s[TSGSet::SGS_FRADDR2]);
  address(51, d.address1, d.address2);
  at(addressLine, 0, QString());
  const QString kinds[4] = {s[TSGSet::SGS_FRUP], s[TSGSet::SGS_FRJONG], d.businessType, d.businessItem};
  const int kindColumns[4] = {15, 31, 51, 67};
  step(2, 0, QString());
  const int kindLine = line();
  if (s3) {
    for (int i = 0; i < 4; ++i) at(kindLine, kindColumns[i], kinds[i], lf, cf);
    at(kindLine + 4, 0, QString());
  } else {
    // The first 16 columns of each text go on this line and the rest on the next, raised by 0.2.
    for (int i = 0; i < 4; ++i) at(kindLine, kindColumns[i], escaped9(SplitAtWidth(kinds[i], 1, 16).head), lf, cf);
    for (int i = 0; i < 4; ++i) {
      const QString rest = SplitAtWidth(kinds[i], 1, 16).rest;
      at(kindLine + 1, kindColumns[i], rest.isEmpty() ? QString() : escaped9(rest), lf - 0.2, cf);
    }
    // Both branches end on kindLine + 4, because the date row below is found through line().
    at(kindLine + 4, 0, QString());
  }
  const int dateLine = line();
  at(dateLine, 8, chars(d.issueDate, 1, 4), lf, cf + 0.7);
  at(dateLine, 13, chars(d.issueDate, 6, 2), lf, cf + 0.4);
  at(dateLine, 17, chars(d.issueDate, 9, 2), lf, cf + 0.4);
  // With SGS_ZEROBUGA on, a document totalling 0 leaves the amount boxes here and the grand total
  // further down empty; the item rows do not depend on this flag.
  const bool amounts = !(s.isYes(TSGSet::SGS_ZEROBUGA) && rows_.totals.total == 0);
  if (amounts) {
    const QString supply = taxprint::AlignRight(rows_.totals.supply, 10);
    const QString vat = taxprint::AlignRight(rows_.totals.vat, 10);
    // Number of empty boxes ahead of the supply amount: 1234567 takes seven of ten, so 3 is
    // printed and its first digit falls at k = 3, column 31.
    at(dateLine, 22, QString::number(10 - supply.trimmed().size()), lf, cf);
    for (int k = 0; k < 10; ++k) at(dateLine, 25 + 2 * k, supply.mid(k, 1).trimmed(), lf, cf);
    // Position 0 is left out since VAT has nine boxes here: 123456 fills k = 4 to 9 and starts at
    // column 51.
    if (s.vatOn())
      for (int k = 1; k < 10; ++k) at(dateLine, 45 + 2 * (k - 1), vat.mid(k, 1).trimmed(), lf, cf);
  }
  step(1, 0, QString());
  for (const TLSTRec& r : rows_.items) {
    // Stepping before the tests gives marker and blank rows their two lines as well, so the texts
    // below the items stay in place.
    step(2, 0, QString());
    const int l = line();
    if (r.marker) {
      at(l, 8, r.name, lf, cf);
      continue;
    }
    at(l, 8, r.month, lf, cf + 0.7);
    at(l, 11, r.day, lf, cf + 0.3);
    if (r.blank()) continue;
    QString item = TrimText(r.name);
    // This layout has no column for the specification, so it appears only when SGS_DANOK joins it
    // to the name.
    if (s.isYes(TSGSet::SGS_DANOK) && !IsBlank(r.spec)) item += QLatin1Char(' ') + TrimText(r.spec);
    at(l, 14, item, lf, cf);
    at(l, 39, r.unit, lf, cf);
    if (!taxprint::HideQuantity(r, s, true)) at(l, 44, taxprint::Masked(r.quantity, QStringLiteral("999,999")), lf, cf);
    if (!taxprint::HideUnitPrice(r, s, true))
      at(l, 51, taxprint::Masked(r.unitPrice, QStringLiteral("999,999,999")), lf, cf - 0.4);
    if (!taxprint::HideSupply(r, s)) at(l, 61, taxprint::Masked(r.supply, QStringLiteral("9,999,999,999")), lf, cf);
    if (!taxprint::HideVat(r, s)) at(l, 74, taxprint::Masked(r.vat, QStringLiteral("999,999,999")), lf, cf);
  }
  step(3, 0, QString());
  if (amounts) at(line(), 8, taxprint::Masked(rows_.totals.total, QStringLiteral("99,999,999,999")), lf + 0.2, cf);
  at(line(), 77, d.issueKind, lf - 0.4, cf);
  step(2, 9, s.isYes(TSGSet::SGS_SLINEOK) ? s[TSGSet::SGS_SLINE] : QString(), lf + 0.5, cf);
}

// Counts lines from a few anchors instead of stepping: after the supplier number each line is
// worked out from businessLine. The last two arguments of dots() are vertical and horizontal
// shifts, in that order.
void TKVPrt3S::PrintFormS4(int firstStep) {
  const TaxDocument& d = *doc_;
  const TSGSet& s = Settings;
  step(firstStep, 0, QString());
  const int numberLine = line();
  // Positions in the document number, from 1; the third is skipped, so 03-0012 prints 0 3 0 0 1 2.
  // The three arrays are read with the same k and must keep equal lengths.
  const int numberChars[6] = {1, 2, 4, 5, 6, 7};
  const int numberColumns[6] = {72, 75, 82, 86, 90, 93};
  const int numberDx[6] = {0, 0, 20, 0, 0, 20};
  for (int k = 0; k < 6; ++k) dots(numberLine, numberColumns[k], chars(d.number, numberChars[k], 1).trimmed(), 30, numberDx[k]);
  step(2, 22, supplierNo_);
  const int businessLine = line();
  dots(businessLine, 66, receiverNo_, 0, 0);
  auto name = [&](int column, const QString& text) {
    const QString t = TrimText(text);
    // The text is trimmed first, so that padding cannot cause a split. Up to 14 bytes stay on the
    // lower line; a longer name puts its head on the line above and the rest on the lower one.
    if (ByteLength(t) > 14) {
      const WidthSplit parts = SplitAtWidth(t, 1, 14);
      dots(businessLine + 1, column, parts.head, 50, 0);
      dots(businessLine + 2, column, parts.rest, 40, 0);
    } else {
      dots(businessLine + 2, column, t, 0, 0);
    }
  };
  name(18, s[TSGSet::SGS_FRCOMP]);
  dots(businessLine + 2, 39, s[TSGSet::SGS_FRNAME], 0, 0);
  name(62, d.tradeName);
  dots(businessLine + 2, 83, d.representative, 0, 0);
  const int nameLine = businessLine + 2;
  auto address = [&](int column, const QString& a1, const QString& a2) {
    if (!IsBlank(a2)) {
      dots(nameLine + 1, column, a1, 50, 0);
      dots(nameLine + 2, column, a2, 50, 0);
    } else {
      dots(nameLine + 2, column, a1, 0, 0);
    }
  };
  address(18, s[TSGSet::SGS_FRADDR1], s[TSGSet::SGS_FRADDR2]);
  address(62, d.address1, d.address2);
  const int kindLine = nameLine + 4;
  dots(kindLine, 18, s[TSGSet::SGS_FRUP], 0, 0);
  dots(kindLine, 35, s[TSGSet::SGS_FRJONG], 0, 0);
  dots(kindLine, 62, d.businessType, 0, 0);
  dots(kindLine, 79, d.businessItem, 0, 0);
  const int dateLine = kindLine + 4;
  dots(dateLine, 6, d.issueDate, 0, 0);
  const QString supply = taxprint::AlignRight(rows_.totals.supply, 11);
  const QString vat = taxprint::AlignRight(rows_.totals.vat, 10);
  dots(dateLine, 17, QString::number(11 - supply.trimmed().size()), 0, 40);
  // The spacing of the boxes is uneven, so each digit has its own column and fine shift; entry k
  // of both arrays belongs to box k.
  const int supplyColumns[11] = {22, 24, 27, 29, 32, 34, 37, 39, 42, 44, 46};
  const int supplyDx[11] = {10, 0, 0, 20, 0, 20, -10, 4, -10, 0, 10};
  for (int k = 0; k < 11; ++k) dots(dateLine, supplyColumns[k], supply.mid(k, 1).trimmed(), 0, supplyDx[k]);
  if (s.vatOn()) {
    const int vatColumns[10] = {52, 54, 55, 58, 60, 63, 65, 68, 70, 72};
    const int vatDx[10] = {0, 0, 30, 0, 30, 0, 10, 0, 10, 30};
    for (int k = 0; k < 10; ++k) dots(dateLine, vatColumns[k], vat.mid(k, 1).trimmed(), 0, vatDx[k]);
  }
  int l = dateLine + 1;
  // The rows land on dateLine + 3, 5, 7 and 9, and the shift drops by 20 from row to row, so the
  // real row pitch differs slightly from two lines.
  const int rowDy[4] = {20, 0, -20, -40};
  for (int k = 0; k < 4; ++k) {
    const TLSTRec& r = rows_.items[std::size_t(k)];
    l += 2;
    const int dy = rowDy[k];
    if (r.marker) {
      dots(l, 12, r.name, dy, 0);
      continue;
    }
    dots(l, 6, r.month, dy, 0);
    if (!r.month.isEmpty() || !r.day.isEmpty()) dots(l, 8, QStringLiteral("."), dy, 0);
    dots(l, 9, r.day, dy, 0);
    if (r.blank()) continue;
    dots(l, 12, r.name, dy, 0);
    dots(l, 33, r.spec, dy, 0);
    if (!taxprint::HideQuantity(r, s, false)) {
      // Three cells; a longer quantity grows to the left rather than losing digits.
      const QString q = taxprint::Masked(r.quantity, QStringLiteral("999"));
      // Four characters start at column 43 instead of 44, so the last digit stays in column 46.
      dots(l, 44 - (q.size() - 3), q, dy, 0);
    }
    if (!taxprint::HideUnitPrice(r, s, false)) dots(l, 48, taxprint::Masked(r.unitPrice, QStringLiteral("99,999,999")), dy, 0);
    if (!taxprint::HideSupply(r, s)) dots(l, 59, taxprint::Masked(r.supply, QStringLiteral("99,999,999,999")), dy, 0);
    if (!taxprint::HideVat(r, s)) dots(l, 74, taxprint::Masked(r.vat, QStringLiteral("9,999,999,999")), dy, 0);
  }
  l += 2;
  dots(l, 87, d.issueKind, 0, 0);
  dots(l, 5, taxprint::Masked(rows_.totals.total, QStringLiteral("99,999,999,999")), 40, 0);
}

void TKVPrt3S::PrintFormS5(int firstStep, double lf, double cf) {
  const TaxDocument& d = *doc_;
  const TSGSet& s = Settings;
  step(firstStep, 0, QString());
  const int numberLine = line();
  const int numberChars[6] = {1, 2, 4, 5, 6, 7};
  const int numberColumns[6] = {60, 63, 69, 72, 75, 78};
  for (int k = 0; k < 6; ++k) at(numberLine, numberColumns[k], chars(d.number, numberChars[k], 1).trimmed(), lf + 0.2, cf);
  step(2, 18, supplierNo_, lf, cf);
  const int businessLine = line();
  // Digits are taken at the fixed places of a dashed number: 123-45-67890 gives 1234567890, and
  // the columns keep the 3-2-5 grouping. A shorter number leaves its last boxes empty.
  const QString digits = chars(d.businessNo, 1, 3) + chars(d.businessNo, 5, 2) + chars(d.businessNo, 8, 5);
  const int digitColumns[10] = {51, 53, 55, 61, 63, 70, 72, 74, 76, 78};
  for (int k = 0; k < 10; ++k) at(businessLine, digitColumns[k], digits.mid(k, 1).trimmed(), lf, cf);
  const int nameLine = businessLine + 2;
  at(nameLine, 16, s[TSGSet::SGS_FRCOMP], lf, cf);
  at(nameLine, 33, s[TSGSet::SGS_FRNAME], lf, cf);
  at(nameLine, 51, d.tradeName, lf, cf);
  at(nameLine, 69, d.representative, lf, cf);
  const int addressLine = nameLine + 2;
  auto address = [&](int column, const QString& a1, const QString& a2) {
    if (!IsBlank(a2)) {
      at(addressLine, column, a1, lf - 0.4, cf);
      at(addressLine, column, a2, lf + 0.3, cf);
    } else {
      at(addressLine, column, a1, lf, cf);
    }
  };
  address(16, s[TSGSet::SGS_FRADDR1], s[TSGSet::SGS_FRADDR2]);
  address(51, d.address1, d.address2);
  const int kindLine = addressLine + 2;
  at(kindLine, 16, s[TSGSet::SGS_FRUP], lf, cf);
  at(kindLine, 31, s[TSGSet::SGS_FRJONG], lf, cf);
  at(kindLine, 51, d.businessType, lf, cf);
  at(kindLine, 67, d.businessItem, lf, cf);
  const int dateLine = kindLine + 4;
  at(dateLine, 8, chars(d.issueDate, 3, 2), lf, cf);
  at(dateLine, 11, chars(d.issueDate, 6, 2), lf, cf);
  at(dateLine, 14, chars(d.issueDate, 9, 2), lf, cf);
  const bool amounts = !(s.isYes(TSGSet::SGS_ZEROBUGA) && rows_.totals.total == 0);
  if (amounts) {
    const QString supply = taxprint::AlignRight(rows_.totals.supply, 11);
    const QString vat = taxprint::AlignRight(rows_.totals.vat, 10);
    at(dateLine, 17, QString::number(11 - supply.trimmed().size()), lf, cf + 0.2);
    for (int k = 0; k < 11; ++k) at(dateLine, 20 + 2 * k, supply.mid(k, 1).trimmed(), lf, cf);
    if (s.vatOn())
      for (int k = 0; k < 10; ++k) at(dateLine, 42 + 2 * k, vat.mid(k, 1).trimmed(), lf, cf);
  }
  at(dateLine + 1, 0, QString());
  for (const TLSTRec& r : rows_.items) {
    step(2, 0, QString());
    const int l = line();
    if (r.marker) {
      at(l, 14, r.name, lf, cf);
      continue;
    }
    at(l, 8, r.month, lf, cf);
    at(l, 11, r.day, lf, cf);
    if (r.blank()) continue;
    at(l, 14, r.name, lf, cf);
    at(l, s.isYes(TSGSet::SGS_DANOK) ? 31 : 26, r.spec, lf, cf);
    if (!taxprint::HideQuantity(r, s, false))
      at(l, 36, taxprint::Masked(r.quantity, QStringLiteral("999,999")), lf, cf - 0.2);
    if (!taxprint::HideUnitPrice(r, s, false))
      at(l, 42, taxprint::Masked(r.unitPrice, QStringLiteral("99,999,999")), lf, cf - 0.4);
    if (!taxprint::HideSupply(r, s)) at(l, 51, taxprint::Masked(r.supply, QStringLiteral("99,999,999,999")), lf, cf);
    if (!taxprint::HideVat(r, s)) at(l, 64, taxprint::Masked(r.vat, QStringLiteral("9,999,999,999")), lf, cf);
  }
  // Takes the same three lines as the path below (2 + 1), so that a second copy starts at the same
  // place. The issue kind is left out too.
  if (!amounts) {
    step(3, 0, QString());
    return;
  }
  const QString receipt = QStringLiteral("영수"), claim = QStringLiteral("청구");
  const QString kind = TrimText(d.issueKind);
  // One of two spots in column 73 gets the circle: this line for 영수, the next for 청구. Any other
  // kind leaves both blank.
  step(2, 73, kind == receipt ? QStringLiteral("○") : QStringLiteral("  "), lf - 0.4, cf);
  step(1, 7, taxprint::Masked(rows_.totals.total, QStringLiteral("99,999,999,999")), lf - 0.4, cf);
  at(line(), 73, kind == claim ? QStringLiteral("○") : QStringLiteral("  "), lf, cf);
}
