/*
 * Turns the operations of an electronic tax-invoice service into SOAP requests and their answers
 * into ETaxReply values. The operation methods list their arguments and hand them to call(), which
 * adds the certificate key, has invoke() carry the request and logs the technical side of a
 * failure. invoke() is where implementations differ: one refuses for want of an address, the other
 * posts an envelope and gives what comes back to ReadAnswer(). Requests and answers share one tree
 * form, SoapNode, and reading XML into it is bounded in bytes, elements and depth. Failures travel
 * in the reply: message is for the user, detail for the log.
 */
#include "platform/ETaxService.h"

#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"

#include <QFile>

#include <algorithm>

#include <QXmlStreamReader>

#include <cstring>
#include <QXmlStreamWriter>

namespace {

// The SOAP 1.1 namespace, needed for writing only. Reading matches elements by local name, so the
// peer may use another prefix.
constexpr char kSoapEnv[] = "http://schemas.xmlsoap.org/soap/envelope/";

// What each operation answers with (elements "<op>Response" / "<op>Result").
QString responseName(const QString& op) { return op + QStringLiteral("Response"); }
QString resultName(const QString& op) { return op + QStringLiteral("Result"); }

// Writes a party's fields in a fixed order, empty ones included. partyFrom() reads them back by
// name, so a field added here needs its twin there.
void addParty(SoapNode& parent, const QString& name, const ETaxParty& p) {
  SoapNode& n = parent.add(name);
  n.add("ContactID", p.ContactID);
  n.add("CorpNum", p.CorpNum);
  n.add("MgtNum", p.MgtNum);
  n.add("CorpName", p.CorpName);
  n.add("TaxRegID", p.TaxRegID);
  n.add("CEOName", p.CEOName);
  n.add("Addr", p.Addr);
  n.add("BizClass", p.BizClass);
  n.add("BizType", p.BizType);
  n.add("ContactName", p.ContactName);
  n.add("TEL", p.TEL);
  n.add("HP", p.HP);
  n.add("Email", p.Email);
}

// A null node gives a default party rather than an error. InvoiceFromNode() relies on this when it
// passes the result of child() straight in.
ETaxParty partyFrom(const SoapNode* n) {
  ETaxParty p;
  if (!n) return p;
  p.ContactID = n->childText("ContactID");
  p.CorpNum = n->childText("CorpNum");
  p.MgtNum = n->childText("MgtNum");
  p.CorpName = n->childText("CorpName");
  p.TaxRegID = n->childText("TaxRegID");
  p.CEOName = n->childText("CEOName");
  p.Addr = n->childText("Addr");
  p.BizClass = n->childText("BizClass");
  p.BizType = n->childText("BizType");
  p.ContactName = n->childText("ContactName");
  p.TEL = n->childText("TEL");
  p.HP = n->childText("HP");
  p.Email = n->childText("Email");
  return p;
}

// Text is written only for a node without children, which mirrors what readNode() keeps. The
// writer escapes markup characters in the text, so values go in raw.
void writeNode(QXmlStreamWriter& w, const SoapNode& n) {
  w.writeStartElement(n.name);
  if (n.children.empty()) w.writeCharacters(n.text);
  for (const SoapNode& c : n.children) writeNode(w, c);
  w.writeEndElement();
}

// How deeply elements of an answer (or request) may nest below the body element; the
// service's deepest answer is a few levels. A deeper document is refused, so a faulty
// or hostile peer cannot exhaust the stack.
constexpr int kMaxSoapDepth = 64;
// The most bytes and elements of an envelope. The service's largest (an invoice of
// twenty lines, as the stand-in reads it) has a few hundred elements in a few tens of
// kilobytes; a larger document is refused before it costs time or memory.
constexpr qsizetype kMaxSoapBytes = 512 * 1024;
// Counted over the whole document, with attributes and elements drawing on the same allowance.
constexpr int kMaxSoapElements = 4096;

// The attributes of a document, counted in one pass over its bytes (up to limit + 1):
// the XML reader compares each attribute of an element with all before it, so thousands
// of attributes of one element took seconds. They count in the cap of elements.
int attributeCount(const QByteArray& b, int limit) {
  // This is a scan for tags, not a parse: malformed input is not reported here but left to the XML
  // reader that runs afterwards.
  const qsizetype n = b.size();
  const char* d = b.constData();
  int count = 0;
  // Gives the position just after the next end marker, or n when the marker is missing, which ends
  // the outer loop.
  auto past = [&](qsizetype from, const char* end) {
    const qsizetype at = b.indexOf(end, from);
    return at < 0 ? n : at + qsizetype(std::strlen(end));
  };
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  qsizetype i = 0;
  while (i < n) {
    const qsizetype lt = b.indexOf('<', i);
    if (lt < 0 || lt + 1 >= n) break;
    const char next = d[lt + 1];
    // Comments and CDATA must be tested before the general '!' case below, which stops at the
    // first '>'. In <![CDATA[<a b="1">]]> that would resume inside the section; skipped whole, it
    // adds nothing to the count.
    if (b.mid(lt, 4) == "<!--") { i = past(lt + 4, "-->"); continue; }
    if (b.mid(lt, 9) == "<![CDATA[") { i = past(lt + 9, "]]>"); continue; }
    if (next == '?') { i = past(lt + 2, "?>"); continue; }
    // End tags and declarations hold nothing to count, so the scan resumes after their '>'.
    if (next == '!' || next == '/') { i = past(lt + 2, ">"); continue; }
    // From here j walks through one start tag. For <a x="1"/> it stops after the name, counts x,
    // jumps over "1", steps over '/' and leaves at '>', with a count of 1.
    qsizetype j = lt + 1;
    while (j < n && !space(d[j]) && d[j] != '>' && d[j] != '/') ++j;
    while (j < n) {
      while (j < n && space(d[j])) ++j;
      if (j >= n) break;
      if (d[j] == '>') { ++j; break; }
      if (d[j] == '/') { ++j; continue; }
      // Returning at once keeps the scan short on an oversized document; the caller needs to know
      // only that the limit was passed.
      if (++count > limit) return count;  // an attribute: its name, "=", its quoted value
      while (j < n && d[j] != '=' && d[j] != '>' && !space(d[j])) ++j;
      while (j < n && (space(d[j]) || d[j] == '=')) ++j;
      // The value is jumped to its matching quote, so that a '>', '/' or space inside it, as in
      // a="x > y", neither ends the tag nor counts as another attribute. Without a closing quote
      // the scan ends.
      if (j < n && (d[j] == '"' || d[j] == '\'')) {
        const qsizetype close = b.indexOf(d[j], j + 1);
        j = close < 0 ? n : close + 1;
      }
    }
    i = j;
  }
  return count;
}

// Reads the element the reader stands on (its start) to its end; depth counts the
// elements above it, elements those read so far. A document nested too deeply or
// holding too many elements stops the reader with an error.
SoapNode readNode(QXmlStreamReader& r, int depth, int& elements) {
  // name() is the local name without its prefix, so soap:Fault is found as "Fault". It is copied
  // now because the reader moves on below.
  SoapNode n(r.name().toString());
  if (depth >= kMaxSoapDepth) {
    r.raiseError(QStringLiteral("elements nested deeper than %1 levels").arg(kMaxSoapDepth));
    return n;
  }
  // The counter is shared by reference across the whole recursion, while depth is passed by value
  // and so belongs to one branch.
  if (++elements > kMaxSoapElements) {
    r.raiseError(QStringLiteral("more than %1 elements").arg(kMaxSoapElements));
    return n;
  }
  QString text;
  // Each child consumes its own end tag in the recursive call, so the first end tag seen here is
  // this node's own. An error raised at any level makes atEnd() true, which unwinds all the levels
  // above it.
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement()) n.children.push_back(readNode(r, depth + 1, elements));
    else if (r.isCharacters()) text += r.text();
    else if (r.isEndElement()) break;
  }
  // Line breaks and indentation between child elements are thereby dropped instead of becoming a
  // value. A leaf's text may arrive in several pieces, for example around a CDATA section, and is
  // joined first.
  if (n.children.empty()) n.text = text;
  return n;
}

