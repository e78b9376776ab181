#pragma once
// The work-site and team registers' work without a window: their tables, the record
// they show, the proposal of a new number, the save and the call link. TFormPJSite
// and TFormPJTeam (staffing/registers/PJSite.h, staffing/registers/PJTeam.h) show it and call it; tests
// drive it directly.
//
//   SiteTeamRegister reg(SiteKind());
//   reg.open(GetDataFolder());                       // throws for PJS/PJSS/KVEVENT
//   RegisterShown shown = reg.current();             // the record, rows, counter …
//   RegisterEntry e = shown.entry;  e.set("KVM01", "한울건설");
//   RegisterSaveResult r = reg.save(RegisterAction::Edit, e, shown.recno, shown.number);
//
// Numbers of sites and teams are texts of 10 characters, right-aligned with leading
// blanks, whether proposed or typed by hand: the caller button and the pop-up find
// them in that form. A typed number is trimmed and right-aligned; a blank one, one
// holding a path separator or a control character (memo and picture names come from
// it) or one longer than 10 bytes is refused.
//
// A new record's number is checked free and its record appended and written under
// the number lock of its table (core/data/NumberLock.h), so that two workstations
// never store one number twice. When the number is taken the lock is released, the
// duplicate question is asked, and Yes takes the next free number under the lock
// and writes at once.
//
// Nothing is half-written: an appended record whose write fails is removed again; a
// record deleted or renumbered elsewhere meanwhile is not written. The change-log
// line follows the written record. The call of a site (its serial in KVCIDT.DBF) is
// linked after the record; a link that fails, and a memo that cannot be stored,
// leave the record saved and are told in the result.

#include "core/data/DataSet.h"
#include "core/data/RecordSnapshot.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

enum class RegisterAction { View, Add, Edit };
// "조회", "입력", "수정": the caption of the register's field group.
QString RegisterActionCaption(RegisterAction action);

struct RegisterEntry;

using RegisterTableOpener = void (*)(const QString& folder, DataSet& table, bool commitFull, bool rebuild);

// What differs between the site and the team register's data.
struct RegisterKind {
  QChar letter;             // 'S' site, 'T' team
  QString eventKind;        // "PJS", "PJT"
  QString title;            // "현장", "소속" (in messages)
  const char* numberField;  // KVM05, PJT01 (also the tag of number order)
  const char* dateField;    // KVM07, PJT03
  const char* nameField;    // KVM01, PJT02
  const char* postField;    // KVM31, PJT31
  const char* line1Field;   // KVM32, PJT32
  const char* line2Field;   // KVM33, PJT33
  const char* areaField;    // PJS41, PJT41
  // Fields written from the entry's texts (number excluded), in the table's order.
  QStringList writtenFields;
  // Fields shown trimmed; the others as stored.
  QStringList trimmedFields;
  // Phone fields compared with a caller's number, in the order they are tried.
  QStringList phoneFields;
  // Names of orders 1 to 3.
  QStringList orderNames;
  QString duplicateQuestion;
  RegisterTableOpener open = nullptr;
  // KVM55 of an entry.
  std::function<QString(const RegisterEntry&)> searchText;
};

const RegisterKind& SiteKind();
const RegisterKind& TeamKind();

// The record's boxes as texts the boxes show, by field name.
struct RegisterEntry {
  QHash<QString, QString> texts;
  bool dm = true;         // KVM39 "2"
  bool sms = true;        // KVM49 "1"
  bool roadName = false;  // KVM80 "Y"
  QString memo;

  QString get(const QString& field) const { return texts.value(field); }
  void set(const QString& field, const QString& value) { texts.insert(field, value); }
};

// A typed number as stored: trimmed and right-aligned in 10 characters. Empty when
// CheckRegisterNumber refuses it.
QString RegisterNumberKey(const QString& typed);
// Why a typed number cannot be a site's or team's number (empty when it can).
QString CheckRegisterNumber(const QString& typed, const QString& title);

// The index of the first of the fields (as given, in order) whose digits equal the
// telephone's digits; -1 when the telephone has no digits or nothing matches.
int MatchingPhoneField(const QString& telephone, const QStringList& fieldTexts);

// The filter texts of the grid below the record: the site's history rows (PJSS02 ==
// the number right- or left-aligned) and the team's members (PJP51 == name). User text enters only
// through xbase::literal; the whole field is compared.
QString SiteHistoryFilter(const QString& storedNumber);
QString TeamMembersFilter(const QString& name);

// What the register shows of its current record.
struct RegisterShown {
  std::uint32_t recno = 0;  // 0: no record (empty table, or the end of it)
  QString number;           // as stored
  RegisterEntry entry;
  // As stored, for the road-name box in "수정".
  QString storedRoad, storedPost, storedLine1, storedLine2, previousPost, previousLine1, previousLine2;
  QString counter;    // "position / count"
  QString orderName;  // "현장번호" …
  QString picture;    // path of the picture, empty: none
  bool hasDocuments = false;
  std::vector<std::uint32_t> rows;  // history or member rows, in their grid order
  QString memoError;                // the memo file could not be read
  RecordSnapshot loaded;            // the record as read here, for the save's check
};

struct RegisterNumberProposal {
  QString last;    // the last number in number order ("         0" for an empty table)
  QString number;  // the proposal, right-aligned in 10 (empty: none fits)
  QString error;   // why there is none
};

