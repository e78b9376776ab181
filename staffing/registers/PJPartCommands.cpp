// The member register's commands: new, edit, save, cancel, delete, search, sort,
// list, the record tools and moving through the members.

#include "staffing/registers/PJPart.h"

#include "core/data/RecordFiles.h"
#include "core/lib/Clock.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/FileFilter.h"
#include "core/lib/Prompter.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/ListGrid.h"
#include "core/ui/RecordNavigator.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/WindowSize.h"
#include "sms/DataSetRecordSource.h"
#include "sms/TxSMS.h"
#include "staffing/attachments/KVDoc.h"
#include "staffing/attachments/KVMemo.h"
#include "staffing/registers/MasterDelete.h"
#include "staffing/registers/PJPartShared.h"
#include "staffing/registers/RecordList.h"
#include "staffing/attachments/RecordPicture.h"
#include "staffing/search/RecordSort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString kDeleteQuestion =
    QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 멤버정보와 관련된 모든 자료가 삭제됩니다");
const QString kCancelQuestion =
    QStringLiteral("확실히 저장을 취소하시겠습니까 ?\r\r\"예\"를 선택하면 저장이 취소됩니다");

}  // namespace

using namespace pjpart;

// --------------------------------------------------------------------------------
// Commands.

void TFormPJPart::ClearForNew() {
  // The defaults go into a blank entry that is sent through fillBoxes, so whatever the previous
  // member left in those boxes is replaced. The entry carries no number; NewRecord puts the
  // proposed one in afterwards.
  MemberEntry e;
  e.regDate = DateToText(appclock::get().today());
  e.mobile = QStringLiteral("01");
  e.roadName = CheckBoxKVM80->isChecked();  // keeps its state
  e.dm = true;
  e.sms = true;
  // The blockers last to the end of the method, so neither fillBoxes nor the two calls below set
  // off the combos' own signals. ShowClassCode is therefore called by hand, once for each combo.
  const QSignalBlocker b2(ComboBoxPJP52), b3(ComboBoxPJP53);
  fillBoxes(e);
  ShowClassCode(ComboBoxPJP52, xEditAge);
  ShowClassCode(ComboBoxPJP53, xEditTuk);
  // A picture left from an earlier entry would otherwise be stored with this member by SaveRecord.
  pendingPhoto_.clear();
  showPhoto({});
  // A new member has no documents yet: nothing carried over from the member shown.
  SpeedButtonDoc->setText(QStringLiteral("문서파일"));
}

