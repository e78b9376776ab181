/*
 * Runs the window over all calls: the constructor wires buttons to command methods, and firstShow
 * sets rights and grid before it loads the rows. Commands on a call turn its row into a CallRef
 * (log and record number) and reach the stored record through it, then make the model forget its
 * copy so the row is read again. lastRef_ carries the position over a reload. busy_ guards the
 * re-check, which lets events run while it walks the rows.
 */
#include "frontdesk/history/KVCallerAll.h"

#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/print/GridWorkbook.h"
#include "core/ui/HourglassCursor.h"
#include "frontdesk/calllog/CallGrid.h"
#include "frontdesk/calllog/KVCallerComp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

TFormKVCallerAll::TFormKVCallerAll(QWidget* parent)
    : CallHistoryWindow(CallHistoryModel::Layout::AllCalls,
                        {"FormKVCallerAll", QStringLiteral(" CID 수신내역"), QStringLiteral("KVCallerAll"), 100, 60}, parent) {
  BitBtnShow = addButton("BitBtnShow", QStringLiteral("고객정보[F3]"));
  BitBtnDelete = addButton("BitBtnDelete", QStringLiteral("자료삭제[F4]"));
  BitBtnComp = addButton("BitBtnComp", QStringLiteral("일괄삭제[F5]"));
  BitBtnScan = addButton("BitBtnScan", QStringLiteral("고객정보재확인[F6]"));
  BitBtnExcel = addButton("BitBtnExcel", QStringLiteral("엑셀로 저장[F7]"));
  BitBtnExit = addButton("BitBtnExit", QStringLiteral("창닫기[Esc]"));
  connect(BitBtnShow, &QPushButton::clicked, this, [this] { ShowCustomerClick(); });
  connect(BitBtnDelete, &QPushButton::clicked, this, [this] { DeleteCallClick(); });
  connect(BitBtnComp, &QPushButton::clicked, this, [this] { BulkDeleteClick(); });
  connect(BitBtnScan, &QPushButton::clicked, this, [this] { RecheckCustomers(); });
  connect(BitBtnExcel, &QPushButton::clicked, this, [this] { ExportExcel(); });
  connect(BitBtnExit, &QPushButton::clicked, this, &QDialog::reject);

  // A double click acts only on a call that carries a customer number; ShowCustomerClick then
  // looks at the call once more after dropping the kept copy.
  connect(AdvStringGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& at) {
    if (busy_ || !at.isValid()) return;
    if (!model()->record(at.row()).seri.isEmpty()) ShowCustomerClick();
  });
  resize(1000, 600);
}

void TFormKVCallerAll::firstShow() {
  ApplyRights();
  SetupGrid();
  LoadCallGrid();
}

void TFormKVCallerAll::done(int result) {
  if (busy_) return;  // the re-check closes nothing under its feet
  CallHistoryWindow::done(result);
  closeCallLogs();
  showAgainAsFirst();
}

void TFormKVCallerAll::keyPressEvent(QKeyEvent* event) {
  // Keys that arrive here during a re-check, Esc included, are swallowed before pressKeyButton can
  // start a second command.
  if (busy_) {
    event->accept();
    return;
  }
  if (!pressKeyButton(event, {{Qt::Key_F3, BitBtnShow},
                              {Qt::Key_F4, BitBtnDelete},
                              {Qt::Key_F5, BitBtnComp},
                              {Qt::Key_F6, BitBtnScan},
                              {Qt::Key_F7, BitBtnExcel}}))
    CallHistoryWindow::keyPressEvent(event);
}

void TFormKVCallerAll::ApplyRights() {
  BitBtnDelete->setEnabled(HasDeleteRight());
  BitBtnComp->setEnabled(HasDeleteRight());
  BitBtnExcel->setEnabled(HasPrintRight());
}

void TFormKVCallerAll::SetupGrid() { SetUpCallGrid(AdvStringGrid1, CallHistoryModel::kChunk); }

void TFormKVCallerAll::LoadCallGrid() {
  {
    HourglassCursor hourglass;
    const QStringList problems = openCallLogs();
    if (!problems.isEmpty()) MessageOk(problems.join(QStringLiteral("\r\r")));
    model()->loadAll();
    FitCallColumns(AdvStringGrid1, CallHistoryModel::designedColumns(CallHistoryModel::Layout::AllCalls));
  }
  if (model()->rowCount() == 0) return;
  // Record number 0 means no row was acted on yet. A negative row, from that or from a call no
  // longer listed, falls back to the last row: of 500 rows, row 499.
  const int again = lastRef_.recno > 0 ? model()->rowOf(lastRef_) : -1;
  selectRow(again >= 0 ? again : model()->rowCount() - 1);
  AdvStringGrid1->setFocus();
}

void TFormKVCallerAll::rememberRow(int row) {
  // With nothing selected the row is negative and the earlier reference stays.
  if (row >= 0) lastRef_ = model()->refAt(row);
}

// ---- commands --------------------------------------------------------------------

void TFormKVCallerAll::ShowCustomerClick() {
  const int row = selectedRow();
  if (row < 0) return;
  rememberRow(row);
  const CallRef ref = model()->refAt(row);
  model()->forget(ref);  // the call as stored now: another window may have linked it
  const CallRecordText& r = model()->record(row);
  if (r.seri.isEmpty() || !OnShowCustomer) return;
  const CallRecordText call = r;
  OnShowCustomer(model()->cell(row, 1).left(10), call.tele, StoredCustomerNumber(call.seri), call.mode, call.line,
                 call.snum);
}

