/*
 * Checks, adds, changes and deletes saved messages through the table's cursor. Append and Change
 * both fill the record with setFields, one inside WriteNewRecord, the other inside WriteLocked.
 * Change and Remove first go to the record by number and give up when it is gone. The writing
 * functions do not call CheckMessage themselves, so a caller runs it first.
 */
#include "sms/SavedMessages.h"

#include "core/data/ChangedFieldWrite.h"
#include "core/data/LockedWrite.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/MemoText.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Error.h"

namespace savedmessages {

namespace {

// A value left as it was keeps the bytes it was stored with.
void setFields(DataSet& table, const QString& group, const QString& oneLine, const QString& memo) {
  writeTextIfChanged(table, "SMSGRP", group);
  writeTextIfChanged(table, "SMSMSG", oneLine);
  writeMemoIfChanged(table.cursor(), "SMSMEM", cp949::encode(memo).toStdString());
}

void goToLiving(xbase::Cursor& c, std::uint32_t recno) {
  c.go(recno);
  // The first test catches a number that leads past the table's end, the second a record still in
  // place but marked as deleted.
  if (c.eof() || c.deleted())
    throw xbase::Error(xbase::Error::Kind::NotFound,
                       "다른 곳에서 삭제된 자료입니다.\r\r목록을 다시 읽은 후에 작업하십시오.");
}

}  // namespace

QString CheckMessage(const QString& group, const QString& memo) {
  if (IsBlank(memo)) return QStringLiteral("메시지 내용이 비어 있어 저장할 수 없습니다.");
  if (cp949::byteLength(group) > kGroupBytes)
    return QStringLiteral("메시지 그룹은 %1바이트(한글 %2자)까지 입력할 수 있습니다.").arg(kGroupBytes).arg(kGroupBytes / 2);
  // Group and memo are tested as one text, so a single refusal names the foreign characters of
  // both.
  const QString foreign = cp949::unencodable(group + memo, QStringLiteral(" "));
  if (!foreign.isEmpty()) return QStringLiteral("저장할 수 없는 글자가 있습니다 : ") + foreign;
  return {};
}

QString OneLine(const QString& memo) { return FlattenMemo(memo, 0); }

std::uint32_t Append(DataSet& table, const QString& group, const QString& oneLine, const QString& memo) {
  // Written whole or not at all.
  return WriteNewRecord(table.cursor(), [&] { setFields(table, group, oneLine, memo); });
}

void Change(DataSet& table, std::uint32_t recno, const QString& group, const QString& oneLine, const QString& memo) {
  xbase::Cursor& c = table.cursor();
  goToLiving(c, recno);
  c.lockRecord();
  WriteLocked(c, [&] {
    goToLiving(c, recno);  // read again under the lock
    setFields(table, group, oneLine, memo);
  });
}

void Remove(DataSet& table, std::uint32_t recno) {
  xbase::Cursor& c = table.cursor();
  goToLiving(c, recno);
  c.lockRecord();
  try {
    // Another workstation may have deleted the record between the first look and the lock.
    goToLiving(c, recno);
    c.remove();
  } catch (...) {
    // The lock is given back on failure too; the commit below is reached only after a delete that
    // worked.
    c.unlockRecord();
    throw;
  }
  c.unlockRecord();
  c.commit();
}

QString Memo(DataSet& table) {
  xbase::Cursor& c = table.cursor();
  if (c.eof()) return {};
  const std::string memo = c.getMemo("SMSMEM");
  return cp949::decode(QByteArray(memo.data(), qsizetype(memo.size())));
}

void AppendToFolder(const QString& folder, const QString& oneLine, const QString& memo) {
  DataSet table;
  OpenSmsTemplateTable(folder, table, true);
  Append(table, QString(), oneLine, memo);
}

}  // namespace savedmessages
