#pragma once
// One tax document read as the prints and the electronic tax invoice need it: the
// header of the current KVTAX.DBF record and its KVTAXB.DBF lines in line-code order,
// each line with its VAT-inclusive split and its unit price after the unit-price
// options. Every prints class and the electronic invoice build their rows from this
// one reading instead of reading the tables themselves.
//
//   TaxDocument doc = ReadTaxDocument(header, lines, settings);
//   for (const TaxLine& l : doc.lines) ... l.supply, l.vat, l.unitPrice ...
//   TaxTotals four = doc.totals(4);          // a form with four rows sums those
//   QString item = doc.summaryName();        // "볼트 외2건"
//
// Money is 64-bit throughout (20 lines of up to 2,140,000,000 exceed 32 bits).

#include "billing/tax/TaxSettings.h"
#include "core/data/DataSet.h"

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <vector>

// One stored line (texts as read, filled with blanks to their widths).
struct TaxLine {
  QChar code;              // KVTAXB02
  QString date;            // KVTAXB03 "YYYY.MM.DD"
  QString name;            // KVTAXB04
  QString spec;            // KVTAXB05
  QString unit;            // KVTAXB11
  qint64 quantity = 0;     // KVTAXB07
  qint64 storedUnitPrice = 0;  // KVTAXB06
  qint64 amount = 0;       // KVTAXB08 as stored (VAT included when includesVat)
  qint64 vat = 0;          // KVTAXB10
  bool includesVat = false;    // KVTAXB09 "Y"
  // What the forms print and the invoice sends:
  qint64 supply = 0;       // amount, less the VAT for a VAT-inclusive line
  qint64 unitPrice = 0;    // stored price, or recomputed by SGS_ORGDAN / SGS_NEWDAN
};

struct TaxTotals {
  qint64 supply = 0;
  qint64 vat = 0;
  qint64 total = 0;  // supply + VAT
};

struct TaxDocument {
  std::uint32_t recno = 0;
  // Header texts as read (blanks kept).
  QString number;          // KVTAX01 (10 bytes)
  QString issueDate;       // KVTAX02
  QString partyCode;       // KVTAX03 (right-aligned)
  QString businessNo;      // KVTAX04 "999-99-99999"
  QString tradeName;       // KVTAX05
  QString representative;  // KVTAX06
  QString address1;        // KVTAX07
  QString address2;        // KVTAX08
  QString businessType;    // KVTAX09
  QString businessItem;    // KVTAX10
  QString remark1;         // KVTAX19
  QString remark2;         // KVTAX20
  QString issueKind;       // KVTAX21 "영수", "청구", "제외"
  QString partyKind;       // KVTAX22 "C" or "P"
  QString payKind;         // KVTAX23
  QString contact;         // KVTAX24
  QString mobile;          // KVTAX25
  QString email;           // KVTAX26
  QString sendResult;      // KVTAX27
  QString linkKey;         // KVTAX28
  QString issueState;      // KVTAX29
  QString subWorkplace;    // KVTAX34
  // Header amounts as stored.
  qint64 supplyAmount = 0;    // KVTAX13
  qint64 vatAmount = 0;       // KVTAX14
  qint64 totalAmount = 0;     // KVTAX15
  qint64 previousUnpaid = 0;  // KVTAX16
  qint64 received = 0;        // KVTAX17
  qint64 balance = 0;         // KVTAX18

  // The lines found, in code order "1".."9", "A".."K" (at most 20).
  std::vector<TaxLine> lines;

  // Sums of the first maxLines lines (all of them by default).
  TaxTotals totals(int maxLines = 20) const;
  // The summary row's item: the first line's trimmed name, or for two lines or more
  // that name + " 외" + (count - 1) + "건" ("볼트 외2건"); empty without lines.
  QString summaryName() const;
  // The first line's trimmed specification for fewer than two lines, else empty.
  QString summarySpec() const;
};

// Reads the header data set's current record and its lines. The line data set is
// read through a cursor of its own (its position and order are left alone).
// Unit price of line k, after the VAT-inclusive split:
//   - a VAT-inclusive line with SGS_ORGDAN "Y": supply / quantity, halves to even;
//   - then, for every line, with SGS_NEWDAN "Y": (supply + VAT) / quantity, truncated
//     toward zero;
//   - with quantity 0 the stored unit price stands (there is nothing to divide by).
// Throws xbase::Error when a table cannot be read.
TaxDocument ReadTaxDocument(DataSet& header, DataSet& lines, const TSGSet& settings);

// The unit price a line prints with (the rule above), for callers holding a line.
qint64 PrintedUnitPrice(const TaxLine& line, const TSGSet& settings);
