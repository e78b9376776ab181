/*
 * Carries a site's number over to its related records and files when the number changes. The
 * constructor opens the staffing tables, and each Carry adds the bill and payment files found at
 * that moment. Carry locks the matching records first, then writes, then syncs, and moves the
 * files named after the number last. Until the sync has succeeded, a failure ends in a refusal,
 * with records already written put back as far as possible. The functions at the end read the
 * site's CMS account state and decide whether it forbids the change.
 */
#include "staffing/ledger/SiteNumberChange.h"

#include "core/data/StaffingOpeners.h"
#include "core/data/SyncTogether.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/FolderEntry.h"
#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Error.h"
#include "staffing/registers/MasterDelete.h"
#include "staffing/attachments/RecordPicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

namespace {

using Opener = void (*)(const QString&, DataSet&, bool, bool);

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Keys and field values are handed to the tables as CP949 bytes, so comparisons are made on these
// bytes too.
std::string bytes(const QString& text) { return cp949::encode(text).toStdString(); }

// DBF text fields are filled up with blanks to their width, so both sides are compared without the
// trailing ones. Leading blanks stay, being part of the padded number. The result points into the
// caller's string, which has to live as long as it is used.
std::string_view rightTrimmed(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

bool fileExists(const QString& folder, const QString& name) {
  return QFileInfo(paths::resolvePath(folder, name)).isFile();
}

// A table file name of one letter, `digits` digits and ".DBF" (case ignored).
bool billName(const QString& name, int digits) {
  // "B202601.DBF" with 6 digits has 1 + 6 + 4 = 11 characters.
  if (name.size() != 1 + digits + 4) return false;
  if (!name.endsWith(QStringLiteral(".DBF"), Qt::CaseInsensitive)) return false;
  // isDigit also accepts the digits of other scripts; the limit of 0x7F leaves just 0 to 9.
  for (int i = 1; i <= digits; ++i)
    if (!name.at(i).isDigit() || name.at(i).unicode() > 0x7F) return false;
  return true;
}

}  // namespace

// One table to carry over: a staffing table reached through its tag, or a bill or
// payment file read whole.
struct SiteNumberCarrier::Source {
  QString name;          // "PJH.DBF", "BILL\B202601.DBF"
  std::string field;     // "PJH11"
  std::string tag;       // seek tag; empty: read the file from the top
  QString prefix;        // "S" for the record-key tables
  QString path;          // bill and payment files
  // Take just the first record with the key, even if more follow.
  bool firstOnly = false;
  DataSet data;          // staffing tables
  std::shared_ptr<xbase::Table> file;  // bill and payment files
  std::unique_ptr<xbase::Cursor> fileCursor;
  std::vector<std::uint32_t> held;     // records locked for this change
  // The list that putBack works from: a record enters it after its post has succeeded.
  std::vector<std::uint32_t> written;  // records written so far