// Builds the reply for a request that may have reached the service. Besides silence this covers a
// fault, an HTTP error and an answer that cannot be read, so the caller must not conclude that
// nothing was done there.
ETaxReply noAnswer(const QString& message, const QString& detail) {
  ETaxReply r;
  r.failure = ETaxFailure::NoAnswer;
  r.message = message;
  r.detail = detail;
  return r;
}

}  // namespace

// Looks at direct children only and returns the first match, or null. The pointer leads into this
// node's own children, so it must not outlive the node or a change to them.
const SoapNode* SoapNode::child(const QString& n) const {
  for (const SoapNode& c : children)
    if (c.name == n) return &c;
  return nullptr;
}

// The names and order here are what the service receives. The type codes are integers written in
// decimal; dates and amounts are already text and go out as they are. InvoiceFromNode() is the
// counterpart and has to be changed along with this.
SoapNode InvoiceNode(const ETaxInvoice& v) {
  SoapNode n("Invoice");
  n.add("InvoiceKey", v.InvoiceKey);
  addParty(n, "InvoicerParty", v.InvoicerParty);
  addParty(n, "InvoiceeParty", v.InvoiceeParty);
  addParty(n, "BrokerParty", v.BrokerParty);
  n.add("InvoiceeASPEmail", v.InvoiceeASPEmail);
  n.add("IssueDirection", QString::number(v.IssueDirection));
  n.add("TaxInvoiceType", QString::number(v.TaxInvoiceType));
  n.add("TaxType", QString::number(v.TaxType));
  n.add("TaxCalcType", QString::number(v.TaxCalcType));
  n.add("PurposeType", QString::number(v.PurposeType));
  n.add("ModifyCode", v.ModifyCode);
  n.add("Kwon", v.Kwon);
  n.add("Ho", v.Ho);
  n.add("SerialNum", v.SerialNum);
  n.add("Cash", v.Cash);
  n.add("ChkBill", v.ChkBill);
  n.add("Note", v.Note);
  n.add("Credit", v.Credit);
  n.add("WriteDate", v.WriteDate);
  n.add("AmountTotal", v.AmountTotal);
  n.add("TaxTotal", v.TaxTotal);
  n.add("TotalAmount", v.TotalAmount);
  n.add("Remark1", v.Remark1);
  n.add("Remark2", v.Remark2);
  n.add("Remark3", v.Remark3);
  // The list element is written even when the invoice has no items.
  SoapNode& items = n.add("TaxInvoiceTradeLineItems");
  for (const ETaxLineItem& i : v.TaxInvoiceTradeLineItems) {
    SoapNode& item = items.add("TaxInvoiceTradeLineItem");
    item.add("PurchaseExpiry", i.PurchaseExpiry);
    item.add("Name", i.Name);
    item.add("Information", i.Information);
    item.add("ChargeableUnit", i.ChargeableUnit);
    item.add("UnitPrice", i.UnitPrice);
    item.add("Amount", i.Amount);
    item.add("Tax", i.Tax);
    item.add("Description", i.Description);
  }
  return n;
}

