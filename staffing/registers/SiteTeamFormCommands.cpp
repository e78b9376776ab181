// The site and team register's commands: new, edit, save, cancel, delete, search,
// sort, list, pictures and the record tools.
#include "staffing/registers/SiteTeamForm.h"

#include "core/data/RecordFiles.h"
#include "core/lib/Clock.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/FileFilter.h"
#include "core/lib/Prompter.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/HourglassCursor.h"
#include "core/ui/xEdit.h"
#include "sms/DataSetRecordSource.h"
#include "sms/TxSMS.h"
#include "staffing/attachments/KVDoc.h"
#include "staffing/attachments/KVMemo.h"
#include "staffing/registers/MasterDelete.h"
#include "staffing/search/QuickSeek.h"
#include "staffing/attachments/RecordPicture.h"
#include "staffing/registers/SiteTeamFormShared.h"
#include "staffing/search/ZipSeek.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

// ---- commands -------------------------------------------------------------------

void SiteTeamForm::NewClick() {
  if (!opened_ || mode_ != RegisterAction::View) return;
  // Kept so that CancelClick can return to the record on screen; 0 means none was shown, and the
  // table then stays where it is.
  recnoBeforeNew_ = shown_.recno;
  // A serial waiting for the record being left is dropped. With pendingForNew_ false, SaveClick
  // links no call to a record started here unless the flag is set again afterwards.
  pendingSerial_.clear();
  pendingForNew_ = false;
  setMode(RegisterAction::Add);
  clearFields();
  CheckBoxKVM39->setChecked(true);
  CheckBoxKVM49->setChecked(true);
  CheckBoxKVM80->setChecked(false);
  ComboArea->setEditText(QString());
  MemoInline->clear();
  showPicture(QString());
  SpeedButtonDOC->setText(QStringLiteral("문서파일"));  // a new record has no documents yet
  assignNewNumber();
  const bool site = kind_.letter == QLatin1Char('S');
  TxEdit* number = edit(QString::fromLatin1(kind_.numberField));
  try {
    // A site's rows are narrowed by the number just proposed, so assignNewNumber has to run before
    // this; a team's by the name field as clearFields left it. A failed read only empties the
    // grid, and the new record goes on.
    model_->setRecords(reg_.narrowRows(site ? number->Text() : edit(QString::fromLatin1(kind_.nameField))->Text()));
  } catch (const xbase::Error&) {
    model_->clear();
  }
  edit(QString::fromLatin1(kind_.dateField))->SetText(DateToText(appclock::get().today()));
  number->setFocus();
}

// Puts the register's proposal into the number field. A thrown error is turned into p.error with
// the number left empty, so both kinds of failure end in the same message. An error that comes
// with a usable number is not shown.
void SiteTeamForm::assignNewNumber() {
  RegisterNumberProposal p;
  try {
    p = reg_.proposeNumber();
  } catch (const xbase::Error& e) {
    p.error = QString::fromUtf8(e.what());
  }
  StaticTextSORT->setText(QStringLiteral("LastNo"));
  StaticTextLAST->setText(p.last);
  edit(QString::fromLatin1(kind_.numberField))->SetText(p.number);
  if (p.number.isEmpty() && !p.error.isEmpty()) {
    Question q(*this);
    MessageOk(p.error);
  }
}

// Compares both the record position and the stored number, because a position alone can still be
// readable after the record was renumbered. With no record shown it answers true, so callers that
// need a record test shown_.recno themselves. On false the user has already been told, and the
// caller just stops.
bool SiteTeamForm::shownRecordStillThere() {
  if (shown_.recno == 0) return true;
  // Copied because DisplayRecord moves on to another record, while the message has to name the old
  // number.
  const std::uint32_t recno = shown_.recno;
  const QString number = shown_.number;
  bool there = false;
  try {
    there = reg_.goToRecord(recno) && reg_.table().text(kind_.numberField) == number;
    if (!there) reg_.table().cursor().go(recno);  // the display moves on from it
  } catch (const xbase::Error& e) {
    Question q(*this);
    MessageOk(QString::fromUtf8(e.what()));
    return false;
  }
  if (there) return true;
  reg_.invalidateCounter();
  // Displayed before the message opens, since its text says the record now on screen is a live
  // one.
  DisplayRecord();
  Question q(*this);
  MessageOk(QStringLiteral("보고 있던 자료(%1)는 다른 곳에서 이미 삭제되었거나 번호가 바뀌었습니다.\r\r"
                           "지금 있는 자료를 보여 드립니다. 확인 후 다시 작업바랍니다.")
                .arg(number.trimmed()));
  return false;
}

