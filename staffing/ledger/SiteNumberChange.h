#pragma once
// Carrying a work site's new number over to everything that refers to it by number,
// as plain logic (the site ledger's "현장번호변경[F2]" and "현장번호자동[F3]" call it
// through the number-change routines, core/ui/ChangeRecordNo.h).
//
// References by number (field as stored, 10 characters):
//   PJSS.DBF PJSS02, PJD.DBF PJD11, PJDS.DBF PJDS11, PJG.DBF PJG12, PJH.DBF PJH11,
//   KVCMS.DBF KVCMS01 (the first account found), KVCMSP.DBF KVCMSP01, every table
//   <data>\BILL\?nnnnnn.DBF (BCMS01) and <data>\DocPay\?nnnnnnnn.DBF (DPAY01), file
//   names matched without regard to case; "S" + number in KVDOC.DBF KVDOC01 (the
//   first row) and KVMS.DBF KVMS01 (every anniversary);
// files by the trimmed number: <data>\Image\M<number>.OLE (the caller pop-up's
// picture), <data>\Image\S<number>.<kind> (the site's own pictures) and
// <data>\MEMO\PJS-<number>.TXT. The call logs keep the old number.
//
// All or nothing, per site: every record to change is found and locked first (the
// tables above and every listed bill and payment file); only when all are held is
// any written. A lock that fails, a bill file that cannot be opened or written (held
// exclusively elsewhere, damaged, read-only) writes nothing and is named in the
// reason. A write that fails puts the records already written back. Records are
// then synced to the disk once per table written (in auto-save mode, as the openers'
// full commit) and unlocked; when a sync fails, the new number may not be on the
// disk: the records are put back as after a failed write and the reason names the
// tables whose sync failed. A table that does not exist holds no
// references (nothing to carry). Bill and payment files are opened without index
// and read whole; index files of other programs beside them are never touched.
//
// Files are moved after the records: a file whose new name already exists stays
// where it is, and so does one that cannot be moved; each is named in Notices.

#include "core/data/DataSet.h"
#include "core/data/NumberChange.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

struct SiteCarryOptions {
  QString dataFolder;             // empty: GetDataFolder()
  int lockTimeoutMs = 0;          // 0: the engine's wait
  std::function<void()> pump;     // lets window messages through between steps (may be empty)
};

class SiteNumberCarrier {
 public:
  // Opens the tables that exist (their openers; normal commit level, one flush per
  // table and site). Throws xbase::Error naming a table that exists and cannot be
  // opened.
  explicit SiteNumberCarrier(SiteCarryOptions options = {});
  ~SiteNumberCarrier();

  // The callback of the number change: old number as stored, new number as written.
  CarryOverResult Carry(const QString& oldNumber, const QString& newNumber);

  // What the user should hear although the change went through: files left behind,
  // files skipped. Collected over every Carry() until taken.
  QStringList Notices;
  // Records changed by the last Carry(), per table file name ("PJH.DBF" -> 6).
  std::vector<std::pair<QString, int>> LastCounts;

 private:
  struct Source;
  QString folder_;
  SiteCarryOptions options_;
  bool sync_ = true;  // IsAutoSaveMode(): each table written is synced once per site
  std::vector<std::unique_ptr<Source>> sources_;
};

// The CMS account state of a site: KVCMS21 of its KVCMS.DBF record, "자료없음" when
// the table or the record does not exist.
QString SiteCmsState(const QString& dataFolder, const QString& siteNumber);
// "신규접수", "변경접수", "해지접수" and "승인완료" refuse a manual change.
bool CmsStateBlocksChange(const QString& state);
QString CmsBlockedMessage(const QString& state);
// <program>\LOG\KVUSER.INI [SERVER] CMS (default "1") equals "1".
bool ReadCmsInUse();
QString CmsAutoRefusedMessage();