// Rebuilds an invoice from the tree InvoiceNode() makes, looking fields up by name, so their order
// does not matter. Nothing is validated: a type code that is missing or not a number becomes 0,
// and a missing party or item list leaves the defaults.
ETaxInvoice InvoiceFromNode(const SoapNode& n) {
  ETaxInvoice v;
  v.InvoiceKey = n.childText("InvoiceKey");
  v.InvoicerParty = partyFrom(n.child("InvoicerParty"));
  v.InvoiceeParty = partyFrom(n.child("InvoiceeParty"));
  v.BrokerParty = partyFrom(n.child("BrokerParty"));
  v.InvoiceeASPEmail = n.childText("InvoiceeASPEmail");
  v.IssueDirection = n.childText("IssueDirection").toInt();
  v.TaxInvoiceType = n.childText("TaxInvoiceType").toInt();
  v.TaxType = n.childText("TaxType").toInt();
  v.TaxCalcType = n.childText("TaxCalcType").toInt();
  v.PurposeType = n.childText("PurposeType").toInt();
  v.ModifyCode = n.childText("ModifyCode");
  v.Kwon = n.childText("Kwon");
  v.Ho = n.childText("Ho");
  v.SerialNum = n.childText("SerialNum");
  v.Cash = n.childText("Cash");
  v.ChkBill = n.childText("ChkBill");
  v.Note = n.childText("Note");
  v.Credit = n.childText("Credit");
  v.WriteDate = n.childText("WriteDate");
  v.AmountTotal = n.childText("AmountTotal");
  v.TaxTotal = n.childText("TaxTotal");
  v.TotalAmount = n.childText("TotalAmount");
  v.Remark1 = n.childText("Remark1");
  v.Remark2 = n.childText("Remark2");
  v.Remark3 = n.childText("Remark3");
  if (const SoapNode* items = n.child("TaxInvoiceTradeLineItems")) {
    // Each child counts as a line item whatever its name, and the order of the items is kept.
    for (const SoapNode& c : items->children) {
      ETaxLineItem i;
      i.PurchaseExpiry = c.childText("PurchaseExpiry");
      i.Name = c.childText("Name");
      i.Information = c.childText("Information");
      i.ChargeableUnit = c.childText("ChargeableUnit");
      i.UnitPrice = c.childText("UnitPrice");
      i.Amount = c.childText("Amount");
      i.Tax = c.childText("Tax");
      i.Description = c.childText("Description");
      v.TaxInvoiceTradeLineItems.push_back(i);
    }
  }
  return v;
}