// The number is proposed before the mode changes, so an engine error leaves the window in view
// mode with the shown member untouched.
void TFormPJPart::NewRecord() {
  if (mode_ != RegisterMode::View || !reg_.isOpen()) return;
  Busy busy(this);
  MemberNumberProposal p;
  try {
    p = reg_.proposeNumber();
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  setMode(RegisterMode::Add);
  ClearForNew();
  LabelOrder1->setText(QStringLiteral("LastNo"));
  LabelOrder2->setText(p.last);
  // This has to follow ClearForNew, which overwrites the number box. The number is still a
  // proposal: the save may put another one here through its callback.
  xEditPJP01->SetText(p.number);
  xEditPJP01->setFocus();
  // Order rows may already carry the proposed number, and the grid shows them. When they can't be
  // read the grid is emptied and the new entry goes on.
  try {
    showHistory(reg_.historyOf(p.number));
  } catch (const xbase::Error&) {
    showHistory({});
  }
  xEditPJP02->SetText(DateToText(appclock::get().today()));
  xEditPJP02->deselect();
}

bool TFormPJPart::shownMemberStillThere() {
  if (shown_.recno == 0 || !reg_.isOpen()) return true;
  // Copied because ShowCurrent below replaces shown_, while the message must name the member that
  // has gone.
  const QString number = shown_.entry.number;
  try {
    xbase::Cursor& c = reg_.members().cursor();
    c.go(shown_.recno);
    // The record number alone does not prove it is the same member, so the stored member number is
    // compared as well. The end-of-table test comes first, so the field is read only with the
    // cursor on a record.
    if (!c.eof() && !c.deleted() && reg_.members().text("PJP01") == number) return true;
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return false;
  }
  // The number of members may have changed elsewhere, so the count is dropped before ShowCurrent
  // displays it.
  reg_.invalidateCounter();
  ShowCurrent();
  MessageOk(QStringLiteral("보고 있던 자료(%1)는 다른 곳에서 이미 삭제되었거나 번호가 바뀌었습니다.\r\r"
                           "지금 있는 자료를 보여 드립니다. 확인 후 다시 작업바랍니다.")
                .arg(number.trimmed()));
  return false;
}

void TFormPJPart::EditRecord() {
  if (mode_ != RegisterMode::View || !reg_.isOpen()) return;
  if (shown_.recno == 0) {
    MessageOk(QStringLiteral("수정할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  if (!shownMemberStillThere()) return;
  ShowCurrent();  // the member as stored now is what gets edited
  editGoneTold_ = false;
  // These three are taken together, after the fresh ShowCurrent, and SaveRecord hands all of them
  // to reg_.save. Taken any earlier, they could describe the member as it was before another
  // workstation changed it.
  editRecno_ = shown_.recno;
  editNumber_ = shown_.entry.number;
  editLoaded_ = shown_.loaded;
  setMode(RegisterMode::Edit);
  xEditPJP02->setFocus();
}

// False means that the entry is still open, not that nothing was written: after a memo failure the
// member is already stored. Callers that want to move on must stop on false.
bool TFormPJPart::SaveRecord() {
  if (mode_ == RegisterMode::View) return true;
  Busy busy(this);
  MemberEntry entry = entryFromBoxes();
  const RegisterMode mode = mode_;
  // The callback shows a number proposed during the save in the box and the order labels. Only an
  // edit passes a snapshot; an add passes an empty one, because editLoaded_ may still hold the
  // member of an earlier edit.
  const MemberSaveResult r = reg_.save(mode, entry, editRecno_, editNumber_, [this](const MemberNumberProposal& p) {
    xEditPJP01->SetText(p.number);
    LabelOrder1->setText(QStringLiteral("LastNo"));
    LabelOrder2->setText(p.last);
  }, mode == RegisterMode::Edit ? editLoaded_ : RecordSnapshot());
  // A refused save changes neither the mode nor the boxes, so the user can correct the entry and
  // save again.
  if (!r.saved()) {
    // Remembers that the user already knows the member is gone, so that CancelRecord does not say
    // it a second time. Any other failure resets it.
    editGoneTold_ = r.outcome == MemberSaveResult::Outcome::NotFound;
    if (!r.message.isEmpty()) MessageOk(r.message);
    return false;
  }
  if (!r.logError.isEmpty())
    MessageOk(QStringLiteral("멤버 자료는 저장되었지만 작업기록(KVEVENT.DBF)을 남기지 못했습니다.\r\r") + r.logError);
  // The picture is filed under r.number, the number the save settled on. A picture that can't be
  // stored does not undo the member; the pending path is dropped all the same, and the picture has
  // to be chosen again.
  if (mode == RegisterMode::Add && !pendingPhoto_.isEmpty()) {
    const PictureStoreResult stored =
        StoreRecordPicture(reg_.dataFolder(), RecordPictureKey(QLatin1Char('P'), r.number), pendingPhoto_);
    if (!stored.ok) MessageOk(QStringLiteral("멤버 자료는 저장되었지만 사진을 올리지 못했습니다.\r\r") + stored.error);
  }
  pendingPhoto_.clear();
  if (!r.memoError.isEmpty()) {
    // The member is saved; the memo stays in its box, and the window stays in edit
    // mode on the saved member so that it can be corrected and saved again.
    const QString memo = Memo1->toPlainText();
    MessageOk(r.memoError + QStringLiteral("\r\r멤버 자료는 저장되었고, 메모는 화면에 그대로 있습니다."));
    // From here even a newly added member counts as an edit of the stored record. Without the new
    // record number and mode, the next save would add the member a second time.
    editRecno_ = r.recno;
    editNumber_ = r.number;
    mode_ = RegisterMode::Edit;
    ShowCurrent();
    // The next save must start from the record as just stored, not from its state before this
    // save.
    editLoaded_ = shown_.loaded;
    setMode(RegisterMode::Edit);
    // Put back last, because ShowCurrent and setMode have run over the window since the text was
    // copied.
    Memo1->setPlainText(memo);
    return false;
  }
  setMode(RegisterMode::View);
  ShowCurrent();
  return true;
}

// True means that no entry is pending any more, which includes being in view mode from the start.
// False means the user chose to keep the entry.
bool TFormPJPart::CancelRecord() {
  if (mode_ == RegisterMode::View) return true;
  Busy busy(this);
  if (!MessageYesNo(kCancelQuestion)) return false;
  pendingPhoto_.clear();
  // Read before setMode, which changes mode_.
  const bool editing = mode_ == RegisterMode::Edit;
  setMode(RegisterMode::View);
  // The member edited may have gone meanwhile: the user is told, a live one shown.
  if (editing && !editGoneTold_ && !shownMemberStillThere()) return true;
  ShowCurrent();
  return true;
}

// The member is checked twice, before the question and after it, because another workstation can
// delete or renumber it while the question is open.
void TFormPJPart::DeleteRecord() {
  if (mode_ != RegisterMode::View || !reg_.isOpen()) return;
  Busy busy(this);
  if (shown_.recno == 0) {
    MessageOk(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  if (!shownMemberStillThere()) return;
  if (!MessageYesNo(kDeleteQuestion)) return;
  // The question was open: the member shown is found again by its record number.
  DataSet& members = reg_.members();
  try {
    members.cursor().go(shown_.recno);
    if (members.cursor().eof() || members.cursor().deleted() || members.text("PJP01") != shown_.entry.number) {
      MessageOk(QStringLiteral("삭제하려던 자료(%1)를 찾을 수 없습니다. 다른 곳에서 이미 삭제되었거나 번호가 바뀌었습니다.")
                    .arg(shown_.entry.number.trimmed()));
      reg_.invalidateCounter();
      ShowCurrent();
      return;
    }
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  CascadeOptions options;
  options.dataFolder = reg_.dataFolder();
  // The call gets only the table and the options, so the member deleted is the one the cursor
  // stands on. Nothing may move the cursor between the go above and this line.
  const bool gone = DeleteMemberRecord(members, options);
  if (gone) {
    // Moves off the deleted record: after the third of five members the fourth is shown, and past
    // the end the last one. An error here is not told, since the deletion itself is done.
    try {
      xbase::Cursor& c = members.cursor();
      c.next();
      if (c.eof()) c.last();
    } catch (const xbase::Error&) {
    }
  }
  reg_.invalidateCounter();
  ShowCurrent();
}

void TFormPJPart::SearchRecord() {
  if (mode_ != RegisterMode::View || !reg_.isOpen() || !searchMember) return;
  Busy busy(this);
  const std::uint32_t recno = searchMember();
  // Zero means nothing was chosen and the cursor stays. ShowCurrent runs either way and reads the
  // member again.
  if (recno != 0) {
    try {
      reg_.goTo(recno);
    } catch (const xbase::Error& e) {
      MessageOk(QString::fromUtf8(e.what()));
    }
  }
  ShowCurrent();
}

// The window works on this form's own table, not on a copy, so on return the cursor may stand
// elsewhere and the count may differ. An empty hook makes the command do nothing.
void TFormPJPart::openOverMembers(const std::function<void(QWidget*, DataSet&)>& window) {
  if (mode_ != RegisterMode::View || !reg_.isOpen() || !window) return;
  Busy busy(this);
  window(this, reg_.members());
  reg_.invalidateCounter();
  ShowCurrent();
}

void TFormPJPart::SortRecords() { openOverMembers(sortMembers); }

void TFormPJPart::ListRecords() { openOverMembers(listMembers); }

// Has no mode test, and takes the address from the box, so during an entry it shows the address as
// typed, not as stored.
void TFormPJPart::SendEmail() {
  Busy busy(this);
  MessageOk(QStringLiteral("이 시스템에는 전자우편을 보내는 창이 없습니다.\r\r전자우편은 쓰시는 전자우편 프로그램에서 "
                           "보내십시오: %1")
                .arg(xEditPJP18->Text().trimmed()));
}

void TFormPJPart::OpenMemo() {
  if (mode_ != RegisterMode::View || !reg_.isOpen() || shown_.recno == 0) return;
  QString refused;
  // An empty path means that the number can't serve as a file name; refused then holds the reason.
  const QString path = reg_.memoPath(shown_.entry.number, &refused);
  if (path.isEmpty()) {
    MessageOk(QStringLiteral("이 번호로는 메모 파일을 만들 수 없습니다.\r") + refused);
    return;
  }
  Busy busy(this);
  if (!shownMemberStillThere()) return;
  TFormKVMemo memo(this);
  memo.SetFileName(path);
  memo.SetPaneWidth(Memo1->width());
  memo.SetFontSize(Memo1->font().pointSize());
  memo.SetWriteAtTop(false);
  memo.exec();
  ShowCurrent();
}

void TFormPJPart::OpenDocuments() {
  if (mode_ != RegisterMode::View || !reg_.isOpen() || shown_.recno == 0) return;
  Busy busy(this);
  if (!shownMemberStillThere()) return;
  TFormKVDoc doc(this);
  // The owner key is the letter P followed by the number as the box holds it; pictures use the
  // same letter.
  doc.SetOwnerKey(QStringLiteral("P") + xEditPJP01->Text());
  doc.SetOwnerName(xEditPJP04->Text());
  doc.exec();
  ShowCurrent();
}

// Needs no open tables, because only the number in the box is passed on.
void TFormPJPart::OpenCallHistory() {
  if (mode_ != RegisterMode::View || shown_.recno == 0) return;
  Busy busy(this);
  if (!showCalls) {
    MessageOk(QStringLiteral("수신내역 창은 아직 이 시스템에서 열 수 없습니다."));
    return;
  }
  showCalls(this, xEditPJP01->Text());
}

void TFormPJPart::SendSms() {
  if (mode_ != RegisterMode::View || !reg_.isOpen() || shown_.recno == 0) return;
  Busy busy(this);
  if (!shownMemberStillThere()) return;
  try {
    // The job keeps a pointer to source, so source is declared first and outlives it. The check
    // above has also put the cursor on the shown member.
    DataSetRecordSource source(reg_.members());
    TxSMS job;
    job.SourceTable = &source;
    job.Mode = QStringLiteral("P");
    job.Name1 = shown_.entry.name;
    job.Phone1 = shown_.entry.mobile;
    job.Execute();
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
}

// In view and edit mode the picture is stored at once, so cancelling an edit does not take it
// back. Only in add mode does it wait for the save.
void TFormPJPart::UploadPhoto() {
  if (!reg_.isOpen()) return;
  Busy busy(this);
  const QString file = prompter::get().openFileName(
      QStringLiteral("사진올리기"), QString(),
      FileFilters({FileFilter(QStringLiteral("사진"), {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                                          QStringLiteral("ico"), QStringLiteral("emf"), QStringLiteral("wmf")}),
                   AllFilesFilter()}));
  if (file.isEmpty()) return;
  if (mode_ == RegisterMode::Add) {
    // The new member's number is settled by the save: the picture is stored then.
    const QString kind = PictureKindOf(file);
    QString error;
    // The file is read now to prove that it is a usable picture and to show it. Only its path is
    // kept, so the file must still be there when the member is saved. An unsupported kind is not
    // read at all and gets its own message.
    const QImage image = PictureKinds().contains(kind) ? ReadPictureFile(file, &error) : QImage();
    if (image.isNull()) {
      MessageOk(PictureKinds().contains(kind) ? error
                                              : QStringLiteral("사진은 jpg, jpeg, bmp, ico, emf, wmf 파일만 올릴 수 있습니다."));
      return;
    }
    pendingPhoto_ = file;
    ImagePhoto->setPixmap(QPixmap::fromImage(image));
    ImagePhoto->show();
    return;
  }
  const QString key = RecordPictureKey(QLatin1Char('P'), xEditPJP01->Text());
  const PictureStoreResult r = StoreRecordPicture(reg_.dataFolder(), key, file);
  if (!r.ok) {
    MessageOk(r.error);
    return;
  }
  showPhoto(r.path);
}

void TFormPJPart::RemovePhoto() {
  Busy busy(this);
  if (!MessageYesNo(QStringLiteral("확실히 사진을 지우겠습니까 ?\r\r"))) return;
  ImagePhoto->clear();
  ImagePhoto->hide();
  if (mode_ == RegisterMode::Add) {
    pendingPhoto_.clear();
    return;
  }
  // Outside add mode the stored picture is deleted at once, and cancelling the edit does not
  // restore it. With an empty key nothing is deleted.
  const QString key = RecordPictureKey(QLatin1Char('P'), xEditPJP01->Text());
  if (!key.isEmpty()) DeleteRecordImages(key, reg_.dataFolder());
}

// ShowCurrent runs even after an error, so the window always matches the place where the cursor
// ended up.
void TFormPJPart::stepMembers(const std::function<void(xbase::Cursor&)>& step) {
  if (mode_ != RegisterMode::View || !reg_.isOpen()) return;
  try {
    step(reg_.members().cursor());
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
  ShowCurrent();
}

void TFormPJPart::MoveFirst() {
  stepMembers([](xbase::Cursor& c) { c.first(); });
}

void TFormPJPart::MovePrior() {
  stepMembers([](xbase::Cursor& c) {
    // With the cursor past the end, the member before it is the last one.
    if (c.eof()) c.last();
    else c.prior();
  });
}

void TFormPJPart::MoveNext() {
  stepMembers([](xbase::Cursor& c) {
    c.next();
    if (c.eof()) c.last();  // the last member stays shown
  });
}

void TFormPJPart::MoveLast() {
  stepMembers([](xbase::Cursor& c) { c.last(); });
}

void TFormPJPart::RefreshRecords() {
  stepMembers([this](xbase::Cursor& c) {
    reg_.invalidateCounter();  // counted afresh, whatever the refresh meets
    c.refresh();
    // The record may have been deleted elsewhere; the following member is shown, or the last one
    // when none follows.
    if (!c.eof() && c.deleted()) {
      c.next();
      if (c.eof()) c.last();
    }
  });
}
