/*
 * Plays a text message service over HTTP from state kept in memory. handleConnection() parses a
 * request, records it, and answers it with the first matching script or through ordinaryAnswer(),
 * which picks a handler by method and path. Two families of POST addresses share the same
 * accounts: one needs a login first, whose approval number send() checks, while the other checks
 * ID and password alone. Accepted messages lower the account's balance and are listed on the page
 * that sentListPage() builds. mutex_ guards the shared state and is taken inside the handlers, so
 * it must not be held when they are called.
 */
#include "tools/smsfake/SmsFakeServer.h"

#include "core/lib/Cp949.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <optional>
#include <cstring>

namespace {

using loopbackhttp::SendAll;

// Undoes form encoding and gives raw bytes; turning them into characters is left to text().
// "%41+b" becomes "A b". A percent sign without two hex digits after it is kept as it stands, so
// "5%" comes through unchanged.
QByteArray percentDecode(const QByteArray& in) {
  QByteArray out;
  out.reserve(in.size());
  for (qsizetype i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < in.size()) {
      bool ok = false;
      const int v = in.mid(i + 1, 2).toInt(&ok, 16);
      if (ok) {
        out += char(v);
        i += 2;
      } else {
        out += c;
      }
    } else {
      out += c;
    }
  }
  return out;
}

// Form fields arrive as CP949 bytes. Length limits are checked on the bytes, before this
// conversion.
QString text(const QByteArray& bytes) { return cp949::decode(bytes); }

QByteArray reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

// The length is passed separately because the Cut and Huge scripts send the head apart from, or
// out of step with, the body. The default charset is that of the POST answers; the pages name
// UTF-8 instead.
QByteArray head(int status, qsizetype length, const QByteArray& type = "text/html; charset=euc-kr") {
  return "HTTP/1.0 " + QByteArray::number(status) + " " + reason(status) + "\r\nContent-Type: " + type +
         "\r\nContent-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
}

// The escaping comes first, or the <br> tags added here would be escaped too. CR LF is replaced
// before the single LF, so a pair gives one break and no stray CR.
QString htmlEscape(const QString& s) {
  QString out = s.toHtmlEscaped();
  out.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
  out.replace(QLatin1Char('\n'), QLatin1String("<br>"));
  return out;
}

// Dashes are skipped wherever they stand and do not count: "010-2000-0001" has 11 digits and
// passes. Fewer than 9 or more than 12 digits, an empty string or another character fail.
bool isNumber(const QByteArray& n) {
  int digits = 0;
  for (char c : n) {
    if (c >= '0' && c <= '9') ++digits;
    else if (c != '-') return false;
  }
  return digits >= 9 && digits <= 12;
}

}  // namespace

// The first header of that name wins, whatever its case; a missing one gives an empty array.
QByteArray SmsFakeRequest::header(const QByteArray& name) const {
  for (const auto& [k, v] : headers)
    if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
  return {};
}

// Splits at & and at the first = before decoding, so encoded separators stay inside the values:
// "sContent=a%26b%3Dc" gives the value "a&b=c". An item without = becomes a key with an empty
// value, and the order and duplicates are kept.
QList<QPair<QByteArray, QByteArray>> SmsFakeRequest::form() const {
  QList<QPair<QByteArray, QByteArray>> pairs;
  if (body.isEmpty()) return pairs;
  for (const QByteArray& item : body.split('&')) {
    const qsizetype eq = item.indexOf('=');
    if (eq < 0) pairs.append({percentDecode(item), {}});
    else pairs.append({percentDecode(item.left(eq)), percentDecode(item.mid(eq + 1))});
  }
  return pairs;
}

// Parses the body anew on each call and returns the first match. A missing field and an empty one
// look the same to the caller.
QByteArray SmsFakeRequest::formValue(const QByteArray& key) const {
  for (const auto& [k, v] : form())
    if (k == key) return v;
  return {};
}

SmsFakeServer::SmsFakeServer() = default;

SmsFakeServer::~SmsFakeServer() { stop(); }

bool SmsFakeServer::start(quint16 port) {
  // The handler holds a bare pointer to this object, so the destructor has to stop the listener
  // before the members go.
  return listener_.start(port, [this](int fd) { handleConnection(fd); });
}

