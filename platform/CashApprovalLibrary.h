#pragma once
// The cash-receipt approval library: issue and cancel requests for cash receipts
// (현금영수증) and the merchant check, answered by the telephone company's approval
// server.
//
// The real library is a closed Windows library that speaks a protocol of its own to
// the company's server; it cannot exist on this system. The interface mirrors its
// calls so that the program makes them exactly as it would there:
//   - set-up calls before a request: SetServerA, SetLogFileA, SetEncrypt,
//     SetBussinessCode, SetCorpNum, SetJumCode (the merchant check leaves out
//     SetJumCode and calls SetBussinessCode before SetEncrypt);
//   - CaUserRequest (issue and cancel) and CaUserCancelRequest (network cancel of a
//     request the library cancelled itself), each with the 53-byte response buffer
//     and twelve further arguments (CashRequestArgs), answering an integer;
//   - CaAuthOpenRequestA with the 44-byte buffer of the merchant check.
// Texts go to the library as NUL-free code page 949 bytes; buffers come back as the
// library filled them (read field by field by the caller, up to each field's width
// or its first NUL byte).
//
// Implementations: UnavailableCashApprovalLibrary (the default: available() is false
// and callers tell the user so before making any call) and FakeCashApprovalLibrary
// (platform/FakeCashApprovalLibrary.h), a loopback stand-in for tests and the
// demonstration, chosen with QUORVELA_ECASH=loopback.
//
// Calls are synchronous and block the caller's thread, as the library's do.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace cashapproval {

constexpr int kResponseSize = 53;          // CaUserRequest / CaUserCancelRequest
constexpr int kMerchantResponseSize = 44;  // CaAuthOpenRequestA
constexpr int kServerPort = 5500;

// The approval server's address (a dotted IPv4 address). The company's real address
// is not known here: this is a placeholder, held in this one place.
QByteArray serverAddress();

}  // namespace cashapproval

// Arguments 2 to 13 of CaUserRequest and CaUserCancelRequest (argument 1 is the
// response buffer). Amounts are whole won; the library takes 32-bit integers.
struct CashRequestArgs {
  int arg2 = 1;
  qint32 supply = 0;        // 3: supply amount
  qint32 vat = 0;           // 4: VAT
  int arg5 = 0;
  int kind = 0;             // 6: 0 individual (income deduction), 1 business (expense proof)
  int requestType = 0;      // 7: 0 approval, 1 cancel
  QByteArray identity;      // 8: digits of the identity number
  int arg9 = 1;
  QByteArray stamp;         // 10: "YYYYMMDDHHMMSS"
  QByteArray approvalNo;    // 11: approval number being cancelled (cancel only)
  QByteArray approvalDate;  // 12: its date "YYYYMMDD" (cancel only)
  QByteArray reason;        // 13: cancel reason, CP949 (cancel only)
};

class CashApprovalLibrary {
 public:
  virtual ~CashApprovalLibrary() = default;

  // False when no approval can be made from this system at all.
  virtual bool available() const = 0;
  // Why approval is not available (for the user, in Korean); empty when available.
  virtual QString unavailableText() const = 0;

  virtual void SetServerA(const QByteArray& address, int port) = 0;
  virtual void SetLogFileA(int mode, const QByteArray& path) = 0;
  virtual void SetEncrypt(const QByteArray& flag) = 0;
  virtual void SetBussinessCode(const QByteArray& code) = 0;
  virtual void SetCorpNum(const QByteArray& number) = 0;
  virtual void SetJumCode(const QByteArray& code) = 0;
  // buffer holds kResponseSize bytes.
  virtual int CaUserRequest(char* buffer, const CashRequestArgs& args) = 0;
  virtual int CaUserCancelRequest(char* buffer, const CashRequestArgs& args) = 0;
  // buffer holds kMerchantResponseSize bytes; the result is not used by the program.
  virtual int CaAuthOpenRequestA(char* buffer) = 0;
};

// The default: approval is not available on this system. Every request answers
// kUnavailableResult and leaves its buffer as it was.
class UnavailableCashApprovalLibrary : public CashApprovalLibrary {
 public:
  static constexpr int kUnavailableResult = -99;

  bool available() const override { return false; }
  QString unavailableText() const override;
  void SetServerA(const QByteArray&, int) override {}
  void SetLogFileA(int, const QByteArray&) override {}
  void SetEncrypt(const QByteArray&) override {}
  void SetBussinessCode(const QByteArray&) override {}
  void SetCorpNum(const QByteArray&) override {}
  void SetJumCode(const QByteArray&) override {}
  int CaUserRequest(char*, const CashRequestArgs&) override { return kUnavailableResult; }
  int CaUserCancelRequest(char*, const CashRequestArgs&) override { return kUnavailableResult; }
  int CaAuthOpenRequestA(char*) override { return kUnavailableResult; }
};

namespace cashapproval {

using Factory = std::function<std::unique_ptr<CashApprovalLibrary>()>;

// The library the program uses: the loopback stand-in when QUORVELA_ECASH is
// "loopback" (its calls logged to the file named by QUORVELA_ECASH_LOG when set), else
// the unavailable one. A factory installed with setFactory() takes precedence.
std::unique_ptr<CashApprovalLibrary> create();
// Replaces how the library is made (tests); nullptr restores the default.
void setFactory(Factory factory);

}  // namespace cashapproval
