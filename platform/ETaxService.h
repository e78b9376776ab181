#pragma once
// The electronic tax-invoice service: the SOAP operations this program calls, their
// records, and what a call can come back with.
//
//   std::unique_ptr<ETaxService> s = MakeETaxService(url);   // "unavailable" for ""
//   ETaxReply r = s->CheckMgtNumIsExists(corpNum, key);
//   if (!r.answered()) ... r.message (nothing sent, or sent without an answer) ...
//   else if (r.number == kMgtKeyFree) ...
//
// Every call is one HTTP POST of a SOAP 1.1 envelope (document style, UTF-8) to the
// service's address; the envelope is written element by element, never pasted. A
// transport failure, an HTTP error, a SOAP fault, an answer that cannot be read
// (or an integer answer that is not an integer) and a time-out are no answer: the
// reply then tells whether the request may have reached the service (`maySent`).
//
// Implementations: SoapETaxService (over the program's one HTTP client) and
// UnavailableETaxService (no address configured: every call is "not sent").

#include "platform/HttpFormClient.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

// The partner certification key, the first argument of every operation.
inline constexpr char kETaxCertKey[] = "C4E2B9A1-3D7F-4B62-8A0E-5F19D6C3B7E4";
// The service's XML namespace; the SOAP action is this followed by the operation.
inline constexpr char kETaxNamespace[] = "http://ws.etax.service/";
// Answers of CheckMgtNumIsExists: the key is free / the key names a known document.
inline constexpr int kMgtKeyFree = 2;
inline constexpr int kMgtKeyKnown = 1;
// GetCertificateExpireDate when no certificate is registered.
inline constexpr char kNoCertificate[] = "-31100";

// One element of a request or an answer: a name and either a text or children.
struct SoapNode {
  QString name;
  QString text;
  std::vector<SoapNode> children;

  SoapNode() = default;
  SoapNode(QString n, QString t = {}) : name(std::move(n)), text(std::move(t)) {}
  SoapNode& add(const QString& n, const QString& t = {}) {
    children.emplace_back(n, t);
    return children.back();
  }
  // The first child of that name (nullptr when there is none).
  const SoapNode* child(const QString& n) const;
  QString childText(const QString& n) const {
    const SoapNode* c = child(n);
    return c ? c->text : QString();
  }
};

struct ETaxParty {
  QString ContactID, CorpNum, MgtNum, CorpName, TaxRegID, CEOName, Addr, BizClass, BizType, ContactName, TEL, HP,
      Email;
};

struct ETaxLineItem {
  QString PurchaseExpiry, Name, Information, ChargeableUnit, UnitPrice, Amount, Tax, Description;
};

struct ETaxInvoice {
  QString InvoiceKey;
  ETaxParty InvoicerParty, InvoiceeParty, BrokerParty;
  QString InvoiceeASPEmail;
  int IssueDirection = 0, TaxInvoiceType = 0, TaxType = 0, TaxCalcType = 0, PurposeType = 0;
  QString ModifyCode, Kwon, Ho, SerialNum, Cash, ChkBill, Note, Credit, WriteDate, AmountTotal, TaxTotal,
      TotalAmount, Remark1, Remark2, Remark3;
  std::vector<ETaxLineItem> TaxInvoiceTradeLineItems;
};

// The first element inside the SOAP body of an envelope (false when there is none or
// the XML cannot be read, or nests elements more than 64 levels deep, or the envelope
// is larger than any the service sends: 512 KB, 4,096 elements and attributes together). Names are local names
// (namespaces dropped).
bool ReadSoapBodyElement(const QByteArray& envelope, SoapNode* element, QString* error = nullptr);
// An envelope whose body holds the element (its children written as they are).
QByteArray SoapEnvelope(const SoapNode& element, const QString& ns);

// The invoice as the element the service reads (and back, for the fake service).
SoapNode InvoiceNode(const ETaxInvoice& invoice);
ETaxInvoice InvoiceFromNode(const SoapNode& node);

// The data of a membership registration or update, as typed.
struct ETaxMember {
  QString CorpNum, CorpName, CEOName, BizType, BizClass, PostNum, Addr1, Addr2, MemberName, JuminNum, ID, PWD,
      Grade, TEL, HP, Email;
};

enum class ETaxFailure {
  None,
  Unavailable,  // no service address configured: nothing sent
  NotSent,      // the request did not reach the service
  NoAnswer,     // the request went out; no usable answer came (it may have been carried out)
};

