/*
 * Turns each request of the service into a form, posts it under the current address and hands the
 * reply back uninterpreted; MSoftService reads the numbers. The requests share post(), which joins
 * address_ and a relative path, so address_ must end in "/", and setAddress sees to that. Server
 * and FTP settings are read from the INI file each time they are asked for.
 */
#include "sms/MSoftExchange.h"

#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "sms/FormBody.h"

namespace {
const char* kForm = "application/x-www-form-urlencoded";
IniFile userIni() { return IniFile(paths::resolvePath(paths::programFolder(), "LOG\\KVUSER.INI")); }
}  // namespace

QString MSoftExchange::configuredAddress() {
  QString a = userIni().readString("SMS", "Server4").trimmed();
  if (a.isEmpty()) return QString::fromLatin1(kPlaceholderHost);
  if (!a.contains(QLatin1String("://"))) a.prepend(QLatin1String("http://"));
  if (!a.endsWith(QLatin1Char('/'))) a += QLatin1Char('/');
  return a;
}

// The caller's account is assigned only after the host has parsed, so it stays untouched when this
// returns false.
bool MSoftExchange::configuredFtp(FtpAccount* account) {
  FtpAccount a;
  if (!ParseFtpHost(userIni().readString("SMS", "Ftp4"), kFtpPort, &a.host, &a.port)) return false;
  a.user = QString::fromLatin1(kFtpUser);
  a.password = QString::fromLatin1(kFtpPassword);
  a.active = true;
  a.answerTimeoutMs = kFtpAnswerTimeoutMs;
  *account = a;
  return true;
}

MSoftExchange::MSoftExchange(HttpFormClient& client, FtpClient& ftp, QString address) : client_(client), ftp_(ftp) {
  setAddress(std::move(address));
}

void MSoftExchange::setAddress(QString address) {
  address_ = std::move(address);
  if (!address_.endsWith(QLatin1Char('/'))) address_ += QLatin1Char('/');
}

SmsReply MSoftExchange::post(const char* path, const QByteArray& body, const QString& fixedAnswer) {
  return SettleSmsReply(client_.post(address_ + QLatin1String(path), body, kForm), fixedAnswer);
}

SmsReply MSoftExchange::login(const QString& id, const QString& password) {
  FormBody f;
  f.plain("sid", id).plain("spw", password);
  // "3" is also the code for which MSoftService::LoginFailureText says that the server cannot be
  // reached.
  return post("member/Login_proc.asp", f.body(), QStringLiteral("3"));
}

SmsReply MSoftExchange::balance(const QString& id, const QString& password) {
  FormBody f;
  f.plain("sid", id).plain("spw", password);
  return post("member/CashCheck_proc.asp", f.body(), QStringLiteral("-1"));
}

SmsReply MSoftExchange::prices(const QString& id, const QString& password) {
  FormBody f;
  f.plain("sid", id).plain("spw", password);
  // The fixed answer splits into three readable zeros, so a failed request leaves the prices at 0
  // and is not reported as unreadable prices.
  return post("member/price_proc.asp", f.body(), QStringLiteral("0|0|0"));
}

SmsReply MSoftExchange::send(const QString& id, const QString& password, const MSoftMessage& m) {
  FormBody f;
  f.plain("sid", id).plain("spw", password);
  const QString title = m.title + QLatin1Char('\n');
  switch (m.kind) {
    case SmsKind::SMS:
      f.plain("sRecv", m.recv).plain("sSend", m.sender).encoded("sContent", m.content);
      f.encoded("dSendDate", m.reserve).plain("sKind", "SMS");
      return post("sendmsg/SendMsg_Proc.asp", f.body(), QStringLiteral("-7"));
    // LMS goes to the same path as SMS and is told apart by sKind; it also carries a title.
    case SmsKind::LMS:
      f.encoded("sTitle", title).plain("sRecv", m.recv).plain("sSend", m.sender).encoded("sContent", m.content);
      f.encoded("dSendDate", m.reserve).plain("sKind", "LMS");
      return post("sendmsg/SendMsg_Proc.asp", f.body(), QStringLiteral("-7"));
    // MMS has a path of its own and names the stored photo in sFile instead of giving sKind. The
    // photo must be uploaded under that name beforehand.
    case SmsKind::MMS:
      f.encoded("sTitle", title).plain("sRecv", m.recv).plain("sSend", m.sender).encoded("sContent", m.content);
      f.encoded("dSendDate", m.reserve).plain("sFile", m.file);
      return post("sendmsg/SendMMS_Proc.asp", f.body(), QStringLiteral("-7"));
  }
  // Reached only by a kind that has no case above; nothing is posted then.
  return {};
}

// The query is joined as it stands, so callers must make its values fit for an address first, as
// MSoftService does with PlainFormValue.
QString MSoftExchange::pageAddress(const QString& path, const QString& query) const {
  return address_ + path + QLatin1Char('?') + query;
}

FtpResult MSoftExchange::upload(const FtpAccount& account, const QString& storedName, const QByteArray& bytes) {
  return ftp_.store(account, storedName, bytes);
}
