/*
 * Keeps the member register's tables open and moves members between them and the screen's
 * MemberEntry. current() reads the member under the cursor together with its record number and a
 * snapshot; save() takes these back and writes only if the record is still the same and unchanged.
 * New members go through the number checks, the leftover question and appendMember(), which tests
 * the number again under a lock. The position of members_.cursor() is the shared state: it is the
 * member shown, so number checks and searches run on lookupCursor() or on a cursor of their own.
 * open() has to succeed before the other calls can read or write members.
 */
#include "staffing/registers/MemberRegister.h"

#include "core/data/EventLog.h"
#include "core/data/FieldKey.h"
#include "core/data/LockedWrite.h"
#include "core/data/NumberLock.h"
#include "core/data/RecordFiles.h"
#include "core/data/SearchText.h"
#include "core/lib/DateTimeRule.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/FolderEntry.h"
#include "core/lib/NumberText.h"
#include "core/lib/PhoneNumbers.h"
#include "core/lib/Prompter.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Expression.h"
#include "staffing/registers/CascadeDelete.h"
#include "staffing/registers/MasterDelete.h"
#include "staffing/registers/MemberHistory.h"
#include "staffing/registers/MemberNumberUses.h"
#include "staffing/attachments/RecordPicture.h"
#include "staffing/registers/RegisterTables.h"

#include <QDate>
#include <QRegularExpression>

#include <string>
#include <unordered_set>

namespace {

// Reads through the cursor it is given, for lookups that run beside the DataSet's own cursor. The
// text keeps the field's blanks, so callers trim it where they need to.
QString fieldText(const xbase::Cursor& c, const char* field) {
  return cp949::decode(QByteArray::fromStdString(c.getString(field)));
}

QString withoutBlanks(QString text) { return text.remove(QLatin1Char(' ')); }

}  // namespace

// save() also passes these words to the change log as the kind of change, so altering a caption
// alters what is logged.
QString ModeCaption(RegisterMode mode) {
  switch (mode) {
    case RegisterMode::Add: return QStringLiteral("입력");
    case RegisterMode::Edit: return QStringLiteral("수정");
    case RegisterMode::View: break;
  }
  return QStringLiteral("조회");
}

// The entries come out in SEQ order, and FindClassEntry() depends on that order when two share a
// name. The table's cursor is left at the end.
std::vector<ClassEntry> LoadClassEntries(DataSet& table) {
  std::vector<ClassEntry> entries;
  xbase::Cursor& c = table.cursor();
  c.setOrder("SEQ");
  for (c.first(); !c.eof(); c.next()) {
    ClassEntry e;
    e.code = table.trimmed("CODE");
    e.name = table.trimmed("BIGO");
    // Going through qint64 lets a negative stored number wrap in a defined way: -1 becomes
    // 4294967295.
    e.fontColour = quint32(qint64(c.getNumber("FCOLOR")));
    e.colour = quint32(qint64(c.getNumber("COLOR")));
    entries.push_back(e);
  }
  return entries;
}

// Compares whole names, and the first match in list order wins. A blank or unknown name gives a
// default ClassEntry, so callers need no separate "not found" case.
ClassEntry FindClassEntry(const std::vector<ClassEntry>& entries, const QString& name) {
  const QString n = TrimText(name);
  if (!n.isEmpty())
    for (const ClassEntry& e : entries)
      if (e.name == n) return e;
  return ClassEntry{};
}

// At the end of the table (no member) the entry is empty with both mailing flags off. Number,
// dates, resident number and post code keep their stored blanks, which matters for the number: it
// is later compared and sought as stored. Names and free text are trimmed.
MemberEntry ReadMemberEntry(DataSet& m) {
  MemberEntry e;
  xbase::Cursor& c = m.cursor();
  if (c.eof()) {
    e.dm = e.sms = false;
    return e;
  }
  e.number = m.text("PJP01");
  e.regDate = m.text("PJP02");
  e.name = m.trimmed("PJP03");
  e.title = m.trimmed("PJP04");
  e.resident = m.text("PJP19");
  e.expiry = m.text("PJP41");
  // Marks an empty box stored in earlier saves show as the empty box.
  e.mobile = PhoneBoxValue(m.text("PJP05"));
  e.telephone = PhoneBoxValue(m.text("PJP27"));
  e.postCode = m.text("PJP31");
  e.line1 = m.trimmed("PJP32");
  e.line2 = m.trimmed("PJP33");
  e.roadName = m.trimmed("KVM80") == QLatin1String("Y");
  e.email = m.trimmed("PJP18");
  e.remarks = m.trimmed("PJP11");
  e.team = m.trimmed("PJP51");
  e.ageClass = m.trimmed("PJP52");
  e.skillClass = m.trimmed("PJP53");
  e.excluded = m.trimmed("PJP61") == QStringLiteral("제외");
  e.advance = QString::number(qint64(c.getNumber("PJP54")));
  // Only a stored "0" switches these two flags off; a blank field or any other value reads as on.
  // writeFields() stores "2" or "0" for dm and "1" or "0" for sms, which read back the same way.
  e.dm = m.trimmed("KVM39") != QLatin1String("0");
  e.sms = m.trimmed("KVM49") != QLatin1String("0");
  return e;
}