// --- the operations ---------------------------------------------------------------

QString ETaxLogPath() { return paths::resolvePath(paths::programFolder(), QStringLiteral("LOG\\KVETAX.LOG"), true); }

// The common path of the operation methods. CERTKEY goes first, followed by the arguments in the
// order given. Only a failure with a technical detail is logged; an answer, or a service that is
// not configured, returns at once.
ETaxReply ETaxService::call(const QString& operation, std::vector<SoapNode> args, ResultKind kind) {
  SoapNode op(operation);
  op.children.emplace_back(QStringLiteral("CERTKEY"), QString::fromLatin1(kETaxCertKey));
  for (SoapNode& a : args) op.children.push_back(std::move(a));
  ETaxReply r = invoke(op, kind);
  if (r.answered() || r.failure == ETaxFailure::Unavailable || r.detail.isEmpty()) return r;
  // The technical line goes to the log; the user is told in Korean (message).
  QFile log(ETaxLogPath());
  // Logging is an extra: when the file cannot be opened, the reply goes back unchanged.
  if (log.open(QIODevice::Append)) {
    // Line breaks in the detail become spaces, so that each failure takes one line of the log.
    const QString line = appclock::get().now().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")) + QLatin1Char(' ') +
                         operation + QStringLiteral(": ") + QString(r.detail).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')) +
                         QStringLiteral("\r\n");
    // The user is pointed to the log only after the line has been written and flushed; otherwise
    // the message would promise an entry that is not there.
    if (log.write(cp949::encode(line)) > 0 && log.flush())
      r.message += QStringLiteral("\r\r자세한 내용은 LOG\\KVETAX.LOG에 기록했습니다.");
  }
  return r;
}

// For this and the other Integer operations, answered() means only that a whole number came back,
// negative ones included. The caller still has to judge reply.number; errorText() can put a code
// into words.
ETaxReply ETaxService::CheckMgtNumIsExists(const QString& corpNum, const QString& mgtKey) {
  return call("CheckMgtNumIsExists", {{"CorpNum", corpNum}, {"MgtKey", mgtKey}}, ResultKind::Integer);
}

ETaxReply ETaxService::RegistTaxInvoice(const QString& corpNum, const ETaxInvoice& invoice) {
  return call("RegistTaxInvoice", {{"CorpNum", corpNum}, InvoiceNode(invoice)}, ResultKind::Integer);
}

// Sends the complete invoice, not just what changed; the request differs from RegistTaxInvoice()
// only in the operation name.
ETaxReply ETaxService::UpdateTaxInvoice(const QString& corpNum, const ETaxInvoice& invoice) {
  return call("UpdateTaxInvoice", {{"CorpNum", corpNum}, InvoiceNode(invoice)}, ResultKind::Integer);
}