struct RegisterSaveResult {
  enum class Outcome {
    Saved,     // the record is written
    Declined,  // the number was taken and the user answered No
    Invalid,   // bad input; message says what
    NotFound,  // the edited record was deleted or renumbered elsewhere
    Changed,   // the edited record was changed elsewhere since it was loaded
    Failed     // the engine refused (message: its text); nothing was written
  };
  Outcome outcome = Outcome::Failed;
  QString message;
  std::uint32_t recno = 0;  // the saved record
  QString number;           // its number as stored
  bool callLinked = false;  // the call of the serial now names this record
  QString callError;        // the record is saved, the call is not linked
  QString memoError;        // the record is saved, the memo is not
  QString logError;         // the record is saved, its change-log line is not
  bool saved() const { return outcome == Outcome::Saved; }
  // Everything the user should hear about a saved record (empty when all went).
  QString warnings() const;
};

class SiteTeamRegister {
 public:
  explicit SiteTeamRegister(const RegisterKind& kind);
  SiteTeamRegister(const SiteTeamRegister&) = delete;
  SiteTeamRegister& operator=(const SiteTeamRegister&) = delete;

  const RegisterKind& kind() const { return kind_; }

  // Opens the change log, the grid's table (PJSS.DBF for sites, PJP.DBF for teams)
  // and the register's own table (at its first record in number order); the area
  // list (PJTBL01.DBF, SEQ order for sites, CODE order for teams) and KVDOC.DBF are
  // read too. The first three are needed: their failure throws xbase::Error (the
  // register stays closed). A missing area or document table gives an empty list or
  // no documents, and its engine message is returned.
  QStringList open(const QString& dataFolder);
  void close();
  bool isOpen() const { return table_.isOpen(); }
  const QString& dataFolder() const { return folder_; }

  DataSet& table() { return table_; }
  DataSet& rows() { return rows_; }
  DataSet& eventLog() { return eventLog_; }
  const QStringList& areaCodes() const { return areas_; }

  // Lock wait for saves and the call link (0: the engine's 60 seconds).
  void setLockTimeout(int milliseconds) { lockTimeoutMs_ = milliseconds; }
  int lockTimeout() const { return lockTimeoutMs_; }

  // The current record as the register shows it. The grid's table is narrowed to it
  // and put on its last row. A record deleted elsewhere gives way to the next one in
  // the order (the last when it was the last). Throws xbase::Error.
  RegisterShown current();
  // The grid rows of a number (sites: history rows) or name (teams: members); the
  // grid's table is narrowed the same way. A blank name lists no member.
  std::vector<std::uint32_t> narrowRows(const QString& numberOrName);
  // <data>\MEMO\PJS-<number trimmed>.TXT (PJT- for teams).
  QString memoPath(const QString& number, QString* error = nullptr) const;
  // "S" or "T" + the trimmed number without "*" (empty when that names no file).
  QString pictureKey(const QString& number) const;

  // The next number: the last number in number order with IncrementCode, right-
  // aligned in 10; taken numbers are passed over; none when the next one no longer
  // fits in 10 characters. The table's current record and order do not move.
  RegisterNumberProposal proposeNumber();

  // The save. Add: appends the record with the entry's number (right-aligned); when
  // the number is taken asks the duplicate question and on Yes continues with the
  // next free number (the entry and onNewNumber tell the window). Edit: writes the
  // record editRecno if it still holds editNumber. callSerial (sites): the call that
  // is linked to the saved record. On success the table is on the saved record.
  // Edit with a known snapshot (RegisterShown::loaded): nothing is written when the
  // record no longer matches it. The registration date must be a real date or blank.
  RegisterSaveResult save(RegisterAction action, RegisterEntry& entry, std::uint32_t editRecno = 0,
                          const QString& editNumber = {}, const QString& callSerial = {},
                          const std::function<void(const RegisterNumberProposal&)>& onNewNumber = {},
                          const RecordSnapshot& loaded = {});

  // Moves to the record with this number (sought right-aligned in number order, the
  // table's order put back). False, and the record is unchanged, when none has it.
  bool goToNumber(const QString& number);
  // Goes to a record by number; false when it is gone (the position is unchanged).
  bool goToRecord(std::uint32_t recno);

  // Links the call with this serial to a site (CIDSERI, CIDNAME, CIDMODE "S",
  // CIDADDR). True when linked; false with *error empty when the serial is not (or
  // no longer) in KVCIDT.DBF, false with a message when the link failed.
  bool linkCall(const QString& serial, const QString& number, const QString& name, const QString& line1,
                const QString& line2, QString* error);

  // Position of the current record in the current order (1-based, 0: none) and the
  // number of records; read once per change of order, filter or record count.
  int position();
  int count();
  void invalidateCounter() { orderValid_ = false; }

  // Runs between the check that a new number is free and the append of its record
  // (tests widen that moment to show that nobody else can take the number in it).
  std::function<void()> onNumberChecked;

 private:
  RegisterEntry readEntry();
  bool numberTaken(const QString& key);
  RegisterNumberProposal proposeUnlocked();
  void writeFields(RegisterEntry& entry, bool adding);
  void refreshOrder();

  const RegisterKind& kind_;
  QString folder_;
  DataSet table_, rows_, eventLog_, documents_;
  QStringList areas_;
  int lockTimeoutMs_ = 0;

  std::vector<std::uint32_t> ordered_;
  std::unordered_map<std::uint32_t, int> positions_;
  int order_ = -1;
  std::string filter_;
  std::uint32_t physical_ = 0;
  bool orderValid_ = false;
};