  // Files have a cursor of their own, staffing tables use that of their data set. A skipped file
  // has neither, so loops over the sources test for an open one before calling this.
  xbase::Cursor& cursor() { return fileCursor ? *fileCursor : data.cursor(); }
};

// The tables stay open for the life of the object, so several numbers can be carried over in turn.
// A table whose file is absent is passed over; an exception while opening one leaves the
// constructor.
SiteNumberCarrier::SiteNumberCarrier(SiteCarryOptions options) : options_(std::move(options)) {
  folder_ = options_.dataFolder.isEmpty() ? GetDataFolder() : options_.dataFolder;
  // Read once: switching auto-save later does not affect this object.
  sync_ = IsAutoSaveMode();
  struct Def {
    const char* file;
    Opener open;
    const char* field;
    const char* prefix;
    bool firstOnly;
  };
  // The order here is also the order in which the tables are locked and written. Each tag has the
  // name of its field, so one text serves for both.
  static const Def defs[] = {
      {"PJSS.DBF", OpenSiteHistoryTable, "PJSS02", "", false},
      {"PJD.DBF", OpenOrderTable, "PJD11", "", false},
      {"PJDS.DBF", OpenDayOrderTable, "PJDS11", "", false},
      {"PJG.DBF", OpenAttendanceTable, "PJG12", "", false},
      {"PJH.DBF", OpenOrderLineTable, "PJH11", "", false},
      {"KVCMS.DBF", OpenCmsAccountTable, "KVCMS01", "", true},
      {"KVCMSP.DBF", OpenCmsDetailTable, "KVCMSP01", "", false},
      {"KVDOC.DBF", OpenDocumentTable, "KVDOC01", "S", true},
      {"KVMS.DBF", OpenAnniversaryTable, "KVMS01", "S", false},
  };
  for (const Def& d : defs) {
    if (!fileExists(folder_, QLatin1String(d.file))) continue;
    auto s = std::make_unique<Source>();
    s->name = QLatin1String(d.file);
    s->field = d.field;
    s->tag = d.field;
    s->prefix = QLatin1String(d.prefix);
    s->firstOnly = d.firstOnly;
    d.open(folder_, s->data, false, false);
    s->data.cursor().setOrder(s->tag);
    if (options_.lockTimeoutMs > 0) s->data.cursor().setLockTimeout(options_.lockTimeoutMs);
    sources_.push_back(std::move(s));
  }
}

SiteNumberCarrier::~SiteNumberCarrier() = default;

// Returns failed with a reason for the user, or done once the tables hold the new number. Trouble
// with the named files in step 4 no longer makes it fail and is reported in Notices.
CarryOverResult SiteNumberCarrier::Carry(const QString& oldNumber, const QString& newNumber) {
  LastCounts.clear();
  if (IsBlank(oldNumber) || IsBlank(newNumber))
    return CarryOverResult::failed(QStringLiteral("현장번호가 공백이므로 관련자료를 옮길 수 없습니다."));
  // Trimming before padding makes "12" and "  12" the same key, in the form the records are
  // compared with.
  const QString oldStored = PadLeft(TrimText(oldNumber), kManagementNumberWidth);
  const QString newStored = PadLeft(TrimText(newNumber), kManagementNumberWidth);
  auto pump = [this] {
    if (options_.pump) options_.pump();
  };

  // The bill and payment files of this moment.
  std::vector<std::unique_ptr<Source>> files;
  auto listFiles = [&](const QString& folderName, int digits, const char* field) {
    const QString dir = paths::resolvePath(folder_, folderName);
    if (!QFileInfo(dir).isDir()) return;
    QStringList names = QDir(dir).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& n : names) {
      if (!billName(n.trimmed(), digits)) continue;
      // A file of zero length has no DBF header and so no record to carry over.
      if (QFileInfo(QDir(dir).filePath(n)).size() == 0) continue;
      auto s = std::make_unique<Source>();
      s->name = folderName + QLatin1Char('\\') + n;
      s->field = field;
      s->path = QDir(dir).filePath(n);
      files.push_back(std::move(s));
    }
  };
  listFiles(QStringLiteral("BILL"), 6, "BCMS01");
  listFiles(QStringLiteral("DocPay"), 8, "DPAY01");

  // Drops pending edits, gives up the locks and empties both record lists. Errors are swallowed
  // for each source, so that one bad table does not keep the others from being released.
  auto releaseAll = [&] {
    for (auto* list : {&sources_, &files})
      for (auto& s : *list) {
        try {
          if (s->fileCursor || s->data.isOpen()) {
            s->cursor().cancel();
            s->cursor().unlockRecord();
          }
        } catch (...) {
        }
        s->held.clear();
        s->written.clear();
      }
  };
  auto fail = [&](const QString& reason) {
    releaseAll();
    return CarryOverResult::failed(reason);
  };