void SmsFakeServer::addAccount(const SmsFakeAccount& account) {
  std::lock_guard lock(mutex_);
  // An account with the same ID is replaced as a whole, including its balance and approval number.
  accounts_.insert(account.id, account);
}

SmsFakeAccount SmsFakeServer::account(const QString& id) const {
  std::lock_guard lock(mutex_);
  return accounts_.value(id);
}

void SmsFakeServer::setBalance(const QString& id, double balance) {
  std::lock_guard lock(mutex_);
  // The check keeps operator[] from creating an account for an unknown ID.
  if (accounts_.contains(id)) accounts_[id].balance = balance;
}

void SmsFakeServer::script(const QByteArray& pathEnd, const SmsFakeScript& s) {
  std::lock_guard lock(mutex_);
  scripts_.emplace_back(pathEnd, s);
}

std::vector<SmsFakeRequest> SmsFakeServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Matches the end of the path without regard to case. "member/login_proc.asp" therefore also finds
// "csmember/login_proc.asp"; the longer form picks out that one alone. Scripts are matched in the
// same way.
std::vector<SmsFakeRequest> SmsFakeServer::requests(const QByteArray& pathEnd) const {
  std::lock_guard lock(mutex_);
  std::vector<SmsFakeRequest> out;
  for (const auto& r : requests_)
    if (r.path.toLower().endsWith(pathEnd.toLower())) out.push_back(r);
  return out;
}

std::vector<SmsFakeMessage> SmsFakeServer::messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

QByteArray SmsFakeServer::uploadedFile(const QString& storedName) const {
  std::lock_guard lock(mutex_);
  return files_.value(storedName);
}

void SmsFakeServer::clearRecords() {
  // Accounts, uploaded files and waiting scripts stay, and so does the running number, so names
  // given out later do not repeat earlier ones.
  std::lock_guard lock(mutex_);
  requests_.clear();
  messages_.clear();
}

void SmsFakeServer::handleConnection(int fd) {
  QByteArray raw;
  qsizetype headEnd = -1, length = 0;
  if (!listener_.readRequest(fd, raw, headEnd, length)) return;  // the client went away first
  SmsFakeRequest r;
  // Limits the record to this request: its head, the 4 bytes of the blank line and the announced
  // body length.
  r.raw = raw.left(headEnd + 4 + length);
  const QList<QByteArray> lines = raw.left(headEnd).split('\n');
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  r.method = first.value(0);
  QByteArray target = first.value(1);
  r.version = first.value(2);
  // Splits the address: "/csMember/Login_proc.asp?x=1" gives the query "x=1" and the path
  // "csMember/Login_proc.asp". The root address becomes an empty path, which ordinaryAnswer()
  // shows as the sent list.
  const qsizetype q = target.indexOf('?');
  if (q >= 0) {
    r.query = target.mid(q + 1);
    target.truncate(q);
  }
  while (target.startsWith('/')) target.remove(0, 1);
  r.path = target;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    const qsizetype colon = line.indexOf(':');
    // A line without a colon, or with nothing before it, is not taken as a header. The value may
    // itself hold colons, as the line is cut at the first one.
    if (colon > 0) r.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
  }
  r.body = raw.mid(headEnd + 4, length);

  std::optional<SmsFakeScript> s;
  {
    // The request is recorded before it is answered, so a test that has its answer also finds the
    // record. The lock ends with this block because the handlers take it themselves.
    std::lock_guard lock(mutex_);
    requests_.push_back(r);
    for (auto it = scripts_.begin(); it != scripts_.end(); ++it) {
      if (it->first.isEmpty() || r.path.toLower().endsWith(it->first.toLower())) {
        s = it->second;
        scripts_.erase(it);
        break;
      }
    }
  }
  if (!s) {
    const QByteArray body = ordinaryAnswer(r);
    const bool page = r.method == "GET";
    // A null body stands for an unknown address and becomes 404.
    SendAll(fd, head(body.isNull() ? 404 : 200, body.size(), page ? "text/html; charset=utf-8" : "text/html; charset=euc-kr") + body);
    return;
  }
  switch (s->kind) {
    case SmsFakeScript::Answer:
      // With handle set, the request is carried out although the client sees the scripted answer:
      // a send is charged and listed even when the script reports a failure.
      if (s->handle) ordinaryAnswer(r);
      SendAll(fd, head(s->status, s->body.size()) + s->body);
      return;
    case SmsFakeScript::Drop:
      if (s->handle) ordinaryAnswer(r);
      return;
    case SmsFakeScript::Cut: {
      // The scripted body is used when handle is off and the body is not empty; otherwise the
      // request is carried out and its own answer is cut. The announced length is 100 more than
      // the body, so even a tiny answer falls short: "1|1|7" has 5 bytes, 105 are announced and 2
      // are sent.
      const QByteArray body = s->handle || s->body.isEmpty() ? ordinaryAnswer(r) : s->body;
      SendAll(fd, head(200, body.size() + 100) + body.left(body.size() / 2));
      return;
    }
    case SmsFakeScript::Huge: {
      SendAll(fd, head(200, s->size));
      const QByteArray chunk(65536, '9');
      // Sends the body in pieces so that it never stands in memory as a whole. A size of 100000
      // goes out as 65536 and then 34464 bytes. The request is not carried out.
      for (qsizetype sent = 0; sent < s->size; sent += chunk.size()) SendAll(fd, chunk.left(std::min<qsizetype>(chunk.size(), s->size - sent)));
      return;
    }
    case SmsFakeScript::Delay: {
      // The pause comes first, so the message is stored and charged after it, though the request
      // is already recorded.
      listener_.pause(s->delayMs);
      const QByteArray body = ordinaryAnswer(r);
      SendAll(fd, head(200, body.size()) + body);
      return;
    }
  }
}