ETaxReply ETaxService::DeleteTaxInvoice(const QString& corpNum, const QString& mgtKey) {
  return call("DeleteTaxInvoice", {{"CorpNum", corpNum}, {"MgtKey", mgtKey}}, ResultKind::Integer);
}

// Only the two names travel in this request, not the content of the file.
ETaxReply ETaxService::AttachFileByFTP(const QString& corpNum, const QString& mgtKey, const QString& fileName,
                                       const QString& displayFileName) {
  return call("AttachFileByFTP",
              {{"CorpNum", corpNum}, {"MgtKey", mgtKey}, {"FileName", fileName}, {"DisplayFileName", displayFileName}},
              ResultKind::Integer);
}

ETaxReply ETaxService::GetTaxInvoiceState(const QString& corpNum, const QString& mgtKey) {
  // The result is a record with child elements, so ReadAnswer() leaves number unset and the state
  // is picked out here.
  ETaxReply r = call("GetTaxInvoiceState", {{"CorpNum", corpNum}, {"MgtKey", mgtKey}}, ResultKind::Record);
  if (!r.answered()) return r;
  bool ok = false;
  const QString state = r.result.childText("BarobillState").trimmed();
  r.number = state.toLongLong(&ok);
  r.text = state;
  // An empty or non-numeric state becomes a failure, since toLongLong() gives 0 for it and a
  // caller could take that for a real state.
  if (!ok) return noAnswer(QStringLiteral("전자세금계산서 서비스의 응답을 읽을 수 없습니다."),
                           QStringLiteral("GetTaxInvoiceState: BarobillState \"%1\"").arg(state));
  return r;
}

ETaxReply ETaxService::GetErrString(qint64 errCode) {
  return call("GetErrString", {{"ErrCode", QString::number(errCode)}}, ResultKind::Text);
}

ETaxReply ETaxService::CheckCorpIsMember(const QString& corpNum, const QString& checkCorpNum) {
  return call("CheckCorpIsMember", {{"CorpNum", corpNum}, {"CheckCorpNum", checkCorpNum}}, ResultKind::Integer);
}

ETaxReply ETaxService::RegistCorp(const ETaxMember& m) {
  return call("RegistCorp",
              {{"CorpNum", m.CorpNum}, {"CorpName", m.CorpName}, {"CEOName", m.CEOName}, {"BizType", m.BizType},
               {"BizClass", m.BizClass}, {"PostNum", m.PostNum}, {"Addr1", m.Addr1}, {"Addr2", m.Addr2},
               {"MemberName", m.MemberName}, {"JuminNum", m.JuminNum}, {"ID", m.ID}, {"PWD", m.PWD},
               {"Grade", m.Grade}, {"TEL", m.TEL}, {"HP", m.HP}, {"Email", m.Email}},
              ResultKind::Integer);
}

// Sends only the company's part of the member record. The person's fields go through
// UpdateUserInfo() and the password through UpdateUserPWD(), so a full change takes several calls,
// each of which can fail alone.
ETaxReply ETaxService::UpdateCorpInfo(const ETaxMember& m) {
  return call("UpdateCorpInfo",
              {{"CorpNum", m.CorpNum}, {"CorpName", m.CorpName}, {"CEOName", m.CEOName}, {"BizType", m.BizType},
               {"BizClass", m.BizClass}, {"PostNum", m.PostNum}, {"Addr1", m.Addr1}, {"Addr2", m.Addr2}},
              ResultKind::Integer);
}

ETaxReply ETaxService::UpdateUserInfo(const ETaxMember& m) {
  return call("UpdateUserInfo",
              {{"CorpNum", m.CorpNum}, {"ID", m.ID}, {"MemberName", m.MemberName}, {"JuminNum", m.JuminNum},
               {"TEL", m.TEL}, {"HP", m.HP}, {"Email", m.Email}, {"Grade", m.Grade}},
              ResultKind::Integer);
}

