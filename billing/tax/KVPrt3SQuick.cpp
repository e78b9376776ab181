/*
 * Turns tax documents from the header and line data sets into maps of named text values and paints
 * them, with boxes and headings, onto A4. BuildPages reads a document, checks that its amounts fit
 * the digit cells and stores the map from FillDocument in Pages. PrintPages hands the maps one by
 * one to drawPage, which looks up the same names in a fixed table of positions. The names are thus
 * the link between filling and drawing, and an empty or absent value draws nothing. Pages must be
 * built before printing or saving a PDF.
 */
#include "billing/tax/KVPrt3SQuick.h"

#include "billing/tax/TaxPrintRows.h"
#include "core/data/DataSet.h"
#include "core/lib/MemoText.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/TextHelpers.h"
#include "core/print/PdfFolder.h"
#include "core/ui/WindowSize.h"
#include "engine/xbase/Cursor.h"

#include <QDir>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

constexpr double kLowerCopy = 138.1;  // mm between the two copies
// Tops of the values in the item rows, 2.3 mm under the rule above: rows are ruled 8.2 mm apart
// from 84.0, so the second starts at 92.2 and its text at 94.5. Change them together with the
// rules in drawPage.
const double kRowY[4] = {86.3, 94.5, 102.7, 110.9};

// Place of one value on the upper copy, in mm, with its type size in points. The name must match
// the key FillDocument writes, letter case included.
struct Geometry {
  QString name;
  double x, y, w;
  int points;
  bool nanum;
  bool centred;
};

std::vector<Geometry> makeFields() {
  std::vector<Geometry> g = {
      {"QRLabelPage", 158.2, 17.2, 19.3, 10, false, false},
      {"QRLabelDoc01", 155.0, 22.5, 19.3, 10, false, false},
      {"QRLabelFrNo", 32.0, 29.4, 31.2, 11, false, false},
      {"QRLabelFrNoJong", 75.9, 29.9, 19.3, 10, false, false},
      {"QRLabelDoc12", 114.0, 29.4, 31.2, 11, false, false},
      {"QRLabelDOC34", 157.7, 29.9, 19.1, 10, false, false},
      {"QRLabelFrComp", 29.9, 38.6, 35.7, 9, false, false},
      {"QRLabelFrName", 74.1, 38.6, 21.4, 9, false, false},
      {"QRLabelDoc03", 111.9, 38.6, 35.7, 9, false, false},
      {"QRLabelDoc04", 155.8, 38.6, 21.7, 9, false, false},
      {"QRLabelFrAddr1", 29.9, 45.8, 61.6, 9, false, false},
      {"QRLabelFrAddr2", 29.9, 49.5, 61.6, 9, false, false},
      {"QRLabelDoc05", 111.9, 45.8, 61.6, 9, false, false},
      {"QRLabelDoc06", 111.9, 49.5, 61.6, 9, false, false},
      {"QRLabelFrUp1", 29.6, 54.8, 28.3, 9, false, false},
      {"QRLabelFrUp2", 29.6, 58.5, 28.3, 9, false, false},
      {"QRLabelFrJong1", 67.7, 54.8, 27.8, 9, false, false},
      {"QRLabelFrJong2", 67.7, 58.5, 27.8, 9, false, false},
      {"QRLabelDoc071", 111.7, 54.8, 28.3, 9, false, false},
      {"QRLabelDoc072", 111.7, 58.5, 28.3, 9, false, false},
      {"QRLabelDoc091", 149.8, 54.8, 27.8, 9, false, false},
      {"QRLabelDoc092", 149.8, 58.5, 27.8, 9, false, false},
      {"QRLabelTax02Y", 15.9, 74.9, 9.0, 8, true, false},
      {"QRLabelTax02M", 26.5, 74.9, 6.0, 8, true, false},
      {"QRLabelTax02D", 34.7, 74.9, 6.0, 8, true, false},
      {"QRLabelCntGong", 42.3, 74.9, 7.7, 8, true, true},
      {"QRLabelSumTotal", 16.9, 124.4, 19.8, 10, false, false},
      {"QRLabelTax21", 162.2, 121.4, 6.6, 9, true, false},
      {"QRLabelSLine", 14.6, 132.0, 164.0, 10, false, false},
  };
  // Supply digit cells 01 to 10. They start 0.5 mm right of the rules drawPage draws from 51.4, so
  // both must keep the 4.23 mm pitch.
  for (int k = 0; k < 10; ++k)
    g.push_back({QStringLiteral("QRLabelGong%1").arg(k + 1, 2, 10, QLatin1Char('0')), 51.9 + 4.23 * k, 74.9, 3.2, 8, true, true});
  // VAT cells are numbered 02 to 10, after the digit's position in a ten-character amount;
  // position 1 has no cell on the paper.
  for (int k = 0; k < 9; ++k)
    g.push_back({QStringLiteral("QRLabelSaes%1").arg(k + 2, 2, 10, QLatin1Char('0')), 94.2 + 4.23 * k, 74.9, 3.2, 8, true, true});
  for (int n = 0; n < 4; ++n) {
    const QString nn = QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0'));
    const double y = kRowY[n];
    g.push_back({"QRLabelMon" + nn, 15.6, y, 5.0, 9, false, false});
    g.push_back({"QRLabelDay" + nn, 20.9, y, 5.0, 9, false, false});
    g.push_back({"QRLabelPum" + nn, 26.2, y, 53.7, 10, false, false});
    g.push_back({"QRLabelUnt" + nn, 82.0, y, 16.4, 9, false, false});
    g.push_back({"QRLabelEas" + nn, 102.4, y, 11.6, 9, false, false});
    g.push_back({"QRLabelDan" + nn, 118.3, y, 16.7, 9, false, false});
    g.push_back({"QRLabelGon" + nn, 138.6, y, 16.7, 9, false, false});
    g.push_back({"QRLabelSae" + nn, 160.9, y, 14.8, 9, false, false});
  }
  return g;
}

