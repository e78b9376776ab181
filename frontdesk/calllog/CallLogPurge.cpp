/*
 * Deletes the calls of a typed date range from the log. CheckPurgeRange turns the two texts into
 * bounds, DeleteCallsInRange first lists the record numbers and then locks, checks again and
 * deletes one record at a time, and PurgeResultMessage words the outcome. A range that is not ok
 * deletes nothing. Listing before deleting keeps the walk apart from the changes it leads to.
 */
#include "frontdesk/calllog/CallLogPurge.h"

#include "core/data/LockedWrite.h"
#include "core/lib/Cp949.h"
#include "core/lib/TextHelpers.h"

#include <QDate>
#include <vector>

namespace {

// The positions must lie within the text; IsDateText tests the length before it calls this.
bool digitsAt(const QString& t, std::initializer_list<int> at) {
  for (int i : at)
    if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9')) return false;
  return true;
}

// A typed bound: empty when blank; else it must be a real calendar date.
bool readBound(const QString& typed, const QString& name, QString* bound, QString* message) {
  bound->clear();
  if (IsBlank(typed)) return true;
  const QString t = typed.trimmed();
  // "2024.2.3" fails on its length, while "2024.02.30" has the right form and is turned down by
  // the calendar check.
  if (IsDateText(t) && QDate(t.left(4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt()).isValid()) {
    *bound = t;
    return true;
  }
  *message = name + QStringLiteral("(") + typed + QStringLiteral(")가 올바른 날짜가 아닙니다.\r") +
             QStringLiteral("YYYY.MM.DD 형식으로 입력하십시오. 아무 자료도 삭제하지 않았습니다.");
  return false;
}

std::string keyOf(const QString& date) { return cp949::encode(date).toStdString(); }

}  // namespace

bool IsDateText(const QString& text) {
  return text.size() == 10 && text[4] == QLatin1Char('.') && text[7] == QLatin1Char('.') &&
         digitsAt(text, {0, 1, 2, 3, 5, 6, 8, 9});
}

PurgeRange CheckPurgeRange(const QString& fromText, const QString& toText) {
  PurgeRange r;
  if (!readBound(fromText, QStringLiteral("시작일자"), &r.from, &r.message)) return r;
  if (!readBound(toText, QStringLiteral("종료일자"), &r.to, &r.message)) return r;
  if (r.from.isEmpty() && r.to.isEmpty()) {
    r.message = QStringLiteral("삭제할 수신일자 범위를 입력하십시오. 아무 자료도 삭제하지 않았습니다.");
    return r;
  }
  if (r.to.isEmpty()) r.to = r.from;  // a start date alone is that day
  // Both bounds have the same fixed form, so comparing the texts compares the dates. An end date
  // alone leaves from empty and the range open towards the past.
  if (!r.from.isEmpty() && r.to < r.from) {
    r.message = QStringLiteral("종료일자(") + r.to + QStringLiteral(")가 시작일자(") + r.from +
                QStringLiteral(")보다 앞선 날짜입니다.\r범위를 다시 입력하십시오. 아무 자료도 삭제하지 않았습니다.");
    return r;
  }
  r.ok = true;
  return r;
}

PurgeResult DeleteCallsInRange(DataSet& log, const PurgeRange& range,
                               const std::function<bool(int, int)>& progress, int lockWaitMs) {
  PurgeResult result;
  if (!range.ok) return result;
  auto inRange = [&](const QString& date) {
    // The form is tested too, so a call with a blank or malformed date is not deleted, even when
    // the range has no start.
    return IsDateText(date) && (range.from.isEmpty() || date >= range.from) && date <= range.to;
  };
  std::vector<quint32> calls;
  try {
    xbase::Cursor& c = log.cursor();
    // The calls of the range as the log stands now (records appended from here on
    // have higher numbers and are left out).
    const quint32 existing = c.recordCount();
    c.setOrder("CIDDATE");
    c.setScope(range.from.isEmpty() ? std::string() : keyOf(range.from), keyOf(range.to));
    for (c.first(); !c.eof(); c.next())
      if (c.recno() <= existing && inRange(log.trimmed("CIDDATE"))) calls.push_back(c.recno());
    // The scope would otherwise stay on the cursor and hide the other calls from its next user.
    c.clearScope();
  } catch (const std::exception& e) {
    result.error = QString::fromUtf8(e.what());
    try {
      log.cursor().clearScope();
    } catch (const std::exception&) {
    }
    return result;
  }
  result.considered = static_cast<int>(calls.size());

  xbase::Cursor& c = log.cursor();
  const int wait = c.lockTimeout();
  c.setLockTimeout(lockWaitMs);
  const int total = result.considered;
  int done = 0;
  for (quint32 recno : calls) {
    // Asked before calls 1, 51, 101 and so on. If the second question of a run over 120 calls is
    // answered with false, 50 have been handled and notReached becomes 70.
    if (progress && (done % 50 == 0) && !progress(done, total)) {
      result.cancelled = true;
      break;
    }
    ++done;
    try {
      c.go(recno);
      if (c.eof()) continue;
      try {
        c.lockRecord();  // reads the record again as it is now
      } catch (const xbase::Error& e) {
        // A record locked elsewhere counts as left without an error text. Other failures go to the
        // outer catch, which keeps the first message, and the loop moves on to the next call.
        if (e.kind() != xbase::Error::Kind::Locked) throw;
        ++result.left;  // held by another workstation
        continue;
      }
      // Deleted meanwhile, or no longer a call of the range: not ours to delete.
      if (c.deleted() || !inRange(log.trimmed("CIDDATE"))) {
        // Nothing is written on this path, so the lock taken above is given back here.
        c.unlockRecord();
        continue;
      }
      WriteLocked(c, [&] { c.remove(); });
      ++result.deleted;
    } catch (const std::exception& e) {
      ++result.left;
      if (result.error.isEmpty()) result.error = QString::fromUtf8(e.what());
    }
  }
  if (progress && !result.cancelled) progress(done, total);
  result.notReached = total - done;
  // Puts back the cursor's own lock wait, which lockWaitMs replaced for the loop.
  c.setLockTimeout(wait);
  try {
    log.table().flush();
  } catch (const std::exception& e) {
    if (result.error.isEmpty()) result.error = QString::fromUtf8(e.what());
  }
  return result;
}

QString PurgeResultMessage(const PurgeResult& r) {
  if (r.considered == 0 && r.error.isEmpty()) return QStringLiteral("지정한 범위에 삭제할 수신자료가 없습니다.");
  // An empty text means nothing was left over, even if some listed calls had meanwhile been
  // deleted elsewhere and are missing from the deleted count.
  if (r.left == 0 && r.notReached == 0 && r.error.isEmpty()) return {};
  QString text = QString::number(r.deleted) + QStringLiteral("건의 수신자료를 삭제하였습니다.");
  if (r.left > 0)
    text += QStringLiteral("\r") + QString::number(r.left) +
            QStringLiteral("건은 다른 곳에서 사용 중이거나 문제가 있어 삭제하지 못했습니다.");
  if (r.notReached > 0)
    text += QStringLiteral("\r") + QString::number(r.notReached) + QStringLiteral("건은 작업을 취소하여 삭제하지 않았습니다.");
  if (!r.error.isEmpty()) text += QStringLiteral("\r\r") + r.error;
  return text;
}