ETaxReply ETaxService::UpdateUserPWD(const QString& corpNum, const QString& id, const QString& newPwd) {
  // XML names are case-sensitive: the element is newPWD here, not PWD as in the log-in operations.
  return call("UpdateUserPWD", {{"CorpNum", corpNum}, {"ID", id}, {"newPWD", newPwd}}, ResultKind::Integer);
}

ETaxReply ETaxService::GetBalanceCostAmount(const QString& corpNum) {
  return call("GetBalanceCostAmount", {{"CorpNum", corpNum}}, ResultKind::Integer);
}

ETaxReply ETaxService::GetChargeUnitCost(const QString& corpNum, int chargeCode) {
  return call("GetChargeUnitCost", {{"CorpNum", corpNum}, {"ChargeCode", QString::number(chargeCode)}},
              ResultKind::Integer);
}

// The address comes back in reply.text. As with the other Text operations, whatever text arrives
// counts as answered, even an empty one, so check it before opening it.
ETaxReply ETaxService::GetBaroBillURL(const QString& corpNum, const QString& id, const QString& pwd,
                                      const QString& togo) {
  return call("GetBaroBillURL", {{"CorpNum", corpNum}, {"ID", id}, {"PWD", pwd}, {"TOGO", togo}}, ResultKind::Text);
}

ETaxReply ETaxService::GetLoginURL(const QString& corpNum, const QString& id, const QString& pwd) {
  return call("GetLoginURL", {{"CorpNum", corpNum}, {"ID", id}, {"PWD", pwd}}, ResultKind::Text);
}

ETaxReply ETaxService::GetCashChargeURL(const QString& corpNum, const QString& id, const QString& pwd) {
  return call("GetCashChargeURL", {{"CorpNum", corpNum}, {"ID", id}, {"PWD", pwd}}, ResultKind::Text);
}

ETaxReply ETaxService::GetCertificateRegistURL(const QString& corpNum, const QString& id, const QString& pwd) {
  return call("GetCertificateRegistURL", {{"CorpNum", corpNum}, {"ID", id}, {"PWD", pwd}}, ResultKind::Text);
}

// The user's element is called UserID here, where the neighbouring operations say ID.
ETaxReply ETaxService::GetJicInRegistURL(const QString& corpNum, const QString& userId, const QString& pwd) {
  return call("GetJicInRegistURL", {{"CorpNum", corpNum}, {"UserID", userId}, {"PWD", pwd}}, ResultKind::Text);
}

// The date is handed on as the text the service sent, neither trimmed nor parsed.
ETaxReply ETaxService::GetCertificateExpireDate(const QString& corpNum) {
  return call("GetCertificateExpireDate", {{"CorpNum", corpNum}}, ResultKind::Text);
}

// Makes a request of its own, so it can take as long as any other operation and can fail too. The
// fallback then still shows the number: code -5 gives "오류(-5): ...".
QString ETaxService::errorText(qint64 code) {
  const ETaxReply r = GetErrString(code);
  if (r.answered()) return r.text.trimmed();
  return QStringLiteral("오류(%1): 오류내용을 받지 못했습니다").arg(code);
}

// --- implementations --------------------------------------------------------------

ETaxReply UnavailableETaxService::invoke(const SoapNode&, ResultKind) {
  // Nothing is sent. The kind Unavailable also makes call() return before its logging, so this
  // detail does not reach the log.
  ETaxReply r;
  r.failure = ETaxFailure::Unavailable;
  r.message = QStringLiteral("전자세금계산서 서비스의 주소가 설정되지 않았습니다.\r\r"
                             "LOG\\KVETAX.INI의 [HOST] URL을 확인하세요.");
  r.detail = QStringLiteral("no service address");
  return r;
}

