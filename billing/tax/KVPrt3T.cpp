/*
 * Prints statements on one of four forms picked by SGS_GFORM. Two forms are written value by value
 * at lines and columns; the other two come from a text template whose dot-tokens are filled in
 * line by line. Prepare loads and checks that template, so it has to succeed before FillFormPage
 * runs. PrintDocument keeps the document, its rows and the spaced numbers of both parties in
 * members, splits the rows into pages where the form allows, and calls the form's routine, which
 * reads the rows through slot().
 */
#include "billing/tax/KVPrt3T.h"

#include "core/lib/MemoText.h"
#include "core/lib/NumberText.h"
#include "core/lib/Prompter.h"
#include "core/lib/TextHelpers.h"
#include "core/print/FillTemplate.h"
#include "core/print/PrintForm.h"

#include <algorithm>

namespace {

// Substring with positions counted from 1: for 2024-03-15, chars(date, 6, 2) is 03.
QString chars(const QString& text, int from, int count) { return text.mid(from - 1, count); }
// Wraps text in two print codes; empty text stays empty, so no bare codes are sent.
QString escaped9(const QString& text) {
  return text.isEmpty() ? QString() : QStringLiteral("#F09") + text + QStringLiteral("#L");
}
// One character per template row: 9 stays 9, 10 is A, 16 is G. The string has 17 characters, so n
// must lie in 0 to 16.
QString rowCode(int n) { return QString(QLatin1Char("0123456789ABCDEFG"[n])); }

}  // namespace

// The name also selects the branch in Prepare, Configure and PrintDocument. Another setting gives
// an empty name, for which PrintDocument prints nothing.
QString TKVPrt3T::FormName() const {
  const QString f = Settings[TSGSet::SGS_GFORM];
  if (f == QLatin1String("1")) return QStringLiteral("KVPRT#T2.TXT");
  if (f == QLatin1String("2")) return QStringLiteral("KVPRT#T3.TXT");
  if (f == QLatin1String("3")) return QStringLiteral("KVPRT#T4.TXT");
  if (f == QLatin1String("4")) return QStringLiteral("KVPRT#T5.TXT");
  return {};
}

// Forms placed directly need no file and pass at once; the two template forms need the file loaded
// and an end mark in it.
bool TKVPrt3T::Prepare() {
  const QString form = FormName();
  if (form != QLatin1String("KVPRT#T4.TXT") && form != QLatin1String("KVPRT#T5.TXT")) return true;
  TemplateLines.clear();
  if (!LoadPrintFormFile(form, &TemplateLines, kTemplateLines)) return false;
  // FillFormPage reads the same 60 lines, so a mark further down does not count.
  for (int i = 0; i < 60 && i < TemplateLines.size(); ++i)
    if (TemplateLines[i].contains(QLatin1String(".EOF"))) return true;
  MessageOk(QStringLiteral("인쇄양식 %1의 1~60번째 줄에 양식의 끝(.EOF)이 없습니다.\r\r양식을 확인하십시오. 인쇄하지 않았습니다.")
                .arg(form));
  return false;
}

// The forms not named here keep the runner's own pitch and orientation.
void TKVPrt3T::Configure(TxDBReport2& runner) {
  const QString form = FormName();
  if (form == QLatin1String("KVPRT#T2.TXT")) {
    runner.CharsPerInch = QStringLiteral("12");
    runner.LinesPerInch = 8;
  } else if (form == QLatin1String("KVPRT#T4.TXT")) {
    runner.Landscape = true;
    runner.FontSize = 8;
    runner.LinesPerInch = 8;
    runner.CharsPerInch = QStringLiteral("12");
  }
}

// Row n counted from 1, or null past the end, which callers treat as an empty row. The pointer is
// good until rows_ is filled for the next document.
const TLSTRec* TKVPrt3T::slot(int n) const {
  if (n < 1 || n > int(rows_.items.size())) return nullptr;
  return &rows_.items[std::size_t(n - 1)];
}

