/*
 * Saves and deletes tax documents, each one header record plus line records joined to it by a
 * ten-byte number, and proposes the number for a new one. A save runs in a fixed order: input
 * check, totals, number lock, duplicate check, record locks, comparison with the loaded snapshots,
 * lines, then the header. A delete takes the same locks and also leaves the header until last. The
 * snapshots tie an editing session to its save: TakeLoaded makes them when editing starts, and
 * SaveDocument compares them once the records are locked. Engine exceptions caught during a save
 * or delete come back as failed results with the engine's text appended.
 */
#include "billing/tax/TaxDocumentStore.h"

#include "billing/tax/TaxRowMath.h"
#include "billing/tax/TaxTables.h"
#include "core/data/ChangedFieldWrite.h"
#include "core/data/NumberLock.h"
#include "core/lib/Cp949.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/DateTimeRule.h"
#include "core/lib/NumberText.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Cursor.h"

#include <QDate>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace {

// Header amounts fit the numeric fields (12 characters with the sign).
constexpr qint64 kMaxHeaderAmount = 99999999999LL;

QString fromEngine(const xbase::Error& e) { return QString::fromUtf8(e.what()); }

// Number keys are compared with the raw bytes that getString returns, so a QString has to be
// encoded to CP949 before it can be used for a seek or an equality test.
std::string bytesOf(const QString& text) {
  const QByteArray b = cp949::encode(text);
  return std::string(b.constData(), std::size_t(b.size()));
}

QString textOf(const xbase::Cursor& c, const char* field) {
  const std::string b = c.getString(field);
  return cp949::decode(QByteArray(b.data(), qsizetype(b.size())));
}

// The row is 1-based, as the user sees it; 0 means that the fault is not in a row.
TaxStoreResult invalid(const QString& message, const QString& field, int row = 0) {
  TaxStoreResult r;
  r.outcome = TaxStoreOutcome::Invalid;
  r.message = message;
  r.field = field;
  r.row = row;
  return r;
}

TaxStoreResult failed(TaxStoreOutcome outcome, const QString& message) {
  TaxStoreResult r;
  r.outcome = outcome;
  r.message = message;
  return r;
}

// Record numbers of the lines stored under the 10-byte number.
std::vector<std::uint32_t> linesOf(xbase::Cursor& lc, const std::string& number) {
  // The cursor must already be in KVTAXB01 order, since the seek and the walk both rely on equal
  // numbers standing together. Collecting record numbers first lets callers change keys or remove
  // lines without disturbing a walk through the index.
  std::vector<std::uint32_t> found;
  if (!lc.seek(number, false)) return found;
  while (!lc.eof() && lc.getString("KVTAXB01") == number) {
    found.push_back(lc.recno());
    lc.next();
  }
  return found;
}

// Record numbers of the headers stored under the 10-byte number.
std::vector<std::uint32_t> headersOf(xbase::Cursor& hc, const std::string& number) {
  // Needs the KVTAX01 order. More than one header can be returned, so the caller looks at each
  // instead of trusting the first match.
  std::vector<std::uint32_t> found;
  if (!hc.seek(number, false)) return found;
  while (!hc.eof() && hc.getString("KVTAX01") == number) {
    found.push_back(hc.recno());
    hc.next();
  }
  return found;
}

// A negative timeout leaves the cursor's own setting alone; 0 is a real value and is applied.
void applyTimeout(xbase::Cursor& c, const TaxStoreOptions& options) {
  if (options.lockTimeoutMs >= 0) c.setLockTimeout(options.lockTimeoutMs);
}

// NumberLock is given an explicit timeout, so the "use the table's own" case is resolved here by
// reading it from the table's cursor.
int lockTimeout(DataSet& table, const TaxStoreOptions& options) {
  return options.lockTimeoutMs >= 0 ? options.lockTimeoutMs : table.cursor().lockTimeout();
}

QString numberShown(const QString& number) { return TrimText(number); }

