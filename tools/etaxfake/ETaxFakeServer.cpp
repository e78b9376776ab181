/*
 * Answers SOAP requests from state kept in memory, over a loopback listener whose callback runs
 * handleConnection(). A GET gets an HTML page. Anything else must hold a readable SOAP body; it is
 * recorded and then answered either by the first matching entry of the script queue or by
 * ordinaryAnswer(), which reads and changes members and invoices. The test's thread and the
 * connection handler share this state under mutex_, which is not recursive, so it must be released
 * before calling a method that locks it. A script has to be queued before the request it is meant
 * for arrives.
 */
#include "tools/etaxfake/ETaxFakeServer.h"

#include "core/lib/FolderEntry.h"

#include <QFileInfo>
#include <QUrlQuery>

#include <chrono>
#include <optional>

namespace {

using loopbackhttp::SendAll;

// Changes that are carried out answer 1, so the failures are negative and a caller can tell them
// by their sign. A new code also needs its text in ErrorText(), or GetErrString gives the general
// text with the number in it.
constexpr qint64 kNotMember = -10001;
constexpr qint64 kAlreadyMember = -10002;
constexpr qint64 kIdTaken = -10003;
constexpr qint64 kMissingField = -10010;
constexpr qint64 kKeyTaken = -26001;
constexpr qint64 kKeyUnknown = -26002;
constexpr qint64 kIssued = -26003;
constexpr qint64 kNoAttachment = -26004;

// The length is a parameter of its own because it need not match what is sent: the Cut script
// announces the full body and sends half. The empty line at the end closes the head, so a body can
// be appended directly.
QByteArray head(int status, qsizetype length, const QByteArray& type) {
  const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Internal Server Error";
  return "HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\nContent-Type: " + type +
         "\r\nContent-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
}

// For CheckCorpIsMember the body holds CheckCorpIsMemberResponse with CheckCorpIsMemberResult
// inside, so the caller must name the result node after the same operation.
QByteArray answerEnvelope(const QString& operation, const SoapNode& result) {
  SoapNode response(operation + QStringLiteral("Response"));
  response.children.push_back(result);
  return SoapEnvelope(response, QString::fromLatin1(kETaxNamespace));
}

// Both callers send this with status 500, which SOAP 1.1 requires for a fault over HTTP.
QByteArray faultEnvelope(const QString& text) {
  SoapNode fault(QStringLiteral("Fault"));
  fault.add("faultcode", "soap:Server");
  fault.add("faultstring", text);
  return SoapEnvelope(fault, QString());
}

}  // namespace

ETaxFakeServer::ETaxFakeServer() = default;
ETaxFakeServer::~ETaxFakeServer() { stop(); }

bool ETaxFakeServer::start(quint16 port) {
  // The handler holds a bare pointer to this object, so the listener must be stopped before the
  // object goes; the destructor sees to that.
  return listener_.start(port, [this](int fd) { handleConnection(fd); });
}

QString ETaxFakeServer::url() const { return baseUrl() + QStringLiteral("TI.asmx"); }

void ETaxFakeServer::addMember(const QString& corpNum, const QString& id, const QString& password) {
  std::lock_guard lock(mutex_);
  Member m;
  m.data.CorpNum = corpNum;
  m.data.ID = id;
  m.data.PWD = password;
  // A number that is already there gets this fresh record in place of its old one, so names and
  // the mail address set by earlier requests are lost.
  members_.insert(corpNum, m);
}

bool ETaxFakeServer::isMember(const QString& corpNum) const {
  std::lock_guard lock(mutex_);
  return members_.contains(corpNum);
}

ETaxMember ETaxFakeServer::member(const QString& corpNum) const {
  std::lock_guard lock(mutex_);
  // An unknown number gives a default-constructed record, not an error; isMember() tells the two
  // cases apart.
  return members_.value(corpNum).data;
}

void ETaxFakeServer::setBalance(qint64 won) {
  std::lock_guard lock(mutex_);
  balance_ = won;
}

void ETaxFakeServer::setPrices(qint64 taxInvoice, qint64 textMessage) {
  std::lock_guard lock(mutex_);
  priceInvoice_ = taxInvoice;
  priceSms_ = textMessage;
}

