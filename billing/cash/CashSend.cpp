#include "billing/cash/CashSend.h"

#include "billing/cash/CashReceiptRules.h"
#include "core/data/DataSet.h"
#include "core/data/LockedWrite.h"

#include <cmath>

namespace cash {

namespace {

const QString kNotSentAmount = QStringLiteral("전송안함:금액오류");

qint64 amountOf(DataSet& t, const char* field) { return qint64(std::llround(t.cursor().getNumber(field))); }

// Why the record cannot go to the library (empty: it can).
QString notSendable(DataSet& t) {
  for (const char* f : {"KVEC06", "KVEC07"}) {
    const qint64 v = amountOf(t, f);
    if (v < 0 || v > kMaxAmount) return kNotSentAmount;
  }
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

}  // namespace

QString NotCancellableText() {
  return QStringLiteral("승인완료 또는 취소예정인 자료에 한해서 승인취소가 가능합니다");
}

CashSendRun::CashSendRun(DataSet& table, CashApprovalClient& client) : table_(table), client_(client) {}

std::vector<std::uint32_t> CashSendRun::recordsInView() {
  std::vector<std::uint32_t> out;
  xbase::Cursor& c = table_.cursor();
  for (c.first(); !c.eof(); c.next()) out.push_back(c.recno());
  return out;
}

void CashSendRun::problem(const QString& what, const QString& detail) {
  problems_ << what + QStringLiteral(": ") + detail;
}

void CashSendRun::SendNetworkCancels() {
  bool prepared = false;
  for (std::uint32_t recno : recordsInView()) {
    if (BeforeRecord) BeforeRecord();
    try {
      {
        // A first look without the lock: most records need nothing.
        xbase::Cursor& c = table_.cursor();
        c.go(recno);
        if (c.eof() || c.deleted() || !awaitsNetworkCancel(table_.text("KVEC10"), table_.text("KVEC13"))) continue;
      }
      const Claim claim = claimRecord(table_, recno);
      if (claim == Claim::Busy) ++counts_.busy;
      if (claim != Claim::Taken) continue;
      if (!awaitsNetworkCancel(table_.text("KVEC10"), table_.text("KVEC13"))) {
        dropAndRelease(table_);
        continue;
      }
      if (!prepared) {
        client_.PrepareNetworkCancels();
        prepared = true;
      }
      const ApprovalReply r = client_.SendNetworkCancel(table_.text("KVEC04"), table_.text("KVEC03"),
                                                        amountOf(table_, "KVEC06"), amountOf(table_, "KVEC07"),
                                                        table_.text("KVEC24"));
      if (!r.ok) {
        ++counts_.failed;
        dropAndRelease(table_);
        continue;
      }
      ++counts_.ok;
      table_.setText("KVEC05", r.approvalNo);
      table_.setText("KVEC10", kFailed);
      table_.setText("KVEC13", kNetworkCancelDone);
      const QString error = writeAndRelease(table_);
      if (!error.isEmpty())
        problem(receiptName(table_), QStringLiteral("망취소는 되었으나 기록하지 못했습니다 (%1)").arg(error));
    } catch (const xbase::Error& e) {
      dropAndRelease(table_);
      problem(QStringLiteral("레코드 %1").arg(recno), QString::fromUtf8(e.what()));
    }
  }
}

void CashSendRun::SendPendingReceipts() {
  for (std::uint32_t recno : recordsInView()) {
    if (BeforeRecord) BeforeRecord();
    try {
      const Claim claim = claimRecord(table_, recno);
      if (claim == Claim::Busy) ++counts_.busy;
      if (claim != Claim::Taken) continue;
      const QString state = stateOf(table_.text("KVEC10"));
      if (awaitsNetworkCancel(state, table_.text("KVEC13")) || notToSend(state)) {
        dropAndRelease(table_);
        continue;
      }
      const QString why = notSendable(table_);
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
}

void CashSendRun::issue() {
  const ApprovalReply r = client_.SendIssueRequest(table_.text("KVEC04"), table_.text("KVEC03"),
                                                   amountOf(table_, "KVEC06"), amountOf(table_, "KVEC07"));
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
  const QString name = receiptName(table_);
  const QString error = writeAndRelease(table_);
  if (error.isEmpty()) return;
  if (r.ok)
    problem(name, QStringLiteral("승인번호 %1로 승인되었으나 기록하지 못했습니다 (%2)").arg(r.approvalNo, error));
  else
    problem(name, QStringLiteral("승인실패를 기록하지 못했습니다 (%1)").arg(error));
}

void CashSendRun::cancelPending() {
  const ApprovalReply r = client_.SendCancelRequest(table_.text("KVEC05"), table_.text("KVEC01"), table_.text("KVEC04"),
                                                    table_.text("KVEC03"), amountOf(table_, "KVEC06"),
                                                    amountOf(table_, "KVEC07"), kBatchCancelReason);
  r.ok ? ++counts_.ok : ++counts_.failed;
  setCancelResult(table_, r, kBatchCancelReason);
  const QString name = receiptName(table_);
  const QString error = writeAndRelease(table_);
  if (error.isEmpty()) return;
  if (r.ok)
    problem(name, QStringLiteral("승인번호 %1로 취소되었으나 기록하지 못했습니다 (%2)").arg(r.approvalNo, error));
  else
    problem(name, QStringLiteral("취소실패를 기록하지 못했습니다 (%1)").arg(error));
}

CancelOutcome CancelReceipt(DataSet& table, std::uint32_t recno, const QString& reason, CashApprovalClient& client) {
  if (!client.available()) return {CancelOutcome::Unavailable, client.unavailableText()};
  try {
    const Claim claim = claimRecord(table, recno);
    if (claim == Claim::Gone)
      return {CancelOutcome::Refused, QStringLiteral("이 자료는 다른 곳에서 삭제되었습니다. 승인취소를 하지 않았습니다.")};
    if (claim == Claim::Busy)
      return {CancelOutcome::Refused,
              QStringLiteral("다른 작업자가 이 자료를 전송하거나 취소하고 있습니다.\r\r승인취소를 하지 않았습니다. "
                             "잠시 후 다시 하십시오.")};
    if (!cancellable(table.text("KVEC10"))) {
      dropAndRelease(table);
      return {CancelOutcome::Refused, NotCancellableText()};
    }
    if (!notSendable(table).isEmpty()) {
      dropAndRelease(table);
      return {CancelOutcome::Refused,
              QStringLiteral("금액이 0원보다 작거나 999,999,999원을 넘어 승인 라이브러리에 보낼 수 없습니다.\r\r"
                             "승인취소를 하지 않았습니다.")};
    }
    const ApprovalReply r = client.SendCancelRequest(table.text("KVEC05"), table.text("KVEC01"), table.text("KVEC04"),
                                                     table.text("KVEC03"), amountOf(table, "KVEC06"),
                                                     amountOf(table, "KVEC07"), reason);
    setCancelResult(table, r, reason);
    const QString error = writeAndRelease(table);
    if (!error.isEmpty()) {
      const QString what = r.ok ? QStringLiteral("승인번호 %1로 취소되었으나 자료에 기록하지 못했습니다.").arg(r.approvalNo)
                                : QStringLiteral("취소 실패(%1)를 자료에 기록하지 못했습니다.").arg(r.message);
      return {CancelOutcome::WriteError, what + QStringLiteral("\r\r") + error};
    }
    return {r.ok ? CancelOutcome::Cancelled : CancelOutcome::Failed, {}};
  } catch (const xbase::Error& e) {
    dropAndRelease(table);
    return {CancelOutcome::Refused, QString::fromUtf8(e.what())};
  }
}

}  // namespace cash
