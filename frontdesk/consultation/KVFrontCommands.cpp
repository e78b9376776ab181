// The consultation window's commands: entries, dialogs, prints and files, SMS and
// the grid menu.

#include "frontdesk/consultation/KVFront.h"

#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/Prompter.h"
#include "core/lib/TextHelpers.h"
#include "core/print/DBF2Excel.h"
#include "core/ui/GridLayout.h"
#include "core/ui/ListGrid.h"
#include "core/ui/xEdit.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Error.h"
#include "frontdesk/consultation/ConsultationFilters.h"
#include "frontdesk/consultation/ConsultationListModel.h"
#include "frontdesk/consultation/ConsultationRecord.h"
#include "frontdesk/consultation/KVFrontComp.h"
#include "frontdesk/consultation/KVFrontImport.h"
#include "frontdesk/consultation/KVFrontScope.h"
#include "frontdesk/consultation/KVFrontSeek.h"
#include "frontdesk/consultation/KVFrontSet.h"
#include "frontdesk/consultation/KVFrontShared.h"
#include "frontdesk/consultation/KVFrontSort.h"
#include "frontdesk/consultation/KVPrt3L.h"
#include "sms/DataSetRecordSource.h"
#include "sms/TxSMS.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// enterEditMode receives one of these two texts and SaveClick compares mode() with them, so both
// sides must go on using the same constants.
const QString kNew = QStringLiteral("신규입력");
const QString kChange = QStringLiteral("자료수정");

// Folds CRLF to LF first and only then widens LF to CRLF, so a line end that is already CRLF is
// not doubled: "a\r\nb\nc" becomes "a\r\nb\r\nc".
QString memoForTable(const QString& box) {
  QString t = box;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return t;
}

}  // namespace

using namespace kvfront;

// --- entries -------------------------------------------------------------------------

void TFormKVFront::ClearForNew() {
  // One reading of the clock fills both boxes, so the date and the time cannot fall on different
  // sides of midnight.
  const QDateTime now = appclock::get().now();
  xEditKVFront[1]->SetText(DateToText(now.date()));
  xEditKVFront[2]->SetText(now.toString(QStringLiteral("HH:mm")));
  xEditKVFront[3]->SetText(TrimText(LastConsultant));
  xEditKVFront[4]->SetText(TrimText(CallerName));
  xEditKVFront[5]->SetText(QString());
  // Box 12 starts with the prefix "01". A caller's number that begins with "01" replaces it and
  // box 5 stays empty; another number, such as "02-123-4567", goes to box 5 and box 12 keeps the
  // bare "01".
  xEditKVFront[12]->SetText(QStringLiteral("01"));
  if (CallerTele.left(2) == QLatin1String("01"))
    xEditKVFront[12]->SetText(CallerTele);
  else
    xEditKVFront[5]->SetText(CallerTele);
  for (int n : {6, 7, 8, 9, 11, 13, 14, 15, 16}) xEditKVFront[n]->SetText(QString());
  xEditKVFront[10]->SetText(CallerNumber);
  Memo88->clear();
  CheckBox_KVFront77->setChecked(false);
}

void TFormKVFront::NewClick() {
  // While an entry is being edited the command does nothing; otherwise ClearForNew would wipe the
  // text typed so far.
  if (!front_.isOpen() || editing()) return;
  enterEditMode(kNew);
  editRecno_ = 0;
  ClearForNew();
  xEditKVFront[1]->selectAll();
}