// Returns the text of the first rule broken, or an empty string when the number can be used. The
// order counts: the length is measured in CP949 bytes, which means something only once every
// character is known to be encodable. A Hangul syllable takes two bytes, so five of them fill the
// ten-byte field.
QString CheckMemberNumber(const QString& typed) {
  const QString t = TrimText(typed);
  if (t.isEmpty()) return QStringLiteral("멤버번호를 입력하십시오.");
  if (!folderentry::usable(t))
    return QStringLiteral("멤버번호에는 슬래시, 역슬래시, 콜론(:)과 제어문자를 쓸 수 없습니다.\r\r") + folderentry::refusal(t) +
           QStringLiteral("\r\r멤버번호는 메모와 사진 파일의 이름이 됩니다. 다른 번호를 입력하십시오.");
  if (!cp949::canEncode(t))
    return QStringLiteral("멤버번호에 저장할 수 없는 글자가 있습니다: %1").arg(cp949::unencodable(t, QStringLiteral(" ")));
  if (cp949::byteLength(t) > kRegisterNumberWidth) return QStringLiteral("멤버번호는 10자(한글은 5자)까지 쓸 수 있습니다.");
  return {};
}

// Turns typed text into the stored form: "12" becomes eight blanks followed by "12". The result is
// empty for a number that CheckMemberNumber() refuses, so callers check the entry first.
QString MemberNumberKey(const QString& typed) {
  if (!CheckMemberNumber(typed).isEmpty()) return {};
  return PadLeft(TrimText(typed), kRegisterNumberWidth);
}

bool IsDateOrBlank(const QString& text) { return datetime::checkDate(QString(), text).isEmpty(); }

// The number is checked only when adding; an edit keeps the number it was opened with and ignores
// the one in the entry.
QString CheckMemberEntry(const MemberEntry& e, RegisterMode mode) {
  if (mode == RegisterMode::Add) {
    const QString n = CheckMemberNumber(e.number);
    if (!n.isEmpty()) return n;
  }
  if (const QString bad = datetime::checkDate(QStringLiteral("등록일자"), e.regDate); !bad.isEmpty()) return bad;
  if (const QString bad = datetime::checkDate(QStringLiteral("만료일자"), e.expiry); !bad.isEmpty()) return bad;
  // All texts bound for the table are joined so that one message can name every character that
  // cannot be stored. The memo is not among them, since it goes to its own file.
  const QString all = QStringList{e.regDate, e.name,   e.title,   e.resident, e.expiry,  e.mobile,
                                  e.telephone, e.postCode, e.line1, e.line2, e.email, e.remarks,
                                  e.team,    e.ageClass, e.skillClass, e.advance}
                          .join(QLatin1Char(' '));
  const QString bad = cp949::unencodable(all, QStringLiteral(" "));
  if (!bad.isEmpty())
    return QStringLiteral("저장할 수 없는 글자가 있습니다: %1\r\r이 글자를 지우거나 바꾼 뒤 다시 저장하십시오.").arg(bad);
  return {};
}

