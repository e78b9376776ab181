/*
 * Builds the form posts and page addresses of one SMS service and turns whatever comes back into a
 * MunjaneReply. Each request method fills a body, names a path and hands over its own fixed
 * answer; SettleSmsReply then picks between the received text and that answer. Callers can so
 * parse the text the same way in both cases and look at fixed and uncertain to tell them apart.
 * The object keeps no log-in state: id, password and cid come in with the calls that need them.
 */
#include "sms/MunjaneExchange.h"

#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "core/lib/TextHelpers.h"
#include "sms/FormBody.h"

namespace {
const char* kForm = "application/x-www-form-urlencoded";
// The code in front is below zero, so a caller that tests for a positive code sees a failure
// without a branch of its own.
QString fixedSend() { return QStringLiteral("-21|접속오류|0"); }
}  // namespace

QString SmsKindName(SmsKind kind) {
  switch (kind) {
    case SmsKind::SMS: return QStringLiteral("SMS");
    case SmsKind::LMS: return QStringLiteral("LMS");
    case SmsKind::MMS: return QStringLiteral("MMS");
  }
  return {};
}

net::TransferOptions MunjaneExchange::transferOptions() {
  net::TransferOptions o;
  o.userAgent = kUserAgent;
  o.http10 = true;
  o.connectTimeoutMs = 10000;
  o.answerTimeoutMs = 60000;
  o.maxAnswerBytes = 64 * 1024;
  return o;
}

QString MunjaneExchange::configuredAddress() {
  const QString ini = paths::resolvePath(paths::programFolder(), "LOG\\KVUSER.INI");
  QString a = IniFile(ini).readString("SMS", "Server5").trimmed();
  // An empty entry leaves here, before the scheme and the slash are added; the placeholder already
  // has both.
  if (a.isEmpty()) return QString::fromLatin1(kPlaceholderHost);
  if (!a.contains(QLatin1String("://"))) a.prepend(QLatin1String("http://"));
  if (!a.endsWith(QLatin1Char('/'))) a += QLatin1Char('/');
  return a;
}

MunjaneExchange::MunjaneExchange(HttpFormClient& client, QString address) : client_(client) {
  setAddress(std::move(address));
}

void MunjaneExchange::setAddress(QString address) {
  address_ = std::move(address);
  // Request paths are appended without a leading slash, so the address must end in one. An empty
  // address becomes just "/".
  if (!address_.endsWith(QLatin1Char('/'))) address_ += QLatin1Char('/');
}

SmsReply SettleSmsReply(HttpResult http, const QString& fixedAnswer) {
  MunjaneReply r;
  // An oversize answer counts as unusable although it came, so its text never reaches the parsers.
  if (http.answered() && !http.oversize) {
    r.text = TrimText(HttpAnswerText(http));
  } else {
    r.text = fixedAnswer;
    r.fixed = true;
    // Bytes of an oversize answer show that the service responded, so the request may have been
    // acted on.
    r.uncertain = http.mayHaveBeenCarriedOut() || http.oversize;
  }
  // Moved last, because the tests above still read http.
  r.http = std::move(http);
  return r;
}

MunjaneReply MunjaneExchange::post(const char* path, const QByteArray& body, const QString& fixedAnswer) {
  return SettleSmsReply(client_.post(address_ + QLatin1String(path), body, kForm), fixedAnswer);
}

MunjaneReply MunjaneExchange::login(const QString& id, const QString& password) {
  FormBody f;
  f.plain("sid", id).plain("spw", password);
  return post("csmember/Login_proc.asp", f.body(), QString());
}

MunjaneReply MunjaneExchange::balance(const QString& id, const QString& password) {
  FormBody f;
  f.plain("sid", id).plain("spw", password);
  // Six fields, as the balance reader expects, with code 0 in front: it parses them as usual and
  // ends up with a failed read.
  return post("csmember/CashCheck_proc.asp", f.body(), QStringLiteral("0|0.00|0.00|0.00|0.00|0.00"));
}

MunjaneReply MunjaneExchange::sendOne(const QString& id, const QString& password, const QString& cid,
                                      const MunjaneMessage& m) {
  FormBody f;
  f.plain("sid", id).plain("spw", password);
  switch (m.kind) {
    case SmsKind::SMS:
      f.plain("cid", cid).plain("sRecv", m.recv).plain("sSend", m.sender).plain("dSendDate", m.reserve);
      f.plain("sKind", "SMS").encoded("sContent", m.content);
      break;
    case SmsKind::LMS:
      f.plain("sRecv", m.recv).plain("sSend", m.sender).plain("dSendDate", m.reserve).plain("cid", cid);
      // The line feed is added to an empty title too, so sTitle is never sent without a value.
      f.plain("sKind", "LMS").encoded("sTitle", m.title + QLatin1Char('\n')).encoded("sContent", m.content);
      break;
    case SmsKind::MMS:
      f.plain("sRecv", m.recv).plain("sSend", m.sender).plain("dSendDate", m.reserve).plain("cid", cid);
      f.plain("sFile", m.file).plain("sKind", "MMS");
      f.encoded("sTitle", m.title + QLatin1Char('\n')).encoded("sContent", m.content);
      break;
  }
  return post("csmember/SendMsg_Proc.asp", f.body(), fixedSend());
}

MunjaneReply MunjaneExchange::sendGroup(const QString& id, const QString& password, const QString& cid,
                                        const MunjaneMessage& m) {
  FormBody f;
  f.plain("sid", id).plain("spw", password);
  // m.recv already holds the joined numbers, so the body has the same fields as a single send of
  // that kind and differs at most in their order.
  f.plain("sRecv", m.recv).plain("sSend", m.sender).plain("dSendDate", m.reserve);
  switch (m.kind) {
    case SmsKind::SMS:
      f.plain("cid", cid).plain("sKind", "SMS").encoded("sContent", m.content);
      break;
    case SmsKind::LMS:
      f.plain("cid", cid).plain("sKind", "LMS");
      f.encoded("sTitle", m.title + QLatin1Char('\n')).encoded("sContent", m.content);
      break;
    case SmsKind::MMS:
      f.plain("sFile", m.file).plain("cid", cid).plain("sKind", "MMS");
      f.encoded("sTitle", m.title + QLatin1Char('\n')).encoded("sContent", m.content);
      break;
  }
  return post("csmember/SendGroupMsg_Proc.asp", f.body(), fixedSend());
}

MunjaneReply MunjaneExchange::upload(const QString& path) {
  HttpFilePart part;
  part.fieldName = "FILE";
  part.path = path;
  part.contentType = "application/unknown";
  return SettleSmsReply(client_.postMultipart(address_ + QLatin1String("csmember/csUpload.asp"), part),
                QStringLiteral("2|접속오류"));
}

QString MunjaneExchange::pageAddress(const QString& path, const QString& id, const QString& password,
                                     const QString& cid) const {
  // The "?" is added here, so path must bring no query of its own. The three values are
  // form-encoded, which keeps a "&" inside a password from ending its field; path goes in as it
  // is.
  return address_ + path + QLatin1String("?sId=") + QString::fromLatin1(EncodeFormValue(id)) +
         QLatin1String("&sPw=") + QString::fromLatin1(EncodeFormValue(password)) + QLatin1String("&cid=") +
         QString::fromLatin1(EncodeFormValue(cid));
}