const std::vector<Geometry>& fields() {
  static const std::vector<Geometry> g = makeFields();
  return g;
}

// Fixed text of the form; x and y give its top left corner, not the baseline.
struct Heading {
  const char* text;
  double x, y;
  int points;
};

const Heading kHeadings[] = {
    {"( 별지 제11호 서식)", 14.6, 12.4, 8}, {"세금계산서", 27.8, 18.3, 24}, {"(", 72.5, 20.4, 10},
    {")", 102.1, 20.4, 10}, {"보  관  용", 77.3, 22.8, 10}, {"페  이  지", 136.0, 18.3, 9}, {"일련번호", 136.0, 22.8, 9},
    {"공", 15.6, 31.0, 10}, {"급", 15.6, 41.5, 10}, {"자", 15.6, 52.1, 10}, {"등   록", 20.1, 29.1, 8},
    {"번   호", 20.1, 32.3, 8}, {"종사", 68.0, 28.6, 8}, {"업장", 68.0, 32.0, 8}, {"상   호", 20.1, 37.6, 8},
    {"(법인명)", 20.1, 41.3, 8}, {"성", 68.5, 37.3, 8}, {"명", 68.5, 40.5, 8}, {"사업장", 20.1, 46.3, 8},
    {"주   소", 20.1, 50.0, 8}, {"업   태", 20.1, 56.9, 8}, {"종", 61.9, 55.3, 8}, {"목", 61.9, 58.5, 8},
    {"공", 97.6, 31.0, 10}, {"급", 97.6, 36.3, 10}, {"받", 97.6, 41.5, 10}, {"는", 97.6, 46.8, 10},
    {"자", 97.6, 52.1, 10}, {"등   록", 101.9, 29.1, 8}, {"번   호", 101.9, 32.3, 8}, {"종사", 150.0, 28.6, 8},
    {"업장", 150.0, 32.0, 8}, {"상   호", 101.9, 37.6, 8}, {"(법인명)", 101.6, 41.3, 8}, {"성", 150.8, 37.3, 8},
    {"명", 150.8, 40.5, 8}, {"사업장", 101.9, 46.3, 8}, {"주   소", 101.9, 50.0, 8}, {"업   태", 101.9, 56.9, 8},
    {"종", 143.9, 55.3, 8}, {"목", 143.9, 58.5, 8}, {"작성일자", 22.0, 64.3, 8},
    {"공      급      가      액", 55.0, 64.3, 8}, {"세            액", 103.7, 64.6, 8},
    {"비           고", 143.9, 64.3, 8}, {"년", 17.7, 69.6, 8}, {"월", 27.3, 69.6, 8}, {"일", 35.5, 69.6, 8},
    {"공란수", 42.1, 69.6, 8}, {"월   일", 16.1, 80.2, 8}, {"품                       목", 38.9, 80.2, 8},
    {"단   위", 86.0, 80.2, 8}, {"수   량", 103.7, 80.2, 8}, {"단   가", 123.0, 80.2, 8},
    {"공급가액", 140.8, 80.2, 8}, {"세  액", 163.5, 80.2, 8}, {"합 계 금 액", 20.9, 118.3, 8},
    {"현       금", 48.4, 118.3, 8}, {"수       표", 74.9, 118.3, 8}, {"어       음", 101.3, 118.3, 8},
    {"외상미수금", 127.8, 118.3, 8}, {"이 금액을", 148.7, 121.4, 8}, {"함", 169.6, 121.4, 8},
};