void ETaxFakeServer::setCertificateExpiry(const QString& text) {
  std::lock_guard lock(mutex_);
  certificate_ = text;
}

void ETaxFakeServer::setFtpFolder(const QString& folder) {
  std::lock_guard lock(mutex_);
  ftpFolder_ = folder;
}

void ETaxFakeServer::script(const QString& operation, const ETaxFakeScript& s) {
  std::lock_guard lock(mutex_);
  // Entries wait in order and are used up by one request each, so two scripts for one operation
  // serve two of its requests in turn.
  scripts_.emplace_back(operation, s);
}

std::vector<ETaxFakeRequest> ETaxFakeServer::requests() const {
  std::lock_guard lock(mutex_);
  // Returned as a copy, so the caller can walk it while the server goes on recording.
  return requests_;
}

std::vector<ETaxFakeRequest> ETaxFakeServer::requests(const QString& operation) const {
  std::lock_guard lock(mutex_);
  std::vector<ETaxFakeRequest> out;
  for (const auto& r : requests_)
    if (r.operation == operation) out.push_back(r);
  return out;
}

void ETaxFakeServer::clearRequests() {
  std::lock_guard lock(mutex_);
  requests_.clear();
}

QMap<QString, ETaxFakeInvoice> ETaxFakeServer::invoices() const {
  std::lock_guard lock(mutex_);
  return invoices_;
}

void ETaxFakeServer::setInvoiceState(const QString& mgtKey, int state) {
  std::lock_guard lock(mutex_);
  // operator[] would create an invoice for an unknown key, so such a key is left alone.
  if (invoices_.contains(mgtKey)) invoices_[mgtKey].state = state;
}

int ETaxFakeServer::registrations() const {
  std::lock_guard lock(mutex_);
  return registrations_;
}

// Takes no lock, which lets ordinaryAnswer() call it while holding mutex_.
QString ETaxFakeServer::ErrorText(qint64 code) {
  switch (code) {
    case kNotMember: return QStringLiteral("가입되지 않은 사업자번호입니다.");
    case kAlreadyMember: return QStringLiteral("이미 가입된 사업자번호입니다.");
    case kIdTaken: return QStringLiteral("이미 사용중인 아이디입니다.");
    case kMissingField: return QStringLiteral("필수 입력항목이 누락되었습니다.");
    case kKeyTaken: return QStringLiteral("이미 사용중인 관리번호입니다.");
    case kKeyUnknown: return QStringLiteral("관리번호에 해당하는 세금계산서가 없습니다.");
    case kIssued: return QStringLiteral("발행된 세금계산서는 변경할 수 없습니다.");
    case kNoAttachment: return QStringLiteral("첨부할 파일이 FTP에 올라와 있지 않습니다.");
    default: return QStringLiteral("알 수 없는 오류입니다(%1).").arg(code);
  }
}