void TKVPrt3T::PrintDocument(const TaxDocument& doc) {
  // Borrowed from the caller and cleared at the end, so the form routines may run just within this
  // call.
  doc_ = &doc;
  rows_ = taxprint::StatementRows(doc, Settings);
  supplierNo_ = taxprint::SpacedNumber(Settings[TSGSet::SGS_FRNO]);
  receiverNo_ = taxprint::SpacedNumber(doc.businessNo);
  const int count = int(rows_.items.size());
  const QString form = FormName();
  if (form == QLatin1String("KVPRT#T2.TXT")) {
    // Rounds up to pages of 14 rows: 15 rows give (15 + 13) / 14 = 2. Six pages hold 84 rows.
    const int pages = std::min(6, (count + 13) / 14);
    for (int p = 1; p <= pages; ++p) {
      if (p > 1) newPage();
      const int first = 14 * (p - 1) + 1;
      // Both copies on the sheet show the same rows. The second steps on from where the first
      // ended, so the order of the calls matters.
      PrintFormT2Page(p, pages, -0.3, 0.0, 2, first);
      PrintFormT2Page(p, pages, 0.44, 0.0, 5, first);
    }
  } else if (form == QLatin1String("KVPRT#T3.TXT")) {
    PrintFormT3();
  } else if (form == QLatin1String("KVPRT#T4.TXT") || form == QLatin1String("KVPRT#T5.TXT")) {
    // Here a page takes 15 rows: 16 rows make two pages, and the second opens with row 16.
    const int pages = std::min(6, (count + 14) / 15);
    for (int p = 1; p <= pages; ++p) {
      if (p > 1) newPage();
      FillFormPage(p, pages, 15 * (p - 1) + 1);
    }
  }
  doc_ = nullptr;
}

