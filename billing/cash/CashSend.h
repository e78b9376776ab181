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
// Every request is marked before it goes: under the record's lock the mark is posted
// and synced to the disk, only then is the request made, and its answer replaces the
// mark. The marks:
//   issue           KVEC10 "전송중", KVEC24 the request's stamp, KVEC01 its date, KVEC13
//                   "승인요청중"
//   cancel          KVEC13 "취소요청중", KVEC21 the request's date (the state stays)
//   network cancel  KVEC13 "망취소요청중" (the state stays)
// A mark found while no workstation holds the record was left by a program that ended
// (a crash, a power cut) before the answer came: the request may have reached the
// library. It is never made again blindly; the user is asked first with the question
// all requests share (requestmark::UnansweredQuestion; no lock is held while it is
// open, and the record is read again afterwards):
//   issue           yes: the request of that stamp is cancelled on the network
//                   (CaUserCancelRequest, as for a request the library cancelled
//                   itself); once that succeeds the receipt is "승인실패"/"망취소성공"
//                   and the same send issues it again; when the network cancel fails,
//                   the user is asked again, and only when he confirms that the sale
//                   was not approved is it issued again (KVEC13 "사용자확인후재전송");
//   cancel          yes: the cancel is sent again (a cancel the library made already
//                   is refused by it, and the refusal is recorded);
//   network cancel  yes: the network cancel is sent again, then the receipt issued;
//   no              nothing is sent; the mark stays, counted as unresolved.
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
// A record whose amounts the library cannot take (below 0, above 999,999,999), or whose
// total is 0 for amounts that are not, is not sent: KVEC13 says so (counted as failed). Engine errors while writing a result never escape: they
// are collected in problems(), naming the receipt, so the window tells the user (an
// approval the library made but that could not be written is named with its number).

#include "billing/cash/CashApproval.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class DataSet;

namespace cash {

struct SendCounts {
  int ok = 0;              // approvals and cancels the library confirmed
  int failed = 0;
  int networkCancels = 0;  // network cancels the library confirmed (before an issue)
  int busy = 0;            // passed over: being sent or cancelled by another workstation
  int elsewhere = 0;       // settled by another workstation after the list was made
  int unresolved = 0;      // an earlier request without a recorded answer, left for the user
};

// The result line of a send: "전송결과: 완료(n), 실패(n)", then the network cancels, the
// receipts settled or being settled elsewhere and those left for the user, when any.
QString SendResultLine(const SendCounts& counts);

class CashSendRun {
 public:
  CashSendRun(DataSet& table, CashApprovalClient& client);

  // Called before each record (the window lets pending messages through).
  std::function<void()> BeforeRecord;
  // A yes/no question for the user about a receipt of unknown outcome; no record lock
  // is held while it is open. Empty: every answer is "no".
  std::function<bool(const QString& question)> Ask;

  // Both halves walk the records the table shows (its order and filter) from the first;
  // once the program is ending they take no further record.
  void SendNetworkCancels();
  void SendPendingReceipts();

  SendCounts counts() const;
  const QStringList& problems() const { return problems_; }

 private:
  const std::vector<std::uint32_t>& recordsInView();
  void busy(std::uint32_t recno);
  void elsewhere(std::uint32_t recno);
  // The current record's request is this run's own: not counted as another's.
  void ownRequest();
  // At the end: receipts passed over as busy that the other workstation has settled.
  void settleBusyNotes();
  bool ask(const QString& question);
  // A receipt marked "전송중" that no workstation holds (see above).
  void settleUnknown(std::uint32_t recno, const std::function<void()>& prepare);
  // A claimed receipt whose cancel or network cancel is marked as under way: the user is
  // asked (the lock let go meanwhile); true when it is claimed again, still so marked,
  // for the request to go again.
  bool askAgain(std::uint32_t recno);
  // The claimed record's network cancel: marked, sent, recorded, the record released.
  // Refused: the mark taken back (lastRefusal_ the library's message); NotSent: the
  // mark could not be written (told in problems()).
  enum class NetworkCancel { Done, Refused, NotSent };
  NetworkCancel networkCancel(const QString& stamp, const std::function<void()>& prepare);
  // The claimed record's request was cancelled on the network: recorded, released.
  void networkCancelled(const ApprovalReply& r);
  void issue();
  void cancelPending();
  void problem(const QString& what, const QString& detail);

  DataSet& table_;
  CashApprovalClient& client_;
  SendCounts counts_;
  QStringList problems_;
  QString lastRefusal_;
  std::vector<std::uint32_t> list_;
  bool listed_ = false;
  // Receipts passed over because of another workstation, each counted once whichever
  // half met it: true settled there, false being settled there.
  std::map<std::uint32_t, bool> otherSeen_;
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
// A cancel of this receipt marked as under way that no workstation holds is put to
// ask (empty: not sent again).
CancelOutcome CancelReceipt(DataSet& table, std::uint32_t recno, const QString& reason, CashApprovalClient& client,
                            const std::function<bool(const QString&)>& ask = {});

// The message when the current record's state allows no cancel.
QString NotCancellableText();

}  // namespace cash