void ETaxFakeServer::handleConnection(int fd) {
  QByteArray raw;
  qsizetype headEnd = -1, length = 0;
  if (!listener_.readRequest(fd, raw, headEnd, length)) return;  // the client went away first
  // Splitting at LF leaves a CR at the line ends, which trimmed() takes off. value() gives an
  // empty array where a word is missing, so a malformed first line does not index out of range.
  const QList<QByteArray> lines = raw.left(headEnd).split('\n');
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  // Page requests end here: they are not recorded, use up no script and skip the answer delay. A
  // null body from page() means an unknown address and becomes 404.
  if (first.value(0) == "GET") {
    const QByteArray body = page(first.value(1));
    SendAll(fd, head(body.isNull() ? 404 : 200, body.size(), "text/html; charset=utf-8") + body);
    return;
  }
  ETaxFakeRequest r;
  for (const QByteArray& line : lines) {
    const QByteArray l = line.trimmed();
    // Header names are compared in lower case, as HTTP ignores their case, but the value is cut
    // from the line as sent; 11 is the length of "soapaction:" and 13 that of "content-type:".
    if (l.toLower().startsWith("soapaction:")) r.soapAction = l.mid(11).trimmed();
    if (l.toLower().startsWith("content-type:")) r.contentType = l.mid(13).trimmed();
  }
  r.body = raw.mid(headEnd + 4, length);
  // An unreadable body is answered before the recording below, so it appears in no requests() list
  // and leaves the scripts waiting.
  if (!ReadSoapBodyElement(r.body, &r.element)) {
    const QByteArray f = faultEnvelope(QStringLiteral("요청을 읽을 수 없습니다"));
    SendAll(fd, head(500, f.size(), "text/xml; charset=utf-8") + f);
    return;
  }
  r.operation = r.element.name;
  // Waits before taking the lock, so a test can still call the other methods meanwhile. The
  // request is recorded after the wait.
  if (const int delay = answerDelayMs_; delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));

  std::optional<ETaxFakeScript> s;
  {
    // This scope must end before the answer is made, because ordinaryAnswer() locks the same mutex
    // and would deadlock.
    std::lock_guard lock(mutex_);
    requests_.push_back(r);
    for (auto it = scripts_.begin(); it != scripts_.end(); ++it) {
      // The oldest matching entry wins, and an empty name matches whatever comes. With ("", A) and
      // ("RegistCorp", B) queued, a RegistCorp request takes A and the next one takes B. erase()
      // invalidates the iterator, so the loop has to end right after it.
      if (it->first.isEmpty() || it->first == r.operation) {
        s = it->second;
        scripts_.erase(it);
        break;
      }
    }
  }
  // Calling this carries the request out with its state changes, so a branch below may call it
  // once at most. A branch that does not call it leaves members and invoices untouched.
  auto ordinary = [&] {
    bool isText = false;
    return answerEnvelope(r.operation, ordinaryAnswer(r, &isText));
  };
  const QByteArray xml = "text/xml; charset=utf-8";
  if (!s) {
    const QByteArray body = ordinary();
    SendAll(fd, head(200, body.size(), xml) + body);
    return;
  }
  switch (s->kind) {
    case ETaxFakeScript::Result: {
      const QByteArray body = answerEnvelope(r.operation, SoapNode(r.operation + QStringLiteral("Result"), s->text));
      SendAll(fd, head(200, body.size(), xml) + body);
      return;
    }
    case ETaxFakeScript::Fault: {
      const QByteArray body = faultEnvelope(s->text);
      SendAll(fd, head(500, body.size(), xml) + body);
      return;
    }
    case ETaxFakeScript::Status:
      SendAll(fd, head(s->status, 0, xml));
      return;
    case ETaxFakeScript::Drop:
      return;
    case ETaxFakeScript::DropAfter:
      // The answer is thrown away but the change stays: a client that repeats its RegistTaxInvoice
      // after the drop gets kKeyTaken.
      ordinary();
      return;
    case ETaxFakeScript::Cut: {
      const QByteArray body = ordinary();
      // The head gives the full size, so the client can notice the loss: for a body of 600 bytes
      // it reads Content-Length: 600 and receives 300.
      SendAll(fd, head(200, body.size(), xml) + body.left(body.size() / 2));
      return;
    }
    case ETaxFakeScript::Raw: {
      const QByteArray body = s->text.toUtf8();
      SendAll(fd, head(200, body.size(), xml) + body);
      return;
    }
    case ETaxFakeScript::Delay: {
      // The request is already recorded at this point, but its changes to the state happen after
      // the pause.
      listener_.pause(s->delayMs);
      const QByteArray body = ordinary();
      SendAll(fd, head(200, body.size(), xml) + body);
      return;
    }
  }
}

