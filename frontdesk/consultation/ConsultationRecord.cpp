/*
 * Checks, writes and deletes single records of the consultation table. save() refuses unencodable
 * text before any lock is taken, then hands the field writes as a callback to writeRecord(). That
 * method appends for record number 0; otherwise it seeks, locks and compares with the snapshot
 * before the callback may touch the record. Refusals leave as xbase::Error carrying the text to
 * show, whereas remove() answers false for a record that is already gone.
 */
#include "frontdesk/consultation/ConsultationRecord.h"

#include "core/data/ChangedFieldWrite.h"
#include "core/data/LockedWrite.h"
#include "core/data/SearchText.h"
#include "core/lib/Cp949.h"
#include "core/lib/DateTimeRule.h"
#include "core/lib/PhoneNumbers.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Error.h"

#include <QSet>
#include <QStringList>

namespace consultation {

namespace {

// The index is the field number, so slot 0 is only a filler. Numbers 2 and 8 share one caption,
// which is why checkDateBoxes() spells out its own names for the two time boxes.
const char* const kCaptions[17] = {"",          "상담일자", "시간",      "상 담 자",  "고객정보", "전화번호",
                                   "상담제목",  "처리일자", "시간",      "처 리 자",  "고객번호", "기타사항1",
                                   "휴대폰번호", "기타사항2", "기타사항3", "기타사항4", "기타사항5"};

// Walks code points rather than UTF-16 units, so a surrogate pair is tested as one character. Each
// bad character is listed once, in order of first appearance: "😀a😀" gives "😀".
QString notEncodable(const QString& text) {
  QString bad;
  QSet<uint> seen;
  for (const uint code : text.toUcs4()) {
    const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
    if (!cp949::canEncode(one) && !seen.contains(code)) {
      seen.insert(code);
      bad += one;
    }
  }
  return bad;
}

}  // namespace

// Pads to two digits: 5 gives KVFRONT05, 77 gives KVFRONT77.
QString fieldName(int number) { return QStringLiteral("KVFRONT%1").arg(number, 2, 10, QLatin1Char('0')); }
QByteArray fieldKey(int number) { return fieldName(number).toLatin1(); }

QString caption(int number) {
  if (number >= 1 && number <= 16) return QString::fromUtf8(kCaptions[number]);
  if (number == 77) return QStringLiteral("구분");
  if (number == 88) return QStringLiteral("참고사항");
  return {};
}

QString unencodableMessage(const Entry& entry) {
  QStringList lines;
  for (int n = 1; n <= 16; ++n) {
    const QString bad = notEncodable(entry.fields[std::size_t(n)]);
    if (!bad.isEmpty()) lines << caption(n) + QStringLiteral(" : ") + bad;
  }
  const QString badMemo = notEncodable(entry.memo);
  if (!badMemo.isEmpty()) lines << caption(88) + QStringLiteral(" : ") + badMemo;
  if (lines.isEmpty()) return {};
  return QStringLiteral("저장할 수 없는 글자(한글 코드 CP949에 없는 글자)가 들어 있어서 저장하지 않았습니다.\r\r") +
         lines.join(QStringLiteral("\r")) + QStringLiteral("\r\r그 글자를 고친 후 다시 저장하십시오.");
}

// save() does not call this, so a caller that wants the check must run it first.
QString checkDateBoxes(const Entry& entry) {
  const auto& f = entry.fields;
  for (const QString& bad : {datetime::checkDate(caption(1), f[1]), datetime::checkTime(QStringLiteral("상담시간"), f[2]),
                             datetime::checkDate(caption(7), f[7]), datetime::checkTime(QStringLiteral("처리시간"), f[8])})
    if (!bad.isEmpty()) return bad;
  return {};
}

QString deletedMessage() {
  return QStringLiteral("다른 곳에서 이 상담자료를 삭제하였으므로 저장하거나 삭제할 수 없습니다.\r\r입력한 내용은 화면에 그대로 남아 있습니다.");
}

QString changedMessage() { return changedElsewhereMessage(QStringLiteral("이 상담자료")); }

quint32 writeRecord(DataSet& table, quint32 recno, const std::function<void(DataSet&)>& write,
                    const RecordSnapshot& loaded) {
  xbase::Cursor& c = table.cursor();
  // Written whole or not at all; on failure the caller still has its texts.
  if (recno == 0) return WriteNewRecord(c, [&] { write(table); });
  c.go(recno);
  if (c.eof()) throw xbase::Error(xbase::Error::Kind::NotFound, deletedMessage().toStdString());
  // The deleted mark and the snapshot are tested only under the lock; tested earlier, another
  // workstation could still change the record between the test and the write. Both refusals unlock
  // before they throw.
  c.lockRecord();
  if (c.deleted()) {
    c.unlockRecord();
    throw xbase::Error(xbase::Error::Kind::NotFound, deletedMessage().toStdString());
  }
  if (!loaded.matches(table)) {
    c.unlockRecord();
    throw xbase::Error(xbase::Error::Kind::General, changedMessage().toStdString());
  }
  WriteLocked(c, [&] { write(table); });
  return recno;
}

quint32 save(DataSet& table, quint32 recno, const Entry& entry, const RecordSnapshot& loaded) {
  const QString bad = unencodableMessage(entry);
  if (!bad.isEmpty()) throw xbase::Error(xbase::Error::Kind::General, bad.toStdString());
  // A telephone box with nothing typed stores blank, not its marks.
  Entry stored = entry;
  // Works on the copy, so the caller's entry keeps its text as typed.
  for (int n : {5, 12}) stored.fields[std::size_t(n)] = PhoneBoxValue(entry.fields[std::size_t(n)]);
  return writeRecord(table, recno, [&stored](DataSet& t) {
    // A box left as it was keeps the bytes it was stored with.
    for (int n = 1; n <= 16; ++n) writeTextIfChanged(t, fieldKey(n).constData(), stored.fields[std::size_t(n)]);
    writeTextIfChanged(t, "KVFRONT77", stored.finished ? QStringLiteral("완료") : QString());
    t.setText("KVFRONT99", QStringLiteral("good"));
    // Built from the stored copy, so the search text holds the same telephone values as fields 5
    // and 12.
    writeTextIfChanged(t, "KVFRONT65",
                       ConsultationSearchText(stored.fields[4], stored.fields[6], stored.fields[5], stored.fields[12]));
    writeMemoIfChanged(t.cursor(), "KVFRONT88", cp949::encode(stored.memo).toStdString());
  }, loaded);
}

bool remove(DataSet& table, quint32 recno) {
  xbase::Cursor& c = table.cursor();
  c.go(recno);
  if (c.eof()) return false;
  c.lockRecord();
  if (c.deleted()) {
    c.unlockRecord();
    return false;
  }
  try {
    c.remove();
    c.commit();
    c.unlockRecord();
  } catch (...) {
    try {
      c.unlockRecord();
    } catch (...) {
    }
    throw;
  }
  return true;
}

}  // namespace consultation
