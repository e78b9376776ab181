#pragma once
// The requests of SMS service 5 and their answers, over an HttpFormClient.
//
// Every request is a POST to a path under the service's address ([SMS] Server5 of the
// program folder's LOG\KVUSER.INI) with the browser user agent, HTTP/1.0 and a
// urlencoded form (the photo upload: a multipart body with one file part "FILE",
// content type "application/unknown"). The answer is code page 949 text, trimmed.
// A request that gets no usable answer takes the request's fixed answer instead
// (login: empty; balance "0|0.00|0.00|0.00|0.00|0.00"; sends "-21|접속오류|0";
// upload "2|접속오류"), and the reply says whether the request may still have been
// carried out (it went out and the answer never came, or came cut, too long or as a
// server error).

#include "platform/HttpFormClient.h"

#include <QString>

enum class SmsKind { SMS, LMS, MMS };
QString SmsKindName(SmsKind kind);  // "SMS", "LMS", "MMS"

// The answer of an SMS service's request (services 4 and 5).
struct SmsReply {
  QString text;             // the answer, or the fixed answer
  bool fixed = false;       // the fixed answer stands in for a failed request
  bool uncertain = false;   // fixed, yet the request may have been carried out
  HttpResult http;
};
using MunjaneReply = SmsReply;
// A complete answer (trimmed CP949 text) or, for a request without a usable answer,
// the fixed answer, telling whether the request may have been carried out.
SmsReply SettleSmsReply(HttpResult http, const QString& fixedAnswer);

// One send: single (one number) or group (numbers joined by "|").
struct MunjaneMessage {
  SmsKind kind = SmsKind::SMS;
  QString recv;      // sRecv
  QString sender;    // sSend, trimmed by the caller
  QString reserve;   // dSendDate: fourteen digits, empty for at once
  QString title;     // LMS and MMS: the title, trimmed (a line feed is added)
  QString content;   // sContent
  QString file;      // MMS: the stored name the upload returned
};

class MunjaneExchange {
 public:
  static constexpr const char* kUserAgent =
      "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; .NET CLR 2.0.50727; .NET CLR 1.1.4322)";
  static constexpr const char* kPlaceholderHost = "http://sms5.invalid/";
  // The transfer options of the service (also service 4's): user agent, HTTP/1.0,
  // 10 s to connect, 60 s for an answer, answers up to 64 KB.
  static net::TransferOptions transferOptions();
  // [SMS] Server5 of the program folder's LOG\KVUSER.INI ("http://" added when it
  // names no scheme, a "/" at the end), or the placeholder that reaches nothing.
  static QString configuredAddress();

  MunjaneExchange(HttpFormClient& client, QString address);
  const QString& address() const { return address_; }
  void setAddress(QString address);

  MunjaneReply login(const QString& id, const QString& password);
  MunjaneReply balance(const QString& id, const QString& password);
  MunjaneReply sendOne(const QString& id, const QString& password, const QString& cid, const MunjaneMessage& m);
  MunjaneReply sendGroup(const QString& id, const QString& password, const QString& cid, const MunjaneMessage& m);
  MunjaneReply upload(const QString& path);
  // A page of the service with the account in its query ("sId=..&sPw=..&cid=..").
  QString pageAddress(const QString& path, const QString& id, const QString& password, const QString& cid) const;

 private:
  MunjaneReply post(const char* path, const QByteArray& body, const QString& fixedAnswer);
  HttpFormClient& client_;
  QString address_;
};
