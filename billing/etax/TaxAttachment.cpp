/*
 * Builds the plain-text statement that goes out with an invoice by filling a form's placeholder
 * keys from the document and the office settings. AttachmentText works out how many copies of the
 * form are needed and has AttachmentEntries make a new key table for each: header keys and
 * document totals repeat, while the row keys move on by one form's worth of lines. WriteAttachment
 * encodes the finished text and replaces the target file in one go.
 */
#include "billing/etax/TaxAttachment.h"

#include "core/lib/Cp949.h"
#include "core/lib/MemoText.h"
#include "core/lib/NumberText.h"
#include "core/print/FillTemplate.h"

#include <QSaveFile>

#include <algorithm>

namespace {

const char kRowChars[] = "123456789ABCDEFGH";

QString cut23(const QString& text) { return SplitAtWidth(text.trimmed(), 1, 23).head; }

QString money(qint64 v, const char* mask) { return FormatByMask(QString::number(v), QString::fromLatin1(mask)); }

}  // namespace

TemplateEntries AttachmentEntries(const TTaxBaro& doc, const TSGSet& s, int first) {
  const QString date = QString(doc.IssueDate).remove(QLatin1Char('.')).trimmed();
  TemplateEntries e{
      {".PYYYY", QStringLiteral(" ") + date.mid(0, 4), {}},
      {".PMM", QStringLiteral("  ") + date.mid(4, 2), {}},
      {".PDD", QStringLiteral("  ") + date.mid(6, 2), {}},
      {".NAME", cut23(doc.BuyerName), {}},
      {".INFO", cut23(doc.BuyerCEO), {}},
      {".BURU", {}, {}},
      {".GHOME", {}, {}},
      {".GMAIL", {}, {}},
      {".SUMMISU", {}, {}},
      {".PAGE", {}, {}},
      {".GLINE", s.isYes(TSGSet::SGS_GLINEOK) ? s[TSGSet::SGS_GLINE] : QString(), {}},
      {".SUMMONEY", money(doc.GrandTotal, "999,999,999"), {}},
      {".HANMONEY", AmountToHangul(doc.GrandTotal) + QStringLiteral(" 원정"), {}},
      {".FRNO", s[TSGSet::SGS_FRNO], {}},
      {".FRCOMP", s[TSGSet::SGS_FRCOMP], {}},
      {".FRNAME", s[TSGSet::SGS_FRNAME], {}},
      {".FRADDR1", s[TSGSet::SGS_FRADDR1], {}},
      {".FRADDR2", s[TSGSet::SGS_FRADDR2], {}},
      {".FRUP", s[TSGSet::SGS_FRUP], {}},
      {".FRJONG", s[TSGSet::SGS_FRJONG], {}},
      {".FS", money(doc.SupplyTotal, "9999,999,999"), {}},
      {".HS", money(doc.VatTotal, "9,999,999"), {}},
  };
  // The long keys come first: a row key such as ".GH" or ".HA" also begins them.
  for (int r = 0; r < kStatementRows; ++r) {
    const QString c{QLatin1Char(kRowChars[r])};
    const int index = first + r;
    // With 18 lines the second copy has first = 17: its row 1 shows index 17, and rows 2 to H get
    // empty texts.
    const bool filled = index < doc.LineCount();
    const TTaxBaroLine line = filled ? doc.lines[std::size_t(index)] : TTaxBaroLine{};
    e.append({".B" + c, filled ? line.date.mid(4, 4) : QString(), {}});
    e.append({".C" + c, filled ? line.name : QString(), {}});
    e.append({".D" + c, filled ? line.spec : QString(), {}});
    e.append({".E" + c, filled ? money(line.qty, "9,999") : QString(), {}});
    e.append({".F" + c, filled ? money(line.supply, "999,999,999") : QString(), {}});
    e.append({".G" + c, filled ? money(line.unitPrice, "99,999,999") : QString(), {}});
    e.append({".H" + c, filled ? money(line.tax, "9,999,999") : QString(), {}});
  }
  return e;
}

QString AttachmentText(const TTaxBaro& doc, const TSGSet& settings, const QStringList& formLines) {
  QStringList out;
  // Rounds up: 17 lines give 33 / 17 = 1 copy, 18 give 34 / 17 = 2. A document without lines gives
  // 0, raised to 1 so that its header is still written.
  const int copies = std::max(1, (doc.LineCount() + kStatementRows - 1) / kStatementRows);
  for (int copy = 0; copy < copies; ++copy) {
    const TemplateEntries entries = AttachmentEntries(doc, settings, copy * kStatementRows);
    for (int i = 0; i < kStatementFormLines; ++i) {
      const QString line = formLines.value(i);
      // Ends this copy only; the outer loop goes on with the next. Past the end of a short form
      // value() returns an empty string.
      if (line.contains(QLatin1String(".EOF"))) break;
      out << FillFormLine(line, entries);
    }
  }
  return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool WriteAttachment(const QString& path, const TTaxBaro& doc, const TSGSet& settings, const QStringList& formLines) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // The result of write() need not be tested: after an error commit() returns false and an
  // existing file stays as it was.
  f.write(cp949::encode(AttachmentText(doc, settings, formLines)));
  return f.commit();
}