// Puts the first element inside Body into *element, with everything below it. The checks run from
// cheap to costly: size, attribute count, then the parse. After a false return *element is not to
// be used; error may be null when the reason is not wanted.
bool ReadSoapBodyElement(const QByteArray& envelope, SoapNode* element, QString* error) {
  if (envelope.size() > kMaxSoapBytes) {
    *element = SoapNode();
    if (error) *error = QStringLiteral("%1 bytes, more than the %2 an envelope may have").arg(envelope.size()).arg(kMaxSoapBytes);
    return false;
  }
  const int attributes = attributeCount(envelope, kMaxSoapElements);
  if (attributes > kMaxSoapElements) {
    *element = SoapNode();
    if (error) *error = QStringLiteral("more than %1 elements and attributes").arg(kMaxSoapElements);
    return false;
  }
  QXmlStreamReader r(envelope);
  bool inBody = false;
  int elements = attributes;  // elements and attributes share the cap
  while (!r.atEnd()) {
    r.readNext();
    if (!r.isStartElement()) continue;
    // Elements outside the answer, such as Envelope, Header and Body, count as well. A document
    // with 96 attributes has 4000 of the 4096 counts left for its elements.
    if (++elements > kMaxSoapElements) {
      r.raiseError(QStringLiteral("more than %1 elements").arg(kMaxSoapElements));
      break;
    }
    // Everything up to and including the Body tag is passed over, a Header with its content too.
    // The next start tag is then the answer itself.
    if (!inBody) {
      if (r.name() == QLatin1String("Body")) inBody = true;
      continue;
    }
    *element = readNode(r, 0, elements);
    // Read on to the end, so that a cut envelope is told.
    while (!r.atEnd()) {
      r.readNext();
      if (r.isStartElement() && ++elements > kMaxSoapElements)
        r.raiseError(QStringLiteral("more than %1 elements").arg(kMaxSoapElements));
    }
    // Errors raised inside readNode() surface here together with those found after it. The partly
    // filled element is thrown away, so that a truncated answer cannot pass for a whole one.
    if (r.hasError()) {
      *element = SoapNode();
      break;
    }
    return true;
  }
  // Two cases end here: the reader stopped with an error, or the document was well-formed but had
  // no element inside a Body.
  if (error) *error = r.hasError() ? r.errorString() : QStringLiteral("no SOAP body element");
  return false;
}

// The operation element is written by hand rather than by writeNode(), because its namespace has
// to be declared right after its start tag. As the default namespace it then covers the unprefixed
// elements below; an empty ns declares none.
QByteArray SoapEnvelope(const SoapNode& element, const QString& ns) {
  QByteArray out;
  QXmlStreamWriter w(&out);
  w.writeStartDocument();
  // Declared before the first start tag, so it lands on Envelope and both SOAP elements use the
  // prefix soap instead of a generated one.
  w.writeNamespace(QString::fromLatin1(kSoapEnv), QStringLiteral("soap"));
  w.writeStartElement(QString::fromLatin1(kSoapEnv), QStringLiteral("Envelope"));
  w.writeStartElement(QString::fromLatin1(kSoapEnv), QStringLiteral("Body"));
  w.writeStartElement(element.name);
  if (!ns.isEmpty()) w.writeDefaultNamespace(ns);
  if (element.children.empty()) w.writeCharacters(element.text);
  for (const SoapNode& c : element.children) writeNode(w, c);
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndDocument();
  return out;
}

QByteArray SoapETaxService::Envelope(const SoapNode& operation) {
  return SoapEnvelope(operation, QString::fromLatin1(kETaxNamespace));
}