// Writes one copy, shifted by lf lines and cf characters. Steps count from the current line, so
// one added or dropped here moves what follows, the second copy included.
void TKVPrt3T::PrintFormT2Page(int page, int pages, double lf, double cf, int firstStep, int firstSlot) {
  const TaxDocument& d = *doc_;
  const TSGSet& s = Settings;
  // With a single page the text is empty, yet the step is still needed to reach the first line.
  step(firstStep, 74, pages > 1 ? QStringLiteral("%1 / %2").arg(page).arg(pages) : QString(), lf + 0.5, cf);
  step(2, 6, chars(d.issueDate, 1, 4), lf - 0.1, cf);
  at(line(), 14, chars(d.issueDate, 6, 2), lf - 0.1, cf);
  at(line(), 21, chars(d.issueDate, 9, 2), lf - 0.1, cf);
  step(2, 18, supplierNo_, lf - 0.1, cf);
  at(line(), 58, receiverNo_, lf - 0.1, cf);
  step(2, 16, s[TSGSet::SGS_FRCOMP], lf - 0.1, cf);
  at(line(), 34, s[TSGSet::SGS_FRNAME], lf - 0.1, cf);
  at(line(), 55, TrimText(d.tradeName), lf - 0.1, cf);
  at(line(), 73, TrimText(d.representative), lf - 0.1, cf);
  const int nameLine = line();
  const bool sup2 = !IsBlank(s[TSGSet::SGS_FRADDR2]);
  const bool rec2 = !IsBlank(d.address2);
  // Extra shift used when at least one party has a second address line: on the upper copy -0.3 +
  // 0.7 = 0.4 line.
  const double off = lf + 0.7;
  // If just the supplier has two lines, the receiver's single one goes on the lower line; if just
  // the receiver has two, the supplier's goes on the upper. With neither, both sit on the lower
  // line without the extra shift.
  if (sup2 && rec2) {
    at(nameLine + 1, 16, s[TSGSet::SGS_FRADDR1], off, cf);
    at(nameLine + 1, 55, TrimText(d.address1), off, cf);
    at(nameLine + 2, 16, s[TSGSet::SGS_FRADDR2], off, cf);
    at(nameLine + 2, 55, TrimText(d.address2), off, cf);
  } else if (sup2) {
    at(nameLine + 1, 16, s[TSGSet::SGS_FRADDR1], off, cf);
    at(nameLine + 2, 16, s[TSGSet::SGS_FRADDR2], off, cf);
    at(nameLine + 2, 55, TrimText(d.address1), off, cf);
  } else if (rec2) {
    at(nameLine + 1, 16, s[TSGSet::SGS_FRADDR1], off, cf);
    at(nameLine + 1, 55, TrimText(d.address1), off, cf);
    at(nameLine + 2, 55, TrimText(d.address2), off, cf);
  } else {
    at(nameLine + 2, 16, s[TSGSet::SGS_FRADDR1], lf, cf);
    at(nameLine + 2, 55, TrimText(d.address1), lf, cf);
  }
  at(nameLine + 2, 0, QString());
  const QString kinds[4] = {s[TSGSet::SGS_FRUP], s[TSGSet::SGS_FRJONG], TrimText(d.businessType), TrimText(d.businessItem)};
  const int widths[4] = {14, 16, 14, 16};
  const int columns[4] = {16, 31, 55, 70};
  step(2, 0, QString());
  const int kindLine = line();
  // What fits the width goes on this line, the overflow on the next.
  for (int i = 0; i < 4; ++i) at(kindLine, columns[i], escaped9(SplitAtWidth(kinds[i], 1, widths[i]).head), lf, cf);
  for (int i = 0; i < 4; ++i) at(kindLine + 1, columns[i], escaped9(SplitAtWidth(kinds[i], 1, widths[i]).rest), lf, cf);
  at(kindLine + 1, 0, QString());
  step(2, 0, QString());
  for (int k = 1; k <= 14; ++k) {
    // The step comes before the tests, so empty rows still take their line and the totals stay in
    // place.
    step(1, 0, QString());
    const int l = line();
    // Rows lie 1.46 lines apart: one from the step, 0.46 from the growing shift. On the upper copy
    // row 1 moves by 0.46 and row 14 by 6.44 lines, so the 9 steps to the totals must leave room
    // for that.
    const double rf = lf + 0.3 + 0.46 * k;
    const TLSTRec* r = slot(firstSlot + k - 1);
    if (!r) continue;
    if (r->marker) {
      at(l, 6, r->name, rf, cf);
      continue;
    }
    if (IsBlank(r->name)) continue;
    // Date, name and specification in one text, or the last two joined, or in two columns. The
    // date setting wins if both are on.
    if (s.isYes(TSGSet::SGS_GDATE)) {
      at(l, 6, TrimText(r->month + QLatin1Char('.') + r->day + QLatin1Char(' ') + TrimText(r->name) + QLatin1Char(' ') +
                        TrimText(r->spec)),
         rf, cf);
    } else if (s.isYes(TSGSet::SGS_GTrmOK)) {
      at(l, 6, TrimRightText(r->name) + QLatin1Char(' ') + TrimText(r->spec), rf, cf);
    } else {
      at(l, 6, TrimText(r->name), rf, cf);
      at(l, 28, TrimText(r->spec), rf, cf);
    }
    // Quantity and price need exactly N; other values leave both columns empty.
    if (s[TSGSet::SGS_NODANS] == QLatin1String("N")) {
      at(l, 38, taxprint::Masked(r->quantity, QStringLiteral("9,999,999")), rf, cf);
      at(l, 46, taxprint::Masked(r->unitPrice, QStringLiteral("999,999,999")), rf, cf);
    }
    at(l, 56, r->unit, rf, cf);
    at(l, 61, taxprint::Masked(r->supply, QStringLiteral("99,999,999,999")), rf, cf + 0.2);
    if (s.vatOn()) at(l, 72, taxprint::Masked(r->vat, QStringLiteral("9,999,999,999")), rf, cf + 0.4);
  }
  const QString mis = s[TSGSet::SGS_GMISMODE];
  // These sums cover the whole document and are repeated on each of its pages.
  step(9, 12, taxprint::Masked(rows_.totals.supply, QStringLiteral("99,999,999,999")), lf - 0.4, cf);
  if (s.vatOn()) at(line(), 31, taxprint::Masked(rows_.totals.vat, QStringLiteral("99,999,999,999")), lf - 0.4, cf);
  // Modes 2 and 4 put the balance in the third place; the others put the document's total there.
  const qint64 third = (mis == QLatin1String("2") || mis == QLatin1String("4")) ? d.balance : rows_.totals.total;
  at(line(), 52, taxprint::Masked(third, QStringLiteral("99,999,999,999")), lf - 0.4, cf);
  step(2, 0, QString());
  // On the last page mode 1 adds the previous unpaid amount and the balance; mode 2 adds the
  // previous amount alone, as its balance already stands above. Other modes add neither.
  if (page == pages) {
    const int l = line();
    if (mis == QLatin1String("1")) {
      at(l, 5, QStringLiteral("이전미수"), lf - 0.4, cf + 0.4);
      at(l, 12, taxprint::Masked(d.previousUnpaid, QStringLiteral("99,999,999,999")), lf - 0.4, cf);
      at(l, 24, QStringLiteral("결제잔액"), lf - 0.4, cf + 0.2);
      at(l, 31, taxprint::Masked(d.balance, QStringLiteral("99,999,999,999")), lf - 0.4, cf);
    } else if (mis == QLatin1String("2")) {
      at(l, 5, QStringLiteral("이전미수"), lf - 0.4, cf + 0.4);
      at(l, 12, taxprint::Masked(d.previousUnpaid, QStringLiteral("99,999,999,999")), lf - 0.4, cf);
    }
    if (s.isYes(TSGSet::SGS_GLINEOK)) at(l, 45, s[TSGSet::SGS_GLINE], lf - 0.4, cf);
  }
  step(1, 0, QString());
}