// Gives an empty number for a blank or unknown team, which save() then stores as a blank PJP50.
// The table is opened anew on each call, so a team added since open() is found as well. Engine
// errors are thrown to the caller.
QString LookupTeamNumber(const QString& dataFolder, const QString& teamName) {
  // The second trim removes a blank that the cut at 14 bytes may leave at the end; the comparison
  // below is with a trimmed name.
  const QString name = TrimText(cp949::leftBytes(TrimText(teamName), 14));
  if (name.isEmpty()) return {};
  DataSet teams;
  OpenTeamTable(dataFolder, teams, false);
  xbase::Cursor& c = teams.cursor();
  c.setOrder("PJT02");
  const std::string key = RegisterKeyBytes(name);
  if (!c.seek(key, false)) return {};
  // The seek finds names that begin with the name: the whole name must be equal.
  for (; !c.eof(); c.next()) {
    const std::string stored = c.getString("PJT02");
    // The names are in PJT02 order, so the first one without the prefix ends the search. With
    // teams "AB" and "ABC", looking for "AB" passes over "ABC" and stops at whatever follows.
    if (stored.compare(0, key.size(), key) != 0) break;
    // The team's number in the one form the program writes numbers.
    if (TrimText(teams.text("PJT02")) == name) return StoredNumber(teams.text("PJT01"));
  }
  return {};
}

// Orders count from 1, so order 2 gives the second name, "멤버성명". Order 0 or a number above 6 gives
// an empty text instead of reading outside the array.
QString MemberOrderName(int order) {
  static const char* const names[] = {"멤버번호", "멤버성명", "멤버호칭", "등록일자", "소속번호", "소속팀명"};
  if (order < 1 || order > 6) return {};
  return QString::fromUtf8(names[order - 1]);
}

QString LeftoverNumberQuestion(const QString& number, const QStringList& leftovers) {
  return QStringLiteral("멤버번호 %1은(는) 삭제된 멤버의 자료가 아직 쓰고 있는 번호입니다.\r\r남아 있는 자료: %2\r\r"
                        "이 번호로 등록하면 새 멤버가 이 자료를 이어받습니다.\r\r이 번호로 저장하겠습니까 ?")
      .arg(TrimText(number), leftovers.join(QStringLiteral(", ")));
}

QString DuplicateNumberQuestion() {
  return QStringLiteral("멥버번호는\r중복되어서는 안됩니다.!\r\r새로운 멤버번호를 자동으로 부여한 후\r저장하겠습니까 ?");
}

// --------------------------------------------------------------------------------

QStringList MemberRegister::open(const QString& dataFolder) {
  // Opening again starts from empty lists; without this the team names would be appended to those
  // of the previous folder.
  close();
  folder_ = dataFolder;
  numberUses_.reset(folder_);
  QStringList problems;
  OpenRegisterDocuments(folder_, documents_, problems);
  OpenBeside(problems, [&] {
    DataSet teams;
    OpenTeamTable(folder_, teams, false);
    xbase::Cursor& c = teams.cursor();
    c.setOrder("PJT02");
    for (c.first(); !c.eof(); c.next()) {
      const QString name = teams.trimmed("PJT02");
      if (!name.isEmpty()) teams_ << name;
    }
  });
  // The age classes and the skills: code tables of one layout.
  for (auto table : {std::pair{&OpenAgeClassTable, &ages_}, std::pair{&OpenSkillTable, &skills_}}) {
    auto openTable = table.first;
    auto entries = table.second;
    OpenBeside(problems, [&] {
      DataSet codes;
      openTable(folder_, codes, false, false);
      *entries = LoadClassEntries(codes);
    });
  }
  // These three tables are needed for the register to work: if one cannot be opened, all are
  // closed and the error goes on to the caller. Trouble with the side tables above is returned as
  // a list instead.
  try {
    OpenEventLogTable(folder_, eventLog_, true);
    OpenMemberHistoryTable(folder_, history_, false);
    history_.cursor().setOrder("PJPS01");
    OpenMemberTable(folder_, members_, true);
    members_.cursor().setOrder("PJP01");
    if (lockTimeoutMs_ > 0) members_.cursor().setLockTimeout(lockTimeoutMs_);
    // Starts on the last record in number order, that is, the member whose stored number sorts
    // highest.
    members_.cursor().last();
  } catch (...) {
    close();
    throw;
  }
  counter_.invalidate();
  return problems;
}

void MemberRegister::close() {
  members_.close();
  history_.close();
  eventLog_.close();
  documents_.close();
  // Closes the tables held for the number questions too, and keeps the folder they belong to.
  numberUses_.reset(folder_);
  teams_.clear();
  ages_.clear();
  skills_.clear();
  counter_.invalidate();
}