// Compares the whole path in lower case, unlike the scripts, which match its end. Methods other
// than POST are treated as page requests. A null result means that nothing is served at that
// address.
QByteArray SmsFakeServer::ordinaryAnswer(const SmsFakeRequest& r) {
  const QByteArray path = r.path.toLower();
  if (r.method == "POST") {
    if (path == "csmember/login_proc.asp") return login(r);
    if (path == "csmember/cashcheck_proc.asp") return balance(r);
    if (path == "csmember/sendmsg_proc.asp") return send(r, false);
    if (path == "csmember/sendgroupmsg_proc.asp") return send(r, true);
    if (path == "csmember/csupload.asp") return upload(r);
    if (path == "member/login_proc.asp") return login4(r);
    if (path == "member/cashcheck_proc.asp") return balance4(r);
    if (path == "member/price_proc.asp") return prices4(r);
    if (path == "sendmsg/sendmsg_proc.asp") return send4(r, false);
    if (path == "sendmsg/sendmms_proc.asp") return send4(r, true);
    return QByteArray();
  }
  if (path.isEmpty() || path == "mypage/m_sendlist.asp") return sentListPage();
  if (path == "order/ordersel.asp" || path == "mypage/m_resvlist.asp")
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>문자네 (시험용)</title></head><body>"
                          "<p>시험용 서버에는 이 화면이 없습니다.</p><p><a href=\"/mypage/m_sendList.asp\">보낸 문자 보기</a></p>"
                          "</body></html>").toUtf8();
  return QByteArray();
}

QByteArray SmsFakeServer::login(const SmsFakeRequest& r) {
  const QString id = text(r.formValue("sid"));
  const QString pw = text(r.formValue("spw"));
  std::lock_guard lock(mutex_);
  auto it = accounts_.find(id);
  // The password is checked before the suspension, so a suspended account with a wrong password
  // answers 2, not 3.
  if (it == accounts_.end() || it->password != pw) return "2|";
  if (it->suspended) return "3|";
  // Each login gives a new approval number and replaces the last one, so a send with the older
  // number is refused with -8. A running number of 7 gives "C000007".
  it->cid = QStringLiteral("C%1").arg(nextId_++, 6, 10, QLatin1Char('0'));
  return "1|" + it->cid.toLatin1();
}

