#include "billing/cash/CashSend.h"

#include "billing/cash/CashReceiptRules.h"
#include "core/data/DataSet.h"
#include "core/data/LockedWrite.h"
#include "core/data/RequestMark.h"
#include "core/data/SyncTogether.h"
#include "core/lib/ProgramEnd.h"

#include <algorithm>
#include <cmath>

namespace cash {

namespace {

const QString kNotSentAmount = QStringLiteral("전송안함:금액오류");
const QString kNotSentTotal = QStringLiteral("전송안함:합계오류");

qint64 amountOf(DataSet& t, const char* field) { return qint64(std::llround(t.cursor().getNumber(field))); }

// Why the record's amounts cannot go to the library (empty: they can).
QString amountProblem(DataSet& t) {
  for (const char* f : {"KVEC06", "KVEC07"}) {
    const qint64 v = amountOf(t, f);
    if (v < 0 || v > kMaxAmount) return kNotSentAmount;
  }
  return {};
}

// Why the record cannot be issued (empty: it can): its amounts, or a total of 0 for
// them, which its receipt would show.
QString notSendable(DataSet& t) {
  if (QString why = amountProblem(t); !why.isEmpty()) return why;
  if (!TotalProblem(amountOf(t, "KVEC06"), amountOf(t, "KVEC07"), amountOf(t, "KVEC09")).isEmpty()) return kNotSentTotal;
  return {};
}

QString receiptName(DataSet& t) { return QStringLiteral("영수증번호 %1").arg(t.trimmed("KVEC18")); }

// Writes the pending changes of the claimed record and releases it. An engine error
// leaves the record as it was (the change dropped) and is returned.
QString writeAndRelease(DataSet& t) {
  xbase::Cursor& c = t.cursor();
  try {
    WriteLocked(c, [&] { c.post(); });
  } catch (const xbase::Error& e) {
    return QString::fromUtf8(e.what());
  }
  return {};
}

void dropAndRelease(DataSet& t) { DropChangesAndUnlock(t.cursor()); }

// Posts the pending changes of the claimed record and syncs the table to the disk,
// keeping the lock. An error (the changes dropped, the lock let go) is returned.
QString postSynced(DataSet& t) {
  xbase::Cursor& c = t.cursor();
  try {
    c.post();
  } catch (const xbase::Error& e) {
    dropAndRelease(t);
    return QString::fromUtf8(e.what());
  }
  const std::vector<SyncFailure> failed = SyncTogether({t.sharedTable().get()});
  if (!failed.empty()) {
    dropAndRelease(t);
    return QString::fromStdString(failed.front().message);
  }
  return {};
}

QString stampText(const QString& stamp) { return requestmark::StampText(stamp); }

// The question before the claimed record's cancel or network cancel, marked as under way
// with no answer recorded, goes again.
QString againQuestion(DataSet& t) {
  if (t.text("KVEC13").trimmed() == kCancelSendingMessage)
    return requestmark::UnansweredQuestion(
        receiptName(t), QStringLiteral("취소요청"), t.text("KVEC21").trimmed(), QStringLiteral("취소되었는지"),
        QStringLiteral("다시 취소요청합니다 (이미 취소되었으면 승인 라이브러리가 거절합니다)"));
  return requestmark::UnansweredQuestion(receiptName(t), QStringLiteral("망취소요청"),
                                         stampText(t.text("KVEC24").trimmed()), QStringLiteral("망취소되었는지"),
                                         QStringLiteral("망취소를 다시 보낸 후 승인요청합니다"));
}

// Takes the record's lock without waiting and reads it again under the lock.
enum class Claim { Taken, Busy, Gone };
Claim claimRecord(DataSet& t, std::uint32_t recno) {
  xbase::Cursor& c = t.cursor();
  c.go(recno);
  if (c.eof() || c.deleted()) return Claim::Gone;
  if (!c.tryLockRecord()) return Claim::Busy;
  c.go(recno);  // the contents another workstation may have written meanwhile
  if (c.eof() || c.deleted()) {
    dropAndRelease(t);
    return Claim::Gone;
  }
  return Claim::Taken;
}

void setCancelResult(DataSet& t, const ApprovalReply& r, const QString& reason) {
  if (r.ok) {
    t.setText("KVEC10", kCancelled);
    t.setText("KVEC13", r.message);
    t.setText("KVEC21", DateOfStamp(r.stamp));
    t.setText("KVEC22", r.approvalNo);
    t.setText("KVEC23", reason);
  } else {
    t.setText("KVEC23", r.message);
  }
}

// The cancel of the claimed record: marked (KVEC13 "취소요청중", KVEC21 today), posted and
// synced, then sent; its answer replaces the mark (a failure puts KVEC13 and KVEC21 back)
// and the record is released.
struct CancelSent {
  ApprovalReply reply;
  QString markError;   // the mark could not be written: nothing was sent
  QString writeError;  // the answer could not be written
};
CancelSent sendMarkedCancel(DataSet& t, CashApprovalClient& client, const QString& reason) {
  CancelSent out;
  QString message = t.text("KVEC13"), date = t.text("KVEC21");
  if (message.trimmed() == kCancelSendingMessage) {  // a mark left before: nothing earlier to put back
    message.clear();
    date.clear();
  }
  t.setText("KVEC13", kCancelSendingMessage);
  t.setText("KVEC21", DateOfStamp(StampNow()));
  if (QString error = postSynced(t); !error.isEmpty()) {
    out.markError = error;
    return out;
  }
  out.reply = client.SendCancelRequest(t.text("KVEC05"), t.text("KVEC01"), t.text("KVEC04"), t.text("KVEC03"),
                                       amountOf(t, "KVEC06"), amountOf(t, "KVEC07"), reason);
  if (!out.reply.ok) {
    t.setText("KVEC13", message);
    t.setText("KVEC21", date);
  }
  setCancelResult(t, out.reply, reason);
  out.writeError = writeAndRelease(t);
  return out;
}

}  // namespace

QString NotCancellableText() {
  return QStringLiteral("승인완료 또는 취소예정인 자료에 한해서 승인취소가 가능합니다");
}

QString SendResultLine(const SendCounts& counts) {
  QString result = QStringLiteral("전송결과: 완료(%1), 실패(%2)").arg(counts.ok).arg(counts.failed);
  if (counts.networkCancels > 0) result += QStringLiteral(", 망취소(%1)").arg(counts.networkCancels);
  if (counts.elsewhere > 0) result += QStringLiteral(", 다른 곳에서 처리(%1)").arg(counts.elsewhere);
  if (counts.busy > 0) result += QStringLiteral(", 다른 곳에서 처리중(%1)").arg(counts.busy);
  if (counts.unresolved > 0) result += QStringLiteral(", 승인여부 확인필요(%1)").arg(counts.unresolved);
  return result;
}

CashSendRun::CashSendRun(DataSet& table, CashApprovalClient& client) : table_(table), client_(client) {}

SendCounts CashSendRun::counts() const {
  SendCounts c = counts_;
  for (const auto& [recno, settled] : otherSeen_) settled ? ++c.elsewhere : ++c.busy;
  return c;
}

const std::vector<std::uint32_t>& CashSendRun::recordsInView() {
  // The list as the send began: both halves walk it, so a receipt settled elsewhere
  // meanwhile (and gone from the view) is still met and counted.
  if (listed_) return list_;
  xbase::Cursor& c = table_.cursor();
  for (c.first(); !c.eof(); c.next()) list_.push_back(c.recno());
  listed_ = true;
  return list_;
}

void CashSendRun::problem(const QString& what, const QString& detail) {
  problems_ << what + QStringLiteral(": ") + detail;
}

void CashSendRun::busy(std::uint32_t recno) { otherSeen_.emplace(recno, false); }

void CashSendRun::elsewhere(std::uint32_t recno) { otherSeen_[recno] = true; }

void CashSendRun::ownRequest() { otherSeen_.erase(table_.cursor().recno()); }

void CashSendRun::settleBusyNotes() {
  // Passed over while another workstation held them: settled there by now?
  for (auto& [recno, settled] : otherSeen_) {
    if (settled) continue;
    try {
      xbase::Cursor& c = table_.cursor();
      c.go(recno);
      if (!c.eof() && !c.deleted() && notToSend(table_.text("KVEC10"))) settled = true;
    } catch (const xbase::Error&) {
      // counted as being settled there
    }
  }
}

bool CashSendRun::ask(const QString& question) { return Ask && Ask(question); }

void CashSendRun::SendNetworkCancels() {
  bool prepared = false;
  const auto prepare = [&] {
    if (prepared) return;
    client_.PrepareNetworkCancels();
    prepared = true;
  };
  for (std::uint32_t recno : recordsInView()) {
    if (BeforeRecord) BeforeRecord();
    if (programend::ending()) break;  // nothing more goes out; what went is recorded
    try {
      {
        // A first look without the lock: most records need nothing.
        xbase::Cursor& c = table_.cursor();
        c.go(recno);
        if (c.eof() || c.deleted()) continue;
        if (stateOf(table_.text("KVEC10")) == kSending) {
          settleUnknown(recno, prepare);
          continue;
        }
        if (!awaitsNetworkCancel(table_.text("KVEC10"), table_.text("KVEC13")) &&
            !networkCancelUnderWay(table_.text("KVEC10"), table_.text("KVEC13"))) {
          if (notToSend(table_.text("KVEC10"))) elsewhere(recno);
          continue;
        }
      }
      const Claim claim = claimRecord(table_, recno);
      if (claim == Claim::Busy) busy(recno);
      if (claim != Claim::Taken) continue;
      if (networkCancelUnderWay(table_.text("KVEC10"), table_.text("KVEC13"))) {
        if (!askAgain(recno)) continue;
      } else if (!awaitsNetworkCancel(table_.text("KVEC10"), table_.text("KVEC13"))) {
        if (notToSend(table_.text("KVEC10"))) elsewhere(recno);
        dropAndRelease(table_);
        continue;
      }
      if (networkCancel(table_.text("KVEC24"), prepare) == NetworkCancel::Refused) ++counts_.failed;
    } catch (const xbase::Error& e) {
      dropAndRelease(table_);
      problem(QStringLiteral("레코드 %1").arg(recno), QString::fromUtf8(e.what()));
    }
  }
}

CashSendRun::NetworkCancel CashSendRun::networkCancel(const QString& stamp, const std::function<void()>& prepare) {
  ownRequest();
  const QString name = receiptName(table_);
  const QString before = table_.text("KVEC13");
  table_.setText("KVEC13", kNetworkCancelSendingMessage);
  if (const QString error = postSynced(table_); !error.isEmpty()) {
    ++counts_.failed;
    problem(name, QStringLiteral("망취소 표시를 기록하지 못해 보내지 않았습니다 (%1)").arg(error));
    return NetworkCancel::NotSent;
  }
  prepare();
  const ApprovalReply r = client_.SendNetworkCancel(table_.text("KVEC04"), table_.text("KVEC03"),
                                                    amountOf(table_, "KVEC06"), amountOf(table_, "KVEC07"), stamp);
  if (!r.ok) {
    lastRefusal_ = r.message;
    // Back to what it awaited: the same cancel goes at the next send.
    if (before.trimmed() != kNetworkCancelSendingMessage)
      table_.setText("KVEC13", before);
    else
      table_.setText("KVEC13", stateOf(table_.text("KVEC10")) == kSending ? kSendingMessage : kAutoCancelled);
    if (const QString error = writeAndRelease(table_); !error.isEmpty())
      problem(name, QStringLiteral("망취소실패를 기록하지 못했습니다 (%1)").arg(error));
    return NetworkCancel::Refused;
  }
  networkCancelled(r);
  return NetworkCancel::Done;
}

void CashSendRun::networkCancelled(const ApprovalReply& r) {
  ++counts_.networkCancels;
  const QString name = receiptName(table_);
  table_.setText("KVEC05", r.approvalNo);
  table_.setText("KVEC10", kFailed);
  table_.setText("KVEC13", kNetworkCancelDone);
  const QString error = writeAndRelease(table_);
  if (!error.isEmpty()) problem(name, QStringLiteral("망취소는 되었으나 기록하지 못했습니다 (%1)").arg(error));
}

bool CashSendRun::askAgain(std::uint32_t recno) {
  const QString state = stateOf(table_.text("KVEC10"));
  const QString message = table_.text("KVEC13").trimmed();
  const QString question = againQuestion(table_);
  dropAndRelease(table_);  // no lock while the user is asked
  if (!ask(question)) {
    ++counts_.unresolved;
    return false;
  }
  const Claim claim = claimRecord(table_, recno);
  if (claim == Claim::Busy) busy(recno);
  if (claim != Claim::Taken) return false;
  if (stateOf(table_.text("KVEC10")) != state || table_.text("KVEC13").trimmed() != message) {
    elsewhere(recno);  // settled elsewhere meanwhile
    dropAndRelease(table_);
    return false;
  }
  return true;
}

void CashSendRun::settleUnknown(std::uint32_t recno, const std::function<void()>& prepare) {
  // Held by a workstation: its request is under way there.
  Claim claim = claimRecord(table_, recno);
  if (claim == Claim::Busy) busy(recno);
  if (claim != Claim::Taken) return;
  if (stateOf(table_.text("KVEC10")) != kSending) {
    if (notToSend(table_.text("KVEC10"))) elsewhere(recno);
    dropAndRelease(table_);
    return;
  }
  const QString stamp = table_.text("KVEC24").trimmed();
  const QString name = receiptName(table_);
  dropAndRelease(table_);  // no lock while the user is asked
  // Taken again after a question: still marked by the same request?
  const auto takeAgain = [&] {
    claim = claimRecord(table_, recno);
    if (claim == Claim::Busy) busy(recno);
    if (claim != Claim::Taken) return false;
    if (stateOf(table_.text("KVEC10")) != kSending || table_.text("KVEC24").trimmed() != stamp) {
      elsewhere(recno);
      dropAndRelease(table_);  // settled elsewhere meanwhile
      return false;
    }
    return true;
  };
  if (!ask(requestmark::UnansweredQuestion(name, QStringLiteral("승인요청"), stampText(stamp),
                                           QStringLiteral("승인되었는지"),
                                           QStringLiteral("그 요청을 망취소한 후 다시 승인요청합니다 (승인이 두 번 되지 "
                                                          "않습니다)")))) {
    ++counts_.unresolved;
    return;
  }
  if (!takeAgain()) return;
  if (networkCancel(stamp, prepare) != NetworkCancel::Refused) return;
  // The library could not cancel it: only the user can tell that it was not approved.
  if (!ask(QStringLiteral("%1의 %2 승인요청을 망취소하지 못했습니다: %3")
               .arg(name, stampText(stamp), lastRefusal_) +
           QStringLiteral("\r\r그 요청이 승인되지 않은 것을 KT에 확인했으면 [예]를 눌러 다시 승인요청하십시오.\r"
                          "확인하지 않았으면 [아니오]를 누르십시오. 이번에는 보내지 않습니다."))) {
    ++counts_.unresolved;
    return;
  }
  if (!takeAgain()) return;
  table_.setText("KVEC10", kFailed);
  table_.setText("KVEC13", kResentByUser);
  const QString error = writeAndRelease(table_);
  if (!error.isEmpty()) problem(name, error);
}

void CashSendRun::SendPendingReceipts() {
  for (std::uint32_t recno : recordsInView()) {
    if (BeforeRecord) BeforeRecord();
    if (programend::ending()) break;  // nothing more goes out; what went is recorded
    try {
      const Claim claim = claimRecord(table_, recno);
      if (claim == Claim::Busy) busy(recno);
      if (claim != Claim::Taken) continue;
      const QString state = stateOf(table_.text("KVEC10"));
      // A request without a recorded answer is settled by the network-cancel half.
      if (awaitsNetworkCancel(state, table_.text("KVEC13")) ||
          networkCancelUnderWay(state, table_.text("KVEC13")) || state == kSending) {
        dropAndRelease(table_);
        continue;
      }
      if (notToSend(state)) {
        elsewhere(recno);
        dropAndRelease(table_);
        continue;
      }
      if (cancelUnderWay(state, table_.text("KVEC13")) && !askAgain(recno)) continue;
      const QString why = state == kCancelPending ? amountProblem(table_) : notSendable(table_);
      if (!why.isEmpty()) {
        ++counts_.failed;
        table_.setText("KVEC13", why);
        const QString error = writeAndRelease(table_);
        if (!error.isEmpty()) problem(receiptName(table_), error);
        continue;
      }
      if (state == kCancelPending)
        cancelPending();
      else
        issue();
    } catch (const xbase::Error& e) {
      dropAndRelease(table_);
      problem(QStringLiteral("레코드 %1").arg(recno), QString::fromUtf8(e.what()));
    }
  }
  settleBusyNotes();
}

void CashSendRun::issue() {
  // The mark goes to the disk before the request: a program that ends before the
  // answer leaves the receipt "전송중" with the stamp of its request.
  ownRequest();
  const QString stamp = StampNow();
  const QString name = receiptName(table_);
  table_.setText("KVEC01", DateOfStamp(stamp));
  table_.setText("KVEC10", kSending);
  table_.setText("KVEC13", kSendingMessage);
  table_.setText("KVEC24", stamp);
  if (const QString error = postSynced(table_); !error.isEmpty()) {
    ++counts_.failed;
    problem(name, QStringLiteral("전송 표시를 기록하지 못해 보내지 않았습니다 (%1)").arg(error));
    return;
  }
  const ApprovalReply r = client_.SendIssueRequest(table_.text("KVEC04"), table_.text("KVEC03"),
                                                   amountOf(table_, "KVEC06"), amountOf(table_, "KVEC07"), stamp);
  table_.setText("KVEC01", DateOfStamp(r.stamp));
  table_.setText("KVEC13", r.message);
  table_.setText("KVEC24", r.stamp);
  if (r.ok) {
    ++counts_.ok;
    table_.setText("KVEC05", r.approvalNo);
    table_.setText("KVEC10", kApproved);
  } else {
    ++counts_.failed;
    table_.setText("KVEC10", kFailed);
  }
  const QString error = writeAndRelease(table_);
  if (error.isEmpty()) return;
  // The receipt keeps its mark: the next send asks before it goes again.
  if (r.ok)
    problem(name, QStringLiteral("승인번호 %1로 승인되었으나 기록하지 못했습니다 (%2)").arg(r.approvalNo, error));
  else
    problem(name, QStringLiteral("승인실패를 기록하지 못했습니다 (%1)").arg(error));
}

void CashSendRun::cancelPending() {
  ownRequest();
  const QString name = receiptName(table_);
  CancelSent sent = sendMarkedCancel(table_, client_, kBatchCancelReason);
  if (!sent.markError.isEmpty()) {
    ++counts_.failed;
    problem(name, QStringLiteral("취소 표시를 기록하지 못해 보내지 않았습니다 (%1)").arg(sent.markError));
    return;
  }
  sent.reply.ok ? ++counts_.ok : ++counts_.failed;
  if (sent.writeError.isEmpty()) return;
  if (sent.reply.ok)
    problem(name, QStringLiteral("승인번호 %1로 취소되었으나 기록하지 못했습니다 (%2)").arg(sent.reply.approvalNo, sent.writeError));
  else
    problem(name, QStringLiteral("취소실패를 기록하지 못했습니다 (%1)").arg(sent.writeError));
}

CancelOutcome CancelReceipt(DataSet& table, std::uint32_t recno, const QString& reason, CashApprovalClient& client,
                            const std::function<bool(const QString&)>& ask) {
  if (!client.available()) return {CancelOutcome::Unavailable, client.unavailableText()};
  const CancelOutcome busyOutcome{CancelOutcome::Refused,
                                  QStringLiteral("다른 작업자가 이 자료를 전송하거나 취소하고 있습니다.\r\r승인취소를 하지 "
                                                 "않았습니다. 잠시 후 다시 하십시오.")};
  const CancelOutcome goneOutcome{CancelOutcome::Refused,
                                  QStringLiteral("이 자료는 다른 곳에서 삭제되었습니다. 승인취소를 하지 않았습니다.")};
  try {
    Claim claim = claimRecord(table, recno);
    if (claim == Claim::Gone) return goneOutcome;
    if (claim == Claim::Busy) return busyOutcome;
    if (!cancellable(table.text("KVEC10"))) {
      dropAndRelease(table);
      return {CancelOutcome::Refused, NotCancellableText()};
    }
    if (cancelUnderWay(table.text("KVEC10"), table.text("KVEC13"))) {
      // An earlier cancel of this receipt got no answer: the user decides.
      const QString state = table.text("KVEC10");
      const QString question = againQuestion(table);
      dropAndRelease(table);
      if (!ask || !ask(question))
        return {CancelOutcome::Refused, QStringLiteral("승인취소를 다시 보내지 않았습니다.")};
      claim = claimRecord(table, recno);
      if (claim == Claim::Gone) return goneOutcome;
      if (claim == Claim::Busy) return busyOutcome;
      if (table.text("KVEC10") != state || !cancelUnderWay(table.text("KVEC10"), table.text("KVEC13"))) {
        dropAndRelease(table);
        return {CancelOutcome::Refused,
                QStringLiteral("이 자료는 그 사이 다른 곳에서 처리되었습니다. 승인취소를 하지 않았습니다.")};
      }
    }
    if (!amountProblem(table).isEmpty()) {
      dropAndRelease(table);
      return {CancelOutcome::Refused,
              QStringLiteral("금액이 0원보다 작거나 999,999,999원을 넘어 승인 라이브러리에 보낼 수 없습니다.\r\r"
                             "승인취소를 하지 않았습니다.")};
    }
    const CancelSent sent = sendMarkedCancel(table, client, reason);
    if (!sent.markError.isEmpty())
      return {CancelOutcome::WriteError,
              QStringLiteral("취소 표시를 기록하지 못해 승인취소를 보내지 않았습니다.\r\r") + sent.markError};
    if (!sent.writeError.isEmpty()) {
      const QString what = sent.reply.ok
                               ? QStringLiteral("승인번호 %1로 취소되었으나 자료에 기록하지 못했습니다.").arg(sent.reply.approvalNo)
                               : QStringLiteral("취소 실패(%1)를 자료에 기록하지 못했습니다.").arg(sent.reply.message);
      return {CancelOutcome::WriteError, what + QStringLiteral("\r\r") + sent.writeError};
    }
    return {sent.reply.ok ? CancelOutcome::Cancelled : CancelOutcome::Failed, {}};
  } catch (const xbase::Error& e) {
    dropAndRelease(table);
    return {CancelOutcome::Refused, QString::fromUtf8(e.what())};
  }
}

}  // namespace cash