// The limit itself is still accepted, on both the positive and the negative side.
bool outside(qint64 value, qint64 limit) { return value > limit || value < -limit; }

}  // namespace

// The length test comes first, so a date in a shorter form is refused even if the date rule would
// take it. A real day such as 1899.12.31 fails on the year.
bool taxdoc::IsDayText(const QString& text) {
  return text.size() == 10 && datetime::isDate(text) && ReadDateTextFields(text).year >= 1900;
}

// At end of file the result stays empty, and its unknown header snapshot makes SaveDocument skip
// the comparison. The lines are read through a separate cursor, so the caller's line cursor stays
// where it was.
TaxLoaded taxdoc::TakeLoaded(DataSet& header, DataSet& lines) {
  TaxLoaded loaded;
  xbase::Cursor& h = header.cursor();
  if (h.eof()) return loaded;
  loaded.header = RecordSnapshot::take(h);
  xbase::Cursor lc(lines.sharedTable());
  lc.setOrder("KVTAXB01");
  for (std::uint32_t r : linesOf(lc, h.getString("KVTAX01"))) {
    lc.go(r);
    loaded.lines.push_back(RecordSnapshot::take(lc));
  }
  return loaded;
}

// No lock is held here, so two workstations can be offered the same number. It is only a proposal:
// SaveDocument tests the number again under the number lock. An engine error passes through to the
// caller.
QString taxdoc::ProposeNumber(DataSet& header) {
  xbase::Cursor c(header.sharedTable());
  c.setOrder("KVTAX01");
  c.last();
  const QString base = c.eof() ? QString::fromLatin1(taxdoc::kFirstNumberBase) : TrimText(textOf(c, "KVTAX01"));
  // A last record whose number is blank is treated like an empty table, because there are no
  // digits to increment.
  return IncrementCode(base.isEmpty() ? QString::fromLatin1(taxdoc::kFirstNumberBase) : base);
}