QByteArray SmsFakeServer::balance(const SmsFakeRequest& r) {
  const QString id = text(r.formValue("sid"));
  const QString pw = text(r.formValue("spw"));
  std::lock_guard lock(mutex_);
  auto it = accounts_.find(id);
  if (it == accounts_.end() || it->password != pw) return "2|0|0|0|0|0";
  // The fields are the result, the balance, the three unit prices and the free count. A balance of
  // 1000 and an SMS price of 20 begin "1|1000.00|20.00".
  return QStringLiteral("1|%1|%2|%3|%4|%5")
      .arg(it->balance, 0, 'f', 2)
      .arg(it->priceSms, 0, 'f', 2)
      .arg(it->priceLms, 0, 'f', 2)
      .arg(it->priceMms, 0, 'f', 2)
      .arg(it->freeCount)
      .toLatin1();
}

// Checks the request in a fixed order, and the first failure decides the code. Nothing is charged
// or stored until the checks have passed, so a refused send leaves the account as it was.
QByteArray SmsFakeServer::send(const SmsFakeRequest& r, bool group) {
  const QString id = text(r.formValue("sid"));
  const QString pw = text(r.formValue("spw"));
  const QString cid = text(r.formValue("cid"));
  const QByteArray kind = r.formValue("sKind");
  const QByteArray date = r.formValue("dSendDate");
  const QByteArray recv = r.formValue("sRecv");
  QByteArray title = r.formValue("sTitle");
  // One LF at the end is not part of the title and is taken off before the length is measured.
  if (title.endsWith('\n')) title.chop(1);
  std::lock_guard lock(mutex_);
  auto it = accounts_.find(id);
  if (it == accounts_.end() || it->password != pw) return cp949::encode(QStringLiteral("-2|아이디/비밀번호 불일치|0"));
  // The empty case is tested on its own, because an account that has not logged in may have an
  // empty approval number too.
  if (cid.isEmpty() || cid != it->cid) return cp949::encode(QStringLiteral("-8|승인번호오류|0"));
  if (kind != "SMS" && kind != "LMS" && kind != "MMS") return cp949::encode(QStringLiteral("-9|종류오류|0"));
  if (!date.isEmpty() && (date.size() != 14 || !std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; })))
    return cp949::encode(QStringLiteral("-4|날짜오류|0"));
  // The limit counts CP949 bytes, so 36 allows 18 Hangul syllables. An SMS is not checked for it.
  if (kind != "SMS" && title.size() > 36) return cp949::encode(QStringLiteral("-1|제목길이|0"));
  const QByteArray file = r.formValue("sFile");
  // The name must be one that upload() gave out, so the picture has to be sent before the message.
  if (kind == "MMS" && !files_.contains(text(file))) return cp949::encode(QStringLiteral("-9|사진없음|0"));
  QList<QByteArray> numbers = group ? recv.split('|') : QList<QByteArray>{recv};
  if (recv.isEmpty()) return cp949::encode(QStringLiteral("-9|받는번호없음|0"));
  // One bad number refuses the whole group. A "|" at the end of the list leaves an empty last
  // entry, which fails as well.
  for (const QByteArray& n : numbers)
    if (!isNumber(n)) return cp949::encode(QStringLiteral("-9|번호오류 %1|0").arg(text(n)));
  const double price = kind == "SMS" ? it->priceSms : kind == "LMS" ? it->priceLms : it->priceMms;
  const double cost = price * double(numbers.size());
  // The whole group must be covered: 3 numbers at 20 need 60, and a balance of 59 sends none. The
  // small margin keeps rounding in the doubles from refusing a balance that matches the cost.
  if (cost > it->balance + 1e-9) return cp949::encode(QStringLiteral("-3|잔액부족|0"));
  it->balance -= cost;
  SmsFakeMessage m;
  m.at = QDateTime::currentDateTime();
  m.account = id;
  m.kind = QString::fromLatin1(kind);
  m.from = text(r.formValue("sSend"));
  m.title = text(title);
  m.content = text(r.formValue("sContent"));
  m.file = text(file);
  m.reserve = QString::fromLatin1(date);
  // Stores one message per number; the rest of the record is the same for the group.
  for (const QByteArray& n : numbers) {
    m.to = QString::fromLatin1(n);
    messages_.push_back(m);
  }
  // The group gets a single serial. The counter also feeds approval numbers and file names, so
  // serials rise but may skip values.
  const int serial = nextId_++;
  if (group) return "1|" + QByteArray::number(numbers.size()) + "|" + QByteArray::number(serial);
  return "1|1|" + QByteArray::number(serial);
}