QString MemberRegister::memoPath(const QString& number, QString* error) const {
  return MasterMemoPath(QLatin1Char('P'), number, folder_, error);
}

std::vector<std::uint32_t> MemberRegister::historyOf(const QString& number) {
  // MemberHistoryRows() throws on a closed DataSet; a register that is not open has an empty
  // history instead.
  if (!history_.isOpen()) return {};
  return MemberHistoryRows(history_, number);
}

MemberShown MemberRegister::current() {
  MemberShown s;
  xbase::Cursor& c = members_.cursor();
  // The member as stored now (another workstation may have changed or deleted it). A
  // member deleted elsewhere gives way to its neighbour: the next in the order, else
  // the last.
  if (!c.eof()) c.go(c.recno());
  if (!c.eof() && c.deleted()) {
    c.next();
    // When the last remaining member was deleted, the cursor is still at the end after this, and
    // ReadMemberEntry() returns the empty entry.
    if (c.eof()) c.last();
    counter_.invalidate();
  }
  s.entry = ReadMemberEntry(members_);
  s.counter = counter_.text(members_);
  s.orderName = MemberOrderName(c.order());
  if (!c.eof()) {
    // The snapshot is taken from the row the entry was just read from. save() compares it with the
    // record under lock to notice changes made elsewhere while the user was typing.
    s.loaded = RecordSnapshot::take(members_);
    s.recno = c.recno();
    s.storedRoad = members_.trimmed("KVM80");
    s.storedPostCode = members_.text("PJP31");
    s.storedLine1 = members_.trimmed("PJP32");
    s.storedLine2 = members_.trimmed("PJP33");
    s.previousPostCode = members_.text("KVM81");
    s.previousLine1 = members_.trimmed("KVM82");
    s.previousLine2 = members_.trimmed("KVM83");
    const QString number = s.entry.number;
    // Memo, picture, documents and history are all found by number, so a record with a blank
    // number shows none of them.
    if (!IsBlank(number)) {
      QString error;
      // A number no file may be named after has no memo file to read.
      const QString memo = memoPath(number);
      if (!memo.isEmpty() && !LoadMemoFile(memo, s.entry.memo, &error)) s.memoError = error;
      s.picture = FindRecordPicture(folder_, RecordPictureKey(QLatin1Char('P'), number));
      if (documents_.isOpen())
        s.hasDocuments = documents_.cursor().seek(RegisterKeyBytes(QStringLiteral("P") + number), false);
      // The key is the kind letter followed by the number with its stored blanks, so member "12"
      // is sought as "P", eight blanks and "12". Trimming the number would miss the row.
      s.history = historyOf(number);
    }
  }
  s.age = FindClassEntry(ages_, s.entry.ageClass);
  s.skill = FindClassEntry(skills_, s.entry.skillClass);
  return s;
}

bool MemberRegister::isTaken(const QString& number) {
  xbase::Cursor& c = members_.lookupCursor();
  c.setOrder("PJP01");
  // Whole 10-character keys, right- or left-aligned: found only for exactly that
  // number; never a deleted record.
  return SeekNumber(c, number);
}

// Suggests the number after the highest one stored, or counts on from 0 in an empty table.
MemberNumberProposal MemberRegister::proposeNumber() {
  MemberNumberProposal p;
  xbase::Cursor& c = members_.lookupCursor();
  c.setOrder("PJP01");
  c.last();
  // The last number is copied out here because isTaken() below moves this same lookup cursor.
  p.last = c.eof() ? PadLeft(QStringLiteral("0"), kRegisterNumberWidth) : fieldText(c, "PJP01");
  p.number = PadLeft(TrimText(IncrementCode(p.last)), kRegisterNumberWidth);
  // A number stored in another form (left-aligned by hand earlier) may sort before
  // the last one and already hold the proposal, and the number of a member deleted
  // earlier may still name its orders and attendance: the next free one is taken.
  for (int i = 0; i < 10000 && (isTaken(p.number) || numberUses_.named(RegisterKeyBytes(p.number))); ++i)
    p.number = PadLeft(TrimText(IncrementCode(p.number)), kRegisterNumberWidth);
  // The proposal is not reserved: no lock is held, and after 10000 steps the search ends even if
  // the number is still in use. appendMember() therefore tests it again before writing.
  return p;
}

int MemberRegister::lockTimeout() { return lockTimeoutMs_ > 0 ? lockTimeoutMs_ : members_.cursor().lockTimeout(); }

