#pragma once
// The member register's work without a window: its tables, the record it shows, the
// proposal of a new member's number and the save. TFormPJPart (staffing/registers/PJPart.h)
// shows it and calls it; tests drive it directly.
//
//   MemberRegister reg;
//   QStringList problems = reg.open(GetDataFolder());   // throws for PJP/PJPS/KVEVENT
//   MemberShown shown = reg.current();                   // the record, counter, photo …
//   MemberEntry e = shown.entry;  e.name = "홍길동";
//   MemberSaveResult r = reg.save(RegisterMode::Edit, e, shown.recno, shown.entry.number);
//
// Member numbers are texts of 10 characters, right-aligned with leading blanks ("1"
// is stored as nine blanks and "1"), whether proposed or typed by hand; calls, the
// caller button and "/" of the quick search find members by that form.
//
// A new member's number is checked free and its record appended and written under
// the number lock of PJP.DBF (core/data/NumberLock.h), so two workstations saving at
// once never store one number twice. When the number is taken, the lock is released
// before the question "멥버번호는 중복되어서는 안됩니다.!…" is asked (MessageYesNo);
// Yes takes the next free number and tries again, No leaves the entry unsaved.
//
// Nothing is half-written: a record appended for a new member whose write fails is
// removed again; a member that another workstation deleted (or renumbered) while it
// was being edited is not written, and the user is told. The change log gets its
// line once the record is written. The memo is saved after the record; a memo that
// cannot be stored (characters with no CP949 form) leaves the record saved and is
// reported in memoError.

#include "core/data/DataSet.h"
#include "core/data/RecordSnapshot.h"
#include "staffing/registers/MemberNumberUses.h"
#include "staffing/registers/RecordCounter.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <vector>

enum class RegisterMode { View, Add, Edit };
// "조회", "입력", "수정": the caption of the register's record group.
QString ModeCaption(RegisterMode mode);

// One row of an age-class or skill-class table (PJTBL02.DBF, PJTBL03.DBF).
struct ClassEntry {
  QString code;
  QString name;                // BIGO trimmed
  quint32 fontColour = 0;      // Windows colour 0x00BBGGRR
  quint32 colour = 0xEBEBEB;
};
// Every row of the open class table in SEQ order (lists of any length).
std::vector<ClassEntry> LoadClassEntries(DataSet& table);
// The entry whose name is the trimmed name; "no class" (empty code, black on light
// grey) when none is.
ClassEntry FindClassEntry(const std::vector<ClassEntry>& entries, const QString& name);

// The record boxes of the register, as texts the boxes show.
struct MemberEntry {
  QString number;      // PJP01 as stored (view, edit) or as typed (add)
  QString regDate;     // PJP02 "YYYY.MM.DD"
  QString name;        // PJP03
  QString title;       // PJP04
  QString resident;    // PJP19
  QString expiry;      // PJP41
  QString mobile;      // PJP05
  QString telephone;   // PJP27
  QString postCode;    // PJP31
  QString line1;       // PJP32
  QString line2;       // PJP33
  bool roadName = false;  // KVM80 "Y"
  QString email;       // PJP18
  QString remarks;     // PJP11
  QString team;        // PJP51 (PJP50 is looked up on save)
  QString ageClass;    // PJP52
  QString skillClass;  // PJP53
  bool excluded = false;  // PJP61 "제외"
  QString advance;     // PJP54 as the box shows it
  bool dm = true;      // KVM39 "2"
  bool sms = true;     // KVM49 "1"
  QString memo;        // <data>\MEMO\PJP-<number>.TXT
};

// The entry of the current record (memo not read). At the end of the table every
// box is empty.
MemberEntry ReadMemberEntry(DataSet& members);

// A number typed by hand, as stored: trimmed and right-aligned in 10 characters.
// Empty when CheckMemberNumber refuses it.
QString MemberNumberKey(const QString& typed);
// Why a typed number cannot be a member's number (empty when it can): blank, holding
// "\", "/" or a control character (it names memo and picture files), or longer than
// 10 bytes.
QString CheckMemberNumber(const QString& typed);
// The question before a new member takes a number such rows still name.
QString LeftoverNumberQuestion(const QString& number, const QStringList& leftovers);
// True for a blank date ("", "    .  .  ") and a real date "YYYY.MM.DD".
bool IsDateOrBlank(const QString& text);
// The bad input of an entry (empty when there is none): the number (add mode), the
// two dates, characters that code page 949 cannot store (the memo is left to the
// memo file's own check).
QString CheckMemberEntry(const MemberEntry& entry, RegisterMode mode);

// The team number of a team name in PJT.DBF: the team whose whole name (trimmed) is
// the trimmed name ("한울" is not "한울건설"); empty when no team has that name or the
// name is blank. Throws xbase::Error when PJT.DBF cannot be opened.
QString LookupTeamNumber(const QString& dataFolder, const QString& teamName);

// The name of an order of PJP.DBF (1 "멤버번호" … 6 "소속팀명"); empty for others.
QString MemberOrderName(int order);

// The message of the duplicate-number question.
QString DuplicateNumberQuestion();