void TFormKVCallerAll::DeleteCallClick() {
  if (!BitBtnDelete->isEnabled()) return;
  const int row = selectedRow();
  if (row < 0) return;
  rememberRow(row);
  const CallRef ref = model()->refAt(row);
  DataSet* table = model()->table(ref.log);
  if (!table) {
    MessageOk(QStringLiteral("수신내역 테이블이 열려 있지 않아 자료를 삭제할 수 없습니다."));
    return;
  }
  CallRecordText stored;
  try {
    // Read from the table itself, not from the model, so the question shows the record as it
    // stands now.
    table->cursor().go(ref.recno);
    if (table->cursor().eof()) {
      MessageOk(QStringLiteral("삭제할 자료가 존재하지 않습니다."));
      return;
    }
    stored = ReadCallRecord(*table);
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    return;
  }
  if (stored.deleted) {
    model()->setRowDeleted(row);
    MessageOk(QStringLiteral("이미 삭제된 자료입니다."));
    return;
  }
  const QString question = QStringLiteral("확실히 자료를 삭제하겠습니까 ?\r\n\r\n수신일자: ") + stored.date +
                           QStringLiteral("\r\n수신시간: ") + stored.time + QStringLiteral("\r\n전화번호: ") +
                           stored.tele + QStringLiteral("\r\n고객번호: ") + stored.seri +
                           QStringLiteral("\r\n고객성명: ") + stored.name + QStringLiteral("\r\n\r\n");
  if (!MessageYesNo(question)) return;
  // The question can stay open for long, and the record may be deleted elsewhere meanwhile, so the
  // outcome is told apart again below.
  const CallDeleteResult r = DeleteCallRecord(*table, ref.recno);
  model()->forget(ref);
  // The row is looked up again by reference, so the mark goes to this call and not to whatever
  // holds the old row number.
  const int now = model()->rowOf(ref);
  switch (r.outcome) {
    case CallDeleteResult::Outcome::Deleted:
      model()->setRowDeleted(now);
      break;
    case CallDeleteResult::Outcome::AlreadyDeleted:
      model()->setRowDeleted(now);
      MessageOk(QStringLiteral("다른 곳에서 이미 삭제된 자료입니다."));
      break;
    case CallDeleteResult::Outcome::Missing:
      MessageOk(QStringLiteral("삭제할 자료가 존재하지 않습니다."));
      break;
    case CallDeleteResult::Outcome::Failed:
      MessageOk(r.error);
      break;
  }
}

void TFormKVCallerAll::BulkDeleteClick() {
  if (!BitBtnComp->isEnabled()) return;
  rememberRow(selectedRow());
  if (RunBulkDelete) {
    RunBulkDelete();
  } else {
    TFormKVCallerComp comp(this);
    comp.TableChoice = QStringLiteral("A");
    comp.DataFolder = DataFolder;
    comp.exec();
  }
  // Runs however the bulk delete ended: records may be gone, so the logs are opened and listed
  // again, and lastRef_ brings the selection back if its call is still there.
  LoadCallGrid();
}

void TFormKVCallerAll::RecheckCustomers() {
  if (!MessageYesNo(QStringLiteral(
          "고객정보 재확인\r\n\r\n등록 안된 곳에서 걸려온 전화번호의 고객정보를 다시 한번 확인합니다\r\n처음부터가 아닌 "
          "현재위치부터 마지막위치까지 처리됩니다\r\n확실히 진행하겠습니까 ?\r\n\r\n")))
    return;
  // With no selection the row is negative, and the walk then starts at row 0.
  const int start = std::max(selectedRow(), 0);
  int updated = 0, failed = 0;
  QString firstError;
  {
    HourglassCursor hourglass;
    // processEvents below lets input in during the loop. While this is set, done, keyPressEvent
    // and the double click return at once, so a request to close is refused in mid-walk.
    busy_ = true;
    for (int row = start; row < model()->rowCount(); ++row) {
      const CallRef ref = model()->refAt(row);
      DataSet* table = model()->table(ref.log);
      // A row whose log is not open is passed over and counts neither as updated nor as failed.
      if (!table) continue;
      selectRow(row);
      QApplication::processEvents();
      const CallRecheckResult r = RecheckCallRecord(*table, ref.recno, OnLookupCaller, AreaCodeOption);
      using O = CallRecheckResult::Outcome;
      // Only an updated call is dropped from the model, to be read again. Outcomes other than
      // Updated and Failed are not counted.
      if (r.outcome == O::Updated) {
        model()->forget(ref);
        ++updated;
      } else if (r.outcome == O::Failed) {
        ++failed;
        // The first error stands for all: with 40 failures the message gives the count 40 and one
        // error text.
        if (firstError.isEmpty()) firstError = r.error;
      }
    }
    busy_ = false;
  }
  QString text = QString::number(updated) + QStringLiteral("건의 자료가 갱신되었습니다.");
  if (failed > 0)
    text += QStringLiteral("\r") + QString::number(failed) + QStringLiteral("건은 갱신하지 못했습니다.\r\r") + firstError;
  MessageOk(text);
}

void TFormKVCallerAll::ExportExcel() {
  if (!BitBtnExcel->isEnabled()) return;
  GridSaveRequest request;
  request.DefaultFileName = DatedWorkbookName(QStringLiteral("CID"));
  request.FetchAllRows = [] {};  // every call is a row already
  SaveGridAsWorkbook(AdvStringGrid1, request);
}
