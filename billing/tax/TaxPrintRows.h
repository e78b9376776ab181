#pragma once
// The item rows and amount texts the tax-document prints are built from: one reading
// of a document (TaxDocument) turned into the row slots a form prints, the totals it
// prints and the texts of its digit boxes. The pre-printed forms, the statements and
// the A4 form all take their rows from here.
//
//   TaxDocument doc = ReadTaxDocument(header, lines, settings);
//   TaxPrintRows rows = taxprint::InvoiceRows(doc, settings, 4);   // four item rows
//   rows.items[0].name ... rows.totals.supply ...
//
// Totals are always the whole document's. A form with fewer rows than the document
// has lines sums the lines from its last row on into that row as "<item> 외n건"
// (quantity and unit price not printed), so the rows add up to the totals.

#include "billing/tax/TaxDocument.h"
#include "billing/tax/TaxSettings.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

// One printed item row.
struct TLSTRec {
  QString month;   // "MM"
  QString day;     // "DD"
  QString name;    // item name as read (or the marker text)
  QString spec;    // specification as read
  qint64 quantity = 0;
  QString unit;    // trimmed, centred in 6 characters
  qint64 unitPrice = 0;
  qint64 supply = 0;
  qint64 vat = 0;
  bool marker = false;  // "이하여백": only the name text prints
  bool merged = false;  // a summary row ("... 외n건"): no quantity, no unit price
  // Neither item name nor specification: only month and day print.
  bool blank() const;
};

struct TaxPrintRows {
  std::vector<TLSTRec> items;  // the rows, the marker included
  TaxTotals totals;            // the document's totals
};

namespace taxprint {

// "       --- 이하여백 ---"
QString MarkerText();

// Tax-invoice rows: detail rows (SGS_DETOK "Y") or the summary row, at most maxRows
// rows; the marker row after one to maxRows - 1 detail rows (or in row 2 of the
// summary) when SGS_SSPCOK is "Y".
TaxPrintRows InvoiceRows(const TaxDocument& doc, const TSGSet& settings, int maxRows);
// Statement rows: every line (up to 20), then the marker when SGS_GSPCOK is "Y" and
// the count is not a multiple of 14.
TaxPrintRows StatementRows(const TaxDocument& doc, const TSGSet& settings);

// The first 12 characters of a business number with one blank after each.
QString SpacedNumber(const QString& number);
// The decimal text of an amount right-aligned in width characters; a longer number is
// returned whole (never cut).
QString AlignRight(qint64 value, int width);
// True when the amount's decimal text (its minus sign counting) fits width cells.
bool FitsCells(qint64 value, int width);
// FormatByMask of the amount; a mask without digit groups ("999") is widened to the
// left instead of dropping digits.
QString Masked(qint64 value, const QString& mask);

// Quantity and unit price left out of a row (forms that honour SGS_NODANS pass true).
bool HideQuantity(const TLSTRec& row, const TSGSet& s, bool honourNoDans);
bool HideUnitPrice(const TLSTRec& row, const TSGSet& s, bool honourNoDans);
// Supply amount and VAT left out of a row.
bool HideSupply(const TLSTRec& row, const TSGSet& s);
bool HideVat(const TLSTRec& row, const TSGSet& s);

// "문서번호 A-1 (한빛건설)": how a document left out of a run is named.
QString DocumentName(const TaxDocument& doc);

}  // namespace taxprint