// The log of the service's failures, as their technical lines (program folder,
// LOG\KVETAX.LOG, CP949): the user's boxes say in Korean what happened.
QString ETaxLogPath();

struct ETaxReply {
  ETaxFailure failure = ETaxFailure::None;
  QString text;        // the result's text (an address, a date, a number as written)
  qint64 number = 0;   // the result as an integer (integer operations)
  SoapNode result;     // the result element (records: GetTaxInvoiceState)
  QString message;     // Korean, for the user, when there is no answer (no technical text)
  QString detail;      // what went wrong, for the log (ETaxLogPath)

  bool answered() const { return failure == ETaxFailure::None; }
  // The service may have carried the request out although no answer came.
  bool maySent() const { return failure == ETaxFailure::NoAnswer; }
  // An integer answer below 0: an error code of the service.
  bool errorCode() const { return answered() && number < 0; }
};

class ETaxService {
 public:
  virtual ~ETaxService() = default;
  virtual bool available() const = 0;

  ETaxReply CheckMgtNumIsExists(const QString& corpNum, const QString& mgtKey);
  ETaxReply RegistTaxInvoice(const QString& corpNum, const ETaxInvoice& invoice);
  ETaxReply UpdateTaxInvoice(const QString& corpNum, const ETaxInvoice& invoice);
  ETaxReply DeleteTaxInvoice(const QString& corpNum, const QString& mgtKey);
  ETaxReply AttachFileByFTP(const QString& corpNum, const QString& mgtKey, const QString& fileName,
                            const QString& displayFileName);
  // number = BarobillState of the answered record.
  ETaxReply GetTaxInvoiceState(const QString& corpNum, const QString& mgtKey);
  ETaxReply GetErrString(qint64 errCode);
  ETaxReply CheckCorpIsMember(const QString& corpNum, const QString& checkCorpNum);
  ETaxReply RegistCorp(const ETaxMember& m);
  ETaxReply UpdateCorpInfo(const ETaxMember& m);
  ETaxReply UpdateUserInfo(const ETaxMember& m);
  ETaxReply UpdateUserPWD(const QString& corpNum, const QString& id, const QString& newPwd);
  ETaxReply GetBalanceCostAmount(const QString& corpNum);
  ETaxReply GetChargeUnitCost(const QString& corpNum, int chargeCode);
  ETaxReply GetBaroBillURL(const QString& corpNum, const QString& id, const QString& pwd, const QString& togo);
  ETaxReply GetLoginURL(const QString& corpNum, const QString& id, const QString& pwd);
  ETaxReply GetCashChargeURL(const QString& corpNum, const QString& id, const QString& pwd);
  ETaxReply GetCertificateRegistURL(const QString& corpNum, const QString& id, const QString& pwd);
  ETaxReply GetJicInRegistURL(const QString& corpNum, const QString& userId, const QString& pwd);
  ETaxReply GetCertificateExpireDate(const QString& corpNum);

  // The text of an error code: GetErrString's answer, or, when that call itself gets
  // no answer, a message saying so (never empty).
  QString errorText(qint64 code);

  // Kinds of result an operation answers with.
  enum class ResultKind { Integer, Text, Record };

 protected:
  // One call: the operation's element (its arguments as children, in order).
  virtual ETaxReply invoke(const SoapNode& operation, ResultKind kind) = 0;

 private:
  ETaxReply call(const QString& operation, std::vector<SoapNode> args, ResultKind kind);
};

class UnavailableETaxService : public ETaxService {
 public:
  bool available() const override { return false; }

 protected:
  ETaxReply invoke(const SoapNode& operation, ResultKind kind) override;
};

class SoapETaxService : public ETaxService {
 public:
  // url: the service's endpoint ("http://host/TI.asmx"). The client carries the time-outs.
  SoapETaxService(QString url, std::shared_ptr<HttpFormClient> http) : url_(std::move(url)), http_(std::move(http)) {}
  bool available() const override { return true; }
  const QString& url() const { return url_; }

  // The envelope of one call, and the reading of an answer (for tests).
  static QByteArray Envelope(const SoapNode& operation);
  static ETaxReply ReadAnswer(const QString& operation, const QByteArray& body, ResultKind kind);

 protected:
  ETaxReply invoke(const SoapNode& operation, ResultKind kind) override;

 private:
  QString url_;
  std::shared_ptr<HttpFormClient> http_;
};

// The service for an address: SOAP over a background libcurl client (10 s to
// connect, 60 s to answer), or the unavailable one for a blank address.
std::unique_ptr<ETaxService> MakeETaxService(const QString& url);
