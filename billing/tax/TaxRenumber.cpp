/*
 * Pads short document numbers with leading zeros in the header table and in the lines that refer
 * to them. RenumberDocuments first lists the records to visit, then takes each through the same
 * steps: number lock, clash check, record locks, lines, header. KVTAX01 and KVTAXB01 tie a header
 * to its lines, so both must end up with the same key. When a write throws, putBack reverses that
 * document from the touched list and the old keys, and the run ends through the stopped lambda.
 */
#include "billing/tax/TaxRenumber.h"

#include "billing/tax/TaxTables.h"
#include "core/data/NumberLock.h"
#include "core/lib/Cp949.h"
#include "core/lib/NumberText.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Cursor.h"

#include <memory>
#include <vector>

namespace {

std::string bytesOf(const QString& text) {
  const QByteArray b = cp949::encode(text);
  return std::string(b.constData(), std::size_t(b.size()));
}
QString textOf(const std::string& bytes) { return cp949::decode(QByteArray(bytes.data(), qsizetype(bytes.size()))); }
QString fieldText(const xbase::Cursor& c, const char* f) { return textOf(c.getString(f)); }
QString engineText(const xbase::Error& e) { return QString::fromUtf8(e.what()); }

// After a failed write of one document: drops what is pending, writes the old number
// back into every line a write was tried on and into the header, if it carries the
// new number by then, and lets go of both. Empty when everything went back;
// otherwise what could not, one line each.
QString putBack(xbase::Cursor& hc, xbase::Cursor& lc, std::uint32_t recno, const std::vector<std::uint32_t>& touched,
                const std::string& oldKey, const std::string& newKey, const std::string& oldSearchKey) {
  QString undo;
  auto failed = [&undo](const QString& what, const std::exception& e) {
    undo += QStringLiteral("\r%1: %2").arg(what, QString::fromUtf8(e.what()));
  };
  // A post that failed leaves its changes pending; they must not be posted again by
  // the next move or the unlock.
  auto drop = [](xbase::Cursor& c) {
    try {
      c.cancel();
    } catch (const std::exception&) {
    }
  };
  drop(lc);
  for (std::uint32_t r : touched) {
    try {
      lc.go(r);
      // A line that does not carry the new number was not changed by this run, or its write never
      // arrived, so it is left alone.
      if (lc.deleted() || lc.getString("KVTAXB01") != newKey) continue;
      lc.setString("KVTAXB01", oldKey);
      // Committed line by line, so that one failure is noted and the remaining lines are still put
      // back.
      lc.commit();
    } catch (const std::exception& e) {
      failed(QStringLiteral("KVTAXB.DBF 레코드 %1번").arg(r), e);
      drop(lc);
    }
  }
  drop(hc);
  try {
    hc.go(recno);
    if (!hc.deleted() && hc.getString("KVTAX01") == newKey) {
      hc.setString("KVTAX01", oldKey);
      hc.setString("KVTAX65", oldSearchKey);
      hc.commit();
    }
  } catch (const std::exception& e) {
    failed(QStringLiteral("KVTAX.DBF 레코드 %1번").arg(recno), e);
    drop(hc);
  }
  // Each cursor is unlocked in its own try, so a failure on the header does not leave the lines
  // locked.
  for (xbase::Cursor* c : {&hc, &lc}) {
    try {
      c->unlockRecord();
    } catch (const std::exception& e) {
      failed(QStringLiteral("잠금 해제"), e);
    }
  }
  return undo;
}

}  // namespace

int taxdoc::RenumberDigits(const QString& typed, std::uint32_t records, QString* message) {
  const int n = StrToIntLenient(typed);
  QString m;
  if (n > 10) {
    m = QStringLiteral("10자리보다 크게 할 수 없습니다.\r저장 가능한 자릿수가 10 이하로 다시 지정하십시오.");
  } else if (n < 1) {
    m = QStringLiteral("자릿수 [%1]을(를) 알 수 없습니다.\r1에서 10 사이의 숫자로 다시 지정하십시오.").arg(TrimText(typed));
  } else {
    // 64 bits are needed, as 10^10 does not fit in 32. Two digits allow numbers up to 99, so 100
    // records are refused and need three.
    qint64 capacity = 1;
    for (int i = 0; i < n; ++i) capacity *= 10;
    if (capacity - 1 < qint64(records)) m = QStringLiteral("자릿수가 전체 자료갯수보다 적으므로 처리가불가능합니다");
  }
  if (message) *message = m;
  return m.isEmpty() ? n : 0;
}