// Fills one page from slots 1 to 18, without shifts and without a page loop.
void TKVPrt3T::PrintFormT3() {
  const TaxDocument& d = *doc_;
  const TSGSet& s = Settings;
  step(3, 46, receiverNo_);
  step(3, 46, TrimText(d.tradeName));
  at(line(), 62, TrimText(d.representative));
  step(3, 46, TrimText(d.address1));
  // The mark begins at column 75, or three characters further right when the kind is 영수.
  at(line(), 75, TrimText(d.issueKind) == QLatin1String("영수") ? QStringLiteral("   ===") : QStringLiteral("==="));
  step(1, 46, TrimText(d.address2));
  step(2, 46, TrimText(d.businessType));
  at(line(), 61, TrimText(d.businessItem));
  at(line(), 74, taxprint::Masked(rows_.totals.total, QStringLiteral("99,999,999,999")));
  step(4, 0, QString());
  for (int n = 1; n <= 18; ++n) {
    step(1, 0, QString());
    const int l = line();
    const TLSTRec* r = slot(n);
    if (!r) continue;
    if (r->marker) {
      at(l, 7, r->name);
      continue;
    }
    at(l, 1, r->month);
    at(l, 4, r->day);
    at(l, 7, r->name);
    at(l, 26, r->spec);
    at(l, 35, taxprint::Masked(r->quantity, QStringLiteral("99,999,999")));
    at(l, 46, taxprint::Masked(r->unitPrice, QStringLiteral("999,999")));
    at(l, 55, taxprint::Masked(r->supply, QStringLiteral("9,999,999,999")));
    if (s.vatOn()) at(l, 69, taxprint::Masked(r->vat, QStringLiteral("999,999,999")));
  }
  // Counted from the line of slot 18, whose step runs even when the slot is empty.
  step(3, 54, taxprint::Masked(rows_.totals.supply, QStringLiteral("99,999,999,999")));
  if (s.vatOn()) at(line(), 67, taxprint::Masked(rows_.totals.vat, QStringLiteral("9,999,999,999")));
  step(7, 0, QString());
}

