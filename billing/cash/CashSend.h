#pragma once
// Sending cash receipts to the approval library and recording what it answered, as
// plain logic over KVECASH.DBF: the two halves of the approval window's send (the
// network cancels, then the pending receipts) and the register's approval cancel.
//
// Claiming a record. Several workstations may send or cancel on one data folder at
// once. A record is claimed by its record lock, taken without waiting: a record
// locked elsewhere is passed over and counted (busy). Under the lock the record is
// read again and its state decides; the lock is held while the request runs and until
// its result is written, so no two workstations ever send a request for the same
// record at the same time, and a record already approved or cancelled is never sent
// again.
//
// What is written:
//   issue succeeded     KVEC01 date of the stamp, KVEC05 number, KVEC10 "승인완료",
//                       KVEC13 message, KVEC24 stamp
//   issue failed        KVEC01, KVEC10 "승인실패", KVEC13 message ("자동취소" when a
//                       network cancel is needed), KVEC24
//   network cancel ok   KVEC05 the cancel's number, KVEC13 "망취소성공" (state kept);
//                       the same send then issues the record again
//   network cancel not  nothing (the next send tries again)
//   cancel succeeded    KVEC10 "승인취소", KVEC13 message, KVEC21 date of the stamp,
//                       KVEC22 the cancel's number, KVEC23 reason
//   cancel failed       KVEC23 the message (state kept)
// The send cancels "취소예정" records with the reason "거래취소" and records the
// result as the register's cancel does.
//
// A record whose amounts the library cannot take (below 0, above 999,999,999) is not
// sent: KVEC13 says so (counted as failed). Engine errors while writing a result never escape: they
// are collected in problems(), naming the receipt, so the window tells the user (an
// approval the library made but that could not be written is named with its number).

#include "billing/cash/CashApproval.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class DataSet;

namespace cash {

struct SendCounts {
  int ok = 0;
  int failed = 0;
  int busy = 0;  // passed over: being sent or cancelled by another workstation
};

class CashSendRun {
 public:
  CashSendRun(DataSet& table, CashApprovalClient& client);

  // Called before each record (the window lets pending messages through).
  std::function<void()> BeforeRecord;

  // Both halves walk the records the table shows (its order and filter) from the first.
  void SendNetworkCancels();
  void SendPendingReceipts();

  const SendCounts& counts() const { return counts_; }
  const QStringList& problems() const { return problems_; }

 private:
  std::vector<std::uint32_t> recordsInView();
  bool claim(std::uint32_t recno);
  void release();
  void issue();
  void cancelPending();
  void problem(const QString& what, const QString& detail);

  DataSet& table_;
  CashApprovalClient& client_;
  SendCounts counts_;
  QStringList problems_;
};

// The register's approval cancel of record recno with the reason.
struct CancelOutcome {
  enum Kind {
    Cancelled,  // the library confirmed; the record is "승인취소"
    Failed,     // the library refused; KVEC23 holds its message
    Refused,    // not sent: wrong state, record gone, or held by another workstation
    Unavailable,
    WriteError  // the library answered but the record could not be written
  };
  Kind kind = Refused;
  QString message;  // for the user (Refused, Unavailable, WriteError)
};
CancelOutcome CancelReceipt(DataSet& table, std::uint32_t recno, const QString& reason, CashApprovalClient& client);

// The message when the current record's state allows no cancel.
QString NotCancellableText();

}  // namespace cash