void TFormKVFront::EditClick() {
  if (!front_.isOpen() || editing()) return;
  const quint32 recno = currentRecno();
  if (recno == 0) {
    MessageOk(QStringLiteral("수정할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  // What the save compares with: the entry as it is now, shown as it is.
  try {
    // The snapshot is taken before the mode changes, so a failed read leaves the window in view
    // mode. SaveClick later hands loaded_ to consultation::save together with the record number.
    front_.cursor().go(recno);
    loaded_ = RecordSnapshot::take(front_);
  } catch (const std::exception& e) {
    tellError(e);
    return;
  }
  showRecord();
  // Read back from the widget after showRecord, because SaveClick compares it with the same
  // widget's text. Comparing with the stored memo instead could report a change where only the
  // line ends differ.
  loadedMemoBox_ = Memo88->toPlainText();
  loadedMemo_ = cp949::decode(QByteArray::fromStdString(loaded_.memo("KVFRONT88")));
  enterEditMode(kChange);
  editRecno_ = recno;
}

void TFormKVFront::SaveClick() {
  if (!editing() || !front_.isOpen()) return;
  consultation::Entry entry;
  // Box numbers and field indexes are the same, 1 to 16; index 0 is not filled here.
  for (int n = 1; n <= 16; ++n) entry.fields[std::size_t(n)] = xEditKVFront[n]->Text();
  entry.finished = CheckBox_KVFront77->isChecked();
  const QString memoBox = Memo88->toPlainText();
  // A memo box left untouched during a change writes back the memo as it was loaded, with its own
  // line ends. A new entry or an edited memo gets CRLF line ends from memoForTable.
  entry.memo = mode() == kChange && memoBox == loadedMemoBox_ ? loadedMemo_ : memoForTable(memoBox);
  if (const QString bad = consultation::checkDateBoxes(entry); !bad.isEmpty()) {
    MessageOk(bad);  // nothing written; the window keeps its mode and text
    return;
  }
  quint32 saved = 0;
  {
    // The busy object lives only for this block, so it is gone before the list is reloaded and the
    // mode changes.
    Command busy(*this);
    try {
      // A change goes to its record again by number: the list may have moved meanwhile.
      saved = consultation::save(front_, mode() == kNew ? 0 : editRecno_, entry,
                                 mode() == kNew ? RecordSnapshot() : loaded_);
    } catch (const std::exception& e) {
      // The window stays in its mode with the text as typed.
      tellError(e);
      return;
    }
  }
  // Reached only after a successful save. ClearForNew offers this consultant again in the next new
  // entry.
  LastConsultant = entry.fields[3];
  KnownRecCount = front_.table().recordCount();
  GroupBoxItem->setTitle(kView);
  // The saved record number is the entry to return to; the grid row goes along as a second hint,
  // the one DeleteClick relies on alone.
  reloadList(saved, DBGrid1->currentIndex().row());
  enterViewMode();
}

void TFormKVFront::CancelClick() {
  // The command has two meanings: outside editing it closes the window, during editing it returns
  // to view mode without writing anything.
  if (!editing()) {
    close();
    return;
  }
  enterViewMode();
}

void TFormKVFront::DeleteClick() {
  if (!front_.isOpen() || editing()) return;
  const quint32 recno = currentRecno();
  if (recno == 0) {
    MessageOk(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  Command busy(*this);
  if (!MessageYesNo(QStringLiteral("확실히 삭제하겠습니까 ?"))) return;
  // The row must be read before the removal, since it is all that is left to find the neighbouring
  // entry once the record is gone.
  const int row = DBGrid1->currentIndex().row();
  try {
    consultation::remove(front_, recno);
  } catch (const std::exception& e) {
    tellError(e);
    return;
  }
  // The entry that took its place in the list (the next one) becomes current.
  reloadList(0, row);
}

// --- dialogs ---------------------------------------------------------------------------

void TFormKVFront::SeekClick() {
  if (!front_.isOpen()) return;
  Command busy(*this);
  // Runs before the dialog is filled, so FilterCount and FilterText are passed on as they stand
  // after ShowAll.
  if (SpeedButton10Sam->isChecked() || SpeedButton05Sam->isChecked()) ShowAll();
  TFormKVFrontSeek dialog(this);
  dialog.FilterCount = FilterCount;
  dialog.FilterText = FilterText;
  if (dialog.exec() != QDialog::Accepted || dialog.ResultRecno == 0) return;
  if (!goToRecord(dialog.ResultRecno)) {
    // Added since the list was read: read it again.
    reloadList(dialog.ResultRecno);
  }
}

void TFormKVFront::SortClick() {
  if (!front_.isOpen()) return;
  Command busy(*this);
  // Remembered by record number, not by row, because a new sort order moves the entry to another
  // row.
  const quint32 at = currentRecno();
  TFormKVFrontSort dialog(this);
  dialog.Table = &front_;
  dialog.exec();
  reloadList(at);
  MarkSortColumn();
}

void TFormKVFront::ScopeClick() {
  if (!front_.isOpen()) return;
  Command busy(*this);
  TFormKVFrontScope dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  repaint();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The former scope is lifted before the new one is stored and applied, so a second scope
  // replaces the first instead of narrowing it.
  ShowAll();
  FilterText = dialog.Result;
  applyFilter(FilterText);  // on the last entry
  // Counted after the filter is applied, since the counter and the message below both show it:
  // with 1200 records and 35 matches the message names 1200 and 35.
  FilterCount = model_->rowCount();
  showCounter();
  QApplication::restoreOverrideCursor();
  MessageOk(QStringLiteral("전체 ") + QString::number(front_.table().recordCount()) + QStringLiteral("개중에") +
            QStringLiteral("\r\r") + QString::number(FilterCount) + QStringLiteral("개의 자료가 선택되었습니다.") +
            QStringLiteral("\r"));
  DBGrid1->setFocus();
}

void TFormKVFront::SettingsClick() {
  Command busy(*this);
  TFormKVFrontSet dialog(this);
  if (dialog.exec() == QDialog::Accepted) LoadSettings();
}

void TFormKVFront::BulkDeleteClick() {
  // The menu item's enabled state is tested here too, so a call that does not come through the
  // menu obeys it as well.
  if (!front_.isOpen() || editing() || !PopUpComp->isEnabled()) return;
  Command busy(*this);
  const quint32 at = currentRecno();
  const int row = DBGrid1->currentIndex().row();
  TFormKVFrontComp dialog(this);
  dialog.Table = &front_;
  const bool done = dialog.exec() == QDialog::Accepted;
  // The dialog also closes with OK after a run that stopped halfway, so partial deletions are
  // reloaded too. The row goes along because the entry at `at` may itself be among those deleted.
  if (done) reloadList(at, row);
}

// --- prints and files ----------------------------------------------------------------

void TFormKVFront::ReportClick() {
  if (!front_.isOpen() || !SpeedButtonPrt->isEnabled()) return;
  Command busy(*this);
  const quint32 at = currentRecno();
  TKVPrt3F report;
  report.Table = &front_;
  report.RangeChoice = true;
  report.ReportForm = ReportForm;
  report.OnGetGuestAddress = OnGetGuestAddress;
  report.PrintDialog = PrintDialog;
  if (at > 0) front_.cursor().go(at);  // "현재이하" and "현재위치" start here
  report.Print(QStringLiteral("상담관리대장"));
  // The run walked the table: back to the entry shown.
  if (!goToRecord(at)) showRecord();
}

void TFormKVFront::ReceiptClick() {
  if (!front_.isOpen() || editing() || !PopUpSrp3->isEnabled()) return;
  Command busy(*this);
  const quint32 at = currentRecno();
  TKVPrt3L receipt;
  receipt.Table = &front_;
  receipt.RangeChoice = true;
  receipt.AutoStart = false;
  receipt.PrintDialog = PrintDialog;
  if (at > 0) front_.cursor().go(at);
  receipt.Print(QStringLiteral("라벨출력"));
  if (!goToRecord(at)) showRecord();
}

void TFormKVFront::ExportClick() {
  if (!front_.isOpen() || editing() || !PopUpExpo->isEnabled()) return;
  Command busy(*this);
  const quint32 at = currentRecno();
  TFormDBF2Excel w(this);
  w.SourceKind = QStringLiteral("DBF");
  w.SourceTable = &front_;
  w.ExportName = QStringLiteral("KVFront");
  // Entry i pairs with captions[i], so the list must keep kColumns (18) numbers in the import's
  // column order. Index 3, for example, is field 10 under "고객번호", and ImportRow writes its fourth
  // cell to KVFRONT10. Changing the order on one side alone would break reading an exported sheet
  // back.
  const int fields[] = {1, 2, 3, 10, 4, 5, 12, 6, 11, 13, 14, 15, 16, 7, 8, 9, 77, 88};
  const QStringList captions = TKVFrontImport::captions();
  for (int i = 0; i < TKVFrontImport::kColumns; ++i) w.ColumnList.append({consultation::fieldName(fields[i]), captions[i]});
  w.exec();
  if (!goToRecord(at)) showRecord();
}

void TFormKVFront::ImportClick() {
  if (!front_.isOpen() || editing() || !PopUpImpo->isEnabled()) return;
  Command busy(*this);
  // Must be read before the model releases the table, while the list still has a current entry.
  const quint32 at = currentRecno();
  // "Start afresh" opens the table alone: the list lets go of it first.
  model_->release();
  TKVFrontImport import;
  import.Table = &front_;
  import.Execute(this);
  // The import can leave the table closed. It is opened again here, and if that fails the window
  // goes to view mode without touching the table or the list.
  if (!front_.isOpen() && !openTable()) {
    enterViewMode();
    return;
  }
  KnownRecCount = front_.table().recordCount();
  reloadList(at);
}

// --- SMS -------------------------------------------------------------------------------

void TFormKVFront::SendOneClick() {
  if (!front_.isOpen() || editing()) return;
  Command busy(*this);
  const quint32 recno = currentRecno();
  TxSMS job;
  // In mode "P" Name1 and Phone1 carry the recipient's own values; in SendAllClick's mode "A" they
  // carry field names.
  job.Mode = QStringLiteral("P");
  if (recno > 0) {
    // A record that cannot be read is no reason to stop: the SMS window still opens, with whatever
    // was filled in until then, just as it opens empty when no entry is current.
    try {
      front_.cursor().go(recno);
      job.Name1 = front_.trimmed("KVFRONT04");
      job.Phone1 = front_.trimmed("KVFRONT12");
    } catch (const xbase::Error&) {
    }
  }
  job.Execute();
}

void TFormKVFront::SendAllClick() {
  if (!front_.isOpen() || editing()) return;
  Command busy(*this);
  try {
    // Declared before the job, and so destroyed after it, because the job holds a pointer to this
    // source.
    DataSetRecordSource source(front_);
    TxSMS job;
    job.Mode = QStringLiteral("A");
    job.SourceTable = &source;
    job.Name1 = QStringLiteral("KVFRONT04");
    job.Phone1 = QStringLiteral("KVFRONT12");
    job.Execute();
  } catch (const std::exception& e) {
    tellError(e);
  }
}

// --- grid menu -------------------------------------------------------------------------

void TFormKVFront::GoToCustomerClick() {
  // Without a handler attached there is nowhere to go, so the command ends before it moves the
  // cursor.
  if (!OnGoToCustomer || !front_.isOpen() || editing()) return;
  const quint32 recno = currentRecno();
  if (recno == 0) return;
  QString number;
  try {
    front_.cursor().go(recno);
    number = front_.text("KVFRONT10");
  } catch (const xbase::Error&) {
    return;
  }
  // Ten blanks or an empty text mean no customer and do not compare greater. A right-aligned
  // number such as "      1234" does, since its first digit sorts after a blank; it is passed on
  // with its padding.
  if (number > QString(10, QLatin1Char(' '))) OnGoToCustomer(this, 0, 0, number, 0, 0);
}

void TFormKVFront::FontClick() { ChooseGridFont(DBGrid1); }

void TFormKVFront::ResetLayoutClick() { ResetGridLayout(kKey); }