TaxRenumberResult taxdoc::RenumberDocuments(DataSet& header, DataSet& lines, int digits, const TaxRenumberOptions& options) {
  TaxRenumberResult result;
  auto stopped = [&result](TaxRenumberOutcome outcome, const QString& why) {
    result.outcome = outcome;
    result.message = why + QStringLiteral("\r\r%1건의 문서번호를 정리하였습니다. 다시 실행하면 나머지를 정리합니다.")
                               .arg(result.renumbered);
    return result;
  };
  try {
    // The walk has a cursor of its own without an index order, and the record numbers are
    // collected before anything is written. Changing KVTAX01 therefore cannot make the loop skip a
    // document or meet it twice.
    xbase::Cursor walk(header.sharedTable());
    walk.setOrder(0);
    if (!header.cursor().filter().empty()) walk.setFilter(header.cursor().filter());
    // This cursor is not given the data set's filter, so the search for a clash is not limited to
    // the documents the user sees. Its KVTAX01 order is what the seek for the new number relies
    // on.
    xbase::Cursor hc(header.sharedTable());
    xbase::Cursor lc(lines.sharedTable());
    hc.setOrder("KVTAX01");
    lc.setOrder("KVTAXB01");
    const int timeout = options.lockTimeoutMs >= 0 ? options.lockTimeoutMs : hc.lockTimeout();
    if (options.lockTimeoutMs >= 0) {
      hc.setLockTimeout(timeout);
      lc.setLockTimeout(timeout);
    }
    std::vector<std::uint32_t> documents;
    for (walk.first(); !walk.eof(); walk.next()) documents.push_back(walk.recno());

    for (std::uint32_t recno : documents) {
      // Asked before the document is touched, so a cancel leaves this one unchanged.
      if (options.progress && !options.progress(recno, result.renumbered))
        return stopped(TaxRenumberOutcome::Cancelled, QStringLiteral("문서번호 정리를 중단하였습니다."));
      // Held from the clash check until the document is written, so that another holder of the
      // lock cannot assign the number in between. It is released at the end of each pass, also on
      // continue or return.
      std::unique_ptr<NumberLock> numberLock;
      try {
        numberLock = std::make_unique<NumberLock>(header.path(), timeout);
      } catch (const xbase::Error& e) {
        return stopped(TaxRenumberOutcome::Locked,
                       QStringLiteral("다른 곳에서 문서번호를 부여하는 중이라 정리를 멈추었습니다.\r\r") + engineText(e));
      }
      hc.go(recno);
      if (hc.eof() || hc.deleted()) continue;
      const std::string oldKey = hc.getString("KVTAX01");
      const QString old = TrimText(textOf(oldKey));
      if (ByteLength(old) >= digits) continue;
      // With 4 digits "9" becomes "0009"; the key is then filled with blanks to kNumberWidth, the
      // form in which it is searched and stored.
      const QString wide = PadLeft(old, digits, QLatin1Char('0'));
      const std::string newKey = bytesOf(PadRight(wide, kNumberWidth));
      // The new number must be free.
      if (hc.seek(newKey, false)) {
        const std::uint32_t other = hc.recno();
        if (other != recno)
          return stopped(TaxRenumberOutcome::Duplicate,
                         QStringLiteral("문서번호 %1을(를) %2(으)로 바꿀 수 없습니다.\r%2은(는) 이미 다른 문서의 번호입니다.\r"
                                        "두 문서 중 하나의 번호를 편집에서 바꾼 뒤 다시 실행하십시오.")
                             .arg(old, wide));
      }
      // Lock the header and every line first.
      std::vector<std::uint32_t> found;
      // The record numbers are gathered first because changing KVTAXB01 moves a line within the
      // very order this loop follows.
      for (bool f = lc.seek(oldKey, false); f && !lc.eof() && lc.getString("KVTAXB01") == oldKey; lc.next())
        found.push_back(lc.recno());
      try {
        hc.go(recno);
        hc.lockRecord();
        for (std::uint32_t r : found) {
          lc.go(r);
          lc.lockRecord();
        }
        hc.go(recno);
        // The number was read before the lock was held. If the document was deleted or renumbered
        // meanwhile, the collected lines no longer belong to it, so it is skipped.
        if (hc.deleted() || hc.getString("KVTAX01") != oldKey) {
          hc.unlockRecord();
          lc.unlockRecord();
          continue;
        }
      } catch (const xbase::Error& e) {
        hc.unlockRecord();
        lc.unlockRecord();
        return stopped(TaxRenumberOutcome::Locked,
                       QStringLiteral("문서번호 %1의 자료를 다른 곳에서 사용하고 있어 그 문서부터 정리하지 못했습니다.\r\r").arg(old) +
                           engineText(e));
      }
      if (options.beforeWrite) options.beforeWrite(recno);
      // Lines a write was tried on: a post whose sync failed has still written.
      std::vector<std::uint32_t> touched;
      // Kept now because the header write replaces it and putBack has to restore it.
      const std::string oldSearchKey = hc.getString("KVTAX65");
      try {
        for (std::uint32_t r : found) {
          lc.go(r);
          if (lc.deleted() || lc.getString("KVTAXB01") != oldKey) continue;
          lc.setString("KVTAXB01", newKey);
          // Noted before the post, so that a line whose post throws is among those putBack
          // examines.
          touched.push_back(r);
          lc.post();
        }
        // The lines are committed before the header is changed; if this throws, the header still
        // has its old number.
        lc.commit();
        hc.go(recno);
        hc.setString("KVTAX01", newKey);
        // The search key contains the document number, so it has to change in the same post as
        // KVTAX01.
        const QString key = SearchKey(textOf(newKey), fieldText(hc, "KVTAX04"), fieldText(hc, "KVTAX05"));
        hc.setString("KVTAX65", bytesOf(key));
        hc.post();
        hc.commit();
        hc.unlockRecord();
        lc.unlockRecord();
      } catch (const xbase::Error& e) {
        const QString undo = putBack(hc, lc, recno, touched, oldKey, newKey, oldSearchKey);
        QString message =
            QStringLiteral("문서번호 %1을(를) 정리하는 중에 오류가 발생하였습니다.\r\r").arg(old) + engineText(e);
        if (!undo.isEmpty())
          message += QStringLiteral("\r\r바꾼 번호를 되돌리는 중에도 오류가 발생하였습니다.\r"
                                    "문서번호 %1의 품목이 새 번호 %2을(를) 가지고 있을 수 있으니 확인하십시오.\r")
                         .arg(old, wide) +
                     undo;
        return stopped(TaxRenumberOutcome::Failed, message);
      }
      ++result.renumbered;
      if (options.partySaved && TrimText(fieldText(hc, "KVTAX22")) == QLatin1String("P")) {
        TaxPartySaved saved;
        saved.oldNumber = textOf(oldKey);
        saved.newNumber = textOf(newKey);
        saved.partyCode = fieldText(hc, "KVTAX03");
        saved.businessNo = fieldText(hc, "KVTAX04");
        saved.subWorkplace = fieldText(hc, "KVTAX34");
        saved.representative = fieldText(hc, "KVTAX06");
        saved.tradeName = fieldText(hc, "KVTAX05");
        saved.address1 = fieldText(hc, "KVTAX07");
        saved.address2 = fieldText(hc, "KVTAX08");
        saved.businessType = fieldText(hc, "KVTAX09");
        saved.businessItem = fieldText(hc, "KVTAX10");
        // The party data is already copied, so the number lock can go before the host's code runs;
        // however long the hook takes, it does not keep others from assigning numbers.
        numberLock.reset();
        options.partySaved(saved);
      }
    }
  } catch (const xbase::Error& e) {
    return stopped(TaxRenumberOutcome::Failed, QStringLiteral("문서번호 정리 중에 오류가 발생하였습니다.\r\r") + engineText(e));
  }
  result.message = QStringLiteral("작업을 완료하였습니다.");
  return result;
}