  // 1. Find and lock every record to change.
  for (auto& s : sources_) {
    // In the tables with prefix "S" the key is that letter followed by the padded number; in the
    // others it is the number alone.
    const std::string key = bytes(s->prefix + oldStored);
    const std::string keyTrim(rightTrimmed(key));
    xbase::Cursor& c = s->cursor();
    try {
      std::vector<std::uint32_t> found;
      // Records with equal keys lie together in index order, so the first different one ends the
      // search. The record numbers are collected before anything is written, because changing the
      // indexed field would move the record while the loop is stepping through the index.
      if (c.seek(key, false)) {
        for (; !c.eof(); c.next()) {
          if (rightTrimmed(c.getString(s->field)) != keyTrim) break;
          found.push_back(c.recno());
          if (s->firstOnly) break;
        }
      }
      for (std::uint32_t r : found) {
        c.go(r);
        c.lockRecord();
        // Changed elsewhere between the seek and the lock: not ours any more.
        if (!c.deleted() && rightTrimmed(c.getString(s->field)) == keyTrim) s->held.push_back(r);
      }
    } catch (const xbase::Error& e) {
      // Nothing has been written at this stage, so giving up the locks is enough to undo the
      // attempt.
      return fail(QStringLiteral("%1 의 자료를 잠그지 못하여 현장번호를 바꾸지 않았습니다.\r%2").arg(s->name, errorText(e)));
    }
    pump();
  }
  for (auto& s : files) {
    const QString path = s->path;
    const QString shownName = s->name;
    pump();
    try {
      s->file = xbase::Table::open(path.toStdString(), xbase::OpenMode::Shared);
      if (s->file->fieldIndex(s->field) < 0) {
        Notices << QStringLiteral("%1 에는 %2 필드가 없어 건너뛰었습니다.").arg(shownName, QString::fromStdString(s->field));
        // Without a cursor the later loops pass this file by, and the change goes on without it.
        s->fileCursor.reset();
        s->file.reset();
        continue;
      }
      s->fileCursor = std::make_unique<xbase::Cursor>(s->file);
      xbase::Cursor& c = *s->fileCursor;
      if (options_.lockTimeoutMs > 0) c.setLockTimeout(options_.lockTimeoutMs);
      // No tag is used for these files, so each record is read in file order and compared.
      c.setOrder(0);
      const std::string key = bytes(oldStored);
      const std::string_view keyTrim = rightTrimmed(key);
      const xbase::Field field = c.field(s->field);
      std::vector<std::uint32_t> found;
      for (c.first(); !c.eof(); c.next())
        if (rightTrimmed(c.view(field)) == keyTrim) found.push_back(c.recno());
      // A read-only file stands in the way only if it holds a record of this site; otherwise it
      // needs no write.
      if (!found.empty() && s->file->readOnly())
        return fail(QStringLiteral("%1 파일에 쓸 수 없으므로 현장번호를 바꾸지 않았습니다.\r%2")
                        .arg(shownName, QString::fromStdString(s->file->readOnlyReason())));
      for (std::uint32_t r : found) {
        c.go(r);
        c.lockRecord();
        if (!c.deleted() && rightTrimmed(c.getString(s->field)) == keyTrim) s->held.push_back(r);
      }
    } catch (const xbase::Error& e) {
      return fail(QStringLiteral("%1 파일을 읽거나 잠그지 못하여 현장번호를 바꾸지 않았습니다.\r%2").arg(shownName, errorText(e)));
    }
  }

