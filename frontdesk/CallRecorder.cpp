/*
 * Records an incoming call in the call table. RecordCallInTable cleans the number, then either
 * changes the late flag of a record that already has the call's serial, or names the caller
 * through the lookup hook and appends a new record. The result is filled step by step, so a
 * stopped or failed call still carries the number, line and serial found by then. Standard
 * exceptions from the table work come back as the Failed outcome instead of being thrown.
 */
#include "frontdesk/CallRecorder.h"

#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/PhoneNumbers.h"
#include "core/lib/TextHelpers.h"

namespace {

const QString kWithheld = QStringLiteral("발신자표시제한");

QString notOpenMessage() {
  return QStringLiteral("수신내역 테이블(KVCIDT.DBF)이 열려 있지 않아 전화를 기록하지 못했습니다.");
}

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// The key of the CIDSNUM tag for a serial: the serial padded to the key width, so
// that a seek finds that serial and not a longer one that begins with it.
std::string serialKey(xbase::Cursor& c, const QString& serial) {
  // The key width is that of the order in use, so CIDSNUM must be set before the call. An overlong
  // serial is cut at a character boundary, not inside a two-byte character; "c12" at width 5
  // becomes "c12" and two spaces.
  QByteArray bytes = cp949::encode(serial);
  const int width = c.keyWidth();
  bytes.truncate(cp949::boundaryAtOrBefore(bytes, width));
  std::string key(bytes.constData(), std::size_t(bytes.size()));
  key.resize(std::size_t(width), ' ');
  return key;
}

// The record of a known serial gets the late flag. False when the serial is not in
// the table (any more).
bool updateKnownCall(DataSet& table, const QString& serial, const QString& lateFlag, quint32& recno) {
  xbase::Cursor& c = table.cursor();
  c.setOrder("CIDSNUM");
  if (!c.seek(serialKey(c, serial), false)) return false;
  recno = c.recno();
  c.lockRecord();  // re-reads the record as it is now
  // Between the seek and the lock another program may have deleted or changed the record.
  if (c.deleted() || table.trimmed("CIDSNUM") != serial) {
    c.unlockRecord();
    return false;
  }
  try {
    table.setText("CIDBUFF", lateFlag);
    c.commit();
  } catch (...) {
    c.cancel();
    c.unlockRecord();
    throw;
  }
  c.unlockRecord();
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
  // At 14:07:09.123 with random number 42 the serial ends in 140709123-00042; the zeros keep the
  // length the same.
  return QStringLiteral("c") + stamp + QStringLiteral("%1").arg(clock.random(99999), 5, 10, QLatin1Char('0'));
}

QString CleanCallNumber(const QString& number) {
  QString out;
  out.reserve(number.size());
  for (QChar ch : number)
    if (ch.unicode() >= 0x20 && ch.unicode() != 0x7F) out.append(ch);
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
      // updateKnownCall sets the record number before it checks the locked record, so a refusal
      // may leave one behind.
      r.recno = 0;
    } catch (const std::exception& e) {
      // Going on to append after a failure here could give one serial two records.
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
    // Only numbers of 8 or more characters are looked up; 1234567 takes the short branch below and
    // keeps mode P.
    caller.Mode = QStringLiteral("N");
    if (lookup) {
      try {
        lookup(n, settings.ADDNO, caller);
      } catch (const std::exception& e) {
        // The hook may have filled in part of the caller before it threw; the call is still
        // recorded, without half a customer.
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
    if (n.size() < 3 && settings.NOLEN) {
      r.outcome = CallRecordResult::Outcome::Stopped;
      return r;
    }
    if (settings.SPMON) caller.InfoText = QStringLiteral("스팸");
  }
  r.address = TrimText(caller.Address1) + QStringLiteral(" ") + TrimText(caller.Address2);

  // Checked this late so that the caller is looked up and returned even when nothing can be
  // stored.
  if (!open) {
    r.outcome = CallRecordResult::Outcome::Failed;
    r.error = notOpenMessage();
    return r;
  }
  xbase::Cursor* c = nullptr;
  // Tells the handler whether the record under the cursor is the new one; without it a failed
  // append could end in removing an existing call.
  bool appended = false;
  try {
    c = &table->cursor();
    c->setOrder("CIDDATE");
    c->append();
    appended = true;
    const quint32 recno = c->recno();
    table->setText("CIDDATE", call.dateTime.left(10));
    // Skips the separator at position 10 and leaves out the seconds: 14:07:09 is stored as 14:07.
    table->setText("CIDTIME", call.dateTime.mid(11, 5));
    table->setText("CIDTELE", r.telephone);
    table->setText("CIDSERI", caller.CustomerNo);
    table->setText("CIDNAME", caller.CustomerName);
    table->setText("CIDADDR", r.address);
    table->setText("CIDMODE", caller.Mode);
    table->setText("CIDLINE", r.line);
    table->setText("CIDDATA", n);
    table->setText("CIDMEMO", caller.InfoText);
    table->setText("CIDBUFF", call.lateFlag);
    table->setText("CIDSTAT", QStringLiteral("T"));
    table->setText("CIDSNUM", r.serial);
    // The fields were set on the record appended just now, and on no other.
    if (c->recno() != recno || !c->locked())
      throw xbase::Error("새로 추가한 수신내역 자료의 위치가 바뀌어 기록하지 않았습니다.");
    c->commit();
    c->unlockRecord();
    r.recno = recno;
    r.outcome = CallRecordResult::Outcome::Recorded;
  } catch (const std::exception& e) {
    r.outcome = CallRecordResult::Outcome::Failed;
    r.error = errorText(e);
    if (c) {
      try {
        c->cancel();
        if (appended && c->locked()) c->remove();  // no blank record is left behind
      } catch (...) {
      }
      // Has a try of its own, so that unlocking is attempted even if cancel or remove threw.
      try {
        c->unlockRecord();
      } catch (...) {
      }
    }
  }
  return r;
}
