/*
 * Changes the management number of one record or of a run of records and keeps the change log and
 * the related data in step. For each record the order is writeUnderLock(), appendLog(),
 * carryOver(). The number is therefore already committed when the log or the related data fails,
 * and putBack() then writes the old number back through the same locked path. A successful return
 * to the old number is reported as PutBack, a failed one as Split, where the record and its
 * related data carry different numbers.
 */
#include "core/data/NumberChange.h"

#include "core/data/EventLog.h"
#include "core/data/LockedWrite.h"
#include "core/data/NumberLock.h"
#include "core/lib/Cp949.h"
#include "core/lib/NumberText.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Error.h"

#include <memory>
#include <string>

// Called by writeUnderLock(), when set, after the number was found free and before the record is
// locked and compared. The number lock is held during the call, and a std::exception thrown from
// it ends the write as Failed.
std::function<void()> numberchange::afterCheck;

namespace {

const QString kBlankNew = QStringLiteral("변경후 고유번호가 공백이므로 작업이 불가능합니다.");
const QString kTaken = QStringLiteral("변경후 고유번호가 이미 존재하므로 작업이 불가능합니다.");
const QString kTooLong =
    QStringLiteral("변경후 고유번호가 %1자리를 넘으므로 작업이 불가능합니다.\r\r고유번호는 %1자리까지 쓸 수 있습니다.");
const QString kBlankOld = QStringLiteral(
    "변경전 고유번호가 공백이므로 작업이 불가능합니다.\r\r고유번호가 없는 자료는 관련자료를 찾을 수 없으므로\r번호를 "
    "바꿀 수 없습니다.");
const QString kMoved = QStringLiteral(
    "변경할 자료가 그 사이에 다른 곳에서 바뀌었거나 삭제되었으므로 작업을 하지 않았습니다.\r\r자료를 다시 확인하고 "
    "작업하십시오.");

QString shown(const QString& number) { return QStringLiteral("[ ") + TrimText(number) + QStringLiteral(" ]"); }

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// One spelling serves as field name and as tag name; checkParameters() makes sure that both exist.
std::string fieldName(const QString& name) { return name.trimmed().toUpper().toStdString(); }

// Only blanks on the right are ignored, so a number that was realigned in the meantime counts as a
// different one.
bool sameNumber(const QString& a, const QString& b) { return TrimRightText(a) == TrimRightText(b); }

// The record that holds the number (over the whole key), 0 when none does.
std::uint32_t holderOf(DataSet& table, const QString& numberField, const QString& number) {
  // A separate cursor leaves the caller's position, order and filter alone. It has no filter
  // itself, so it also finds a holder that the window's filter hides.
  xbase::Cursor own(table.sharedTable());
  own.setOrder(fieldName(numberField));
  QByteArray key = cp949::encode(TrimRightText(number));
  const int width = own.keyWidth();
  // A seek matches the beginning of a key. Without the padding, A1 would also be found at A10;
  // with blanks up to the key width only the whole number matches.
  if (key.size() < width) key.append(QByteArray(width - key.size(), ' '));
  if (!own.seek(std::string_view(key.constData(), static_cast<std::size_t>(key.size())), false)) return 0;
  return own.recno();
}

// Taken and Moved are findings of the checks in writeUnderLock(), made before any field is set.
// Failed stands for an exception, whose text is in WriteResult::error.
enum class Write { Written, Taken, Moved, Failed };
struct WriteResult {
  Write what = Write::Failed;
  QString error;
  std::uint32_t holder = 0;  // Taken: the record holding the number
};

// Under the table's number lock: when no record holds `number` (the record itself
// included) and record recNo still holds `expected`, writes `number` (and the second
// value) into it.
WriteResult writeUnderLock(DataSet& t, const QString& numberField, std::uint32_t recNo, const QString& expected,
                           const QString& number, const QString& secondField, const QString& secondValue,
                           bool writeSecond) {
  // QByteArray copies the characters, so the name outlives the temporary std::string.
  const QByteArray field = fieldName(numberField).c_str();
  const QByteArray second = fieldName(secondField).c_str();
  xbase::Cursor& c = t.cursor();
  try {
    // Held from the search for a holder until the write is committed. Otherwise two stations could
    // both find the number free and both store it. It only keeps out writers that take the same
    // lock.
    NumberLock lock(t.path(), c.lockTimeout());
    const std::uint32_t holder = holderOf(t, numberField, number);
    if (holder != 0) return {Write::Taken, {}, holder};
    if (numberchange::afterCheck) numberchange::afterCheck();
    // The caller chose the record earlier, perhaps before a message box, so it may be gone by now.
    c.go(recNo);
    if (c.eof() || c.deleted()) return {Write::Moved, {}, 0};
    c.lockRecord();
    bool moved = false;
    WriteLocked(c, [&] {
      // Compared after lockRecord(), so nobody can change the number between this look and the
      // write. When it differs, the function returns with no field set; WriteLocked() then has
      // nothing to commit and just lets the lock go.
      moved = !sameNumber(t.text(field.constData()), expected);
      if (moved) return;
      t.setText(field.constData(), number);
      if (writeSecond) t.setText(second.constData(), secondValue);
    });
    return {moved ? Write::Moved : Write::Written, {}, 0};
  } catch (const std::exception& e) {
    // WriteLocked() has already cleaned up after its own failures; this covers errors thrown
    // before it, for example by go() or lockRecord().
    DropChangesAndUnlock(c);
    return {Write::Failed, errorText(e), 0};
  }
}

// Empty when written; otherwise the reason.
QString appendLog(TLibProcChange& p, const QString& kind, const QString& action, const QString& number,
                  const QString& newNumber) {
  // The error is returned as text because the callers still have work to do after it, such as
  // putting the old number back.
  try {
    AppendEventLog(kind, action, number, newNumber, *p.EventTable);
    return {};
  } catch (const std::exception& e) {
    return errorText(e);
  }
}

CarryOverResult carryOver(TLibProcChange& p, const NumberChangeEvent& change, bool single) {
  CarryOverResult r;
  // The handlers belong to the caller and may throw anything. The new number is already stored
  // here, so an exception that escaped would skip putBack(). A single change prefers OnChangedEx,
  // which also receives the second values; a run uses OnChanged.
  try {
    if (single && p.OnChangedEx)
      r = p.OnChangedEx(change);
    else if (p.OnChanged)
      r = p.OnChanged(change.OldNumber, change.NewNumber);
  } catch (const std::exception& e) {
    r = CarryOverResult::failed(errorText(e));
  } catch (...) {
    r = CarryOverResult::failed(QStringLiteral("알 수 없는 오류가 발생하였습니다."));
  }
  // The reason ends up in the message to the user, so a failure that gives none gets a general
  // one.
  if (!r.ok && TrimText(r.reason).isEmpty()) r.reason = QStringLiteral("관련자료를 바꾸는 중에 작업이 중단되었습니다.");
  return r;
}

struct PutBackResult {
  bool restored = false;
  QString message;
};

// Puts the old number (and second value) back into record recNo, which carries
// newNumber, under the number lock, and logs it. `why` opens the message.
PutBackResult putBack(TLibProcChange& p, std::uint32_t recNo, const QString& oldNumber, const QString& oldSecond,
                      const QString& newNumber, bool restoreSecond, const QString& why) {
  // The roles are swapped: after a change from 100 to 200, the record must still hold 200 and no
  // record may hold 100, which another station could have assigned in the meantime.
  const WriteResult w =
      writeUnderLock(*p.Table, p.NumberField, recNo, newNumber, oldNumber, p.SecondField, oldSecond, restoreSecond);
  if (w.what == Write::Written) {
    QString message =
        why + QStringLiteral("\r\r이 자료의 고유번호를 변경전 번호 %1(으)로 되돌렸습니다.").arg(shown(oldNumber));
    // The record is already restored at this point, so a failure to log it only adds a line to the
    // message and the result stays restored.
    const QString logError = appendLog(p, QStringLiteral("ONE"), QStringLiteral("복원"), newNumber, oldNumber);
    if (!logError.isEmpty())
      message += QStringLiteral("\r(되돌린 내용을 변경기록에 남기지 못했습니다: %1)").arg(logError);
    return {true, message};
  }
  QString reason;
  switch (w.what) {
    case Write::Taken:
      reason = QStringLiteral("변경전 번호 %1은(는) 그 사이에 다른 자료(레코드 %2번)가 가지게 되었습니다.")
                   .arg(shown(oldNumber))
                   .arg(w.holder);
      break;
    case Write::Moved:
      reason = QStringLiteral("자료가 그 사이에 다른 곳에서 바뀌었거나 삭제되었습니다.");
      break;
    default:
      reason = w.error;
      break;
  }
  // The arg() calls bind to the literal, not to the sum, so a percent sign inside why is not taken
  // for a placeholder.
  const QString message = why + QStringLiteral(
                                    "\r\r고유번호를 변경전 번호로 되돌리지도 못했습니다.\r%1\r\r"
                                    "지금 이 자료(레코드 %2번)는 새 번호 %3을(를) 가지고 있고,\r"
                                    "관련자료는 변경전 번호 %4을(를) 그대로 가지고 있습니다.\r"
                                    "두 번호를 확인하여 바로잡으십시오.")
                                    .arg(reason)
                                    .arg(recNo)
                                    .arg(shown(newNumber), shown(oldNumber));
  return {false, message};
}

QString carryFailedWhy(const QString& reason) {
  return QStringLiteral("바뀐 고유번호를 관련자료에 옮기지 못했습니다.\r") + reason;
}

QString logFailedWhy(const QString& reason) {
  return QStringLiteral("변경기록(KVEVENT.DBF)을 남길 수 없으므로 고유번호를 바꾸지 않습니다.\r") + reason;
}

// Empty when the parameters can be used; otherwise the message.
QString checkParameters(TLibProcChange& p) {
  // The open checks come first, because table() throws on a closed DataSet.
  if (!p.Table || !p.Table->isOpen()) return QStringLiteral("고유번호를 바꿀 테이블이 열려 있지 않습니다.");
  if (!p.EventTable || !p.EventTable->isOpen())
    return QStringLiteral("변경기록 테이블(KVEVENT.DBF)이 열려 있지 않으므로 작업이 불가능합니다.");
  if (p.Table->table().fieldIndex(fieldName(p.NumberField)) < 0)
    return QStringLiteral("고유번호 필드(%1)가 테이블에 없습니다.").arg(p.NumberField);
  if (p.SecondUsed() && p.Table->table().fieldIndex(fieldName(p.SecondField)) < 0)
    return QStringLiteral("함께 바꿀 필드(%1)가 테이블에 없습니다.").arg(p.SecondField);
  // holderOf() uses the number field's name as its order, so without a tag of that name the search
  // for duplicates could not be made.
  bool tagged = false;
  for (const std::string& tag : p.Table->table().tagNames())
    if (QString::fromStdString(tag).compare(p.NumberField.trimmed(), Qt::CaseInsensitive) == 0) tagged = true;
  if (!tagged) return QStringLiteral("고유번호 필드(%1)의 색인이 없으므로 작업이 불가능합니다.").arg(p.NumberField);
  return {};
}

}  // namespace