// Boxes of a copy (x, y, width, height in mm).
const double kBoxes[][4] = {
    {14.0, 16.5, 166.0, 10.5},  // title
    {14.0, 27.0, 82.0, 35.0},   // supplier
    {96.0, 27.0, 84.0, 35.0},   // receiver
    {14.0, 62.0, 166.0, 6.5},   // amount headings
    {14.0, 68.5, 166.0, 10.0},  // amounts
    {14.0, 78.5, 166.0, 5.5},   // item headings
    {14.0, 84.0, 166.0, 32.8},  // items
    {14.0, 116.8, 166.0, 12.5}, // totals
};

// True for text with a character outside ASCII, so symbols and other scripts count too. drawPage
// then avoids Arial Narrow.
bool hasHangul(const QString& text) {
  for (QChar c : text)
    if (c.unicode() > 0x7F) return true;
  return false;
}

QString trimmedMask(qint64 value, const char* mask) { return TrimText(taxprint::Masked(value, QString::fromLatin1(mask))); }

}  // namespace

// Writes a value for each name in the position table, an empty one where nothing is to show. It
// does not check that the amounts fit; BuildPages does that first.
TFormKVPrt3SQuick::Page TFormKVPrt3SQuick::FillDocument(const TaxDocument& d) const {
  const TSGSet& s = Settings;
  Page f;
  // Four is the number of ruled item rows. BuildPages asks with the same arguments, so the totals
  // it checks are those printed here.
  const TaxPrintRows rows = taxprint::InvoiceRows(d, s, 4);
  f["QRLabelPage"] = QString();
  f["QRLabelDoc01"] = s.isYes(TSGSet::SGS_SEQOK) ? QString() : TrimText(d.number);
  f["QRLabelFrNo"] = taxprint::SpacedNumber(s[TSGSet::SGS_FRNO]);
  f["QRLabelFrNoJong"] = s[TSGSet::SGS_FRNOJONG];
  f["QRLabelDoc12"] = taxprint::SpacedNumber(d.businessNo);
  f["QRLabelDOC34"] = TrimText(d.subWorkplace);
  f["QRLabelFrComp"] = s[TSGSet::SGS_FRCOMP];
  f["QRLabelFrName"] = s[TSGSet::SGS_FRNAME];
  f["QRLabelDoc03"] = TrimText(d.tradeName);
  f["QRLabelDoc04"] = TrimText(d.representative);
  f["QRLabelFrAddr1"] = s[TSGSet::SGS_FRADDR1];
  f["QRLabelFrAddr2"] = s[TSGSet::SGS_FRADDR2];
  f["QRLabelDoc05"] = TrimText(d.address1);
  f["QRLabelDoc06"] = TrimText(d.address2);
  // Spreads a long text over two stacked fields: what fits in width 20 goes to the head field, the
  // remainder to the line below.
  auto split = [&f](const QString& text, const char* head, const char* rest) {
    const WidthSplit w = SplitAtWidth(TrimText(text), 1, 20);
    f[QString::fromLatin1(head)] = w.head;
    f[QString::fromLatin1(rest)] = w.rest;
  };
  split(s[TSGSet::SGS_FRUP], "QRLabelFrUp1", "QRLabelFrUp2");
  split(s[TSGSet::SGS_FRJONG], "QRLabelFrJong1", "QRLabelFrJong2");
  split(d.businessType, "QRLabelDoc071", "QRLabelDoc072");
  split(d.businessItem, "QRLabelDoc091", "QRLabelDoc092");
  // The date is cut by position, with one separator between the parts: 2024-03-15 gives 2024, 03
  // and 15.
  f["QRLabelTax02Y"] = d.issueDate.mid(0, 4);
  f["QRLabelTax02M"] = d.issueDate.mid(5, 2);
  f["QRLabelTax02D"] = d.issueDate.mid(8, 2);
  f["QRLabelCntGong"] = QString();
  for (int k = 1; k <= 10; ++k) f[QStringLiteral("QRLabelGong%1").arg(k, 2, 10, QLatin1Char('0'))] = QString();
  for (int k = 2; k <= 10; ++k) f[QStringLiteral("QRLabelSaes%1").arg(k, 2, 10, QLatin1Char('0'))] = QString();
  // With SGS_ZEROBUGA set, a total of zero leaves the digit cells, the blank count and the sum
  // empty.
  const bool amounts = !(s.isYes(TSGSet::SGS_ZEROBUGA) && rows.totals.total == 0);
  if (amounts) {
    const QString supply = taxprint::AlignRight(rows.totals.supply, 10);
    const QString vat = taxprint::AlignRight(rows.totals.vat, 10);
    // Number of unused cells in front: 1234567 takes seven of ten characters, so the count is 3
    // and its first digit falls in cell 04.
    f["QRLabelCntGong"] = QString::number(10 - supply.trimmed().size());
    for (int k = 1; k <= 10; ++k)
      f[QStringLiteral("QRLabelGong%1").arg(k, 2, 10, QLatin1Char('0'))] = supply.mid(k - 1, 1).trimmed();
    // Starts at 2 because there is no first VAT cell: 123456 has four blanks in front and begins
    // in cell 05.
    if (s.vatOn())
      for (int k = 2; k <= 10; ++k)
        f[QStringLiteral("QRLabelSaes%1").arg(k, 2, 10, QLatin1Char('0'))] = vat.mid(k - 1, 1).trimmed();
  }
  for (int n = 1; n <= 4; ++n) {
    const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    // Cleared before the tests below, so a row that ends early, or has no item, still has its
    // blank values.
    for (const char* k : {"Mon", "Day", "Pum", "Unt", "Eas", "Dan", "Gon", "Sae"})
      f[QStringLiteral("QRLabel") + QString::fromLatin1(k) + nn] = QString();
    if (n > int(rows.items.size())) continue;
    const TLSTRec& r = rows.items[std::size_t(n - 1)];
    if (r.marker) {
      f["QRLabelPum" + nn] = r.name;
      continue;
    }
    f["QRLabelMon" + nn] = r.month;
    f["QRLabelDay" + nn] = r.day;
    // A blank row keeps the date written above and gets nothing else.
    if (r.blank()) continue;
    QString item = TrimText(r.name);
    // The form has no column for the specification, so SGS_DANOK adds it after the item name;
    // otherwise it is left out.
    if (s.isYes(TSGSet::SGS_DANOK) && !IsBlank(r.spec)) item += QLatin1Char(' ') + TrimText(r.spec);
    f["QRLabelPum" + nn] = item;
    f["QRLabelUnt" + nn] = TrimText(r.unit);
    if (!taxprint::HideQuantity(r, s, true)) f["QRLabelEas" + nn] = trimmedMask(r.quantity, "999,999");
    if (!taxprint::HideUnitPrice(r, s, true)) f["QRLabelDan" + nn] = trimmedMask(r.unitPrice, "999,999,999");
    if (!taxprint::HideSupply(r, s)) f["QRLabelGon" + nn] = trimmedMask(r.supply, "9,999,999,999");
    if (!taxprint::HideVat(r, s)) f["QRLabelSae" + nn] = trimmedMask(r.vat, "999,999,999");
  }
  f["QRLabelSumTotal"] = amounts ? trimmedMask(rows.totals.total, "99,999,999,999") : QString();
  f["QRLabelTax21"] = TrimText(d.issueKind);
  f["QRLabelSLine"] = s.isYes(TSGSet::SGS_SLINEOK) ? s[TSGSet::SGS_SLINE] : QString();
  return f;
}