// What the register shows of its current record.
struct MemberShown {
  std::uint32_t recno = 0;   // 0: no record (empty table)
  MemberEntry entry;
  // As stored, for the road-name box in edit mode.
  QString storedRoad, storedPostCode, storedLine1, storedLine2, previousPostCode, previousLine1, previousLine2;
  QString counter;           // "position / count"
  QString orderName;         // "멤버번호" …
  QString picture;           // path of the photo, empty: none
  bool hasDocuments = false;
  ClassEntry age, skill;
  std::vector<std::uint32_t> history;  // PJPS.DBF rows, in order-number order
  QString memoError;         // the memo file could not be read
  RecordSnapshot loaded;     // the record as read here, for the save's check
};

struct MemberNumberProposal {
  QString last;    // the last number in number order ("         0" for an empty table)
  QString number;  // the proposal, right-aligned in 10
};

struct MemberSaveResult {
  enum class Outcome {
    Saved,      // the record is written
    Declined,   // the number was taken and the user answered No
    Invalid,    // bad input; message says what
    NotFound,   // the edited member was deleted or renumbered elsewhere
    Changed,    // the edited member was changed elsewhere since it was loaded
    Failed      // the engine refused (message: its text)
  };
  Outcome outcome = Outcome::Failed;
  QString message;
  std::uint32_t recno = 0;  // the saved record
  QString number;           // its number as stored
  QString memoError;        // the record is saved, the memo is not
  QString logError;         // the record is saved, its change-log line is not
  bool saved() const { return outcome == Outcome::Saved; }
};

class MemberRegister {
 public:
  MemberRegister() = default;
  MemberRegister(const MemberRegister&) = delete;
  MemberRegister& operator=(const MemberRegister&) = delete;

  // Opens the register's tables in the data folder: KVDOC.DBF, the team names of
  // PJT.DBF, the two class tables, KVEVENT.DBF, PJPS.DBF and PJP.DBF (at its last
  // record in number order). PJP, PJPS and KVEVENT are needed: their failure throws
  // xbase::Error (the register stays closed). The others give an empty list or no
  // documents, and their engine messages are returned.
  QStringList open(const QString& dataFolder);
  void close();
  bool isOpen() const { return members_.isOpen(); }
  const QString& dataFolder() const { return folder_; }

  DataSet& members() { return members_; }
  DataSet& history() { return history_; }
  DataSet& eventLog() { return eventLog_; }
  const QStringList& teamNames() const { return teams_; }
  const std::vector<ClassEntry>& ageClasses() const { return ages_; }
  const std::vector<ClassEntry>& skillClasses() const { return skills_; }

  // Lock wait for the saves (0: the engine's 60 seconds).
  void setLockTimeout(int milliseconds) { lockTimeoutMs_ = milliseconds; }

  // The current record as the register shows it: boxes, memo, photo, classes,
  // history, counter, order name and documents. A record deleted elsewhere gives way
  // to the next one in the order (the last when it was the last). Throws xbase::Error.
  MemberShown current();
  // The history rows of a number (the new member's proposed number in add mode).
  std::vector<std::uint32_t> historyOf(const QString& number);
  QString memoPath(const QString& number, QString* error = nullptr) const;

  // The next member number: the last number in number order with IncrementCode,
  // right-aligned in 10; a number already taken (an older number stored another
  // way) is passed over, and so is a number that order lines (PJH.DBF) or attendance
  // rows (PJG.DBF) of a deleted member still name. The table's current record and
  // order do not move.
  MemberNumberProposal proposeNumber();

  // The save of the register. mode Add: appends the member with entry.number
  // (right-aligned); when the number is taken, asks DuplicateNumberQuestion() and on
  // Yes continues with the next free number (entry.number and onNewNumber tell the
  // window). mode Edit: writes the record editRecno if it still holds editNumber.
  // On success the table is on the saved record.
  MemberSaveResult save(RegisterMode mode, MemberEntry& entry, std::uint32_t editRecno = 0,
                        const QString& editNumber = {},
                        const std::function<void(const MemberNumberProposal&)>& onNewNumber = {},
                        const RecordSnapshot& loaded = {});

  // Moves to the member with this number (any form; sought right-aligned in number
  // order, then left-aligned as other DBF programs store it; the table's order put back). False, and the record is unchanged, when no
  // live member has it.
  bool goToNumber(const QString& number);
  // Goes to a record by number; false when it is gone (the position is unchanged).
  bool goTo(std::uint32_t recno);
  // The record numbers in the table's order change (order chosen, records deleted):
  // the counter reads them again.
  void invalidateCounter() { counter_.invalidate(); }

  // The duplicate-contact check of the mobile and telephone boxes in add mode: the
  // message for the first member whose search text holds the box's digits (more than
  // 6 of them, blanks and "-" removed), empty when none does.
  QString duplicateContactMessage(const QString& boxText);
  // The duplicate-name check: true when a live member's name (byTitle: title) begins
  // with the trimmed text.
  bool nameInUse(const QString& text, bool byTitle);

 private:
  enum class AppendOutcome { Written, Taken };
  AppendOutcome appendMember(const QString& number, const MemberEntry& entry, const QString& teamNumber);
  void writeFields(const MemberEntry& entry, const QString& teamNumber);
  bool isTaken(const QString& number);
  int lockTimeout();

  QString folder_;
  DataSet members_, history_, eventLog_, documents_;
  MemberNumberUses numberUses_;  // rows of other tables still naming a number
  QStringList teams_;
  std::vector<ClassEntry> ages_, skills_;
  RecordCounter counter_;
  int lockTimeoutMs_ = 0;
};