void SiteTeamForm::EditClick() {
  if (!opened_ || mode_ != RegisterAction::View) return;
  if (shown_.recno == 0) {
    MessageOk(QStringLiteral("수정할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  if (!shownRecordStillThere()) return;
  DisplayRecord();  // the record as stored now is what gets edited
  editGoneTold_ = false;
  // Taken after DisplayRecord, so they describe the record just read. SaveClick hands them to
  // reg_.save, which therefore gets the original number and contents even when the user has
  // retyped the fields.
  editRecno_ = shown_.recno;
  editNumber_ = shown_.number;
  editLoaded_ = shown_.loaded;
  setMode(RegisterAction::Edit);
  edit(QString::fromLatin1(kind_.dateField))->setFocus();
}

// Writes the typed entry and returns to view mode only when the save succeeded. On refusal or
// failure the mode, the fields and a pending serial all stay, so the user can correct the entry
// and save again.
bool SiteTeamForm::SaveClick() {
  if (!opened_ || mode_ == RegisterAction::View) return false;
  RegisterEntry entry = entryFromFields();
  const bool adding = mode_ == RegisterAction::Add;
  // The serial goes along only if it belongs to this very save. With pendingRecno_ 12, saving an
  // edit of record 12 links the call; saving record 15 passes an empty serial and leaves the
  // pending one alone.
  const bool callHere = !pendingSerial_.isEmpty() &&
                        (adding ? pendingForNew_ : (!pendingForNew_ && pendingRecno_ == editRecno_));
  RegisterSaveResult r;
  {
    // The save can ask the user something, as the Declined outcome shows, so it runs under
    // Question. The block ends before any result message, which also takes the hourglass away
    // first.
    Question q(*this);
    HourglassCursor busy;
    r = reg_.save(mode_, entry, editRecno_, editNumber_, callHere ? pendingSerial_ : QString(),
                  [this](const RegisterNumberProposal& p) {
                    // Runs while the save is still working: entry was read earlier, so the field
                    // and the last-number labels are brought up to the number proposed now.
                    edit(QString::fromLatin1(kind_.numberField))->SetText(p.number);
                    StaticTextSORT->setText(QStringLiteral("LastNo"));
                    StaticTextLAST->setText(p.last);
                  },
                  adding ? RecordSnapshot() : editLoaded_);
  }
  if (!r.saved()) {
    editGoneTold_ = r.outcome == RegisterSaveResult::Outcome::NotFound;
    // A declined save needs no message, because the user made that choice; other failures show
    // their reason.
    if (r.outcome != RegisterSaveResult::Outcome::Declined) {
      Question q(*this);
      MessageOk(r.message);
    }
    return false;
  }
  if (callHere) {
    pendingSerial_.clear();
    pendingForNew_ = false;
  }
  setMode(RegisterAction::View);
  // An added record has a position that only the save result knows, so the table is moved there
  // before the display.
  reg_.goToRecord(r.recno);
  DisplayRecord();
  const QString warnings = r.warnings();
  if (!warnings.isEmpty()) {
    Question q(*this);
    MessageOk(warnings);
  }
  recordsChanged();
  return true;
}

// True means no edit is in the way any more, which includes being in view mode already; false
// means the user chose to go on editing.
bool SiteTeamForm::CancelClick() {
  if (mode_ == RegisterAction::View) return true;
  {
    Question q(*this);
    if (!MessageYesNo(QStringLiteral("확실히 저장을 취소하시겠습니까 ?\r\r\"예\"를 선택하면 저장이 취소됩니다"))) return false;
  }
  const bool editing = mode_ == RegisterAction::Edit;
  if (mode_ == RegisterAction::Add) {
    // Only a serial meant for the abandoned new record is dropped. After a cancelled edit its
    // record is still shown, so a later edit and save can link the call.
    if (pendingForNew_) pendingSerial_.clear();
    pendingForNew_ = false;
    if (recnoBeforeNew_) reg_.goToRecord(recnoBeforeNew_);
  }
  setMode(RegisterAction::View);
  // The record edited may have gone meanwhile: the user is told, a live one shown.
  if (editing && !editGoneTold_ && !shownRecordStillThere()) return true;
  // Replaces the typed text with the table's record. The check above is skipped when a failed save
  // already reported the record gone, so the user is not told twice.
  DisplayRecord();
  return true;
}

void SiteTeamForm::DeleteClick() {
  if (!opened_ || mode_ != RegisterAction::View) return;
  if (shown_.recno == 0) {
    MessageOk(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  if (!shownRecordStillThere()) return;
  // The position and number are fixed before the question, and the record is looked up again by
  // both after the answer.
  const std::uint32_t recno = shown_.recno;
  const QString number = shown_.number;
  {
    Question q(*this);
    if (!MessageYesNo(deleteQuestion())) return;
  }
  // The record asked about, whatever moved the table while the question was open.
  const bool there = reg_.goToRecord(recno) && reg_.table().text(kind_.numberField) == number;
  if (!there) {
    MessageOk(QStringLiteral("삭제하려던 자료(%1)를 찾을 수 없습니다. 다른 곳에서 이미 삭제되었거나 번호가 바뀌었습니다.")
                  .arg(number.trimmed()));
    DisplayRecord();
    return;
  }
  CascadeOptions options;
  options.dataFolder = reg_.dataFolder();
  options.lockTimeoutMs = reg_.lockTimeout();
  bool deleted = false;
  {
    Question q(*this);
    // No record number is passed: the table's current record is the one deleted, so nothing may
    // move the cursor between goToRecord above and this call.
    deleted = DeleteMasterRecord(kind_.letter, reg_.table(), options);
  }
  if (deleted) {
    reg_.invalidateCounter();
    xbase::Cursor& c = reg_.table().cursor();
    try {
      // Shows the following record after a delete. When the last one was deleted, next() runs past
      // the end and last() steps back. An error here is ignored, since the delete itself is done.
      c.next();
      if (c.eof()) c.last();
    } catch (const xbase::Error&) {
    }
  }
  DisplayRecord();
  if (deleted) recordsChanged();
}

void SiteTeamForm::SeekClick() {
  if (!opened_ || mode_ != RegisterAction::View) return;
  QuickSeekResult found;
  const bool ok = kind_.letter == QLatin1Char('S') ? SearchSite(0, QString(), found) : SearchTeam(0, QString(), found);
  if (ok) reg_.goToRecord(found.RecNo);
  DisplayRecord();
}

void SiteTeamForm::SortClick() {
  if (!opened_ || mode_ != RegisterAction::View) return;
  if (!sortRecords) return notAvailable(QStringLiteral("정렬"));
  sortRecords(this, reg_.table());
  // The hook worked on the register's own table, so its order and position may have changed; the
  // counter is invalidated before the display.
  reg_.invalidateCounter();
  DisplayRecord();
}

void SiteTeamForm::AllClick() {
  if (!opened_ || mode_ != RegisterAction::View) return;
  if (!listRecords) return notAvailable(QStringLiteral("전체목록"));
  listRecords(this, reg_.table());
  reg_.invalidateCounter();
  DisplayRecord();
}

void SiteTeamForm::MoveRecord(int step) {
  if (!opened_ || mode_ != RegisterAction::View) return;
  xbase::Cursor& c = reg_.table().cursor();
  try {
    c.skip(step);
    // PageDown on the last record reaches the end, and last() brings it back, so the same record
    // stays shown.
    if (c.eof()) c.last();
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
  DisplayRecord();
}

void SiteTeamForm::GoFirst() {
  if (!opened_ || mode_ != RegisterAction::View) return;
  reg_.table().cursor().first();
  DisplayRecord();
}

void SiteTeamForm::GoLast() {
  if (!opened_ || mode_ != RegisterAction::View) return;
  reg_.table().cursor().last();
  DisplayRecord();
}

void SiteTeamForm::RefreshRecord() {
  if (!opened_ || mode_ != RegisterAction::View) return;
  reg_.table().cursor().refresh();
  reg_.invalidateCounter();
  DisplayRecord();
}

void SiteTeamForm::MemoFreeLine() {
  if (mode_ == RegisterAction::View) return;
  QTextCursor cursor = MemoInline->textCursor();
  cursor.movePosition(QTextCursor::End);
  // A memo ending in "abc" gets a new line; an empty memo or one whose last line is blank does
  // not, so repeated Alt+M adds no further lines. textCursor() returns a copy, hence setTextCursor
  // below.
  if (!cursor.block().text().trimmed().isEmpty()) cursor.insertText(QStringLiteral("\n"));
  MemoInline->setTextCursor(cursor);
  MemoInline->setFocus();
}

void SiteTeamForm::MemoWindow() {
  if (!opened_ || mode_ != RegisterAction::View || shown_.recno == 0) return;
  if (!shownRecordStillThere()) return;
  QString refused;
  const QString path = reg_.memoPath(edit(QString::fromLatin1(kind_.numberField))->Text(), &refused);
  if (path.isEmpty()) {
    MessageOk(QStringLiteral("이 번호로는 메모 파일을 만들 수 없습니다.\r") + refused);
    return;
  }
  TFormKVMemo memo(this);
  memo.SetFileName(path);
  // Width and font size follow the inline memo, so both show the text alike.
  memo.SetPaneWidth(MemoInline->width());
  memo.SetFontSize(MemoInline->font().pointSize());
  memo.SetWriteAtTop(false);
  {
    Question q(*this);
    memo.exec();
  }
  // The memo may have been changed in the dialog, so the record is shown afresh.
  DisplayRecord();
}

void SiteTeamForm::SmsClick() {
  if (!opened_ || mode_ != RegisterAction::View || shown_.recno == 0) return;
  if (!shownRecordStillThere()) return;
  try {
    // The job keeps a pointer to source, so source is declared first and outlives it. Name and
    // phone come from the table, which shownRecordStillThere has just placed on the shown record.
    DataSetRecordSource source(reg_.table());
    TxSMS job;
    job.SourceTable = &source;
    job.Mode = QStringLiteral("P");
    job.Name1 = reg_.table().trimmed(smsNameField());
    job.Phone1 = reg_.table().trimmed(smsPhoneField());
    job.Message.clear();
    Question q(*this);
    job.Execute();
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
}

void SiteTeamForm::DocumentsClick() {
  if (!opened_ || mode_ != RegisterAction::View || shown_.recno == 0) return;
  if (!shownRecordStillThere()) return;
  TFormKVDoc docs(this);
  // The kind letter goes before the number, such as S before a site's, which keeps a site and a
  // team with the same number apart.
  docs.SetOwnerKey(QString(kind_.letter) + edit(QString::fromLatin1(kind_.numberField))->Text());
  docs.SetOwnerName(edit(QString::fromLatin1(kind_.nameField))->Text());
  Question q(*this);
  docs.exec();
}

void SiteTeamForm::CallsClick() {
  if (!opened_ || mode_ != RegisterAction::View) return;
  if (!showCalls) return notAvailable(QStringLiteral("수신내역"));
  Question q(*this);
  showCalls(this, edit(QString::fromLatin1(kind_.numberField))->Text(), QString(kind_.letter));
}

// Allowed in edit mode too, but not for a new record, which is not stored yet. The picture is
// stored at once and does not wait for SaveClick.
void SiteTeamForm::LoadPicture() {
  if (!opened_ || shown_.recno == 0 || mode_ == RegisterAction::Add) return;
  const QString key = reg_.pictureKey(edit(QString::fromLatin1(kind_.numberField))->Text());
  if (key.isEmpty()) return;
  QString file;
  {
    Question q(*this);
    file = prompter::get().openFileName(QStringLiteral("사진올리기"), QString(),
                                        FileFilter(QStringLiteral("그림 파일"), {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                                                                    QStringLiteral("ico"), QStringLiteral("emf"), QStringLiteral("wmf")}));
  }
  if (file.isEmpty()) return;
  const PictureStoreResult r = StoreRecordPicture(reg_.dataFolder(), key, file);
  // The path shown is the one the store returned, not the file the user picked. On failure the
  // previous picture stays.
  if (r.ok) showPicture(r.path);
  if (!r.ok) {
    Question q(*this);
    MessageOk(r.error);
  }
}

void SiteTeamForm::ClearPicture() {
  if (!opened_ || shown_.recno == 0 || mode_ == RegisterAction::Add) return;
  const QString key = reg_.pictureKey(edit(QString::fromLatin1(kind_.numberField))->Text());
  {
    Question q(*this);
    if (!MessageYesNo(QStringLiteral("확실히 사진을 지우겠습니까 ?\r\r"))) return;
  }
  // The area is emptied before the files are deleted. Without a key there are no files to look
  // for, and only the display is cleared.
  showPicture(QString());
  if (!key.isEmpty()) DeleteRecordImages(key, reg_.dataFolder());
}