// Accepts an answer step by step: readable envelope, no fault, the response element of this very
// operation, its result element, and for Integer a number. For GetBalanceCostAmount, a
// GetBalanceCostAmountResponse holding GetBalanceCostAmountResult with "1500" gives text "1500"
// and number 1500.
ETaxReply SoapETaxService::ReadAnswer(const QString& operation, const QByteArray& body, ResultKind kind) {
  const QString unreadable = QStringLiteral("전자세금계산서 서비스의 응답을 읽을 수 없습니다.");
  SoapNode top;
  QString error;
  if (!ReadSoapBodyElement(body, &top, &error)) return noAnswer(unreadable, operation + QStringLiteral(": ") + error);
  // Tested before the name check below, because a fault stands in place of the expected element
  // and would otherwise be reported as an unexpected one.
  if (top.name == QLatin1String("Fault")) {
    // The service's own words reach the user when they are Korean; a technical text
    // (in English) only the log.
    const QString fault = top.childText("faultstring").trimmed();
    // One Hangul syllable (U+AC00 to U+D7A3) is enough, so a Korean sentence with English words or
    // digits in it is still shown.
    const bool korean = std::any_of(fault.begin(), fault.end(), [](QChar ch) { return ch.unicode() >= 0xAC00 && ch.unicode() <= 0xD7A3; });
    return noAnswer(QStringLiteral("전자세금계산서 서비스가 요청을 처리하지 못했습니다.") +
                        (korean ? QStringLiteral("\r\r") + fault : QString()),
                    QStringLiteral("SOAP fault: ") + top.childText("faultcode") + " " + top.childText("faultstring"));
  }
  if (top.name != responseName(operation))
    return noAnswer(unreadable, operation + QStringLiteral(": unexpected element ") + top.name);
  const SoapNode* result = top.child(resultName(operation));
  ETaxReply reply;
  if (!result) {
    if (kind == ResultKind::Text) return reply;  // an empty text may come without its element
    return noAnswer(unreadable, operation + QStringLiteral(": no result element"));
  }
  // Copied because top ends with this call; Record callers read the children from the copy.
  reply.result = *result;
  reply.text = result->text;
  if (kind == ResultKind::Integer) {
    bool ok = false;
    // Surrounding white space is allowed, so " 7 " gives 7, while an empty text or "12.5" is a
    // failure. The detail quotes at most 80 characters, which keeps the log line short.
    reply.number = result->text.trimmed().toLongLong(&ok);
    if (!ok) return noAnswer(unreadable, operation + QStringLiteral(": not an integer: ") + result->text.left(80));
  }
  return reply;
}

// Posts once and sorts the outcome. NotSent has its own failure kind because such a request cannot
// have been carried out; the other failures leave that open.
ETaxReply SoapETaxService::invoke(const SoapNode& operation, ResultKind kind) {
  // The namespace and the operation name are joined directly, so any separator between them must
  // already end kETaxNamespace. The quotes belong to the header's value.
  const QByteArray soapAction = QByteArray("SOAPAction: \"") + kETaxNamespace + operation.name.toLatin1() + "\"";
  const HttpResult h = http_->post(url_, Envelope(operation), "text/xml; charset=utf-8", {soapAction});
  if (h.outcome == net::Outcome::NotSent) {
    ETaxReply r;
    r.failure = ETaxFailure::NotSent;
    r.message = QStringLiteral("전자세금계산서 서비스에 연결하지 못했습니다. 요청이 서비스에 닿지 않았습니다.");
    r.detail = h.error;
    return r;
  }
  // A SOAP fault comes with HTTP 500: read it for its text.
  if (h.outcome == net::Outcome::Refused && h.status == 500 && h.body.contains("Fault")) {
    ETaxReply r = ReadAnswer(operation.name, h.body, kind);
    // If the body reads as a normal answer after all, it is not accepted: control falls to the
    // general HTTP error below, so a status of 500 never yields an answered reply.
    if (!r.answered()) return r;
  }
  if (h.outcome == net::Outcome::Refused)
    return noAnswer(QStringLiteral("전자세금계산서 서비스가 오류로 응답했습니다 (HTTP %1).").arg(h.status),
                    QStringLiteral("HTTP %1").arg(h.status));
  if (h.outcome == net::Outcome::NoAnswer)
    return noAnswer(QStringLiteral("전자세금계산서 서비스에 요청을 보냈으나 응답이 없습니다."), h.error);
  // Only a success status is left at this point.
  return ReadAnswer(operation.name, h.body, kind);
}

// Does not return null: a blank address gives the service that refuses each request with a
// message, so callers need no special case. The address is trimmed for use as well as for the
// test.
std::unique_ptr<ETaxService> MakeETaxService(const QString& url) {
  if (url.trimmed().isEmpty()) return std::make_unique<UnavailableETaxService>();
  auto curl = std::make_shared<CurlHttpFormClient>();  // 10 s to connect, 60 s to answer
  return std::make_unique<SoapETaxService>(url.trimmed(), std::make_shared<BackgroundHttpFormClient>(curl));
}
