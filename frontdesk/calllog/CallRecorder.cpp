/*
 * Turns one incoming call into a record of the open log, or into a changed late flag when its
 * serial is already stored there. The cleaned number steers the rest: it gives the telephone text,
 * decides which filter setting applies and whether the lookup hook runs. The append comes last and
 * writes what those steps left in the result. An engine failure ends as Failed with its message,
 * while a failing lookup costs only the caller's details.
 */
#include "frontdesk/calllog/CallRecorder.h"

#include "core/data/LockedWrite.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/PhoneNumbers.h"
#include "core/lib/TextHelpers.h"
#include "frontdesk/calllog/ServiceCallLog.h"

namespace {

const QString kWithheld = QStringLiteral("발신자표시제한");

QString notOpenMessage() {
  return QStringLiteral("수신내역 테이블(KVCIDT.DBF)이 열려 있지 않아 전화를 기록하지 못했습니다.");
}

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The record of a known serial gets the late flag. False when the serial is not in
// the table (any more).
bool updateKnownCall(DataSet& table, const QString& serial, const QString& lateFlag, quint32& recno) {
  recno = FindCallSerial(table, serial);
  if (recno == 0) return false;
  xbase::Cursor& c = table.cursor();  // on the record found
  // The serial is noted as stored before the lock and compared after it, so a record deleted or
  // reused in between is not given this call's flag. False then lets the caller append a new
  // record instead.
  const QString found = table.trimmed("CIDSNUM");
  c.lockRecord();  // re-reads the record as it is now
  if (c.deleted() || table.trimmed("CIDSNUM") != found) {
    c.unlockRecord();
    return false;
  }
  WriteLocked(c, [&] { table.setText("CIDBUFF", lateFlag); });
  return true;
}

}  // namespace

QString CallMemoText(DataSet& table) {
  const std::string bytes = table.cursor().getMemo("CIDMEMO");
  return cp949::decode(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QString NewCallSerial() {
  Clock& clock = appclock::get();
  const QString stamp = clock.now().toString(QStringLiteral("yyMMdd-HHmmsszzz-"));
  // Zero padding keeps the length fixed: 9 March 2024 14:05:07.089 with random number 42 gives
  // "c240309-140507089-00042".
  return QStringLiteral("c") + stamp + QStringLiteral("%1").arg(clock.random(99999), 5, 10, QLatin1Char('0'));
}

QString CleanCallNumber(const QString& number) {
  QString out;
  out.reserve(number.size());
  for (QChar ch : number)
    if (ch.unicode() >= 0x20 && ch.unicode() != 0x7F) out.append(ch);
  // Trimming comes last because removing a control character can leave a blank at the end.
  return TrimText(out);
}

CallRecordResult RecordCallInTable(DataSet* table, const CallerSettings& settings, const CallInput& call,
                                   const LookupCallerHook& lookup) {
  CallRecordResult r;
  const QString n = CleanCallNumber(call.number);
  r.number = n;
  r.telephone = n.isEmpty() ? kWithheld : FormatPhoneNumber(n);
  r.line = settings.lineName(call.port, call.lineIndex, call.lineText);
  const bool open = table && table->isOpen();

  // A call that comes again with its serial (a repeated event) only changes its late flag.
  const QString givenSerial = call.serial.trimmed();
  if (!givenSerial.isEmpty() && open) {
    try {
      if (updateKnownCall(*table, givenSerial, call.lateFlag, r.recno)) {
        r.outcome = CallRecordResult::Outcome::LateFlagUpdated;
        r.serial = givenSerial;
        return r;
      }
      // The search may have set recno before the record proved to be gone.
      r.recno = 0;
    } catch (const std::exception& e) {
      r.outcome = CallRecordResult::Outcome::Failed;
      r.error = errorText(e);
      r.serial = givenSerial;
      return r;
    }
  }
  r.serial = givenSerial.isEmpty() ? NewCallSerial() : givenSerial;

  TCallerData& caller = r.caller;
  caller.Mode = QStringLiteral("P");
  if (n.isEmpty() || n == QLatin1String("?")) {
    if (settings.NOBAL) {
      r.outcome = CallRecordResult::Outcome::Stopped;
      return r;
    }
  } else if (n.size() > 7) {
    // Only numbers of eight or more characters reach the lookup.
    caller.Mode = QStringLiteral("N");
    if (lookup) {
      try {
        lookup(n, settings.ADDNO, caller);
      } catch (const std::exception& e) {
        // The hook may have filled part of the caller before it threw, so everything is reset to
        // "nobody found".
        caller = TCallerData{};
        caller.Mode = QStringLiteral("N");
        r.lookupError = errorText(e);
      } catch (...) {
        caller = TCallerData{};
        caller.Mode = QStringLiteral("N");
        r.lookupError = QStringLiteral("알 수 없는 오류");
      }
    }
  } else {
    // With NOLEN set, "12" stops here while "114" goes on to be recorded.
    if (n.size() < 3 && settings.NOLEN) {
      r.outcome = CallRecordResult::Outcome::Stopped;
      return r;
    }
    if (settings.SPMON) caller.InfoText = QStringLiteral("스팸");
  }
  r.address = CallerAddress(caller);

  // Tested this late so that a closed table still returns the number, line and caller along with
  // the failure.
  if (!open) {
    r.outcome = CallRecordResult::Outcome::Failed;
    r.error = notOpenMessage();
    return r;
  }
  try {
    r.recno = AppendServiceRecord(*table, {call.dateTime, n, caller, r.line, caller.InfoText, call.lateFlag,
                                           QStringLiteral("T"), r.serial, r.telephone});
    r.outcome = CallRecordResult::Outcome::Recorded;
  } catch (const std::exception& e) {
    r.recno = 0;
    r.outcome = CallRecordResult::Outcome::Failed;
    r.error = errorText(e);
  }
  return r;
}