// Carries out one operation under the lock and builds its result node. The order of the checks
// matters: the first three operations work for numbers that are not members, then non-members are
// turned away, and the rest can rely on a member record. isText must point to a bool; it is set
// when the answer goes through the text helper and otherwise left as it was.
SoapNode ETaxFakeServer::ordinaryAnswer(const ETaxFakeRequest& r, bool* isText) {
  const QString op = r.operation;
  SoapNode result(op + QStringLiteral("Result"));
  auto number = [&](qint64 n) {
    result.text = QString::number(n);
    return result;
  };
  auto text = [&](const QString& t) {
    *isText = true;
    result.text = t;
    return result;
  };
  std::lock_guard lock(mutex_);
  const QString corp = r.arg("CorpNum");
  const bool member = members_.contains(corp);
  const QString base = baseUrl();
  auto pageUrl = [&](const QString& name) {
    return text(base + QStringLiteral("page/") + name + QStringLiteral("?corp=") + corp);
  };

  // A code that is not a number converts to 0 and gets the general text.
  if (op == QLatin1String("GetErrString")) return text(ErrorText(r.arg("ErrCode").toLongLong()));
  if (op == QLatin1String("CheckCorpIsMember")) return number(members_.contains(r.arg("CheckCorpNum")) ? 1 : 0);
  if (op == QLatin1String("RegistCorp")) {
    if (members_.contains(corp)) return number(kAlreadyMember);
    // Members are keyed by business number, so finding a login ID that is in use takes a walk
    // through them.
    for (const Member& m : members_)
      if (m.data.ID == r.arg("ID")) return number(kIdTaken);
    Member m;
    m.data.CorpNum = corp;
    m.data.CorpName = r.arg("CorpName");
    m.data.CEOName = r.arg("CEOName");
    m.data.ID = r.arg("ID");
    m.data.PWD = r.arg("PWD");
    m.data.MemberName = r.arg("MemberName");
    m.data.Email = r.arg("Email");
    members_.insert(corp, m);
    return number(1);
  }
  // A non-member's error takes the shape of the operation's normal answer: GetLoginURL gives the
  // text "-10001", GetTaxInvoiceState a record with the code as its state, and operations not
  // named in this block the bare number.
  if (!member) {
    if (op.startsWith(QLatin1String("Get")) && op.endsWith(QLatin1String("URL"))) return text(QString::number(kNotMember));
    if (op == QLatin1String("GetCertificateExpireDate")) return text(QString::number(kNotMember));
    if (op == QLatin1String("GetTaxInvoiceState")) {
      SoapNode rec(op + QStringLiteral("Result"));
      rec.add("MgtKey", r.arg("MgtKey"));
      rec.add("BarobillState", QString::number(kNotMember));
      return rec;
    }
    return number(kNotMember);
  }
  // The membership check above guarantees the entry, so operator[] adds nothing here. The
  // reference writes straight into the stored record.
  Member& m = members_[corp];
  if (op == QLatin1String("UpdateCorpInfo")) {
    m.data.CorpName = r.arg("CorpName");
    m.data.CEOName = r.arg("CEOName");
    return number(1);
  }
  if (op == QLatin1String("UpdateUserInfo")) {
    m.data.MemberName = r.arg("MemberName");
    m.data.Email = r.arg("Email");
    return number(1);
  }
  if (op == QLatin1String("UpdateUserPWD")) {
    m.data.PWD = r.arg("newPWD");
    return number(1);
  }
  if (op == QLatin1String("GetBalanceCostAmount")) return number(balance_);
  if (op == QLatin1String("GetChargeUnitCost"))
    return number(r.arg("ChargeCode") == QLatin1String("1") ? priceInvoice_ : priceSms_);
  // The lower-cased TOGO becomes the page name, so "SALESBOX" leads to page/salesbox. A name that
  // page() does not know gives an address that answers 404.
  if (op == QLatin1String("GetBaroBillURL")) return pageUrl(r.arg("TOGO").toLower());
  if (op == QLatin1String("GetLoginURL")) return pageUrl(QStringLiteral("home"));
  if (op == QLatin1String("GetCashChargeURL")) return pageUrl(QStringLiteral("charge"));
  if (op == QLatin1String("GetCertificateRegistURL")) return pageUrl(QStringLiteral("certificate"));
  if (op == QLatin1String("GetJicInRegistURL")) return pageUrl(QStringLiteral("seal"));
  if (op == QLatin1String("GetCertificateExpireDate")) return text(certificate_);

  const QString key = r.arg("MgtKey");
  if (op == QLatin1String("CheckMgtNumIsExists")) return number(invoices_.contains(key) ? kMgtKeyKnown : kMgtKeyFree);
  if (op == QLatin1String("RegistTaxInvoice") || op == QLatin1String("UpdateTaxInvoice")) {
    const SoapNode* node = r.element.child(QStringLiteral("Invoice"));
    if (!node) return number(kMissingField);
    const ETaxInvoice inv = InvoiceFromNode(*node);
    // The key comes from the invoice itself, not from the MgtKey argument that the deletion,
    // attachment and state operations use. The issuer named in the invoice must be the member
    // making the request.
    const QString mgt = inv.InvoicerParty.MgtNum;
    if (mgt.isEmpty() || inv.InvoiceeParty.CorpNum.isEmpty() || inv.InvoicerParty.CorpNum != corp)
      return number(kMissingField);
    if (op == QLatin1String("RegistTaxInvoice")) {
      if (invoices_.contains(mgt)) return number(kKeyTaken);
      ETaxFakeInvoice stored;
      stored.corpNum = corp;
      stored.invoice = inv;
      invoices_.insert(mgt, stored);
      // Refused attempts return earlier, so the count rises just for invoices that were stored;
      // updates do not touch it.
      ++registrations_;
      return number(1);
    }
    if (!invoices_.contains(mgt)) return number(kKeyUnknown);
    // From state 3000 on an invoice cannot be updated. Deletion below is refused just for 3000 to
    // 3999, so an invoice in state 4000 can be deleted but not updated.
    if (invoices_[mgt].state >= 3000) return number(kIssued);
    invoices_[mgt].invoice = inv;
    return number(1);
  }
  if (op == QLatin1String("DeleteTaxInvoice")) {
    if (!invoices_.contains(key)) return number(kKeyUnknown);
    if (invoices_[key].state >= 3000 && invoices_[key].state < 4000) return number(kIssued);
    invoices_.remove(key);
    return number(1);
  }
  if (op == QLatin1String("AttachFileByFTP")) {
    if (!invoices_.contains(key)) return number(kKeyUnknown);
    // Without an FTP folder the check is left out and the name is stored as given.
    const QString file = r.arg("FileName");
    // The file name comes from the request: looked up only inside the FTP folder.
    if (!ftpFolder_.isEmpty() && !QFileInfo::exists(folderentry::path(ftpFolder_, file))) return number(kNoAttachment);
    invoices_[key].attachedFile = file;
    return number(1);
  }
  if (op == QLatin1String("GetTaxInvoiceState")) {
    SoapNode rec(op + QStringLiteral("Result"));
    rec.add("MgtKey", key);
    // An unknown key still gets a record, with -26002 in the state field, so the caller has to
    // look at the sign of the state.
    rec.add("BarobillState", QString::number(invoices_.contains(key) ? invoices_[key].state : kKeyUnknown));
    return rec;
  }
  return number(kMissingField);
}

