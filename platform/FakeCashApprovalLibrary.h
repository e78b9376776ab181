#pragma once
// A loopback stand-in for the cash-receipt approval library (CashApprovalLibrary.h),
// for tests and the demonstration.
//
// It answers each CaUserRequest and CaUserCancelRequest with the next scripted
// answer, or, when none is left, approves: result 0, a fresh nine-digit approval
// number, code "0000" and the message "정상승인". The merchant check answers
// merchantAnswer. Every call is recorded in calls() and, when a log file is named,
// appended to it as one line (one write, so several processes can share the file):
//
//   <process id> TAB <call> [TAB name=value ...] LF
//
// with the arguments of the call, texts decoded from code page 949, for example
//   4711	CaUserRequest	type=0	supply=100000	vat=10000	kind=1	id=01012345678	stamp=20240105093000	no=	date=	reason=
//   4711	SetServerA	address=203.0.113.10	port=5500

#include "platform/CashApprovalLibrary.h"

#include <QStringList>

#include <deque>

class FakeCashApprovalLibrary : public CashApprovalLibrary {
 public:
  // One answer to a request: the integer result and the buffer's bytes (at most
  // kResponseSize; the rest of the buffer is left as the caller gave it).
  struct Answer {
    int result = 0;
    QByteArray buffer;
  };
  // A buffer laid out field by field: approval number (9), 20 unused bytes, result
  // code (4), message (20, CP949); each field NUL-filled after its text.
  static Answer response(int result, const QByteArray& approvalNo, const QByteArray& code, const QString& message);
  static Answer approved(const QByteArray& approvalNo, const QString& message = QStringLiteral("정상승인"));
  // A merchant-check buffer: name (20), code (4), message (20).
  static QByteArray merchantResponse(const QString& name, const QByteArray& code, const QString& message);

  FakeCashApprovalLibrary();

  bool available() const override { return true; }
  QString unavailableText() const override { return {}; }
  void SetServerA(const QByteArray& address, int port) override;
  void SetLogFileA(int mode, const QByteArray& path) override;
  void SetEncrypt(const QByteArray& flag) override;
  void SetBussinessCode(const QByteArray& code) override;
  void SetCorpNum(const QByteArray& number) override;
  void SetJumCode(const QByteArray& code) override;
  int CaUserRequest(char* buffer, const CashRequestArgs& args) override;
  int CaUserCancelRequest(char* buffer, const CashRequestArgs& args) override;
  int CaAuthOpenRequestA(char* buffer) override;

  // Answers of the next requests (issue, cancel and network cancel alike), in order.
  std::deque<Answer> answers;
  // The merchant check's buffer.
  QByteArray merchantAnswer;
  // Milliseconds each request takes (the server's answer time).
  int delayMs = 0;
  // Appends every call to this file as well (empty: none).
  void setLogFile(const QString& path) { logFile_ = path; }
  // Every call so far, as written to the log (without the process id).
  const QStringList& calls() const { return calls_; }
  // Only the calls with this name.
  QStringList callsNamed(const QString& name) const;

 private:
  void record(const QString& call, const QStringList& args = {});
  int request(const QString& call, char* buffer, const CashRequestArgs& args);

  QString logFile_;
  QStringList calls_;
  int issued_ = 0;
};
