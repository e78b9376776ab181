/*
 * Turns a tax document into the invoice the electronic service takes, in two stages. FromDocument
 * flattens the document into plain rows plus a one-line summary and adds up the totals;
 * BuildInvoice then combines these with the office's account and print settings, choosing between
 * the rows and the summary. Money stays an integer until BuildInvoice writes it as plain digits.
 * MakeManagementKey and StateText stand apart and supply the key and the display text of an issue
 * state.
 */
#include "billing/etax/TaxBaro.h"

#include "core/lib/TextHelpers.h"

namespace {

QString dateDigits(const QString& issueDate) { return QString(issueDate).remove(QLatin1Char('.')).trimmed(); }

QString num(qint64 v) { return QString::number(v); }

}  // namespace

// The three totals are summed from the lines, while the summary row takes the document's own
// supply and VAT amounts. SummaryOnly is left false, so a caller that wants the one-line form sets
// it afterwards.
TTaxBaro TTaxBaro::FromDocument(const TaxDocument& d) {
  TTaxBaro b;
  b.DocNumber = d.number;
  b.BuyerName = d.tradeName;
  b.BuyerCEO = d.representative;
  b.BuyerAddr1 = d.address1;
  b.BuyerAddr2 = d.address2;
  b.BuyerBizType = d.businessType;
  b.BuyerBizClass = d.businessItem;
  b.BuyerBizNumber = d.businessNo;
  b.BuyerContact = d.contact;
  b.BuyerMobile = d.mobile;
  b.BuyerEmail = d.email;
  b.IssueKind = d.issueKind;
  b.IssueDate = d.issueDate;
  b.PayKind = d.payKind;
  b.IssueState = d.issueState;
  b.DocRemark1 = d.remark1;
  b.DocRemark2 = d.remark2;
  const QString date = dateDigits(d.issueDate);
  for (const TaxLine& l : d.lines) {
    TTaxBaroLine r;
    r.date = date;
    r.name = l.name.trimmed();
    r.spec = l.spec.trimmed();
    r.qty = l.quantity;
    r.unitPrice = l.unitPrice;
    r.supply = l.supply;
    r.tax = l.vat;
    b.SupplyTotal += r.supply;
    b.VatTotal += r.tax;
    b.GrandTotal += r.supply + r.tax;
    b.lines.push_back(r);
  }
  b.summary.date = date;
  b.summary.name = d.summaryName();
  b.summary.spec = d.summarySpec();
  b.summary.qty = 1;
  b.summary.unitPrice = b.summary.supply = d.supplyAmount;
  b.summary.tax = d.vatAmount;
  return b;
}

