/*
 * Checks a typed cash transaction and writes it so that its receipt number stays unique and no
 * change from another workstation is overwritten. NextDocumentNo only proposes a number;
 * SaveTransaction tests it again under the number lock, then locks the record, compares it with
 * the loaded snapshot, writes and commits. Number searches use the table's lookup cursor, so the
 * main cursor stays on the record being saved. The checks return a message, empty for good input,
 * and an exception in the locked part becomes the outcome Failed.
 */
#include "billing/cash/CashReceiptEntry.h"

#include "billing/cash/CashReceiptRules.h"
#include "core/data/ChangedFieldWrite.h"
#include "core/data/DataSet.h"
#include "core/data/LockedWrite.h"
#include "core/data/NumberLock.h"
#include "core/lib/Cp949.h"
#include "core/lib/NumberText.h"
#include "core/lib/TextHelpers.h"

#include <QRegularExpression>

#include <cmath>

namespace cash {

std::function<void()> afterNumberCheck;

namespace {

// The record holding the number (the whole 10-byte key), 0 when none does.
std::uint32_t holderOf(DataSet& table, const QString& receiptNo) {
  xbase::Cursor& own = table.lookupCursor();
  own.setOrder("KVEC18");
  QByteArray key = cp949::encode(receiptNo.trimmed());
  // The index key has a fixed width, so a shorter number is filled with blanks: "A-1" in a 10-byte
  // key gets seven. The search then compares whole keys and "A-1" does not find "A-10".
  const int width = own.keyWidth();
  if (key.size() > width) return 0;  // cannot be stored, so nobody holds it
  key.append(QByteArray(width - key.size(), ' '));
  if (!own.seek(std::string_view(key.constData(), std::size_t(key.size())), false)) return 0;
  return own.recno();
}

QString checkText(const QString& caption, const QString& text, int width) {
  const QString bad = cp949::unencodable(text);
  if (!bad.isEmpty()) return QStringLiteral("%1에 저장할 수 없는 글자가 있습니다: %2").arg(caption, bad);
  // The width counts code page 949 bytes, where a Hangul syllable takes two: a 20-byte field holds
  // 10 of them.
  if (ByteLength(text) > width)
    return QStringLiteral("%1은(는) %2바이트(한글 %3자)를 넘을 수 없습니다.").arg(caption).arg(width).arg(width / 2);
  return {};
}

QString checkMonth(const QString& month) {
  // The month is optional: blanks or a lone "." count as not entered.
  if (IsBlank(month) || month.trimmed() == QLatin1String(".")) return {};
  static const QRegularExpression re(QStringLiteral("^(\\d{4})\\.(\\d{2})$"));
  const QRegularExpressionMatch m = re.match(month.trimmed());
  // The pattern only fixes the shape, so the ranges are tested apart: "2024.13" fails on the
  // month, "1899.12" on the year.
  if (!m.hasMatch() || m.captured(2).toInt() < 1 || m.captured(2).toInt() > 12 || m.captured(1).toInt() < 1900)
    return QStringLiteral("해당년월이 올바르지 않습니다: %1\r\r\"2024.05\"와 같이 입력하세요.").arg(month.trimmed());
  return {};
}

// The message is thrown away, and refused text gives 0 just as an empty box does. Call it only
// after CheckAmount has passed the same text, or a typing error would count as 0.
qint64 amount(const QString& typed) {
  qint64 v = 0;
  CheckAmount(QString(), typed, &v);
  return v;
}

}  // namespace

QString NextDocumentNo(DataSet& table) {
  xbase::Cursor& own = table.lookupCursor();
  own.setOrder("KVEC18");
  own.last();
  // On an empty table the base is incremented too, so the first number proposed is the one after
  // kNumberBase. Nothing is reserved here; two dialogs may propose the same number until one of
  // them saves.
  const QString base = own.eof() ? kNumberBase : cp949::decode(QByteArray::fromStdString(own.getString("KVEC18")));
  return IncrementCode(base);
}

bool ReceiptNumberTaken(DataSet& table, const QString& receiptNo, std::uint32_t self) {
  const std::uint32_t holder = holderOf(table, receiptNo);
  // A record may keep its own number: if record 7 holds it and self is 7, it is free. With self 0
  // every holder counts, as record numbers start at 1.
  return holder != 0 && holder != self;
}

// The first fault ends the check, so message and field name the same box. With approvalFixed,
// wrong text in the identity, kind or amount boxes does not stop a save, because SaveTransaction
// leaves those fields alone.
QString CheckReceiptInput(const ReceiptInput& in, bool approvalFixed, QString* field) {
  auto fail = [field](const char* f, const QString& m) {
    if (field) *field = QLatin1String(f);
    return m;
  };
  if (QString m = CheckReceiptNumber(in.receiptNo); !m.isEmpty()) return fail("KVEC18", m);
  if (QString m = checkMonth(in.month); !m.isEmpty()) return fail("KVEC02", m);
  if (!approvalFixed) {
    if (QString m = CheckIdentity(in.identity); !m.isEmpty()) return fail("KVEC04", m);
    // KindCode gives 1 for anything but "개인", so other text has to be stopped here.
    if (in.kind.trimmed() != QStringLiteral("개인") && in.kind.trimmed() != QStringLiteral("사업"))
      return fail("KVEC03", QStringLiteral("구분은 \"개인\" 또는 \"사업\"이어야 합니다."));
    if (QString m = CheckAmount(QStringLiteral("공급가액"), in.supply, nullptr); !m.isEmpty()) return fail("KVEC06", m);
    if (QString m = CheckAmount(QStringLiteral("부가세"), in.vat, nullptr, kMaxVat); !m.isEmpty()) return fail("KVEC07", m);
    if (QString m = CheckAmount(QStringLiteral("합계금액"), in.total, nullptr); !m.isEmpty()) return fail("KVEC09", m);
    // Must follow the three amount checks, since amount() turns refused text into 0.
    if (QString m = TotalProblem(amount(in.supply), amount(in.vat), amount(in.total)); !m.isEmpty())
      return fail("KVEC09", m);
  }
  if (QString m = checkText(QStringLiteral("품목"), in.item.trimmed(), 20); !m.isEmpty()) return fail("KVEC17", m);
  if (QString m = checkText(QStringLiteral("고객명"), in.name.trimmed(), 30); !m.isEmpty()) return fail("KVEC15", m);
  return {};
}

SaveResult SaveTransaction(DataSet& table, std::uint32_t recno, const ReceiptInput& in, const RecordSnapshot& loaded) {
  SaveResult result;
  xbase::Cursor& c = table.cursor();
  bool appended = false;
  std::uint32_t added = 0;
  if (recno == 0) {
    // A new receipt is checked before anything is appended.
    if (QString m = CheckReceiptInput(in, false); !m.isEmpty()) {
      result.outcome = SaveOutcome::Refused;
      result.message = m;
      return result;
    }
  }
  try {
    // Held until the try block is left, so the record with its number is committed before another
    // workstation can test the same number. A failure to get it ends in the catch below.
    NumberLock lock(table.path(), c.lockTimeout());
    if (ReceiptNumberTaken(table, in.receiptNo, recno)) {
      result.outcome = SaveOutcome::NumberTaken;
      result.message = QStringLiteral("문서번호는\r중복되어서는 안됩니다.!");
      return result;
    }
    if (afterNumberCheck) afterNumberCheck();
    bool fixed = false;
    if (recno == 0) {
      c.append();
      // Set only once append() has succeeded; it tells the catch whether there is a record to take
      // back.
      appended = true;
      added = c.recno();
    } else {
      c.go(recno);
      if (c.eof() || c.deleted()) {
        result.message = QStringLiteral("이 자료는 다른 곳에서 삭제되었습니다. 저장하지 않았습니다.");
        return result;
      }
      c.lockRecord();  // reads the record again
      // Tested a second time because the record can be deleted between go() and the lock.
      if (c.deleted()) {
        c.unlockRecord();
        result.message = QStringLiteral("이 자료는 다른 곳에서 삭제되었습니다. 저장하지 않았습니다.");
        return result;
      }
      // Has to follow lockRecord(): the comparison needs the record as it stands now, and the lock
      // keeps it so until the write.
      if (!loaded.matches(table)) {
        c.unlockRecord();
        result.outcome = SaveOutcome::Changed;
        result.message = changedElsewhereMessage(QStringLiteral("이 현금영수증 자료"));
        return result;
      }
      // Taken from the stored state and not from the dialog; it decides both which boxes are
      // checked and which fields are written.
      fixed = approvalFixed(table.text("KVEC10"));
    }
    // A new receipt was checked above; a stored one is checked as it now stands.
    if (QString m = recno != 0 ? CheckReceiptInput(in, fixed) : QString(); !m.isEmpty()) {
      c.cancel();
      c.unlockRecord();
      result.outcome = SaveOutcome::Refused;
      result.message = m;
      return result;
    }
    // Every value left as it was keeps its bytes; a new record is written whole.
    const auto money = [&c, fresh = recno == 0](const char* field, qint64 value) {
      writeNumber(c, field, double(value), fresh);
    };
    writeTextIfChanged(table, "KVEC02", in.month);
    writeTextIfChanged(table, "KVEC17", in.item.trimmed());
    writeTextIfChanged(table, "KVEC15", in.name.trimmed());
    // Not trimmed, as the leading blanks belong to the right-aligned value.
    writeTextIfChanged(table, "KVEC14", in.customerNo);
    writeTextIfChanged(table, "KVEC18", in.receiptNo.trimmed());
    writeTextIfChanged(table, "KVEC16", in.companyNumber ? QStringLiteral("C") : QStringLiteral("P"));
    if (!fixed) {
      writeTextIfChanged(table, "KVEC04", in.identity.trimmed());
      writeTextIfChanged(table, "KVEC03", in.kind.trimmed());
      money("KVEC06", amount(in.supply));
      money("KVEC07", amount(in.vat));
      money("KVEC09", amount(in.total));
    } else {
      // The amounts stay as approved; a total of 0 stored for them (before totals were
      // checked) is put right.
      const qint64 supply = qint64(std::llround(c.getNumber("KVEC06"))), vat = qint64(std::llround(c.getNumber("KVEC07")));
      // Only a zero total is mended: supply 10000, VAT 1000 and total 0 become 11000. Any other
      // stored total stays, even if it differs from the sum.
      if (!ZeroTotalProblem(supply, vat, qint64(std::llround(c.getNumber("KVEC09")))).isEmpty())
        c.setNumber("KVEC09", double(supply + vat));
    }
    // Built from the record after the writes above, not from the input: the approval number is not
    // typed, and a fixed record keeps its stored identity.
    writeTextIfChanged(table, "KVEC65",
                       SearchKeyOf(table.trimmed("KVEC18"), table.trimmed("KVEC04"), table.trimmed("KVEC05"),
                                   table.trimmed("KVEC15")));
    // Post and commit come before the unlock, so the next workstation to lock the record reads the
    // finished values.
    c.post();
    c.commit();
    result.recno = c.recno();
    c.unlockRecord();
    result.outcome = SaveOutcome::Saved;
    return result;
  } catch (const std::exception& e) {
    // An appended record must go again, or a half-filled receipt would remain in the table; an
    // existing one only loses its unsaved changes.
    if (appended) RemoveAppendedAndUnlock(c, added);
    else DropChangesAndUnlock(c);
    result.outcome = SaveOutcome::Failed;
    result.message = QString::fromUtf8(e.what());
    return result;
  }
}

}  // namespace cash