// Returns a null array for an unknown path, which the caller turns into 404. A known page without
// invoices still gives a complete document.
QByteArray ETaxFakeServer::page(const QByteArray& target) {
  const qsizetype q = target.indexOf('?');
  const QByteArray path = q < 0 ? target : target.left(q);
  const QUrlQuery query(QString::fromUtf8(q < 0 ? QByteArray() : target.mid(q + 1)));
  QString title;
  if (path == "/page/home") title = QStringLiteral("회원전용 홈페이지");
  else if (path == "/page/charge") title = QStringLiteral("잔액 충전");
  else if (path == "/page/certificate") title = QStringLiteral("공인인증서 등록");
  else if (path == "/page/seal") title = QStringLiteral("인감 등록");
  else if (path == "/page/interopbox") title = QStringLiteral("연동문서함");
  else if (path == "/page/salesbox") title = QStringLiteral("매출보관함");
  else return QByteArray();
  QString rows;
  {
    std::lock_guard lock(mutex_);
    for (auto it = invoices_.cbegin(); it != invoices_.cend(); ++it) {
      if (it->corpNum != query.queryItemValue(QStringLiteral("corp"))) continue;
      rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>")
                  .arg(it.key().toHtmlEscaped(), it->invoice.WriteDate.toHtmlEscaped(),
                       it->invoice.InvoiceeParty.CorpName.toHtmlEscaped(), it->invoice.TotalAmount.toHtmlEscaped())
                  .arg(it->state);
    }
  }
  // The two-string arg() fills %1, which occurs twice, and %2 in one pass, so the text of the rows
  // is not searched for placeholders again.
  return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1 (시험용)</title></head><body>"
                        "<h2>%1 (시험용 서비스)</h2><p>시험용 서버의 화면입니다.</p>"
                        "<table border=1><tr><th>관리번호</th><th>작성일자</th><th>공급받는자</th><th>합계</th>"
                        "<th>상태</th></tr>%2</table></body></html>")
      .arg(title, rows)
      .toUtf8();
}