ETaxInvoice BuildInvoice(const TTaxBaro& doc, const ETaxAccount& a, const TSGSet& s, const QString& mgtKey,
                         InvoiceUse use) {
  ETaxInvoice v;
  v.IssueDirection = v.TaxInvoiceType = v.TaxType = v.TaxCalcType = 1;
  // Every text other than 영수, a blank one included, gives 2.
  v.PurposeType = doc.IssueKind.trimmed() == QStringLiteral("영수") ? 1 : 2;
  QString remark;
  if (a.ETC1 == QLatin1String("Y")) remark = doc.DocRemark1.trimmed();
  if (a.ETC2 == QLatin1String("Y")) remark = remark + QLatin1Char(' ') + doc.DocRemark2.trimmed();
  // Trimming again drops the joining blank when only one remark is switched on or one is empty.
  v.Remark1 = remark.trimmed();
  v.SerialNum = doc.DocNumber.trimmed();
  v.AmountTotal = num(doc.SupplyTotal);
  v.TaxTotal = num(doc.VatTotal);
  v.TotalAmount = num(doc.GrandTotal);
  const QString pay = doc.PayKind.trimmed();
  // The whole grand total goes into the one field that matches the payment kind; an unlisted kind
  // sets none of the four.
  if (pay == QStringLiteral("현금")) v.Cash = num(doc.GrandTotal);
  else if (pay == QStringLiteral("수표")) v.ChkBill = num(doc.GrandTotal);
  else if (pay == QStringLiteral("어음")) v.Note = num(doc.GrandTotal);
  else if (pay == QStringLiteral("외상")) v.Credit = num(doc.GrandTotal);
  v.WriteDate = dateDigits(doc.IssueDate);

  ETaxParty& r = v.InvoicerParty;
  r.ContactID = a.ID;
  r.CorpNum = a.corpNum();
  r.MgtNum = mgtKey.trimmed();
  r.CorpName = a.COMP;
  r.CEOName = a.NAME;
  r.Addr = a.ADDR1 + QLatin1Char(' ') + a.ADDR2;
  r.BizClass = a.JONG;
  r.BizType = a.UP;
  r.ContactName = a.CONTACT;
  r.TEL = a.TEL1;
  r.HP = a.MOBILE;
  r.Email = a.EMAIL;

  ETaxParty& e = v.InvoiceeParty;
  e.CorpNum = doc.BuyerBizNumber.trimmed().remove(QLatin1Char('-'));
  e.CorpName = doc.BuyerName.trimmed();
  e.CEOName = doc.BuyerCEO.trimmed();
  e.Addr = (doc.BuyerAddr1.trimmed() + QLatin1Char(' ') + doc.BuyerAddr2.trimmed()).trimmed();
  e.BizClass = doc.BuyerBizClass.trimmed();
  e.BizType = doc.BuyerBizType.trimmed();
  e.ContactName = doc.BuyerContact.trimmed();
  e.HP = doc.BuyerMobile.trimmed();
  e.Email = doc.BuyerEmail.trimmed();

  // An update ignores SummaryOnly: with SGS_DETOK on it sends the lines even where a registration
  // sends the summary.
  const bool detail = s.isYes(TSGSet::SGS_DETOK) && (use == InvoiceUse::Update || !doc.SummaryOnly);
  std::vector<const TTaxBaroLine*> rows;
  if (detail)
    for (const TTaxBaroLine& l : doc.lines) rows.push_back(&l);
  else
    rows.push_back(&doc.summary);
  const bool danok = s.isYes(TSGSet::SGS_DANOK);
  for (const TTaxBaroLine* l : rows) {
    ETaxLineItem item;
    item.PurchaseExpiry = l->date;
    if (!danok) {
      item.Name = l->name;
      item.Information = l->spec;
    } else {
      // Information stays unset here because the specification already sits in the name, as in
      // "Paper,A4".
      item.Name = l->spec.isEmpty() ? l->name : l->name + QLatin1Char(',') + l->spec;
    }
    bool showQty = true, showPrice = true;
    if (use == InvoiceUse::Update) {
      // The summary of several items has quantity 1 and the full amount as unit price, which say
      // nothing about one piece, so both are left out. The " 외" in the name marks such a row.
      const bool summaryName = s[TSGSet::SGS_DETOK] == QLatin1String("N") && l->name.contains(QStringLiteral(" 외"));
      const bool hideZero = s.isYes(TSGSet::SGS_ZEROHIDE);
      const bool never = s.isYes(TSGSet::SGS_NODANS) || summaryName;
      showQty = !never && !(hideZero && l->qty == 0);
      showPrice = !never && !(hideZero && l->unitPrice == 0);
    }
    if (showQty) item.ChargeableUnit = num(l->qty);
    if (showPrice) item.UnitPrice = num(l->unitPrice);
    // An electronic invoice always carries its amounts (the paper option that blanks
    // zero amounts does not apply here).
    item.Amount = num(l->supply);
    item.Tax = num(l->tax);
    v.TaxInvoiceTradeLineItems.push_back(item);
  }
  return v;
}

// 14:07:09.045 on 5 March 2024 gives zk240305140709045. Two calls within the same millisecond give
// the same key.
QString MakeManagementKey(const QDateTime& at) {
  return QStringLiteral("zk") + at.toString(QStringLiteral("yyMMddHHmmsszzz"));
}

QString StateText(const QDate& today, qint64 code) {
  QString word;
  // Only the first digit counts: 3014 gives 발행완료. number() never returns an empty text, so at(0)
  // is valid; a negative code starts with a minus sign and yields the bare date.
  switch (QString::number(code).at(0).unicode()) {
    case '1': word = QStringLiteral("임시저장"); break;
    case '2': word = QStringLiteral("발행진행"); break;
    case '3': word = QStringLiteral("발행완료"); break;
    case '4': word = QStringLiteral("발행거부"); break;
    case '5': word = QStringLiteral("발행취소"); break;
    default: break;
  }
  return today.toString(QStringLiteral("yyyy.MM.dd")) + word;
}
