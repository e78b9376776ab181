#pragma once
// The requests of SMS service 4 and their answers, over an HttpFormClient, and the
// photo upload over an FtpClient.
//
// Every request is a POST to a path under the service's address ([SMS] Server4 of the
// program folder's LOG\KVUSER.INI) with the browser user agent, HTTP/1.0 and a
// urlencoded form whose pairs go in the order of the service; a pair with an empty
// value is left out. sContent, dSendDate and sTitle go through EncodeFormValue, the
// other values as they stand unless they hold a byte that could change the form.
// Answers are numbers (the prices: three numbers joined by "|"), read as code page
// 949 text; a request without a usable answer takes the fixed answer of its kind.
//
// The photo goes by FTP in active mode to [SMS] Ftp4 ("host" or "host:port", port 21
// by default) as user "ftpuser", 50 s for any answer.

#include "platform/FtpClient.h"
#include "platform/HttpFormClient.h"
#include "sms/MunjaneExchange.h"

#include <QString>

// One send of service 4.
struct MSoftMessage {
  SmsKind kind = SmsKind::SMS;
  QString recv;     // sRecv: one number
  QString sender;   // sSend, trimmed by the caller
  QString reserve;  // dSendDate: "YYYY-MM-DD hh:mm", empty for at once
  QString title;    // sTitle (LMS, MMS): trimmed; a line feed is added
  QString content;  // sContent
  QString file;     // sFile (MMS): the stored name of the photo
};

class MSoftExchange {
 public:
  static constexpr const char* kPlaceholderHost = "http://sms4.invalid/";
  static constexpr const char* kFtpUser = "ftpuser";
  static constexpr const char* kFtpPassword = "pwd5827";
  static constexpr int kFtpPort = 21;
  static constexpr int kFtpAnswerTimeoutMs = 50000;

  // [SMS] Server4 ("http://" added when it names no scheme, a "/" at the end), or the
  // placeholder that reaches nothing.
  static QString configuredAddress();
  // The FTP account of the photo upload from [SMS] Ftp4; false when none is set.
  static bool configuredFtp(FtpAccount* account);

  MSoftExchange(HttpFormClient& client, FtpClient& ftp, QString address);
  const QString& address() const { return address_; }
  void setAddress(QString address);

  SmsReply login(const QString& id, const QString& password);          // fixed answer "3"
  SmsReply balance(const QString& id, const QString& password);        // fixed answer "-1"
  SmsReply prices(const QString& id, const QString& password);         // fixed answer "0|0|0"
  SmsReply send(const QString& id, const QString& password, const MSoftMessage& m);  // fixed answer "-7"
  // The page of the service with its query (values as they stand unless unsafe).
  QString pageAddress(const QString& path, const QString& query) const;
  FtpResult upload(const FtpAccount& account, const QString& storedName, const QByteArray& bytes);

 private:
  SmsReply post(const char* path, const QByteArray& body, const QString& fixedAnswer);
  HttpFormClient& client_;
  FtpClient& ftp_;
  QString address_;
};