// Fills every field of the current record except the number PJP01, which appendMember() sets. The
// caller must hold the record for writing, through WriteNewRecord() or a record lock with
// WriteLocked().
void MemberRegister::writeFields(const MemberEntry& e, const QString& teamNumber) {
  xbase::Cursor& c = members_.cursor();
  // The address as it was stored before this save, for the road-name form.
  const QString storedRoad = members_.trimmed("KVM80");
  // These have to be read before PJP31 to PJP33 are overwritten further down, or the old address
  // would be lost.
  const QString storedPost = members_.text("PJP31");
  const QString storedLine1 = members_.text("PJP32");
  const QString storedLine2 = members_.text("PJP33");

  // A telephone box with nothing typed stores blank, not its marks.
  const QString mobile = PhoneBoxValue(e.mobile), telephone = PhoneBoxValue(e.telephone);
  members_.setText("PJP02", e.regDate);
  members_.setText("PJP03", e.name);
  members_.setText("PJP04", e.title);
  members_.setText("PJP05", mobile);
  members_.setText("PJP11", e.remarks);
  members_.setText("PJP18", e.email);
  members_.setText("PJP19", e.resident);
  members_.setText("PJP27", telephone);
  members_.setText("PJP41", e.expiry);
  members_.setText("PJP50", teamNumber);
  members_.setText("PJP51", e.team);
  members_.setText("PJP52", e.ageClass);
  members_.setText("PJP53", e.skillClass);
  c.setNumber("PJP54", StrToIntLenient(e.advance));
  members_.setText("PJP61", e.excluded ? QStringLiteral("제외") : QString());
  members_.setText("KVM39", e.dm ? QStringLiteral("2") : QStringLiteral("0"));
  members_.setText("KVM49", e.sms ? QStringLiteral("1") : QStringLiteral("0"));
  // duplicateContactMessage() looks for telephone digits in KVM55, so the field is rebuilt on
  // every save from the very values stored in PJP05 and PJP27.
  members_.setText("KVM55", MemberSearchText(e.regDate, e.name, e.title, e.remarks, mobile, telephone));
  members_.setText("KVM66", AddressSearchText(e.line1, e.line2));

  // The address form: KVM81 to KVM83 keep the address as it was before its form
  // (lot number or road name) last changed.
  const bool wasRoad = storedRoad == QLatin1String("Y");
  // An empty KVM80 counts as lot number. When a member stored with "N" is saved as road name, the
  // old post code and lines move to KVM81 to KVM83. A later save that is still road name leaves
  // them alone, even if the address itself changes.
  if (wasRoad != e.roadName) {
    members_.setText("KVM81", storedPost);
    members_.setText("KVM82", storedLine1);
    members_.setText("KVM83", storedLine2);
  }
  members_.setText("KVM80", e.roadName ? QStringLiteral("Y") : QStringLiteral("N"));
  members_.setText("PJP31", e.postCode);
  members_.setText("PJP32", e.line1);
  members_.setText("PJP33", e.line2);
}

MemberRegister::AppendOutcome MemberRegister::appendMember(const QString& number, const MemberEntry& entry,
                                                           const QString& teamNumber) {
  // The number is checked free and its record written under one lock.
  NumberLock lock(members_.path(), lockTimeout());
  // Suppose two workstations save number 12 at once: the second gets the lock after the first
  // record is written, finds the number in use and leaves here with nothing written.
  if (isTaken(number)) return AppendOutcome::Taken;
  // Written whole or not at all: no record holding only the number is left behind.
  WriteNewRecord(members_.cursor(), [&] {
    members_.setText("PJP01", number);
    writeFields(entry, teamNumber);
  });
  return AppendOutcome::Written;
}

