/*
 * Reads, numbers and saves the records of two registers, sites and teams, through one class; what
 * differs between them sits in a RegisterKind of field names, captions and functions. After
 * open(), current() copies the record under the table's cursor into a RegisterShown, with a
 * snapshot, memo, picture and related rows. save() takes the edited entry back with that record
 * number and snapshot, writes it under a lock, and then does the log, the call link and the memo.
 * The cursor of table_ is the current position, so number lookups run on separate cursors. An
 * ordered list of record numbers is cached for the counter and rebuilt when it no longer fits.
 */
#include "staffing/registers/SiteTeamRegister.h"

#include "core/lib/DateTimeRule.h"

#include "core/data/EventLog.h"
#include "core/data/FieldKey.h"
#include "core/data/LockedWrite.h"
#include "core/data/NumberLock.h"
#include "core/data/OrderedRecords.h"
#include "core/data/RecordFiles.h"
#include "core/data/SearchText.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/FolderEntry.h"
#include "core/lib/NumberText.h"
#include "core/lib/PhoneNumbers.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Expression.h"
#include "staffing/registers/MasterDelete.h"
#include "staffing/attachments/RecordPicture.h"
#include "staffing/registers/RegisterTables.h"

#include <algorithm>

namespace {

// The text padded with blanks (or cut) to a tag's width in bytes: an exact key.
std::string exactKey(const QString& text, int width) {
  std::string key = RegisterKeyBytes(cp949::leftBytes(text, width));
  // Padding makes the key match a whole field and not the start of a longer one: a name of 6 bytes
  // in a 20-byte tag gets 14 blanks.
  key.resize(std::size_t(width), ' ');
  return key;
}

// Seeks the number in the cursor's order (the field's), right-aligned or left-aligned
// as another DBF program stores it: true on a record whose whole field is that form.
bool seekWholeNumber(xbase::Cursor& c, const char* field, const QString& number) {
  // The key width is that of the cursor's current order, so the caller must have set the order on
  // this field first.
  for (const QByteArray& form : NumberKeyForms(number, c.keyWidth())) {
    const std::string k(form.constData(), std::size_t(form.size()));
    // The comparison after the seek rules out a record that matches only in part. On success the
    // cursor stays on the record, and goToNumber() reads its record number from there.
    if (c.seek(k, false) && c.getString(field) == k) return true;
  }
  return false;
}

// The number field is deliberately absent from writtenFields, because save() sets it only when it
// adds a record. trimmedFields and phoneFields are subsets of writtenFields.
RegisterKind makeSite() {
  RegisterKind k;
  k.letter = QLatin1Char('S');
  k.eventKind = QStringLiteral("PJS");
  k.title = QStringLiteral("현장");
  k.numberField = "KVM05";
  k.dateField = "KVM07";
  k.nameField = "KVM01";
  k.postField = "KVM31";
  k.line1Field = "KVM32";
  k.line2Field = "KVM33";
  k.areaField = "PJS41";
  // readEntry(), the character check in save() and writeFields() all walk this list, so a field
  // added here is loaded, checked and stored with no further change.
  k.writtenFields = {"KVM01", "KVM07", "KVM18", "KVM31", "KVM32", "KVM33", "KVM27", "KVM35", "PJS01",
                     "PJS02", "PJS03", "PJS04", "PJS11", "PJS21", "PJS41", "PJS42"};
  k.trimmedFields = {"KVM01", "KVM18", "KVM32", "KVM33", "PJS01", "PJS03", "PJS11"};
  k.phoneFields = {"PJS02", "PJS04", "KVM27", "KVM35"};
  // The sequence must follow the table's order numbers: current() shows entry order - 1, so order
  // 2 gives the second name.
  k.orderNames = {QStringLiteral("현장번호"), QStringLiteral("현장상호"), QStringLiteral("등록일자")};
  k.duplicateQuestion =
      QStringLiteral("현장번호는\r중복되어서는 안됩니다.!\r\r새로운 현장번호를 자동으로 부여한 후\r저장하겠습니까 ?");
  k.open = OpenSiteTable;
  // writeFields() stores the result in KVM55, so a change to these arguments reaches a record only
  // when it is next saved.
  k.searchText = [](const RegisterEntry& e) {
    return SiteSearchText(e.get("KVM07"), e.get("KVM01"), e.get("PJS01"), e.get("PJS02"), e.get("PJS03"),
                          e.get("PJS04"), e.get("PJS11"), e.get("KVM27"), e.get("KVM35"));
  };
  return k;
}

// The team table has its own PJT names here, but readEntry() and writeFields() also use KVM39,
// KVM49, KVM55, KVM66 and KVM80 to KVM83 by name for both kinds, so both tables need those fields.
RegisterKind makeTeam() {
  RegisterKind k;
  k.letter = QLatin1Char('T');
  k.eventKind = QStringLiteral("PJT");
  k.title = QStringLiteral("소속");
  k.numberField = "PJT01";
  k.dateField = "PJT03";
  k.nameField = "PJT02";
  k.postField = "PJT31";
  k.line1Field = "PJT32";
  k.line2Field = "PJT33";
  k.areaField = "PJT41";
  k.writtenFields = {"PJT02", "PJT03", "PJT04", "PJT05", "PJT10", "PJT11", "PJT18",
                     "PJT19", "PJT27", "PJT31", "PJT32", "PJT33", "PJT41"};
  k.trimmedFields = {"PJT02", "PJT04", "PJT10", "PJT11", "PJT18", "PJT32", "PJT33"};
  k.phoneFields = {"PJT05", "PJT27"};
  k.orderNames = {QStringLiteral("소속번호"), QStringLiteral("팀명순"), QStringLiteral("등록일자")};
  k.duplicateQuestion =
      QStringLiteral("소속번호는\r중복되어서는 안됩니다.!\r\r새로운 소속번호를 자동으로 부여한 후\r저장하겠습니까 ?");
  k.open = OpenTeamTable;
  k.searchText = [](const RegisterEntry& e) {
    return TeamSearchText(e.get("PJT03"), e.get("PJT02"), e.get("PJT04"), e.get("PJT10"), e.get("PJT11"),
                          e.get("PJT05"), e.get("PJT27"));
  };
  return k;
}

}  // namespace