QString ManagementNumber(const QString& typed) {
  const QString t = TrimText(typed);
  // Blank input stays empty instead of becoming a number made of blanks.
  if (t.isEmpty()) return {};
  return PadLeft(t, kManagementNumberWidth);
}

bool NumberTooLong(const QString& typed) { return ByteLength(TrimText(typed)) > kManagementNumberWidth; }

bool NumberExists(DataSet& table, const QString& numberField, const QString& number) {
  return holderOf(table, numberField, ManagementNumber(number)) != 0;
}

QString CheckOldNumber(const QString& oldNumber) { return IsBlank(oldNumber) ? kBlankOld : QString(); }

QString CheckNewNumber(DataSet& table, const QString& numberField, const QString& typed) {
  if (IsBlank(typed)) return kBlankNew;
  if (NumberTooLong(typed)) return kTooLong.arg(kManagementNumberWidth);
  // This look is made without the number lock and serves as an early answer; writeUnderLock()
  // repeats it, since the number can be taken in between.
  if (NumberExists(table, numberField, typed)) return kTaken;
  return {};
}

NumberChangeResult ApplyNumberChange(TLibProcChange& p, const NumberChangeRequest& r) {
  NumberChangeResult result;
  // These checks change nothing. Whether the new number is free is not asked here but in
  // writeUnderLock(), where the lock keeps the answer valid until the write.
  if (QString m = checkParameters(p); !m.isEmpty()) return {NumberChangeOutcome::Refused, m};
  if (IsBlank(r.OldNumber)) return {NumberChangeOutcome::Refused, kBlankOld};
  if (IsBlank(r.NewNumber)) return {NumberChangeOutcome::Refused, kBlankNew};
  if (NumberTooLong(r.NewNumber)) return {NumberChangeOutcome::Refused, kTooLong.arg(kManagementNumberWidth)};
  const QString newNumber = ManagementNumber(r.NewNumber);
  const bool second = p.SecondUsed();

  const WriteResult w =
      writeUnderLock(*p.Table, p.NumberField, r.RecNo, r.OldNumber, newNumber, p.SecondField, r.NewSecond, second);
  switch (w.what) {
    case Write::Written:
      break;
    case Write::Taken:
      return {NumberChangeOutcome::Refused, kTaken};
    case Write::Moved:
      return {NumberChangeOutcome::Refused, kMoved};
    case Write::Failed:
      return {NumberChangeOutcome::Refused, QStringLiteral("고유번호를 변경하지 못했습니다.\r\r") + w.error};
  }

  auto fromPutBack = [](const PutBackResult& b) {
    return NumberChangeResult{b.restored ? NumberChangeOutcome::PutBack : NumberChangeOutcome::Split, b.message};
  };
  // Logged before the related data is touched, so that a failing log leaves only this one record
  // to restore.
  const QString logError = appendLog(p, QStringLiteral("ONE"), QStringLiteral("변경"), r.OldNumber, newNumber);
  if (!logError.isEmpty())
    return fromPutBack(putBack(p, r.RecNo, r.OldNumber, r.OldSecond, newNumber, second, logFailedWhy(logError)));

  const NumberChangeEvent change{r.OldNumber, second ? r.OldSecond : QString(), newNumber,
                                 second ? r.NewSecond : QString(), second};
  const CarryOverResult carried = carryOver(p, change, true);
  // putBack() restores the record alone. A handler that reports failure must therefore have left
  // the related data on the old number.
  if (!carried.ok)
    return fromPutBack(
        putBack(p, r.RecNo, r.OldNumber, r.OldSecond, newNumber, second, carryFailedWhy(carried.reason)));
  result.outcome = NumberChangeOutcome::Changed;
  return result;
}