// Checks the entry, finds the team number, writes the record, then logs the change and saves the
// memo. The outcome tells the caller what happened; Declined carries no message because the user
// has just answered a question. entry is changed when adding: its number becomes the one actually
// stored.
MemberSaveResult MemberRegister::save(RegisterMode mode, MemberEntry& entry, std::uint32_t editRecno,
                                      const QString& editNumber,
                                      const std::function<void(const MemberNumberProposal&)>& onNewNumber,
                                      const RecordSnapshot& loaded) {
  MemberSaveResult r;
  r.outcome = MemberSaveResult::Outcome::Invalid;
  r.message = CheckMemberEntry(entry, mode);
  if (!r.message.isEmpty()) return r;
  // Set in advance, so the early returns below that fill in only a message report a failure.
  r.outcome = MemberSaveResult::Outcome::Failed;
  if (!isOpen()) {
    r.message = QStringLiteral("멤버 자료(PJP.DBF)가 열려 있지 않아 저장할 수 없습니다.");
    return r;
  }

  QString teamNumber;
  try {
    // Done before any lock is taken, so a slow or failing team table never holds up other users of
    // the member record.
    teamNumber = LookupTeamNumber(folder_, entry.team);
  } catch (const xbase::Error& e) {
    r.message = RegisterErrorText(e);
    return r;
  }

  xbase::Cursor& c = members_.cursor();
  if (lockTimeoutMs_ > 0) c.setLockTimeout(lockTimeoutMs_);
  QString number;
  if (mode == RegisterMode::Add) {
    // A number rows of a deleted member still name (typed by hand: the proposal skips
    // such numbers) is taken only when the user says so. No lock is held meanwhile.
    try {
      const QString typed = MemberNumberKey(entry.number);
      // A number that is in use skips the leftover question; the loop below asks about the
      // duplicate instead.
      if (!isTaken(typed)) {
        const QStringList leftovers = numberUses_.leftovers(typed);
        if (!leftovers.isEmpty() && !MessageYesNo(LeftoverNumberQuestion(typed, leftovers))) {
          r.outcome = MemberSaveResult::Outcome::Declined;
          r.message.clear();
          return r;
        }
      }
    } catch (const std::exception& e) {
      r.message = RegisterErrorText(e);
      return r;
    }
    // Each pass tries to write under the entry's current number. If 12 is taken, the user agrees
    // and 13 is proposed; should someone store 13 before the next pass, the question comes again.
    // Writing, declining or an error ends the loop.
    for (;;) {
      number = MemberNumberKey(entry.number);
      AppendOutcome outcome;
      try {
        outcome = appendMember(number, entry, teamNumber);
      } catch (const std::exception& e) {
        r.message = RegisterErrorText(e);
        return r;
      }
      if (outcome == AppendOutcome::Written) break;
      // No lock is held while the question is open.
      if (!MessageYesNo(DuplicateNumberQuestion())) {
        r.outcome = MemberSaveResult::Outcome::Declined;
        r.message.clear();
        return r;
      }
      MemberNumberProposal next;
      try {
        next = proposeNumber();
      } catch (const std::exception& e) {
        r.message = RegisterErrorText(e);
        return r;
      }
      // The next pass builds its key from entry.number, so the proposal has to be put there. The
      // callback tells the caller which number replaced the typed one.
      entry.number = next.number;
      if (onNewNumber) onNewNumber(next);
    }
    entry.number = number;
  } else if (mode == RegisterMode::Edit) {
    number = editNumber;
    const QString gone = QStringLiteral("수정하던 멤버(%1)를 찾을 수 없어 저장하지 않았습니다.\r\r다른 곳에서 삭제되었거나 "
                                        "번호가 바뀌었습니다. 입력한 내용은 화면에 그대로 있습니다.")
                             .arg(TrimText(editNumber));
    try {
      c.go(editRecno);
      // Checked once before locking, so that no time is spent waiting for a record that is already
      // gone, and again below, because it may change until the lock is held.
      if (c.eof() || c.deleted() || members_.text("PJP01") != editNumber) {
        r.outcome = MemberSaveResult::Outcome::NotFound;
        r.message = gone;
        return r;
      }
      c.lockRecord();  // reads the record's latest contents
      if (c.deleted() || members_.text("PJP01") != editNumber) {
        c.unlockRecord();
        r.outcome = MemberSaveResult::Outcome::NotFound;
        r.message = gone;
        return r;
      }
      // Compared only under the lock: before it, another workstation could still write between the
      // comparison and the save. Each return from here on has to release the lock first.
      if (!loaded.matches(members_)) {
        c.unlockRecord();
        r.outcome = MemberSaveResult::Outcome::Changed;
        r.message = changedElsewhereMessage(QStringLiteral("멤버(%1)").arg(TrimText(editNumber)));
        return r;
      }
      WriteLocked(c, [&] { writeFields(entry, teamNumber); });
    } catch (const std::exception& e) {
      r.message = RegisterErrorText(e);
      return r;
    }
  } else {
    r.message = QStringLiteral("조회 중에는 저장할 것이 없습니다.");
    return r;
  }

  // The record is stored from this point on. Trouble with the log or the memo is reported in
  // logError and memoError and does not turn the outcome into a failure.
  r.outcome = MemberSaveResult::Outcome::Saved;
  r.message.clear();
  r.recno = c.recno();
  r.number = number;
  counter_.invalidate();
  try {
    AppendEventLog(QStringLiteral("PJP"), ModeCaption(mode), number, QString(), eventLog_);
  } catch (const std::exception& e) {
    r.logError = RegisterErrorText(e);
  }
  QString memoError;
  const QString memo = memoPath(number, &memoError);
  if (memo.isEmpty()) {
    // A number that cannot name a file is reported only when there is memo text to lose.
    if (!entry.memo.trimmed().isEmpty()) r.memoError = QStringLiteral("이 번호로는 메모 파일을 만들 수 없습니다.\r") + memoError;
  } else if (!SaveMemoFile(entry.memo, memo, &memoError)) {
    r.memoError = memoError;
  }
  return r;
}