// Pairs the template's tokens with their texts for one page, reading doc_ and rows_. Tokens with
// nothing to show still get an entry, with empty text.
TemplateEntries TKVPrt3T::PageEntries(int page, int pages, int firstSlot) const {
  const TaxDocument& d = *doc_;
  const TSGSet& s = Settings;
  const bool last = page == pages;
  TemplateEntries e;
  e.append({QStringLiteral(".PYYYY"), QStringLiteral(" ") + chars(d.issueDate, 1, 4), {}});
  e.append({QStringLiteral(".PMM"), QStringLiteral("  ") + chars(d.issueDate, 6, 2), {}});
  e.append({QStringLiteral(".PDD"), QStringLiteral("  ") + chars(d.issueDate, 9, 2), {}});
  e.append({QStringLiteral(".NAME"), TrimText(d.tradeName), {}});
  e.append({QStringLiteral(".INFO"), TrimText(d.representative), {}});
  for (const char* k : {".BURU", ".GHOME", ".GMAIL", ".SUMMISU"}) e.append({QString::fromLatin1(k), QString(), {}});
  e.append({QStringLiteral(".GLINE"), s.isYes(TSGSet::SGS_GLINEOK) ? s[TSGSet::SGS_GLINE] : QString(), {}});
  e.append({QStringLiteral(".SUMMONEY"), taxprint::Masked(rows_.totals.total, QStringLiteral("999,999,999")), {}});
  e.append({QStringLiteral(".HANMONEY"), AmountToHangul(rows_.totals.total) + QStringLiteral(" 원정"), {}});
  e.append({QStringLiteral(".FRNO"), supplierNo_, {}});
  e.append({QStringLiteral(".FRCOMP"), s[TSGSet::SGS_FRCOMP], {}});
  e.append({QStringLiteral(".FRNAME"), s[TSGSet::SGS_FRNAME], {}});
  e.append({QStringLiteral(".FRADDR1"), s[TSGSet::SGS_FRADDR1], {}});
  e.append({QStringLiteral(".FRADDR2"), s[TSGSet::SGS_FRADDR2], {}});
  e.append({QStringLiteral(".FRUP"), s[TSGSet::SGS_FRUP], {}});
  e.append({QStringLiteral(".FRJONG"), s[TSGSet::SGS_FRJONG], {}});
  // Supply and VAT sums wait for the last page, while .SUMMONEY and .HANMONEY carry the full total
  // on each page.
  e.append({QStringLiteral(".FS"), last ? taxprint::Masked(rows_.totals.supply, QStringLiteral("9999,999,999")) : QString(), {}});
  e.append({QStringLiteral(".HS"), last ? taxprint::Masked(rows_.totals.vat, QStringLiteral("9,999,999")) : QString(), {}});
  e.append({QStringLiteral(".PAGE"), pages > 1 ? QStringLiteral("%1 / %2").arg(page).arg(pages) : QString(), {}});
  for (int row = 1; row <= 16; ++row) {
    // Rows 1 to 15 show this page's slots; the 16th stays empty (the next page opens
    // with the slot after row 15).
    const TLSTRec* r = row <= 15 ? slot(firstSlot + row - 1) : nullptr;
    // These stay empty for a missing slot; a marker row fills just the name.
    QString b, c, dd, ee, f, g, h;
    if (r && r->marker) {
      c = SplitAtWidth(r->name, 1, 19).head;
    } else if (r) {
      b = r->month + r->day;
      // Names are cut at width 19 and specifications at 16; what goes beyond is not printed.
      c = SplitAtWidth(r->name, 1, 19).head;
      dd = SplitAtWidth(r->spec, 1, 16).head;
      ee = taxprint::Masked(r->quantity, QStringLiteral("9,999"));
      f = taxprint::Masked(r->supply, QStringLiteral("999,999,999"));
      g = taxprint::Masked(r->unitPrice, QStringLiteral("99,999,999"));
      h = taxprint::Masked(r->vat, QStringLiteral("9,999,999"));
    }
    // Row 10 thus fills .BA to .HA, and row 16 .BG to .HG.
    const QString code = rowCode(row);
    e.append({QStringLiteral(".B") + code, b, {}});
    e.append({QStringLiteral(".C") + code, c, {}});
    e.append({QStringLiteral(".D") + code, dd, {}});
    e.append({QStringLiteral(".E") + code, ee, {}});
    e.append({QStringLiteral(".F") + code, f, {}});
    e.append({QStringLiteral(".G") + code, g, {}});
    e.append({QStringLiteral(".H") + code, h, {}});
  }
  return e;
}

// A template line's number is also its line on the paper. Output ends before the .EOF line, which
// Prepare has found within the first 60.
void TKVPrt3T::FillFormPage(int page, int pages, int firstSlot) {
  const TemplateEntries entries = PageEntries(page, pages, firstSlot);
  for (int i = 1; i <= 60 && i <= TemplateLines.size(); ++i) {
    const QString& source = TemplateLines[i - 1];
    if (source.contains(QLatin1String(".EOF"))) break;
    at(i, 1, FillFormLine(source, entries));
  }
}