// Stops at the first fault, so the order of the tests decides which message the user sees. It
// reads only the input, which means that duplicates and changes made elsewhere are left to
// SaveDocument.
TaxStoreResult taxdoc::CheckDocumentInput(const TaxDocumentInput& in) {
  if (IsBlank(in.number)) return invalid(QStringLiteral("문서번호가\r공백이면 안됩니다.!"), QStringLiteral("KVTAX01"));
  // The width is counted in bytes, not characters: a Hangul syllable takes two bytes in CP949, so
  // five of them fill the ten-byte number.
  if (taxdoc::KeyBytes(in.number) > taxdoc::kNumberWidth)
    return invalid(QStringLiteral("문서번호는 10자(한글은 5자)까지 입력할 수 있습니다.\r\r문서번호를 줄여서 다시 입력하세요."),
                   QStringLiteral("KVTAX01"));
  if (taxdoc::KeyBytes(in.partyCode) > taxdoc::kPartyCodeWidth)
    return invalid(QStringLiteral("업체번호(관리번호)는 10자(한글은 5자)까지 입력할 수 있습니다."), QStringLiteral("KVTAX03"));
  if (!taxdoc::IsDayText(in.issueDate))
    return invalid(QStringLiteral("발행일자가 올바른 날짜가 아닙니다.\r\r발행일자를 YYYY.MM.DD 형식으로 다시 입력하세요."),
                   QStringLiteral("KVTAX02"));

  // Each entry pairs a text with the caption shown in the message and the field name returned to
  // the caller. The texts are pointers into the input and are used only during this call.
  const struct {
    const QString* text;
    const char* caption;
    const char* field;
  } texts[] = {
      {&in.number, "문서번호", "KVTAX01"},      {&in.partyCode, "업체번호", "KVTAX03"},
      {&in.businessNo, "사업자번호", "KVTAX04"}, {&in.subWorkplace, "종사업장번호", "KVTAX34"},
      {&in.tradeName, "업체상호", "KVTAX05"},   {&in.representative, "대표자명", "KVTAX06"},
      {&in.address1, "주소1", "KVTAX07"},       {&in.address2, "주소2", "KVTAX08"},
      {&in.businessType, "업태", "KVTAX09"},    {&in.businessItem, "종목", "KVTAX10"},
      {&in.remark1, "기타1", "KVTAX19"},        {&in.remark2, "기타2", "KVTAX20"},
      {&in.contact, "담당자명", "KVTAX24"},     {&in.mobile, "휴대폰", "KVTAX25"},
      {&in.email, "이메일", "KVTAX26"},         {&in.issueKind, "발행구분", "KVTAX21"},
      {&in.payKind, "결제구분", "KVTAX23"},     {&in.issueState, "전자발행상태", "KVTAX29"},
  };
  for (const auto& t : texts) {
    // The tables hold CP949 text, so a character without a CP949 code is refused here and shown to
    // the user instead of being lost on writing.
    const QString bad = cp949::unencodable(*t.text);
    if (!bad.isEmpty())
      return invalid(QString::fromUtf8(t.caption) + QStringLiteral("에 저장할 수 없는 글자가 있습니다: ") + bad,
                     QString::fromLatin1(t.field));
  }
  const struct {
    qint64 value;
    const char* caption;
  } amounts[] = {{in.previousUnpaid, "이전미수"}, {in.received, "입금금액"}, {in.balance, "결제잔액"}};
  // These three amounts are stored as given, unlike the sums, which come from the rows. A fault in
  // any of them returns the common tag AMOUNT, which is not a field of the table.
  for (const auto& a : amounts)
    if (outside(a.value, kMaxHeaderAmount))
      return invalid(QString::fromUtf8(a.caption) + QStringLiteral("이(가) 저장할 수 있는 범위를 넘었습니다."),
                     QStringLiteral("AMOUNT"));

  for (int i = 0; i < taxdoc::kMaxLines; ++i) {
    const TaxRowInput& row = in.rows[std::size_t(i)];
    // A row without an item is not stored, so whatever else it contains is not checked either.
    if (IsBlank(row.name)) continue;
    const QString where = QString::number(i + 1) + QStringLiteral("번째 줄");
    for (const QString* t : {&row.name, &row.spec, &row.unit, &row.date}) {
      const QString bad = cp949::unencodable(*t);
      if (!bad.isEmpty())
        return invalid(where + QStringLiteral("에 저장할 수 없는 글자가 있습니다: ") + bad, QStringLiteral("ROW"), i + 1);
    }
    // A blank date is allowed because the save fills in the issue date.
    if (!IsBlank(row.date) && !taxdoc::IsDayText(row.date))
      return invalid(where + QStringLiteral("의 거래일자가 올바른 날짜가 아닙니다."), QStringLiteral("ROW"), i + 1);
    if (outside(row.unitPrice, taxmath::kMaxUnitPrice))
      return invalid(where + QStringLiteral(": 단가의 최대범위(21억)를 넘어섰습니다."), QStringLiteral("ROW"), i + 1);
    if (outside(row.quantity, taxmath::kMaxQuantity))
      return invalid(where + QStringLiteral(": 수량의 최대범위(9,999,999)를 넘어섰습니다."), QStringLiteral("ROW"), i + 1);
    // With the 2.1 billion limit named in the message, twenty amounts plus twenty VAT values come
    // to about 84 billion, which is still below kMaxHeaderAmount.
    if (outside(row.amount, taxmath::kMaxAmount))
      return invalid(where + QStringLiteral(": 공급가액의 최대범위(21억)를 넘어섰습니다."), QStringLiteral("ROW"), i + 1);
    if (outside(row.vat, taxmath::kMaxAmount))
      return invalid(where + QStringLiteral(": 부가세액의 최대범위(21억)를 넘어섰습니다."), QStringLiteral("ROW"), i + 1);
  }
  // A default result has the outcome Done, so this reports valid input.
  return {};
}