// On success the cursor stands on the member and the register's sort order is as before. When the
// number is not found, the cursor returns to where it was, or to the last record if it stood at
// the end. A blank or overlong number moves nothing.
bool MemberRegister::goToNumber(const QString& number) {
  const QString key = CascadeNumberKey(number);
  xbase::Cursor& c = members_.cursor();
  const int order = c.order();
  const std::uint32_t recno = c.eof() ? 0 : c.recno();
  bool found = false;
  if (!key.isEmpty()) {
    c.setOrder("PJP01");
    // The whole stored text, right-aligned or as another DBF program stores a number
    // typed there (left-aligned), so that no longer number beginning with it is taken.
    found = SeekNumber(c, key);
    if (!found) {
      if (recno != 0) c.go(recno);
      else c.last();
    }
    c.setOrder(order);
  }
  return found;
}

bool MemberRegister::goTo(std::uint32_t recno) {
  xbase::Cursor& c = members_.cursor();
  const std::uint32_t before = c.eof() ? 0 : c.recno();
  c.go(recno);
  // go() also lands on deleted records, so reaching the record is not enough. On failure the
  // earlier record is shown again, if there was one.
  if (!c.eof() && !c.deleted()) return true;
  if (before != 0) c.go(before);
  return false;
}

QString MemberRegister::duplicateContactMessage(const QString& boxText) {
  QString digits = boxText;
  digits.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
  // Too few digits would match many members. An untouched box holding only "010" gives three
  // digits and is not searched, while "010-1234-5678" gives eleven and is.
  if (digits.size() <= 6 || !isOpen()) return {};
  xbase::Cursor c(members_.sharedTable());
  c.setOrder(members_.cursor().order());
  // "$" tests whether the digits occur anywhere in KVM55. The filter sits on a cursor of its own,
  // so the register's cursor keeps its position and goes on seeing every member; using the
  // register's order makes the first hit the first in the user's sorting.
  c.setFilter(xbase::literal(RegisterKeyBytes(digits)) + " $ KVM55 .and. !deleted()");
  c.first();
  if (c.eof()) return {};
  return QStringLiteral("이미 존재하는 연락처입니다.\r\r멤버번호 : ") + TrimText(fieldText(c, "PJP01")) + QStringLiteral("\r") +
         QStringLiteral("성    명 : ") + TrimText(fieldText(c, "PJP03")) + QStringLiteral("\r") +
         QStringLiteral("휴 대 폰 : ") + withoutBlanks(fieldText(c, "PJP05")) + QStringLiteral("\r") +
         QStringLiteral("연 락 처 : ") + withoutBlanks(fieldText(c, "PJP27")) + QStringLiteral("\r\r");
}

// Searches by title (PJP04) or by name (PJP03). The seek matches beginnings, so a longer stored
// name that starts with the text also counts as in use. Blank text is answered with false, since
// it would match any row.
bool MemberRegister::nameInUse(const QString& text, bool byTitle) {
  const QString t = TrimText(text);
  if (t.isEmpty() || !isOpen()) return false;
  xbase::Cursor c(members_.sharedTable());
  c.setOrder(byTitle ? "PJP04" : "PJP03");
  return c.seek(RegisterKeyBytes(t), false);
}
