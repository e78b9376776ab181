#pragma once
// The exchange with the cash-receipt approval library (platform/CashApprovalLibrary.h)
// as plain logic: the requests with their set-up calls and arguments, the reading of
// the response buffers, the merchant number and the merchant check.
//
// Every issue or cancel request is preceded by the six set-up calls (SetServerA,
// SetLogFileA, SetEncrypt, SetBussinessCode, SetCorpNum, SetJumCode); a run of network
// cancels makes them once (PrepareNetworkCancels). The merchant check calls
// SetServerA, SetLogFileA, SetBussinessCode, SetEncrypt and SetCorpNum.
//
// A request succeeds only for result 0 with result code "0000" and an approval
// number; an approval the library reports without a usable number is a failure that
// needs a network cancel, as a request the library cancelled itself (result -5) does.

#include <QString>
#include <QtGlobal>

class CashApprovalLibrary;

namespace cash {

// What one request gave back.
struct ApprovalReply {
  bool ok = false;
  int result = 0;              // the library's integer
  QString approvalNo;          // from the buffer (empty unless result 0)
  QString code;                // result code from the buffer
  QString message;             // trimmed; a negative result's text; "자동취소" when a network cancel is needed
  QString stamp;               // "YYYYMMDDHHMMSS" of the request
  bool needsNetworkCancel = false;
};

// A field of a response buffer: its bytes up to the width or the first NUL byte,
// read as code page 949; bytes that are no text there become "?", control
// characters are dropped. Not trimmed.
QString BufferField(const QByteArray& buffer, int offset, int width);

// The text of a negative result (-1 "송신에러" ... -5 "자동취소"); empty for others.
QString ResultText(int result);

// Reads an issue or cancel reply (53-byte buffer) for the rules above. requireNumber:
// an approval without a usable approval number fails (issue and cancel requests).
ApprovalReply ReadReply(int result, const QByteArray& buffer, const QString& stamp, bool requireNumber);

// The merchant check's answer (44-byte buffer), as the window shows it:
// "정상: " + name for code "0000", otherwise "오류: " + message + " (" + code + ")".
QString ReadMerchantReply(const QByteArray& buffer);

// The merchant's business registration number, [ECASH] NO of <data>\LOG\KVECASH.INI
// (default "000-00-00000"), shared by every workstation on the data folder.
QString LoadMerchantNo(const QString& dataFolder);
// Empty when the typed number can be saved, else the message ("오류: 사업자등록번호"
// for fewer than 4 characters or fewer than 4 digits).
QString CheckMerchantNoInput(const QString& typed);
// Writes it (LOG created when missing); false when the file could not be written.
bool SaveMerchantNo(const QString& dataFolder, const QString& typed);
// The number as the library gets it: trimmed, every "-" removed.
QString MerchantDigits(const QString& merchantNo);

class CashApprovalClient {
 public:
  CashApprovalClient(CashApprovalLibrary& library, QString merchantDigits);

  CashApprovalLibrary& library() { return library_; }
  bool available() const;
  QString unavailableText() const;

  // CaUserRequest, request type 0, with the request's stamp (empty: now).
  ApprovalReply SendIssueRequest(const QString& identity, const QString& kind, qint64 supply, qint64 vat,
                                 const QString& stamp = {});
  // CaUserRequest, request type 1, for the approval approvalNo of issueDate ("YYYY.MM.DD").
  ApprovalReply SendCancelRequest(const QString& approvalNo, const QString& issueDate, const QString& identity,
                                  const QString& kind, qint64 supply, qint64 vat, const QString& reason);
  // The set-up calls of a run of network cancels, once before the first.
  void PrepareNetworkCancels();
  // CaUserCancelRequest for the request of the stamp (KVEC24) that the library
  // cancelled itself.
  ApprovalReply SendNetworkCancel(const QString& identity, const QString& kind, qint64 supply, qint64 vat,
                                  const QString& stamp);
  // The merchant check with the typed number's digits; the line the window shows.
  QString CheckMerchant(const QString& typedNumber);

 private:
  void setUp();

  CashApprovalLibrary& library_;
  QByteArray merchant_;
};

}  // namespace cash