  // 2. Write them all; a failure puts back what was written.
  auto all = [&](auto&& f) {
    for (auto* list : {&sources_, &files})
      for (auto& s : *list)
        if (s->fileCursor || s->data.isOpen()) f(*s);
  };
  // Writes the old number back into every record written so far; what could not be
  // put back, one line each (empty when all of it was).
  auto putBack = [&] {
    // Needs the written lists and the locks, so it has to run before releaseAll. An edit left over
    // from a failed post is cancelled first. Each record has its own try, so one that can't be
    // restored is noted and the rest are still put back.
    QString undo;
    all([&](Source& s) {
      const std::string value = bytes(s.prefix + oldStored);
      xbase::Cursor& c = s.cursor();
      try {
        c.cancel();
      } catch (...) {
      }
      for (std::uint32_t r : s.written) {
        try {
          c.go(r);
          c.setString(s.field, value);
          c.post();
        } catch (const std::exception& e2) {
          undo += QStringLiteral("\r%1 레코드 %2번: %3").arg(s.name).arg(r).arg(errorText(e2));
        }
      }
    });
    return undo;
  };
  // Remembers the table being written, so that the message can name it after an exception.
  Source* current = nullptr;
  try {
    all([&](Source& s) {
      current = &s;
      const std::string value = bytes(s.prefix + newStored);
      xbase::Cursor& c = s.cursor();
      for (std::uint32_t r : s.held) {
        c.go(r);
        c.setString(s.field, value);
        c.post();
        s.written.push_back(r);
      }
    });
  } catch (const std::exception& e) {
    // The order matters: fail calls releaseAll, which would empty the lists that putBack reads.
    const QString undo = putBack();
    QString reason = QStringLiteral("%1 에 새 현장번호를 쓰지 못하여 바꾼 자료를 되돌렸습니다.\r%2")
                         .arg(current ? current->name : QString(), errorText(e));
    if (!undo.isEmpty()) reason += QStringLiteral("\r\r되돌리지 못한 자료:") + undo;
    return fail(reason);
  }

  // 3. In auto-save mode, every table written is synced, all of them together; then
  // let go. A table whose sync fails may not hold the new number on the disk: the
  // change is put back everywhere and refused, naming those tables.
  std::vector<xbase::Table*> written;
  std::vector<const Source*> writtenBy;
  all([&](Source& s) {
    if (!s.written.empty()) {
      // Three records changed in PJH.DBF give the entry "PJH.DBF", 3; tables without a match get
      // no entry.
      LastCounts.emplace_back(s.name, static_cast<int>(s.written.size()));
      if (sync_) {
        // Both lists grow together, so the index in a SyncFailure for one finds the source's name
        // in the other. Outside auto-save mode they stay empty and there is nothing to sync.
        written.push_back(&s.cursor().table());
        writtenBy.push_back(&s);
      }
    }
  });
  const std::vector<SyncFailure> unsynced = SyncTogether(written);
  if (!unsynced.empty()) {
    // The counts describe a finished change, and this one is about to be put back.
    LastCounts.clear();
    QStringList names;
    QString details;
    for (const SyncFailure& f : unsynced) {
      const QString name = writtenBy[f.table]->name;
      names << name;
      details += QStringLiteral("\r%1: %2").arg(name, QString::fromUtf8(f.message.c_str()));
    }
    QString reason = QStringLiteral("%1 에 쓴 새 현장번호를 디스크에 기록하지 못하여 바꾼 자료를 되돌렸습니다.")
                         .arg(names.join(QStringLiteral(", "))) +
                     details;
    const QString undo = putBack();
    if (!undo.isEmpty()) reason += QStringLiteral("\r\r되돌리지 못한 자료:") + undo;
    QStringList again;
    // The old numbers need a sync as well, since the new ones may already have reached the disk in
    // part.
    for (const SyncFailure& f : SyncTogether(written)) again << writtenBy[f.table]->name;
    if (!again.isEmpty())
      reason += QStringLiteral("\r\r되돌린 자료도 디스크에 기록하지 못했습니다: ") + again.join(QStringLiteral(", "));
    return fail(reason);
  }
  // From here on the table change stands. The locks are given up before the files are moved, as
  // those moves do not touch the tables.
  releaseAll();
  files.clear();
  pump();