// Walks through the multipart body from one boundary mark to the next and stores the first part
// named FILE. The name it answers with is the one an MMS must pass as sFile.
QByteArray SmsFakeServer::upload(const SmsFakeRequest& r) {
  const QByteArray type = r.header("Content-Type");
  const qsizetype b = type.indexOf("boundary=");
  if (b < 0) return cp949::encode(QStringLiteral("2|형식오류"));
  QByteArray boundary = type.mid(b + 9);
  // The boundary may be quoted in the header, but the marks in the body carry it without quotes.
  if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
  const QByteArray mark = "--" + boundary;
  qsizetype at = r.body.indexOf(mark);
  while (at >= 0) {
    // The 2 skips the CR LF after the mark. The closing mark begins with the same bytes, so it
    // also ends the last part; a body without it leaves the loop and answers that there is no
    // file.
    const qsizetype partStart = at + mark.size() + 2;
    const qsizetype next = r.body.indexOf(mark, partStart);
    if (next < 0) break;
    const QByteArray part = r.body.mid(partStart, next - partStart - 2);  // less CR LF
    const qsizetype hEnd = part.indexOf("\r\n\r\n");
    const QByteArray headers = part.left(hEnd);
    if (hEnd >= 0 && headers.contains("name=\"FILE\"")) {
      const QByteArray data = part.mid(hEnd + 4);
      QByteArray fileName;
      const qsizetype fn = headers.indexOf("filename=\"");
      // 10 is the length of filename=" and the name runs up to the next quote.
      if (fn >= 0) fileName = headers.mid(fn + 10, headers.indexOf('"', fn + 10) - fn - 10);
      if (data.isEmpty()) return cp949::encode(QStringLiteral("2|빈파일"));
      std::lock_guard lock(mutex_);
      // Just the suffix of the client's name is kept: "a.png" with a running number of 12 is
      // stored as "mms000012.png". Without a suffix it becomes jpg.
      const QString suffix = QFileInfo(QString::fromLatin1(fileName)).suffix();
      const QString stored = QStringLiteral("mms%1.%2").arg(nextId_++, 6, 10, QLatin1Char('0')).arg(suffix.isEmpty() ? QStringLiteral("jpg") : suffix);
      files_.insert(stored, data);
      return "1|" + stored.toLatin1();
    }
    at = next;
  }
  return cp949::encode(QStringLiteral("2|파일없음"));
}

// Service 4: answers are numbers ("|"-joined for the prices); a send answers 1 or
// a negative code of the service.
QByteArray SmsFakeServer::login4(const SmsFakeRequest& r) {
  const QString id = text(r.formValue("sid"));
  const QString pw = text(r.formValue("spw"));
  std::lock_guard lock(mutex_);
  auto it = accounts_.find(id);
  // Unknown ID, wrong password and suspension share one code here. No approval number is given
  // out, and send4() asks for none.
  if (it == accounts_.end() || it->password != pw || it->suspended) return "2";
  return "1";
}

QByteArray SmsFakeServer::balance4(const SmsFakeRequest& r) {
  const QString id = text(r.formValue("sid"));
  const QString pw = text(r.formValue("spw"));
  std::lock_guard lock(mutex_);
  auto it = accounts_.find(id);
  if (it == accounts_.end() || it->password != pw) return "-1";
  // The fraction is cut off, not rounded: 99.9 is reported as 99.
  return QByteArray::number(qint64(it->balance));
}

QByteArray SmsFakeServer::prices4(const SmsFakeRequest& r) {
  const QString id = text(r.formValue("sid"));
  const QString pw = text(r.formValue("spw"));
  std::lock_guard lock(mutex_);
  auto it = accounts_.find(id);
  if (it == accounts_.end() || it->password != pw) return "0|0|0";
  // The rounding matches send4(), which charges the same whole prices.
  return QByteArray::number(qRound(it->priceSms)) + "|" + QByteArray::number(qRound(it->priceLms)) + "|" +
         QByteArray::number(qRound(it->priceMms));
}