// Counts from 1 with a second cursor under the same order and filter until it meets the current
// record, so the third record in view gives 3. The result is 0 at end of file or when the walk
// does not meet the record. The time taken grows with the position.
int PositionInView(DataSet& table) {
  xbase::Cursor& c = table.cursor();
  if (c.eof()) return 0;
  const std::uint32_t target = c.recno();
  xbase::Cursor own(table.sharedTable());
  own.setOrder(c.order());
  if (!c.filter().empty()) own.setFilter(c.filter());
  int position = 0;
  for (own.first(); !own.eof(); own.next()) {
    ++position;
    if (own.recno() == target) return position;
  }
  return 0;
}

NumberRunResult RunNumberChangeAuto(TLibProcChange& p, const QString& firstNewNumber, NumberRunProgress& progress) {
  NumberRunResult result;
  // Captures result by reference, so the count of changed records reached so far is returned with
  // every outcome.
  auto finish = [&result](NumberRunOutcome outcome, const QString& message) {
    result.outcome = outcome;
    result.message = message;
    return result;
  };
  if (QString m = checkParameters(p); !m.isEmpty()) return finish(NumberRunOutcome::Refused, m);
  if (IsBlank(firstNewNumber)) return finish(NumberRunOutcome::Refused, kBlankNew);
  if (NumberTooLong(firstNewNumber)) return finish(NumberRunOutcome::Refused, kTooLong.arg(kManagementNumberWidth));

  DataSet& t = *p.Table;
  const QByteArray field = fieldName(p.NumberField).c_str();
  QString newNumber = ManagementNumber(firstNewNumber);
  const QString changedSoFar = QStringLiteral("\r\r(여기까지 %1건의 관리번호가 바뀌었습니다.)");

  try {
    xbase::Cursor& c = t.cursor();
    if (c.eof()) return finish(NumberRunOutcome::Refused, QStringLiteral("관리번호를 바꿀 자료가 없습니다."));
    // Remembered to recognise a walk that has come back to its first record.
    const std::uint32_t start = c.recno();
    QString oldNumber = t.text(field.constData());
    if (IsBlank(oldNumber)) return finish(NumberRunOutcome::Refused, kBlankOld);

    const int total = static_cast<int>(c.filteredCount());
    progress.begin(PositionInView(t), total);
    // This entry marks the start of the run. No number has been changed yet, so a failure here is
    // a plain refusal.
    if (const QString e = appendLog(p, QStringLiteral("ALL"), QStringLiteral("자동"), oldNumber, newNumber);
        !e.isEmpty())
      return finish(NumberRunOutcome::Refused, logFailedWhy(e));

    // visited counts the records done before this pass. With 3 records in view, passes 0 to 3 get
    // through the check below and pass 4 is stopped.
    for (int visited = 0;; ++visited) {
      // The following record is looked up before the write. When the view is ordered by this
      // number, the write moves the record: after 1 becomes 500, next() would go on behind 500 and
      // miss 2.
      const std::uint32_t current = c.recno();
      c.next();
      const std::uint32_t next = c.eof() ? 0 : c.recno();
      c.go(current);

      // Asked before the write, so cancelling leaves the current record with its old number.
      if (!progress.step())
        return finish(NumberRunOutcome::Cancelled, QStringLiteral("사용자가 작업을 중단시켰습니다."));
      // More records visited than there are in view: the walk is going round.
      if (visited > total)
        return finish(NumberRunOutcome::Stopped,
                      QStringLiteral("작업을 중단합니다.\r\r자료의 순서가 작업중에 바뀌어 더 진행할 수 없습니다.") +
                          changedSoFar.arg(result.changed));
      // The first number was checked before the loop; this catches a blank one read at the end of
      // the previous pass.
      if (IsBlank(oldNumber)) return finish(NumberRunOutcome::Stopped, kBlankOld + changedSoFar.arg(result.changed));

      const WriteResult w = writeUnderLock(t, p.NumberField, current, oldNumber, newNumber, {}, {}, false);
      // This also happens when a record further on still holds the wanted number: with records 100
      // and 101 and a run starting at 101, the first write already stops.
      if (w.what == Write::Taken)
        return finish(
            NumberRunOutcome::Duplicate,
            QStringLiteral("작업을 중단합니다.\r\r동일한 관리번호가 발견되어 작업을 중단합니다.\r중단위치에서 "
                           "관리번호를 다시 부여하여 작업을 진행하면 됩니다"));
      if (w.what == Write::Moved) return finish(NumberRunOutcome::Stopped, kMoved + changedSoFar.arg(result.changed));
      if (w.what == Write::Failed)
        return finish(NumberRunOutcome::Stopped,
                      QStringLiteral("작업을 중단합니다.\r\r관리번호를 변경하지 못했습니다.\r") + w.error +
                          changedSoFar.arg(result.changed));

      QString why;
      // The related data is only touched once the log entry exists, in the same order as for a
      // single change.
      if (const QString e = appendLog(p, QStringLiteral("ONE"), QStringLiteral("변경"), oldNumber, newNumber);
          !e.isEmpty())
        why = logFailedWhy(e);
      else if (const CarryOverResult carried = carryOver(p, {oldNumber, {}, newNumber, {}, false}, false); !carried.ok)
        why = carryFailedWhy(carried.reason);
      if (!why.isEmpty()) {
        const PutBackResult b =
            putBack(p, current, oldNumber, {}, newNumber, false, QStringLiteral("작업을 중단합니다.\r\r") + why);
        // Leaves the user on the record that failed, wherever the handler or the put-back left the
        // cursor.
        c.go(current);
        return finish(b.restored ? NumberRunOutcome::PutBack : NumberRunOutcome::Split,
                      b.message + changedSoFar.arg(result.changed));
      }
      // Counted only after number, log and related data are all done, so a record that was put
      // back is not included.
      ++result.changed;

      if (next == 0)
        return finish(NumberRunOutcome::EndOfData,
                      QStringLiteral("작업을 중단합니다.\r\r자료의 마지막에 도달하였습니다."));
      c.go(next);
      // Ordered by number, records 1, 2 and 3 renumbered from 100 move behind the rest one by one.
      // When 3 is current, the next record is the first one, now 100, and the run ends with all
      // three changed.
      if (next == start)
        return finish(
            NumberRunOutcome::Completed,
            QStringLiteral("작업을 완료하였습니다.\r\r초기자료위치와 다음자료위치가 동일하면 자료의 마지막으로\r"
                           "인식하여 작업을 중단합니다.\r마지막까지 작업이 정상적으로 완료되지않은 경우에\r"
                           "중단된 위치 다음부터 작업을 다시 시도하십시오."));
      // go() reaches a record by its number, so one deleted since the look ahead has to be
      // recognised here.
      if (c.deleted()) return finish(NumberRunOutcome::Stopped, kMoved + changedSoFar.arg(result.changed));
      oldNumber = t.text(field.constData());
      const QString incremented = TrimText(IncrementCode(TrimText(newNumber)));
      // Tested before newNumber is replaced. The cursor already stands on the first record left
      // without a new number, which is where a later run can start.
      if (ByteLength(incremented) > kManagementNumberWidth)
        return finish(
            NumberRunOutcome::Overflow,
            QStringLiteral("작업을 중단합니다.\r\r다음 관리번호 %1이(가) %2자리를 넘으므로 더 부여할 수 없습니다.\r"
                           "이 자료부터는 관리번호를 바꾸지 않았습니다.")
                    .arg(shown(incremented))
                    .arg(kManagementNumberWidth) +
                changedSoFar.arg(result.changed));
      newNumber = ManagementNumber(incremented);
    }
  } catch (const std::exception& e) {
    // Reached by errors from moving the cursor or reading a field. Records finished earlier keep
    // their new numbers, and the message says how many there are.
    return finish(NumberRunOutcome::Stopped,
                  QStringLiteral("작업을 중단합니다.\r\r") + errorText(e) + changedSoFar.arg(result.changed));
  }
}