// Rebuilds Pages and Skipped from scratch. A document left out does not make it fail as long as
// another one fits.
bool TFormKVPrt3SQuick::BuildPages() {
  Pages.clear();
  Skipped.clear();
  if (!Header || !Lines || !Header->isOpen() || !Lines->isOpen()) return false;
  try {
    xbase::Cursor& c = Header->cursor();
    // Handles the header record the cursor stands on. The test comes before FillDocument, which
    // cuts amounts into cells without looking at their length.
    auto take = [&] {
      const TaxDocument doc = ReadTaxDocument(*Header, *Lines, Settings);
      const TaxPrintRows rows = taxprint::InvoiceRows(doc, Settings, 4);
      // Ten cells hold a supply of up to 9,999,999,999. VAT has nine cells and is tested just when
      // it is printed.
      if (!taxprint::FitsCells(rows.totals.supply, 10) || (Settings.vatOn() && !taxprint::FitsCells(rows.totals.vat, 9)))
        Skipped << taxprint::DocumentName(doc) + QStringLiteral(": 금액이 공급가액 10칸(세액 9칸)을 넘습니다");
      else
        Pages.push_back(FillDocument(doc));
    };
    // A selection is walked from its first record, which leaves the cursor at the end. Otherwise
    // the current record is taken, and a cursor already at the end yields no page.
    if (Selected) {
      for (c.first(); !c.eof(); c.next()) take();
    } else if (!c.eof()) {
      take();
    }
  } catch (const xbase::Error& e) {
    // A read error ends the run even if some pages are built; returning false keeps RunReport from
    // showing a partial set.
    MessageOk(QString::fromUtf8(e.what()));
    return false;
  }
  if (!Skipped.isEmpty())
    MessageOk(QStringLiteral("다음 문서는 금액이 양식의 칸에 다 들어가지 않아 인쇄하지 않습니다.\r\r") + Skipped.join(QLatin1Char('\r')));
  if (Pages.empty()) {
    // If documents were left out, the message above has already explained the empty result.
    if (Skipped.isEmpty()) MessageOk(QStringLiteral("인쇄할 세금계산서가 없습니다."));
    return false;
  }
  return true;
}