QByteArray SmsFakeServer::send4(const SmsFakeRequest& r, bool mms) {
  const QString id = text(r.formValue("sid"));
  const QString pw = text(r.formValue("spw"));
  // On the MMS address the sKind field is ignored.
  const QByteArray kind = mms ? QByteArray("MMS") : r.formValue("sKind");
  const QByteArray date = r.formValue("dSendDate");
  const QByteArray recv = r.formValue("sRecv");
  const QByteArray content = r.formValue("sContent");
  QByteArray title = r.formValue("sTitle");
  if (title.endsWith('\n')) title.chop(1);
  std::lock_guard lock(mutex_);
  auto it = accounts_.find(id);
  if (it == accounts_.end() || it->password != pw) return "-2";
  if (kind != "SMS" && kind != "LMS" && kind != "MMS") return "0";
  // The length is tested first, which keeps the index checks within the string. The form is
  // yyyy-MM-dd HH:mm, where send() takes 14 digits without separators; just the separators are
  // checked here.
  if (!date.isEmpty() && (date.size() != 16 || date[4] != '-' || date[7] != '-' || date[10] != ' ' || date[13] != ':'))
    return "-4";
  if (kind != "SMS" && title.size() > 36) return "-1";
  // Both limits count bytes: an SMS of 91 bytes is refused, and so is a longer kind from 2001 on.
  if ((kind == "SMS" && content.size() > 90) || content.size() > 2000) return "-5";
  // This service takes one number per request; a list joined with "|" fails the check.
  if (!isNumber(recv)) return "0";
  const QByteArray file = r.formValue("sFile");
  // A name is enough here; unlike send(), this does not look it up among the uploaded files.
  if (mms && file.isEmpty()) return "-6";
  const double price = kind == "SMS" ? qRound(it->priceSms) : kind == "LMS" ? qRound(it->priceLms) : qRound(it->priceMms);
  if (price > it->balance + 1e-9) return "-3";
  it->balance -= price;
  SmsFakeMessage m;
  m.at = QDateTime::currentDateTime();
  m.account = id;
  m.kind = QString::fromLatin1(kind);
  m.from = text(r.formValue("sSend"));
  m.to = QString::fromLatin1(recv);
  m.title = text(title);
  m.content = text(content);
  m.file = text(file);
  m.reserve = text(date);
  messages_.push_back(m);
  return "1";
}

QByteArray SmsFakeServer::sentListPage() const {
  std::vector<SmsFakeMessage> list;
  {
    std::lock_guard lock(mutex_);
    // Copies the list under the lock and builds the page after releasing it, so a long page does
    // not hold up other requests.
    list = messages_;
  }
  QString html = QStringLiteral(
      "<html><head><meta charset=\"utf-8\"><title>보낸 문자 - 문자네 (시험용 서버)</title>"
      "<style>body{font-family:sans-serif}td,th{border:1px solid #999;padding:2px 6px;vertical-align:top}"
      "table{border-collapse:collapse}</style></head><body>"
      "<h2>보낸 문자 (시험용 서버, %1건)</h2><table><tr><th>시각</th><th>아이디</th><th>종류</th>"
      "<th>보낸번호</th><th>받는번호</th><th>예약</th><th>제목</th><th>내용</th><th>사진</th></tr>")
                     .arg(list.size());
  // Walks backwards to show the newest message first.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    // The nine strings go into one arg() call, which fills them in a single pass, so a "%3" typed
    // in a message is shown as it is.
    html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td><td>%7</td><td>%8</td><td>%9</td></tr>")
                .arg(it->at.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")), htmlEscape(it->account), it->kind,
                     htmlEscape(it->from), htmlEscape(it->to), it->reserve, htmlEscape(it->title),
                     htmlEscape(it->content), htmlEscape(it->file));
  }
  html += QStringLiteral("</table></body></html>");
  return html.toUtf8();
}
