/*
 * Deletes one master record in a fixed order: its dependants, its memo file, then the record. The
 * current row is read once into a record number and a stored number, and the later steps work from
 * these two values, not from where the cursor stands by then. A step that fails returns before the
 * record is touched, so the same delete can be run again.
 */
#include "staffing/registers/MasterDelete.h"

#include "core/data/DataSet.h"
#include "core/data/LockedWrite.h"
#include "core/lib/FolderEntry.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Any kind other than 'P' and 'S' counts as a team, here and in runCascade(); a new kind must be
// added to both.
const char* numberField(QChar kind) {
  if (kind == QLatin1Char('P')) return "PJP01";
  if (kind == QLatin1Char('S')) return "KVM05";
  return "PJT01";
}

bool runCascade(QChar kind, const QString& number, const CascadeOptions& options) {
  if (kind == QLatin1Char('P')) return DeleteMemberData(number, options);
  if (kind == QLatin1Char('S')) return DeleteSiteData(number, options);
  return DeleteTeamData(number, options);
}

QString engineText(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

QString MasterMemoPath(QChar kind, const QString& storedNumber, const QString& dataFolder, QString* error) {
  // The registers name memo files after the trimmed number (PJP-12.TXT).
  return folderentry::path(paths::resolvePath(dataFolder, QStringLiteral("MEMO")),
                           QStringLiteral("PJ%1-%2.TXT").arg(kind, storedNumber.trimmed()), error);
}

bool DeleteMasterRecord(QChar kind, DataSet& table, const CascadeOptions& options) {
  const char* field = numberField(kind);
  std::uint32_t recno = 0;
  QString number;
  try {
    xbase::Cursor& c = table.cursor();
    if (!c.eof() && !c.deleted()) {
      recno = c.recno();
      number = table.text(field);
    }
  } catch (const xbase::Error&) {
    // A read that fails is treated like an empty table: 0 stands for "no record" in the test
    // below.
    recno = 0;
  }
  if (recno == 0) {
    MessageOk(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return false;
  }

  if (!runCascade(kind, number, options)) return false;

  const QString folder = options.dataFolder.isEmpty() ? GetDataFolder() : options.dataFolder;
  // A number no file may be named after (it would reach into another folder) has no
  // memo file of its own: there is nothing to remove then.
  const QString memo = MasterMemoPath(kind, number, folder);
  // A memo that is already gone passes, so a second run is not held up here after the record
  // itself could not be deleted.
  if (!memo.isEmpty() && QFileInfo::exists(memo) && !QFile::remove(memo)) {
    MessageOk(QStringLiteral("메모 파일을 지울 수 없어 자료를 삭제하지 않았습니다.\r\r%1\r\r파일을 쓸 수 있는지 확인한 뒤 다시 삭제하십시오.")
                  .arg(memo));
    return false;
  }

  try {
    xbase::Cursor& c = table.cursor();
    // Zero leaves the cursor's own lock wait unchanged.
    if (options.lockTimeoutMs > 0) c.setLockTimeout(options.lockTimeoutMs);
    c.go(recno);
    if (c.eof() || c.deleted() || table.text(field) != number) {
      // Someone else deleted or renumbered it meanwhile: nothing of ours is left to do.
      MessageOk(QStringLiteral("삭제하려던 자료(%1)를 찾을 수 없습니다. 다른 곳에서 이미 삭제되었거나 번호가 바뀌었습니다.")
                    .arg(number.trimmed()));
      return false;
    }
    c.lockRecord();
    WriteLocked(c, [&] { c.remove(); });
  } catch (const std::exception& e) {
    MessageOk(engineText(e));
    return false;
  }
  return true;
}

bool DeleteMemberRecord(DataSet& members, const CascadeOptions& options) {
  return DeleteMasterRecord(QLatin1Char('P'), members, options);
}