// Returns at the first obstacle, and up to the beforeWrite call every return leaves the tables
// unwritten. New checks belong before that point; after it a failure can leave part of the
// document stored.
TaxStoreResult taxdoc::SaveDocument(DataSet& header, DataSet& lines, const TaxDocumentInput& in,
                            const TaxStoreOptions& options) {
  TaxStoreResult check = taxdoc::CheckDocumentInput(in);
  if (!check.ok()) return check;

  const QString newNumber = taxdoc::NumberKey(in.number);
  const std::string newKey = bytesOf(newNumber);
  // The old number is padded to the full field width so that it can equal the stored bytes. For a
  // new document both keys are the same, which turns off the separate search under an old number.
  const std::string oldKey = in.isNew ? newKey : bytesOf(PadRight(in.oldNumber, taxdoc::kNumberWidth));
  const QString shown = numberShown(newNumber);

  // The rows that are stored, and the header amounts they give.
  std::vector<const TaxRowInput*> stored;
  // Filled in the same pass as the stored rows, so the header sums cover exactly the rows that
  // become lines. The stored pointers refer into the input, which must stay unchanged until the
  // lines are written.
  std::vector<taxmath::RowValues> values;
  for (const TaxRowInput& row : in.rows) {
    if (IsBlank(row.name)) continue;
    stored.push_back(&row);
    values.push_back({true, row.amount, row.vat, row.includesVat});
  }
  const taxmath::Totals totals = taxmath::ComputeTotals(values);

  // A read-only table is reported with its own reason before any lock is waited for.
  try {
    if (header.table().readOnly())
      return failed(TaxStoreOutcome::Failed, QStringLiteral("세금계산서 자료(KVTAX.DBF)에 저장할 수 없습니다.\r\r") +
                                                 QString::fromStdString(header.table().readOnlyReason()));
    if (lines.table().readOnly())
      return failed(TaxStoreOutcome::Failed, QStringLiteral("세금계산서 품목자료(KVTAXB.DBF)에 저장할 수 없습니다.\r\r") +
                                                 QString::fromStdString(lines.table().readOnlyReason()));
  } catch (const xbase::Error& e) {
    return failed(TaxStoreOutcome::Failed, fromEngine(e));
  }

  // Declared outside the try block so that the lock outlives it and is held until the function
  // returns. The cursors below are declared later and therefore destroyed first, while the number
  // is still locked.
  std::unique_ptr<NumberLock> numberLock;
  try {
    numberLock = std::make_unique<NumberLock>(header.path(), lockTimeout(header, options));
  } catch (const xbase::Error& e) {
    return failed(TaxStoreOutcome::Failed, QStringLiteral("문서번호 %1을(를) 저장하지 못했습니다.\r다른 곳에서 문서번호를 "
                                                          "부여하는 중입니다. 잠시 후 다시 저장하십시오.\r\r")
                                               .arg(shown) +
                                               fromEngine(e));
  }

  xbase::Cursor hc(header.sharedTable());
  xbase::Cursor lc(lines.sharedTable());
  applyTimeout(hc, options);
  applyTimeout(lc, options);
  // Holds a line from its append until its post. Since each is erased once posted, at most one
  // record is in here when an error strikes.
  std::set<std::uint32_t> appendedLines;
  // Zero means that no header is waiting to be posted.
  std::uint32_t appendedHeader = 0;
  // Decides which message a failure gives: nothing saved, or possibly saved in part.
  bool writing = false;
  try {
    // Both orders must be set before headersOf and linesOf, whose seeks search by number.
    hc.setOrder("KVTAX01");
    lc.setOrder("KVTAXB01");

    // The number: no other document may have it.
    for (std::uint32_t r : headersOf(hc, newKey)) {
      // An edited document may find itself under its number. If record 12 is edited and given the
      // number of record 30, the result is NumberTaken; for a new document any match is enough.
      if (in.isNew || r != in.recno)
        return failed(TaxStoreOutcome::NumberTaken, QStringLiteral("문서번호는\r중복되어서는 안됩니다.!"));
    }
    // The document edited must still be there, under its old number (or under the new
    // one when an earlier save stopped half-way).
    if (!in.isNew) {
      // The header is reached by record number, not by key, because its number may have changed.
      // Testing for end of file first avoids reading a field where there is no record.
      hc.go(in.recno);
      const std::string now = hc.eof() ? std::string() : hc.getString("KVTAX01");
      if (hc.eof() || hc.deleted() || (now != oldKey && now != newKey))
        return failed(TaxStoreOutcome::NotFound,
                      QStringLiteral("수정하던 문서(문서번호 %1)를 찾을 수 없습니다.\r다른 곳에서 삭제되었거나 "
                                     "문서번호가 바뀌었습니다.\r\r저장하지 않았습니다. 목록을 다시 확인하십시오.")
                          .arg(numberShown(in.oldNumber)));
    }

    // Every line under the old and the new number: reused, or removed when left over.
    std::vector<std::uint32_t> existing = linesOf(lc, oldKey);
    // With an unchanged number a second search would list every line twice, and the same record
    // would then be reused for two rows.
    if (newKey != oldKey) {
      const std::vector<std::uint32_t> more = linesOf(lc, newKey);
      existing.insert(existing.end(), more.begin(), more.end());
    }
    // Locks are requested and records reused in ascending record order, so the lowest record
    // receives line code 1 whatever code it had before.
    std::sort(existing.begin(), existing.end());

    // Lock everything first.
    try {
      // A new document has no header record to lock yet; its number is protected by the number
      // lock.
      if (!in.isNew) {
        hc.go(in.recno);
        hc.lockRecord();
        // Checked again now that the lock is held, because the record could have been deleted or
        // renumbered between the first check and the lock.
        const std::string now = hc.getString("KVTAX01");
        if (hc.deleted() || (now != oldKey && now != newKey)) {
          hc.unlockRecord();
          return failed(TaxStoreOutcome::NotFound,
                        QStringLiteral("수정하던 문서(문서번호 %1)를 찾을 수 없습니다.\r다른 곳에서 삭제되었거나 "
                                       "문서번호가 바뀌었습니다.\r\r저장하지 않았습니다.")
                            .arg(numberShown(in.oldNumber)));
        }
      }
      std::vector<std::uint32_t> usable;
      for (std::uint32_t r : existing) {
        lc.go(r);
        lc.lockRecord();
        const std::string key = lc.getString("KVTAXB01");
        // A line that was deleted or renumbered before its lock was obtained is dropped, so that
        // the save does not overwrite a record no longer belonging to this document.
        if (!lc.deleted() && (key == oldKey || key == newKey)) usable.push_back(r);
      }
      existing.swap(usable);
      // Nobody changed the document since the editor loaded it: its header and the
      // lines under its old number are as they were, none added or gone.
      if (!in.isNew && in.loaded.header.known()) {
        bool same = true;
        hc.go(in.recno);
        same = in.loaded.header.matches(hc);
        std::vector<std::uint32_t> nowLines;
        for (std::uint32_t r : existing) {
          lc.go(r);
          // Only lines under the old number are compared. Leftovers already stored under the new
          // number were not part of the loaded document and would count as a change.
          if (lc.getString("KVTAXB01") == oldKey) nowLines.push_back(r);
        }
        // Equal counts, together with finding every loaded record among the present ones, show
        // that no line was added or removed. If three lines were loaded and four are there now,
        // the comparison ends here.
        same = same && nowLines.size() == in.loaded.lines.size();
        for (std::size_t k = 0; same && k < nowLines.size(); ++k) {
          const RecordSnapshot& was = in.loaded.lines[k];
          if (std::find(nowLines.begin(), nowLines.end(), was.recno()) == nowLines.end()) {
            same = false;
            break;
          }
          // Matched by record number rather than position, because the loaded lines are in index
          // order and the present ones in record order.
          lc.go(was.recno());
          same = was.matches(lc);
        }
        if (!same) {
          hc.unlockRecord();
          lc.unlockRecord();
          return failed(TaxStoreOutcome::Changed,
                        changedElsewhereMessage(QStringLiteral("문서(문서번호 %1)").arg(numberShown(in.oldNumber))));
        }
      }
    } catch (const xbase::Error& e) {
      // Writing has not begun, so releasing the locks is all the undoing needed.
      hc.unlockRecord();
      lc.unlockRecord();
      return failed(TaxStoreOutcome::Failed,
                    QStringLiteral("문서번호 %1의 자료를 다른 곳에서 사용하고 있어 저장하지 않았습니다.\r"
                                   "아무것도 바뀌지 않았습니다. 잠시 후 다시 저장하십시오.\r\r")
                            .arg(shown) +
                        fromEngine(e));
    }

    // The flag is set only after the hook returns, so an engine error thrown by the hook is still
    // reported as nothing saved.
    if (options.beforeWrite) options.beforeWrite();
    writing = true;

    // Lines: rows with an item as codes 1..n, reusing the records found.
    for (std::size_t k = 0; k < stored.size(); ++k) {
      const TaxRowInput& row = *stored[k];
      // A line kept keeps the bytes of every value left as it was; a new one is written whole.
      const bool fresh = k >= existing.size();
      // The conversion to double is exact, as the checked amounts have at most eleven digits, far
      // below the limit of 2^53.
      const auto number = [&lc, fresh](const char* field, qint64 value) { writeNumber(lc, field, double(value), fresh); };
      if (!fresh) {
        lc.go(existing[k]);
      } else {
        lc.append();
        // Noted before any field is written, so that the error handler can remove the record if a
        // write or the post fails.
        appendedLines.insert(lc.recno());
      }
      writeTextIfChanged(lc, "KVTAXB01", newNumber);
      writeTextIfChanged(lc, "KVTAXB02", QString(taxdoc::LineCode(int(k) + 1)));
      writeTextIfChanged(lc, "KVTAXB03", IsBlank(row.date) ? in.issueDate : row.date);
      writeTextIfChanged(lc, "KVTAXB04", row.name);
      writeTextIfChanged(lc, "KVTAXB05", row.spec);
      number("KVTAXB06", row.unitPrice);
      number("KVTAXB07", row.quantity);
      number("KVTAXB08", row.amount);
      writeTextIfChanged(lc, "KVTAXB09", row.includesVat ? QStringLiteral("Y") : QStringLiteral("N"));
      number("KVTAXB10", row.vat);
      writeTextIfChanged(lc, "KVTAXB11", row.unit);
      lc.post();
      // Once posted, the line is complete and a later error leaves it in place. For a reused
      // record this does nothing.
      appendedLines.erase(lc.recno());
    }
    // When the document has become shorter, the surplus records go: five found and three stored
    // means the last two are removed.
    for (std::size_t k = stored.size(); k < existing.size(); ++k) {
      lc.go(existing[k]);
      lc.remove();
    }
    // The lines are committed before the header is touched, so an error here leaves the header
    // unwritten.
    lc.commit();

    // The header last.
    if (in.isNew) {
      hc.append();
      appendedHeader = hc.recno();
    } else {
      hc.go(in.recno);
    }
    // Every value left as it was keeps its bytes; a new header is written whole.
    const auto money = [&hc, fresh = in.isNew](const char* field, qint64 value) {
      writeNumber(hc, field, double(value), fresh);
    };
    writeTextIfChanged(hc, "KVTAX01", newNumber);
    writeTextIfChanged(hc, "KVTAX02", in.issueDate);
    writeTextIfChanged(hc, "KVTAX03", taxdoc::PartyCodeKey(in.partyCode));
    writeTextIfChanged(hc, "KVTAX04", in.businessNo);
    writeTextIfChanged(hc, "KVTAX34", in.subWorkplace);
    writeTextIfChanged(hc, "KVTAX05", in.tradeName);
    writeTextIfChanged(hc, "KVTAX06", in.representative);
    writeTextIfChanged(hc, "KVTAX07", in.address1);
    writeTextIfChanged(hc, "KVTAX08", in.address2);
    writeTextIfChanged(hc, "KVTAX09", in.businessType);
    writeTextIfChanged(hc, "KVTAX10", in.businessItem);
    writeTextIfChanged(hc, "KVTAX19", in.remark1);
    writeTextIfChanged(hc, "KVTAX20", in.remark2);
    writeTextIfChanged(hc, "KVTAX21", in.issueKind);
    writeTextIfChanged(hc, "KVTAX23", in.payKind);
    writeTextIfChanged(hc, "KVTAX29", in.issueState);
    // P marks the party code as a management number, C any other code.
    writeTextIfChanged(hc, "KVTAX22", in.managementNumber ? QStringLiteral("P") : QStringLiteral("C"));
    writeTextIfChanged(hc, "KVTAX24", in.contact);
    writeTextIfChanged(hc, "KVTAX25", in.mobile);
    writeTextIfChanged(hc, "KVTAX26", in.email);
    // The first three amounts come from the stored rows, the next three from the input as entered.
    money("KVTAX13", totals.supply);
    money("KVTAX14", totals.vat);
    money("KVTAX15", totals.total);
    money("KVTAX16", in.previousUnpaid);
    money("KVTAX17", in.received);
    money("KVTAX18", in.balance);
    // The search key is built from the number, business number and trade name, so it has to be
    // written again whenever one of them changes.
    writeTextIfChanged(hc, "KVTAX65", taxdoc::SearchKey(newNumber, in.businessNo, in.tradeName));
    hc.post();
    // Cleared between post and commit: a commit that fails must not cause the posted header to be
    // removed.
    appendedHeader = 0;
    hc.commit();

    TaxStoreResult done;
    // For a new document this is the appended record, which the caller could not know beforehand.
    done.recno = hc.recno();
    done.storedNumber = newNumber;
    done.storedLines = int(stored.size());
    hc.unlockRecord();
    lc.unlockRecord();
    return done;
  } catch (const xbase::Error& e) {
    // Records appended but never written are taken away again.
    for (std::uint32_t r : appendedLines) {
      // A failure while removing is swallowed so that the remaining cleanup still runs and the
      // user sees the original error. Lines already posted or reused are not rolled back.
      try {
        lc.cancel();
        lc.go(r);
        lc.remove();
      } catch (const xbase::Error&) {
      }
    }
    if (appendedHeader) {
      try {
        hc.cancel();
        hc.go(appendedHeader);
        hc.remove();
      } catch (const xbase::Error&) {
      }
    }
    try {
      hc.cancel();
      lc.cancel();
      hc.unlockRecord();
      lc.unlockRecord();
    } catch (const xbase::Error&) {
    }
    // Before writing starts the message makes no mention of a partial save; after it the text
    // warns of one.
    if (!writing) return failed(TaxStoreOutcome::Failed, QStringLiteral("문서번호 %1을(를) 저장하지 못했습니다.\r\r").arg(shown) + fromEngine(e));
    return failed(TaxStoreOutcome::Failed,
                  QStringLiteral("문서번호 %1을(를) 저장하는 중에 오류가 발생하여 일부만 저장되었을 수 있습니다.\r"
                                 "다시 저장하면 나머지가 저장됩니다.\r\r")
                          .arg(shown) +
                      fromEngine(e));
  }
}