// save() also writes this text to the event log, so it is stored data as well as a caption.
QString RegisterActionCaption(RegisterAction action) {
  switch (action) {
    case RegisterAction::Add:
      return QStringLiteral("입력");
    case RegisterAction::Edit:
      return QStringLiteral("수정");
    case RegisterAction::View:
      break;
  }
  return QStringLiteral("조회");
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const RegisterKind& SiteKind() {
  static const RegisterKind kind = makeSite();
  return kind;
}

const RegisterKind& TeamKind() {
  static const RegisterKind kind = makeTeam();
  return kind;
}

// An empty result means the number was refused; CheckRegisterNumber() gives the reason. Otherwise
// the trimmed text is padded on the left to the full width, which is the right-aligned form this
// program stores.
QString RegisterNumberKey(const QString& typed) {
  if (!CheckRegisterNumber(typed, QString()).isEmpty()) return {};
  return PadLeft(typed.trimmed(), kRegisterNumberWidth);
}

// Returns the message for the first rule that fails, or an empty string for a usable number.
// Surrounding blanks do not count, and an empty title falls back to a general word.
QString CheckRegisterNumber(const QString& typed, const QString& title) {
  const QString t = typed.trimmed();
  const QString what = (title.isEmpty() ? QStringLiteral("관리") : title) + QStringLiteral("번호");
  if (t.isEmpty()) return what + QStringLiteral("를 입력하십시오.\r\r빈 번호로는 저장할 수 없습니다.");
  // The number names the record's memo and picture files.
  if (!folderentry::usable(t))
    return what + QStringLiteral("에는 \"/\", \"\\\", \":\" 나 제어문자를 쓸 수 없습니다.\r\r") + folderentry::refusal(t) +
           QStringLiteral("\r\r확인 후 다시 입력하십시오.");
  if (!cp949::canEncode(t))
    return what + QStringLiteral("에 저장할 수 없는 글자가 있습니다: ") + cp949::unencodable(t, QStringLiteral(" "));
  // The limit is in code page 949 bytes and not characters: five Hangul syllables take 10 bytes
  // and pass, six take 12 and are refused. The encoding test comes first so that every character
  // has a byte length there.
  if (cp949::byteLength(t) > kRegisterNumberWidth) return what + QStringLiteral("는 10자리(한글 5자)까지입니다.");
  return {};
}

// Compares digits alone, so "010-1234-5678" matches "01012345678". The result is the index of the
// first match, or -1.
int MatchingPhoneField(const QString& telephone, const QStringList& fieldTexts) {
  if (IsBlank(telephone)) return -1;
  const QString digits = DigitsOnly(telephone);
  // Without this, a telephone made only of marks would have no digits and would match the first
  // empty box.
  if (digits.isEmpty()) return -1;
  for (int i = 0; i < fieldTexts.size(); ++i)
    if (DigitsOnly(fieldTexts[i]) == digits) return i;
  return -1;
}

// Gives one comparison for each form of the number, joined with .OR., so a row stored in either
// alignment passes.
QString SiteHistoryFilter(const QString& storedNumber) {
  // The number right-aligned, or left-aligned as another DBF program may store it.
  QStringList terms;
  for (const QByteArray& form : NumberKeyForms(storedNumber))
    terms << QStringLiteral("PJSS02 == ") +
                 cp949::decode(QByteArray::fromStdString(xbase::literal(std::string(form.constData(), std::size_t(form.size())))));
  // With no form to compare, .F. lets no row through; an empty filter would not narrow the rows at
  // all.
  return terms.isEmpty() ? QStringLiteral(".F.") : terms.join(QStringLiteral(" .OR. "));
}

// Members are tied to a team by its name and not by its number. A blank name gives .F., so members
// without a team are not listed under a team without a name.
QString TeamMembersFilter(const QString& name) {
  const QString n = name.trimmed();
  if (n.isEmpty()) return QStringLiteral(".F.");
  return QStringLiteral("PJP51 == ") + cp949::decode(QByteArray::fromStdString(xbase::literal(RegisterKeyBytes(n))));
}

// These are failures after the record itself was written, so they are told beside a successful
// save. The result is empty when there were none; callError already carries its own introduction.
QString RegisterSaveResult::warnings() const {
  QStringList parts;
  if (!logError.isEmpty()) parts << QStringLiteral("작업기록을 남기지 못했습니다.\r") + logError;
  if (!callError.isEmpty()) parts << callError;
  if (!memoError.isEmpty()) parts << QStringLiteral("메모는 저장되지 않았습니다.\r") + memoError;
  return parts.join(QStringLiteral("\r\r"));
}

SiteTeamRegister::SiteTeamRegister(const RegisterKind& kind) : kind_(kind) {}

// The event log, the related rows and the register table must all open; if one throws, everything
// is closed again and the exception goes on to the caller. The area list and the documents report
// through the returned list instead.
QStringList SiteTeamRegister::open(const QString& dataFolder) {
  close();
  folder_ = dataFolder;
  QStringList problems;
  try {
    OpenEventLogTable(folder_, eventLog_, true);
    if (kind_.letter == QLatin1Char('S')) {
      OpenSiteHistoryTable(folder_, rows_, false);
      rows_.cursor().setOrder("PJSS01");
    } else {
      OpenMemberTable(folder_, rows_, false);
      rows_.cursor().setOrder("PJP01");
    }
    kind_.open(folder_, table_, true, false);
    table_.cursor().setOrder(kind_.numberField);
    // Starts on the first record in number order. In an empty table the cursor is at the end, and
    // readEntry() then gives blank fields.
    table_.cursor().first();
  } catch (...) {
    close();
    throw;
  }
  // A timeout of zero leaves the cursor's own value in force.
  if (lockTimeoutMs_ > 0) table_.cursor().setLockTimeout(lockTimeoutMs_);

  // The area list: sites in SEQ order, teams in CODE order.
  OpenBeside(problems, [&] {
    DataSet areas;
    OpenAreaTable(folder_, areas, false);
    xbase::Cursor& c = areas.cursor();
    c.setOrder(kind_.letter == QLatin1Char('S') ? "SEQ" : "CODE");
    QStringList codes;  // all of them or none
    for (c.first(); !c.eof(); c.next()) codes << areas.text("CODE").trimmed();
    // close() emptied areas_ at the start, so an error during the loop leaves it empty and not
    // half filled.
    areas_ = codes;
  });
  OpenRegisterDocuments(folder_, documents_, problems);
  return problems;
}

// Also drops the cached order: its record numbers belong to the table being closed and would give
// wrong positions in the next one.
void SiteTeamRegister::close() {
  table_.close();
  rows_.close();
  eventLog_.close();
  documents_.close();
  areas_.clear();
  ordered_.clear();
  positions_.clear();
  orderValid_ = false;
}

// The stored number is padded, so it is trimmed before it becomes part of a path. An empty result
// means there is no path for this number, and error takes the reason.
QString SiteTeamRegister::memoPath(const QString& number, QString* error) const {
  return MasterMemoPath(kind_.letter, number.trimmed(), folder_, error);
}

QString SiteTeamRegister::pictureKey(const QString& number) const { return RecordPictureKey(kind_.letter, number); }

// With no live record under the cursor, each field is still set, to an empty text, so boxes filled
// from the entry are cleared of the former record.
RegisterEntry SiteTeamRegister::readEntry() {
  RegisterEntry e;
  xbase::Cursor& c = table_.cursor();
  if (c.eof() || c.deleted()) {
    e.set(kind_.numberField, QString());
    for (const QString& f : kind_.writtenFields) e.set(f, QString());
    return e;
  }
  e.set(kind_.numberField, table_.text(kind_.numberField));
  for (const QString& f : kind_.writtenFields) {
    const QByteArray name = f.toLatin1();
    e.set(f, kind_.trimmedFields.contains(f) ? table_.trimmed(name.constData()) : table_.text(name.constData()));
  }
  // Marks an empty telephone box stored in earlier saves show as the empty box.
  for (const QString& f : kind_.phoneFields) e.set(f, PhoneBoxValue(e.get(f)));
  // The flags treat a blank field differently: a blank KVM39 or KVM49 counts as on, because only
  // "0" is off, while a blank KVM80 is off, because only "Y" is on.
  e.dm = table_.trimmed("KVM39") != QLatin1String("0");
  e.sms = table_.trimmed("KVM49") != QLatin1String("0");
  e.roadName = table_.trimmed("KVM80") == QLatin1String("Y");
  return e;
}

// Does two things: sets the filter on the cursor of rows_, and returns the matching record numbers
// in display order. The argument is a number for sites and a name for teams.
std::vector<std::uint32_t> SiteTeamRegister::narrowRows(const QString& numberOrName) {
  std::vector<std::uint32_t> out;
  if (!rows_.isOpen()) return out;
  const bool site = kind_.letter == QLatin1Char('S');
  const QString key = site ? numberOrName : numberOrName.trimmed();
  // Set before the blank test, so that a blank key replaces the filter of the record shown before.
  rows_.cursor().setFilter(RegisterKeyBytes(site ? SiteHistoryFilter(key) : TeamMembersFilter(key)));
  if (IsBlank(key)) return out;

  // The rows are found through the narrowing field's own tag (a scope on the whole
  // key), then put in the grid's order: order number, or member number.
  const char* field = site ? "PJSS02" : "PJP51";
  const char* orderField = site ? "PJSS01" : "PJP01";
  // A second cursor on the same table, so the search order and scopes leave the order of rows_
  // alone.
  xbase::Cursor reader(rows_.sharedTable());
  reader.setOrder(field);
  // A site's orders under its number right-aligned, and left-aligned as another DBF
  // program may have stored it; a team's members under its name.
  QList<QByteArray> scopes;
  // keyWidth() depends on the order set just above, so that call has to come first.
  if (site) scopes = NumberKeyForms(key, reader.keyWidth());
  if (scopes.isEmpty()) scopes << QByteArray::fromStdString(exactKey(key, reader.keyWidth()));
  std::vector<std::pair<std::string, std::uint32_t>> found;
  ForEachUnderKeys(reader, scopes, [&](const QByteArray&) { found.emplace_back(reader.getString(orderField), reader.recno()); });
  // Sorts by the bytes of the order field, then by record number where these are equal.
  // Right-aligned numbers come out in numeric order because a blank sorts before a digit: " 9"
  // comes before "10".
  std::sort(found.begin(), found.end());
  out.reserve(found.size());
  for (const auto& f : found) out.push_back(f.second);
  // Leaves the rows on the last one, the highest order or member number; with nothing found the
  // cursor is not moved.
  if (!out.empty()) rows_.cursor().go(out.back());
  return out;
}

// Collects everything the window shows for one record. It may move the cursor when the record has
// been deleted, so the caller must take the number and record number from the result and not from
// what it held before.
RegisterShown SiteTeamRegister::current() {
  RegisterShown s;
  xbase::Cursor& c = table_.cursor();
  // The record as stored now (another workstation may have changed or deleted it). A
  // record deleted elsewhere gives way to its neighbour: the next in the order, else
  // the last.
  if (!c.eof()) c.go(c.recno());
  if (!c.eof() && c.deleted()) {
    c.next();
    if (c.eof()) c.last();
    // Deleting only marks a record and leaves the record count as it was, so refreshOrder() would
    // not notice it without this.
    orderValid_ = false;
  }
  s.entry = readEntry();
  const bool onRecord = !c.eof() && !c.deleted();
  if (onRecord) {
    // save() compares this snapshot with the record under lock, so it must be handed back
    // unchanged with recno and number.
    s.loaded = RecordSnapshot::take(table_);
    s.recno = c.recno();
    s.number = table_.text(kind_.numberField);
    s.storedRoad = table_.trimmed("KVM80");
    s.storedPost = table_.text(kind_.postField);
    s.storedLine1 = table_.text(kind_.line1Field);
    s.storedLine2 = table_.text(kind_.line2Field);
    s.previousPost = table_.text("KVM81");
    s.previousLine1 = table_.text("KVM82");
    s.previousLine2 = table_.text("KVM83");
  }
  const int order = c.order();
  // Orders count from 1; order 0, or one beyond the list, has no name.
  s.orderName = order >= 1 && order <= kind_.orderNames.size() ? kind_.orderNames[order - 1] : QString();
  s.counter = QStringLiteral("%1 / %2").arg(position()).arg(count());

  if (onRecord) {
    const QString memo = memoPath(s.number);
    if (!memo.isEmpty()) LoadMemoFile(memo, s.entry.memo, &s.memoError);
    s.picture = FindRecordPicture(folder_, pictureKey(s.number));
    if (documents_.isOpen()) {
      try {
        const std::string docKey = RegisterKeyBytes(QString(kind_.letter) + s.number);
        // The seek alone does not prove a match, so the start of the found key is compared too.
        // The kind's letter leads the key and keeps a site and a team of the same number apart.
        s.hasDocuments = documents_.cursor().seek(docKey, false) &&
                         documents_.cursor().getString("KVDOC01").substr(0, docKey.size()) == docKey;
      } catch (const xbase::Error&) {
        s.hasDocuments = false;
      }
    }
  }
  // A site's rows hang on its number, a team's on its name. Without a live record the key is blank
  // and the list comes back empty.
  s.rows = narrowRows(kind_.letter == QLatin1Char('S') ? s.number : s.entry.get(kind_.nameField));
  return s;
}

bool SiteTeamRegister::numberTaken(const QString& key) {
  // A separate cursor, so that the check does not move the current record.
  xbase::Cursor c(table_.sharedTable());
  c.setOrder(kind_.numberField);
  // Taken in either form: right-aligned or left-aligned by another DBF program.
  return seekWholeNumber(c, kind_.numberField, key);
}

// Starts from the last number in key order and counts up until one is free. It takes no lock:
// save() calls it while holding the NumberLock, which keeps the result free until it is written.
RegisterNumberProposal SiteTeamRegister::proposeUnlocked() {
  RegisterNumberProposal p;
  xbase::Cursor c(table_.sharedTable());
  c.setOrder(kind_.numberField);
  c.last();
  p.last = c.eof() ? PadLeft(QStringLiteral("0"), kRegisterNumberWidth)
                   : cp949::decode(QByteArray::fromStdString(c.getString(kind_.numberField)));
  // Every taken number is passed over; more tries than records cannot all be taken.
  const std::uint32_t tries = c.recordCount() + 2;
  QString candidate = IncrementCode(p.last).trimmed();
  for (std::uint32_t i = 0; i < tries; ++i) {
    // Counting ends when the text outgrows the field: after 9999999999 the next number would need
    // 11 digits.
    if (candidate.isEmpty() || cp949::byteLength(candidate) > kRegisterNumberWidth) break;
    const QString key = PadLeft(candidate, kRegisterNumberWidth);
    if (!numberTaken(key)) {
      p.number = key;
      return p;
    }
    candidate = IncrementCode(candidate).trimmed();
  }
  p.error = kind_.title + QStringLiteral("번호를 더 이상 자동으로 부여할 수 없습니다.\r\r마지막 번호: ") + p.last.trimmed() +
            QStringLiteral("\r\r10자리 안에서 쓰지 않은 번호를 직접 입력하십시오.");
  return p;
}

// Only a suggestion for the number box, since another workstation may use the number before the
// save; save() checks it again.
RegisterNumberProposal SiteTeamRegister::proposeNumber() { return proposeUnlocked(); }

// Expects the cursor of table_ on the record being written, inside WriteNewRecord() or
// WriteLocked(). The entry is changed too: its phone values come back cleaned.
void SiteTeamRegister::writeFields(RegisterEntry& entry, bool adding) {
  // What the record held before this save (a new record: blanks).
  const QString storedRoad = adding ? QString() : table_.trimmed("KVM80");
  // The address must be read before the loop below, which overwrites these three fields.
  const QString prevPost = table_.text(kind_.postField);
  const QString prevLine1 = table_.text(kind_.line1Field);
  const QString prevLine2 = table_.text(kind_.line2Field);

  // A telephone box with nothing typed stores blank, not its marks.
  for (const QString& f : kind_.phoneFields) entry.set(f, PhoneBoxValue(entry.get(f)));
  for (const QString& f : kind_.writtenFields) table_.setText(f.toLatin1().constData(), entry.get(f));
  // The two flags store different values for on, "2" here and "1" for KVM49; readEntry() only
  // tests for "0".
  table_.setText("KVM39", entry.dm ? QStringLiteral("2") : QStringLiteral("0"));
  table_.setText("KVM49", entry.sms ? QStringLiteral("1") : QStringLiteral("0"));
  table_.setText("KVM55", kind_.searchText(entry));
  table_.setText("KVM66", AddressSearchText(entry.get(kind_.line1Field), entry.get(kind_.line2Field)));

  // The road-name flag: a change of the address form keeps the former address.
  const bool wasRoad = storedRoad == QLatin1String("Y");
  // Example: KVM80 holds "N" and the entry now has a road name, so the old address moves to KVM81
  // to KVM83 and the flag becomes "Y". An address corrected within the same form leaves KVM81 to
  // KVM83 as they were.
  if (wasRoad != entry.roadName) {
    table_.setText("KVM81", prevPost);
    table_.setText("KVM82", prevLine1);
    table_.setText("KVM83", prevLine2);
  }
  table_.setText("KVM80", entry.roadName ? QStringLiteral("Y") : QStringLiteral("N"));
}

// Checks the input first, then writes the record, then does the follow-up work. Only a failure up
// to the write changes the outcome; later ones fill logError, callError or memoError. For an edit,
// editRecno, editNumber and loaded must come from the same RegisterShown.
RegisterSaveResult SiteTeamRegister::save(RegisterAction action, RegisterEntry& entry, std::uint32_t editRecno,
                                          const QString& editNumber, const QString& callSerial,
                                          const std::function<void(const RegisterNumberProposal&)>& onNewNumber,
                                          const RecordSnapshot& loaded) {
  RegisterSaveResult r;
  if (!table_.isOpen()) {
    r.message = kind_.title + QStringLiteral(" 자료가 열려 있지 않아 저장할 수 없습니다.");
    return r;
  }
  if (const QString date = datetime::checkDate(QStringLiteral("등록일자"), entry.get(kind_.dateField)); !date.isEmpty()) {
    r.outcome = RegisterSaveResult::Outcome::Invalid;
    r.message = date;
    return r;
  }
  // Characters code page 949 cannot store would be written as "?".
  QString bad;
  // The texts are joined so that one message names the bad characters of all fields. The number is
  // not in this list; CheckRegisterNumber() tests it.
  for (const QString& f : kind_.writtenFields) bad += entry.get(f);
  bad = cp949::unencodable(bad, QStringLiteral(" "));
  if (!bad.isEmpty()) {
    r.outcome = RegisterSaveResult::Outcome::Invalid;
    r.message = QStringLiteral("다음 글자는 저장할 수 없습니다: ") + bad + QStringLiteral("\r\r고친 후 다시 저장하십시오.");
    return r;
  }

  xbase::Cursor& c = table_.cursor();
  if (lockTimeoutMs_ > 0) c.setLockTimeout(lockTimeoutMs_);
  const int timeout = c.lockTimeout();

  if (action == RegisterAction::Add) {
    const QString typed = entry.get(kind_.numberField);
    const QString problem = CheckRegisterNumber(typed, kind_.title);
    if (!problem.isEmpty()) {
      r.outcome = RegisterSaveResult::Outcome::Invalid;
      r.message = problem;
      return r;
    }
    QString key = RegisterNumberKey(typed);
    bool renumber = false;
    // The first pass tries the typed number. If it is taken and the user agrees, each later pass
    // proposes a new one under the lock, so the loop ends with a written record, a refusal or an
    // error.
    for (;;) {
      try {
        // Held from the check to the end of the write, so two workstations using this lock cannot
        // both find the same number free. It is released at the end of the try block, before the
        // question.
        NumberLock lock(table_.path(), timeout);
        if (renumber) {
          const RegisterNumberProposal p = proposeUnlocked();
          if (p.number.isEmpty()) {
            r.outcome = RegisterSaveResult::Outcome::Invalid;
            r.message = p.error;
            return r;
          }
          key = p.number;
          entry.set(kind_.numberField, key);
          // Runs while the number lock is held, so the callback should be short and must not wait
          // for the user.
          if (onNewNumber) onNewNumber(p);
        }
        if (!numberTaken(key)) {
          if (onNumberChecked) onNumberChecked();
          // Written whole or not at all: never an empty site or team. A failure is the
          // save's failure, below.
          r.recno = WriteNewRecord(c, [&] {
            // writeFields() leaves the number out, so a new record gets it here.
            table_.setText(kind_.numberField, key);
            writeFields(entry, true);
          });
          r.number = key;
          break;
        }
      } catch (const std::exception& e) {
        r.outcome = RegisterSaveResult::Outcome::Failed;
        r.message = kind_.title + QStringLiteral(" 자료를 저장하지 못했습니다.\r\r") + RegisterErrorText(e);
        return r;
      }
      // Taken: asked with no lock held.
      if (!MessageYesNo(kind_.duplicateQuestion)) {
        r.outcome = RegisterSaveResult::Outcome::Declined;
        return r;
      }
      renumber = true;
    }
  } else {
    try {
      c.go(editRecno);
      // A record number alone does not prove it is the same record, so the number is compared as
      // well. It is compared untrimmed: editNumber must be the stored text with its padding.
      auto gone = [&] { return c.eof() || c.deleted() || table_.text(kind_.numberField) != editNumber; };
      if (editRecno == 0 || gone()) {
        r.outcome = RegisterSaveResult::Outcome::NotFound;
        r.message = kind_.title + QStringLiteral(" 자료(") + editNumber.trimmed() +
                    QStringLiteral(")를 찾을 수 없어 저장하지 않았습니다.\r\r다른 곳에서 삭제되었거나 번호가 바뀌었습니다.");
        return r;
      }
      c.lockRecord();
      bool refused = false;  // the record as it is now is not the one loaded
      // The same test runs again here, because another workstation may have changed the record
      // between the first look and the lock.
      WriteLocked(c, [&] {
        refused = true;
        if (gone()) {
          r.outcome = RegisterSaveResult::Outcome::NotFound;
          r.message = kind_.title + QStringLiteral(" 자료(") + editNumber.trimmed() +
                      QStringLiteral(")가 다른 곳에서 삭제되어 저장하지 않았습니다.");
          return;
        }
        // Without this comparison the save would overwrite what someone else stored after the
        // record was loaded.
        if (!loaded.matches(table_)) {
          r.outcome = RegisterSaveResult::Outcome::Changed;
          r.message = changedElsewhereMessage(kind_.title + QStringLiteral(" 자료(") + editNumber.trimmed() +
                                              QStringLiteral(")"));
          return;
        }
        refused = false;
        writeFields(entry, false);
      });
      // Leaves before the log, the call link and the memo, so a refused save touches none of them.
      if (refused) return r;
      r.recno = editRecno;
      r.number = editNumber;
    } catch (const std::exception& e) {
      r.outcome = RegisterSaveResult::Outcome::Failed;
      r.message = kind_.title + QStringLiteral(" 자료를 저장하지 못했습니다.\r\r") + RegisterErrorText(e);
      return r;
    }
  }
  r.outcome = RegisterSaveResult::Outcome::Saved;
  // A changed name or date can move the record in its order while the record count stays the same,
  // which refreshOrder() could not see.
  invalidateCounter();

  try {
    AppendEventLog(kind_.eventKind, RegisterActionCaption(action), r.number, QString(), eventLog_);
  } catch (const std::exception& e) {
    r.logError = RegisterErrorText(e);
  }
  // Only a site is linked, and only when the save came with a call serial. A call that is not
  // found gives callLinked false without a warning.
  if (kind_.letter == QLatin1Char('S') && !IsBlank(callSerial)) {
    QString error;
    r.callLinked = linkCall(callSerial, r.number, entry.get(kind_.nameField), entry.get(kind_.line1Field),
                            entry.get(kind_.line2Field), &error);
    if (!error.isEmpty()) r.callError = error;
  }
  QString refused;
  // Uses the final number, which a renumbering in the loop above may have changed.
  const QString memo = memoPath(r.number, &refused);
  if (memo.isEmpty())
    r.memoError = QStringLiteral("이 번호로는 메모 파일을 만들 수 없습니다.\r") + refused;
  else
    SaveMemoFile(entry.memo, memo, &r.memoError);
  try {
    // Puts the cursor on the saved record for the next current(). The record is already stored, so
    // an error here does not alter the result.
    c.go(r.recno);
  } catch (const xbase::Error&) {
  }
  return r;
}

// Returns true only when the call row was written. False with an empty error means that the serial
// was blank or the row is missing; a thrown error fills the text.
bool SiteTeamRegister::linkCall(const QString& serial, const QString& number, const QString& name,
                                const QString& line1, const QString& line2, QString* error) {
  if (error) error->clear();
  const QString wanted = serial.trimmed();
  if (wanted.isEmpty()) return false;
  try {
    DataSet calls;
    OpenCallLogTable(folder_, calls, false);
    xbase::Cursor& c = calls.cursor();
    if (lockTimeoutMs_ > 0) c.setLockTimeout(lockTimeoutMs_);
    c.setOrder("CIDSNUM");
    if (!c.seek(RegisterKeyBytes(wanted), false) || calls.trimmed("CIDSNUM") != wanted) return false;
    c.lockRecord();
    bool gone = false;  // deleted or renumbered meanwhile
    WriteLocked(c, [&] {
      // Checked again under the lock, since the row may have been deleted or given another serial
      // after the seek.
      gone = c.deleted() || calls.trimmed("CIDSNUM") != wanted;
      if (gone) return;
      calls.setText("CIDSERI", number);
      calls.setText("CIDNAME", name);
      calls.setText("CIDMODE", QString(kind_.letter));
      calls.setText("CIDADDR", line1.trimmed() + QLatin1Char(' ') + line2.trimmed());
    });
    return !gone;
  } catch (const std::exception& e) {
    if (error)
      *error = QStringLiteral("자료는 저장되었지만 수신내역에 이 ") + kind_.title +
               QStringLiteral("을(를) 연결하지 못했습니다.\r\r") + RegisterErrorText(e);
    return false;
  }
}

// Searches with its own cursor and moves the current one only on a hit, so a number that is not
// found leaves the window's record in place.
bool SiteTeamRegister::goToNumber(const QString& number) {
  if (!table_.isOpen() || IsBlank(number)) return false;
  xbase::Cursor c(table_.sharedTable());
  c.setOrder(kind_.numberField);
  // Right-aligned, or stored another way (left-aligned by another DBF program).
  return seekWholeNumber(c, kind_.numberField, number) && goToRecord(c.recno());
}

// Goes back to the former record when the target is deleted or does not exist, so a failed jump
// does not lose the position.
bool SiteTeamRegister::goToRecord(std::uint32_t recno) {
  if (!table_.isOpen() || recno == 0) return false;
  xbase::Cursor& c = table_.cursor();
  const std::uint32_t before = c.recno();
  c.go(recno);
  if (c.eof() || c.deleted()) {
    c.go(before);
    return false;
  }
  return true;
}

// Walking the whole order is costly, so the list is kept while order, filter and record count are
// the same. Edits and deletions change none of these; code that makes them must clear orderValid_.
void SiteTeamRegister::refreshOrder() {
  xbase::Cursor& c = table_.cursor();
  const std::uint32_t physical = c.recordCount();
  if (orderValid_ && order_ == c.order() && filter_ == c.filter() && physical_ == physical) return;
  ordered_ = ListRecordsInOrder(table_);
  positions_.clear();
  positions_.reserve(ordered_.size());
  // Positions count from 1: with ordered_ 7, 3, 9, record 3 has position 2.
  for (std::size_t i = 0; i < ordered_.size(); ++i) positions_[ordered_[i]] = int(i) + 1;
  order_ = c.order();
  filter_ = c.filter();
  physical_ = physical;
  orderValid_ = true;
}

// Zero stands for no position: the table is closed, the cursor is at the end, or the record is not
// in the cached list.
int SiteTeamRegister::position() {
  if (!table_.isOpen()) return 0;
  refreshOrder();
  xbase::Cursor& c = table_.cursor();
  if (c.eof()) return 0;
  const auto it = positions_.find(c.recno());
  return it == positions_.end() ? 0 : it->second;
}

// Taken from the same list as position(), so both halves of the counter agree.
int SiteTeamRegister::count() {
  if (!table_.isOpen()) return 0;
  refreshOrder();
  return int(ordered_.size());
}