  // 4. Files named after the trimmed number.
  const QString oldTrim = TrimText(oldNumber);
  const QString newTrim = TrimText(newNumber);
  // A missing source is normal and passes silently. An existing target is kept and reported, so a
  // picture or memo already stored under the new number is not overwritten.
  auto move = [&](const QString& from, const QString& to) {
    if (from.isEmpty() || to.isEmpty() || !QFileInfo(from).isFile()) return;
    if (QFileInfo::exists(to)) {
      Notices << QStringLiteral("%1 파일은 같은 이름(%2)의 파일이 이미 있어 옮기지 않았습니다.")
                     .arg(QDir::toNativeSeparators(from), QFileInfo(to).fileName());
      return;
    }
    if (!QFile::rename(from, to))
      Notices << QStringLiteral("%1 파일을 %2(으)로 옮기지 못했습니다.").arg(QDir::toNativeSeparators(from), QFileInfo(to).fileName());
  };
  // The numbers come from the tables and the user: files named after them stay in
  // their folders.
  if (folderentry::usable(oldTrim) && folderentry::usable(newTrim)) {
    const QString image = paths::resolvePath(folder_, QStringLiteral("Image"));
    // For a change from 12 to 34, M12.OLE becomes M34.OLE.
    move(folderentry::path(image, QStringLiteral("M") + oldTrim + QStringLiteral(".OLE")),
         folderentry::path(image, QStringLiteral("M") + newTrim + QStringLiteral(".OLE")));
    const QString oldKey = RecordPictureKey(QLatin1Char('S'), oldNumber);
    const QString newKey = RecordPictureKey(QLatin1Char('S'), newNumber);
    if (!oldKey.isEmpty() && !newKey.isEmpty())
      for (const QString& kind : PictureKinds()) {
        const QString from = folderentry::path(image, oldKey + QLatin1Char('.') + kind);
        // The suffix comes from the source path, so a picture keeps its kind under the new key.
        move(from, folderentry::path(image, newKey + QLatin1Char('.') + QFileInfo(from).suffix()));
      }
    move(MasterMemoPath(QLatin1Char('S'), oldNumber, folder_), MasterMemoPath(QLatin1Char('S'), newNumber, folder_));
  }
  pump();
  return CarryOverResult::done();
}

// Gives "자료없음" when the account table is absent, the number is blank or no account has it;
// otherwise the trimmed KVCMS21 of the account found. Errors on opening the table go to the
// caller.
QString SiteCmsState(const QString& dataFolder, const QString& siteNumber) {
  const QString none = QStringLiteral("자료없음");
  const QString folder = dataFolder.isEmpty() ? GetDataFolder() : dataFolder;
  if (!fileExists(folder, QStringLiteral("KVCMS.DBF")) || IsBlank(siteNumber)) return none;
  DataSet cms;
  OpenCmsAccountTable(folder, cms, false, false);
  xbase::Cursor& c = cms.cursor();
  c.setOrder("KVCMS01");
  // Padded as in Carry, so that the lookup uses the same form of the number.
  const std::string key = bytes(PadLeft(TrimText(siteNumber), kManagementNumberWidth));
  if (!c.seek(key, false)) return none;
  return cms.trimmed("KVCMS21");
}

// Four states block the change, compared whole after trimming; any other text, "자료없음" included,
// lets it go ahead.
bool CmsStateBlocksChange(const QString& state) {
  const QString s = TrimText(state);
  return s == QStringLiteral("신규접수") || s == QStringLiteral("변경접수") || s == QStringLiteral("해지접수") ||
         s == QStringLiteral("승인완료");
}

QString CmsBlockedMessage(const QString& state) {
  return QStringLiteral("CMS 계좌상태가 ") + state + QStringLiteral("인 경우 현장번호를 변경할 수 없습니다") +
         QStringLiteral("\r\r계좌를 해지하고나서 현장번호를 변경하십시오");
}

// A missing entry counts as in use, because the default is "1"; any other stored value, such as
// "0", means not in use.
bool ReadCmsInUse() {
  IniFile ini(settings::programLogFile(QStringLiteral("KVUSER.INI")));
  return ini.readString(QStringLiteral("SERVER"), QStringLiteral("CMS"), QStringLiteral("1")) == QStringLiteral("1");
}

QString CmsAutoRefusedMessage() {
  return QStringLiteral(
      "CMS 사용중에는 [ 현장번호자동 ] 기능을 사용할 수 없습니다\r\rCMS 계좌 미등록회원에 한해서만 [ 현장번호변경 ] "
      "기능으로 개별적으로 현장번호를 변경할 수 있습니다");
}