void TFormKVPrt3SQuick::RunReport() {
  if (!BuildPages()) return;
  // The hook replaces both printer and dialog, and finds Pages already filled.
  if (ShowPreview) {
    ShowPreview(*this);
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  SetUpPrinter(printer);
  printing::proposePdfFolderInPrintDialogs();
  QPrintPreviewDialog preview(&printer);
  preview.setWindowTitle(QStringLiteral(" 세금계산서 미리보기"));
  // The signal can come more than once for one dialog, so PrintPages must stay repeatable.
  // Capturing this holds because exec() blocks until the dialog closes.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [this](QPrinter* p) { PrintPages(*p); });
  OpenWithSize(&preview, QSize(900, 1000));  // the page as tall as the screen allows
  preview.exec();
}

void TFormKVPrt3SQuick::SetUpPrinter(QPrinter& printer) {
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  // Puts the origin at the paper's corner instead of the printable area; the mm positions count
  // from there.
  printer.setFullPage(true);
  printer.setDocName(QStringLiteral("세금계산서 인쇄"));
  // Without a printer the preview's print button asks where to save a PDF starting from
  // this name; with one, its print dialog proposes the same file for printing to a
  // file (printing::proposePdfFolderInPrintDialogs).
  if (printer.outputFormat() == QPrinter::PdfFormat) printer.setOutputFileName(printing::proposedPdfFile(printer.docName()));
}

void TFormKVPrt3SQuick::PrintPages(QPrinter& printer) const {
  // Set here too because SavePdf passes a printer that has not been through SetUpPrinter.
  printer.setFullPage(true);
  QPainter painter(&printer);
  if (!painter.isActive()) return;
  // Resolution is in dots per inch: 1200 gives about 47.24 dots per mm.
  const double dotsPerMm = printer.resolution() / 25.4;
  for (std::size_t i = 0; i < Pages.size(); ++i) {
    // A new page is opened before each document but the first, so no empty sheet comes out at
    // either end.
    if (i > 0) printer.newPage();
    drawPage(painter, Pages[i], dotsPerMm);
  }
}

bool TFormKVPrt3SQuick::SavePdf(const QString& path, QString* error) const {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  PrintPages(printer);
  // PrintPages returns no result, so a failure is read from the printer's state afterwards.
  if (printer.printerState() == QPrinter::Error) {
    if (error) *error = QStringLiteral("PDF 파일을 만들 수 없습니다: %1").arg(path);
    return false;
  }
  return true;
}

// Draws both copies from the same values, each in the order rules, headings, values. k is dots per
// mm.
void TFormKVPrt3SQuick::drawPage(QPainter& p, const Page& page, double k) const {
  auto mm = [k](double v) { return v * k; };
  // Fonts are given in points; the printer's resolution turns them into dots.
  for (int copy = 0; copy < 2; ++copy) {
    // The lowest value starts at 132.0 mm, so at 270.1 on the lower copy, within A4's 297 mm.
    const double dy = copy * kLowerCopy;
    const QColor ink = copy == 0 ? QColor(0, 0, 128) : QColor(200, 0, 0);
    // Rules and headings share this coloured pen. It is set anew for each copy, as the values
    // leave a black one behind.
    p.setPen(QPen(ink, mm(0.25)));
    p.setBrush(Qt::NoBrush);
    for (const auto& b : kBoxes) p.drawRoundedRect(QRectF(mm(b[0]), mm(b[1] + dy), mm(b[2]), mm(b[3])), mm(0.8), mm(0.8));
    // Rules inside the boxes: the middle of the parties, the item rows, the digit cells.
    p.drawLine(QPointF(mm(14.0), mm(44.5 + dy)), QPointF(mm(180.0), mm(44.5 + dy)));
    // Inner rules at 92.2, 100.4 and 108.6; the box itself draws the edges at 84.0 and 116.8.
    for (int r = 1; r < 4; ++r) p.drawLine(QPointF(mm(14.0), mm(84.0 + 8.2 * r + dy)), QPointF(mm(180.0), mm(84.0 + 8.2 * r + dy)));
    // Eleven rules bound ten supply cells. The last falls at 51.4 + 42.3 = 93.7, where the VAT
    // cells begin.
    for (int c = 0; c <= 10; ++c) p.drawLine(QPointF(mm(51.4 + 4.23 * c), mm(68.5 + dy)), QPointF(mm(51.4 + 4.23 * c), mm(78.5 + dy)));
    for (int c = 0; c <= 9; ++c) p.drawLine(QPointF(mm(93.7 + 4.23 * c), mm(68.5 + dy)), QPointF(mm(93.7 + 4.23 * c), mm(78.5 + dy)));
    QFont heading(QStringLiteral("NanumGothic"));
    for (const Heading& h : kHeadings) {
      heading.setPointSizeF(h.points);
      heading.setBold(h.points >= 24);
      p.setFont(heading);
      // Drawing at a point takes a baseline, so the ascent is added to the top edge, measured in
      // the printer's own dots.
      p.drawText(QPointF(mm(h.x), mm(h.y + dy) + QFontMetricsF(heading, p.device()).ascent()), QString::fromUtf8(h.text));
    }
    // The loop leaves the size of the last heading behind, so the two captions need their own.
    heading.setPointSizeF(10);
    heading.setBold(false);
    p.setFont(heading);
    const QString color = copy == 0 ? QStringLiteral("( 청색 )") : QStringLiteral("( 적색 )");
    const QString who = copy == 0 ? QStringLiteral("공급받는자") : QStringLiteral("공  급  자");
    p.drawText(QPointF(mm(165.4), mm(12.4 + dy) + QFontMetricsF(heading, p.device()).ascent()), color);
    p.drawText(QPointF(mm(77.0), mm(18.8 + dy) + QFontMetricsF(heading, p.device()).ascent()), who);
    // Values in black.
    p.setPen(QPen(Qt::black));
    for (const Geometry& g : fields()) {
      const QString text = page.value(g.name);
      if (text.isEmpty()) continue;
      QFont font(g.nanum || hasHangul(text) ? QStringLiteral("NanumGothic") : QStringLiteral("Arial Narrow"));
      font.setPointSizeF(g.points);
      p.setFont(font);
      const QRectF box(mm(g.x), mm(g.y + dy), mm(g.w), mm(6.0));
      // A text wider than its field runs on past the edge instead of being cut.
      p.drawText(box, (g.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop | Qt::TextDontClip, text);
    }
  }
}