// Both the record number and the stored number must match, so a record that has since been given
// another number is not deleted by mistake.
TaxStoreResult taxdoc::DeleteDocument(DataSet& header, DataSet& lines, std::uint32_t recno, const QString& storedNumber,
                              const TaxStoreOptions& options) {
  const QString number = PadRight(storedNumber, taxdoc::kNumberWidth);
  const std::string key = bytesOf(number);
  const QString shown = numberShown(number);

  std::unique_ptr<NumberLock> numberLock;
  try {
    if (header.table().readOnly() || lines.table().readOnly())
      return failed(TaxStoreOutcome::Failed,
                    QStringLiteral("세금계산서 자료를 삭제할 수 없습니다.\r\r") +
                        QString::fromStdString(header.table().readOnly() ? header.table().readOnlyReason()
                                                                         : lines.table().readOnlyReason()));
    // A save takes the same lock, so a document cannot be saved and deleted at the same time by
    // two workstations.
    numberLock = std::make_unique<NumberLock>(header.path(), lockTimeout(header, options));
  } catch (const xbase::Error& e) {
    return failed(TaxStoreOutcome::Failed,
                  QStringLiteral("문서번호 %1을(를) 삭제하지 못했습니다.\r\r").arg(shown) + fromEngine(e));
  }

  xbase::Cursor hc(header.sharedTable());
  xbase::Cursor lc(lines.sharedTable());
  applyTimeout(hc, options);
  applyTimeout(lc, options);
  bool writing = false;
  try {
    // Only the line cursor needs an order, since the header is reached by record number.
    lc.setOrder("KVTAXB01");
    hc.go(recno);
    if (hc.eof() || hc.deleted() || hc.getString("KVTAX01") != key)
      return failed(TaxStoreOutcome::NotFound,
                    QStringLiteral("삭제할 문서(문서번호 %1)를 찾을 수 없습니다.\r다른 곳에서 이미 삭제되었거나 "
                                   "문서번호가 바뀌었습니다.")
                        .arg(shown));
    std::vector<std::uint32_t> found = linesOf(lc, key);
    try {
      // The header and all lines found are locked before the first removal, so a record in use
      // elsewhere stops the delete while it is still complete.
      hc.go(recno);
      hc.lockRecord();
      for (std::uint32_t r : found) {
        lc.go(r);
        lc.lockRecord();
      }
    } catch (const xbase::Error& e) {
      hc.unlockRecord();
      lc.unlockRecord();
      return failed(TaxStoreOutcome::Failed,
                    QStringLiteral("문서번호 %1의 자료를 다른 곳에서 사용하고 있어 삭제하지 않았습니다.\r"
                                   "아무것도 삭제되지 않았습니다. 잠시 후 다시 삭제하십시오.\r\r")
                            .arg(shown) +
                        fromEngine(e));
    }
    if (options.beforeWrite) options.beforeWrite();
    writing = true;
    for (std::uint32_t r : found) {
      lc.go(r);
      // The list was made before the locks were held, so each line is tested again, and one that
      // was deleted or renumbered in between is left alone.
      if (!lc.deleted() && lc.getString("KVTAXB01") == key) lc.remove();
    }
    // The line removals are committed before the header goes. If the delete stops between the two,
    // the header still carries its number, and a repeated delete finds it and the remaining lines.
    lc.commit();
    hc.go(recno);
    hc.remove();
    hc.commit();
    hc.unlockRecord();
    lc.unlockRecord();
    TaxStoreResult done;
    done.recno = recno;
    done.storedNumber = number;
    // Counts the lines found under the number, including any passed over in the loop above.
    done.storedLines = int(found.size());
    return done;
  } catch (const xbase::Error& e) {
    // An error while unlocking is ignored so that the one that stopped the delete is reported.
    try {
      hc.unlockRecord();
      lc.unlockRecord();
    } catch (const xbase::Error&) {
    }
    if (!writing)
      return failed(TaxStoreOutcome::Failed, QStringLiteral("문서번호 %1을(를) 삭제하지 못했습니다.\r\r").arg(shown) + fromEngine(e));
    return failed(TaxStoreOutcome::Failed,
                  QStringLiteral("문서번호 %1을(를) 삭제하는 중에 오류가 발생하여 일부만 삭제되었습니다.\r"
                                 "다시 삭제하면 나머지가 삭제됩니다.\r\r")
                          .arg(shown) +
                      fromEngine(e));
  }
}
