#pragma once
// A stand-in for the electronic tax-invoice web service, for tests and the demo.
//
// It speaks SOAP over plain HTTP on 127.0.0.1 (an ephemeral port unless told
// otherwise) on a thread of its own, at the path "/TI.asmx". It keeps members
// (business numbers), invoices by management key with their issue state, a balance,
// unit prices and a certificate, answers the operations the program calls as the
// service does, records every request, and serves the pages whose addresses it hands
// out (GET), so that the demo's browser shows something.
//
// Tests script the next answer of an operation: a text of their own as the result, a
// SOAP fault, an HTTP error, a connection dropped (after carrying the request out or
// not), an answer cut short or a delay.
//
// Attachments: with an FTP folder set, AttachFileByFTP answers an error unless the
// named file was uploaded there.

#include "platform/ETaxService.h"
#include "tools/LoopbackHttp.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

struct ETaxFakeRequest {
  QString operation;       // the body's element
  QByteArray soapAction;   // as sent, quotes included
  QByteArray contentType;
  QByteArray body;         // the envelope, byte for byte
  SoapNode element;        // the operation's element
  QString arg(const QString& name) const { return element.childText(name); }
};

struct ETaxFakeInvoice {
  QString corpNum;
  ETaxInvoice invoice;
  int state = 1000;         // BarobillState
  QString attachedFile;     // FileName of the attachment
};

struct ETaxFakeScript {
  enum Kind {
    Result,      // answer `text` as the result (not carried out)
    Fault,       // a SOAP fault with `text` (HTTP 500)
    Status,      // HTTP `status` with an empty body
    Drop,        // read the request, close without answering
    DropAfter,   // carry the request out, then close without answering
    Cut,         // carry it out, send half of the answer, close
    Delay,       // wait `delayMs`, then the ordinary answer
    Raw,         // answer `text` (UTF-8) as the whole body, HTTP 200, carried out or not
  };
  Kind kind = Result;
  QString text;
  int status = 500;
  int delayMs = 0;
};

class ETaxFakeServer {
 public:
  ETaxFakeServer();
  ~ETaxFakeServer();
  ETaxFakeServer(const ETaxFakeServer&) = delete;
  ETaxFakeServer& operator=(const ETaxFakeServer&) = delete;

  bool start(quint16 port = 0);
  void stop() { listener_.stop(); }
  quint16 port() const { return listener_.port(); }
  QString url() const;                                     // "http://127.0.0.1:<port>/TI.asmx"
  QString baseUrl() const { return listener_.baseUrl(); }  // "http://127.0.0.1:<port>/"

  // A member (business number without "-") with its login.
  void addMember(const QString& corpNum, const QString& id, const QString& password);
  bool isMember(const QString& corpNum) const;
  ETaxMember member(const QString& corpNum) const;
  void setBalance(qint64 won);
  void setPrices(qint64 taxInvoice, qint64 textMessage);
  void setCertificateExpiry(const QString& text);
  void setFtpFolder(const QString& folder);
  // Every SOAP answer waits this long first (two clients then overlap).
  void setAnswerDelay(int ms) { answerDelayMs_ = ms; }
  // The next request of the operation (empty: any) gets the script.
  void script(const QString& operation, const ETaxFakeScript& s);
  void answerNext(const QString& operation, const QString& resultText) {
    ETaxFakeScript s;
    s.text = resultText;
    script(operation, s);
  }

  std::vector<ETaxFakeRequest> requests() const;
  std::vector<ETaxFakeRequest> requests(const QString& operation) const;
  void clearRequests();
  QMap<QString, ETaxFakeInvoice> invoices() const;
  void setInvoiceState(const QString& mgtKey, int state);
  // How many times a registration was carried out (one per invoice unless repeated).
  int registrations() const;

  // The text of the fake's error codes.
  static QString ErrorText(qint64 code);

 private:
  void handleConnection(int fd);
  SoapNode ordinaryAnswer(const ETaxFakeRequest& request, bool* isText);
  QByteArray page(const QByteArray& path);

  mutable std::mutex mutex_;
  struct Member {
    ETaxMember data;
  };
  QMap<QString, Member> members_;
  QMap<QString, ETaxFakeInvoice> invoices_;
  int registrations_ = 0;
  qint64 balance_ = 0, priceInvoice_ = 100, priceSms_ = 20;
  QString certificate_ = QString::fromLatin1(kNoCertificate);
  QString ftpFolder_;
  std::deque<std::pair<QString, ETaxFakeScript>> scripts_;
  std::vector<ETaxFakeRequest> requests_;
  std::atomic<int> answerDelayMs_{0};
  loopbackhttp::Listener listener_;  // last: stops before the rest goes
};
