// The commands of the caller-ID log window: its buttons and their keys, Enter,
// double-click and row selection in the grid, the grid's pop-up menu and the memo
// pane. See KVCallerMain.h for the hold of the re-read and CallLogEdits.h for how a
// row's call is written.
#include "frontdesk/calllog/KVCallerMain.h"

#include "core/ui/LockWait.h"

#include "core/lib/Clock.h"
#include "core/lib/Paths.h"
#include "core/lib/PhoneNumbers.h"
#include "core/lib/Prompter.h"
#include "core/lib/TextHelpers.h"
#include "core/print/DBF2Excel.h"
#include "core/ui/HourglassCursor.h"
#include "core/ui/ShellServices.h"
#include "frontdesk/calllog/CallLogEdits.h"
#include "sms/TxSMS.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>

#include <optional>

namespace {

const QString kScanQuestion = QStringLiteral(
    "고객정보 재확인\r\n\r\n등록 안된 곳에서 걸려온 전화번호의 고객정보를 다시 한번 확인합니다\r\n처음부터가 아닌 "
    "현재위치부터 마지막위치까지 처리됩니다\r\n확실히 진행하겠습니까 ?\r\n\r\n");
const QString kCheckQuestion =
    QStringLiteral("업그레이드 작업후에 CID일련번호가 중복된 경우 이 작업을 하시면 해결됩니다\r\r확실히 진행하시겠습니까 ? ");
const QString kMemoQuestion = QStringLiteral("편집중이던 메모창을 저장하겠습니까 ? ");
const QString kCallGone =
    QStringLiteral("선택한 수신내역이 다른 곳에서 삭제되었거나 바뀌어서 그 자료에는 아무것도 하지 않았습니다.");
const QString kLogClosed = QStringLiteral("수신내역 테이블(KVCIDT.DBF)이 열려 있지 않아 실행할 수 없습니다.");
const QString kCommandFailed = QStringLiteral("명령을 실행하는 중에 문제가 발생하였습니다.\r\n");

// Sets a flag for the length of a block and puts back the value it had before, not simply false,
// so an inner scope cannot clear the flag of an outer one. The destructor also does this when an
// exception leaves the block.
struct BusyScope {
  bool& flag;
  bool before;
  explicit BusyScope(bool& f) : flag(f), before(f) { flag = true; }
  ~BusyScope() { flag = before; }
};

void setMemoBase(QPlainTextEdit* memo, const QColor& colour) {
  QPalette p = memo->palette();
  p.setColor(QPalette::Base, colour);
  memo->setPalette(p);
}

}  // namespace

// ---- wiring ----------------------------------------------------------------------

void TFormKVCallerMain::connectCommands() {
  // A command can be reached from two buttons, and both run the same handler, so a change to a
  // command is made once.
  struct Pair {
    QPushButton* one;
    QPushButton* two;
    void (TFormKVCallerMain::*handler)();
  };
  const Pair pairs[] = {{AdvSmoothButton1New, AdvSmoothButton2New, &TFormKVCallerMain::AdvSmoothButton1NewClick},
                        {AdvSmoothButton1Cop, AdvSmoothButton2Cop, &TFormKVCallerMain::AdvSmoothButton1CopClick},
                        {AdvSmoothButton1Fro, AdvSmoothButton2Fro, &TFormKVCallerMain::AdvSmoothButton1FroClick},
                        {AdvSmoothButton1Inf, AdvSmoothButton2Inf, &TFormKVCallerMain::AdvSmoothButton1InfClick},
                        {AdvSmoothButton1Dup, AdvSmoothButton2Dup, &TFormKVCallerMain::AdvSmoothButton1DupClick},
                        {AdvSmoothButton1Sms, AdvSmoothButton2Sms, &TFormKVCallerMain::AdvSmoothButton1SmsClick},
                        {AdvSmoothButton1Prt, AdvSmoothButton1, &TFormKVCallerMain::AdvSmoothButton1PrtClick},
                        {AdvSmoothButton1Chk, AdvSmoothButton2Chk, &TFormKVCallerMain::AdvSmoothButton1ChkClick}};
  // The handler pointer is copied into the lambda, because the table is a local array that is gone
  // by the time a button is clicked.
  for (const Pair& p : pairs)
    for (QPushButton* b : {p.one, p.two}) connect(b, &QPushButton::clicked, this, [this, h = p.handler] { (this->*h)(); });

  const std::pair<QAction*, void (TFormKVCallerMain::*)()> entries[] = {
      {PopUpCall, &TFormKVCallerMain::PopUpCallClick},   {PopUpMyCall, &TFormKVCallerMain::PopUpMyCallClick},
      {PopUpScan, &TFormKVCallerMain::PopUpScanClick},   {PopUpCls, &TFormKVCallerMain::PopUpClsClick},
      {PopUpBig, &TFormKVCallerMain::PopUpBigClick},     {PopUpYN, &TFormKVCallerMain::PopUpYNClick},
      {PopUpExcel, &TFormKVCallerMain::PopUpExcelClick}, {PopUpCheck, &TFormKVCallerMain::PopUpCheckClick},
      {PopUpQook, &TFormKVCallerMain::PopUpQookClick},   {PopupHlp, &TFormKVCallerMain::PopupHlpClick}};
  for (const auto& [action, handler] : entries)
    connect(action, &QAction::triggered, this, [this, h = handler] { (this->*h)(); });
  // The entries' keys (F7, Ctrl+F4, F1) work while the window is active, as the menu's own.
  for (QAction* a : PopupMenuGrid->actions())
    if (!a->isSeparator() && !a->shortcut().isEmpty()) addAction(a);

  connect(SpeedButtonMemoSave, &QPushButton::clicked, this, [this] { SpeedButtonMemoSaveClick(); });
  connect(SpeedButtonMemoExit, &QPushButton::clicked, this, [this] { SpeedButtonMemoExitClick(); });

  // An invalid index is passed on as -1, which the row handler ignores; this happens when the grid
  // has no current row.
  connect(AdvStringGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { AdvStringGrid1RowChanging(current.isValid() ? current.row() : -1); });
  connect(AdvStringGrid1, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { AdvStringGrid1DblClickCell(index.isValid() ? index.row() : -1); });

  // Ctrl+Up and Ctrl+Down move the window in every control that would take them;
  // a key in the memo starts its editing.
  for (QWidget* w : {static_cast<QWidget*>(AdvStringGrid1), static_cast<QWidget*>(MemoCID_L),
                     static_cast<QWidget*>(MemoCID_R), static_cast<QWidget*>(MemoCall)})
    w->installEventFilter(this);
  // A help hook set before the wiring is kept; the web help is only the default.
  if (!OnOpenHelp) OnOpenHelp = [](const QString& topic, const QString& kind) { OpenWebHelp(topic, kind); };
}

bool TFormKVCallerMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // The first key pressed in the memo, even an arrow key, switches it to editing, provided a
    // customer's memo was loaded there. The key is not swallowed here, so a typed character still
    // reaches the text.
    if (watched == MemoCall && !SpeedButtonMemoSave->isEnabled() && !IsBlank(MemoCustomerNumber))
      setMemoEditing(true);
    // Returning true keeps the key from the grid or memo, which would otherwise also move its own
    // row or scroll.
    if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && key->modifiers() == Qt::ControlModifier &&
        FormKeyDown(key->key(), key->modifiers()))
      return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TFormKVCallerMain::keyPressEvent(QKeyEvent* event) {
  if (FormKeyDown(event->key(), event->modifiers())) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// True means the key was used. False lets the caller pass it on to the normal Qt handling, so a
// new key must return true only when it really did something.
bool TFormKVCallerMain::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  struct KeyButton {
    int key;
    QPushButton* button;
    void (TFormKVCallerMain::*handler)();
  };
  // Each key names the button whose enabled state governs it and the handler that button runs.
  const KeyButton keys[] = {{Qt::Key_F2, AdvSmoothButton1New, &TFormKVCallerMain::AdvSmoothButton1NewClick},
                            {Qt::Key_F3, AdvSmoothButton1Cop, &TFormKVCallerMain::AdvSmoothButton1CopClick},
                            {Qt::Key_F4, AdvSmoothButton1Fro, &TFormKVCallerMain::AdvSmoothButton1FroClick},
                            {Qt::Key_F5, AdvSmoothButton1Inf, &TFormKVCallerMain::AdvSmoothButton1InfClick},
                            {Qt::Key_F6, AdvSmoothButton1Dup, &TFormKVCallerMain::AdvSmoothButton1DupClick},
                            {Qt::Key_F10, AdvSmoothButton1Sms, &TFormKVCallerMain::AdvSmoothButton1SmsClick},
                            {Qt::Key_F11, AdvSmoothButton1Prt, &TFormKVCallerMain::AdvSmoothButton1PrtClick}};
  // Function keys count only without modifiers; otherwise Ctrl+F4, a shortcut of the pop-up menu,
  // could also be taken as F4.
  if (modifiers == Qt::NoModifier) {
    for (const KeyButton& k : keys) {
      if (k.key != key) continue;
      // A key follows its button: while the button is disabled, the command cannot be started from
      // the keyboard either.
      if (!k.button->isEnabled()) return false;
      (this->*k.handler)();
      return true;
    }
  }
  if ((key == Qt::Key_Up || key == Qt::Key_Down) && modifiers == Qt::ControlModifier) {
    // Two pixels for each key event, so holding the key down slides the window.
    move(x(), y() + (key == Qt::Key_Up ? -2 : 2));
    return true;
  }
  // The Enter key of the numeric pad carries KeypadModifier, which is masked out so that both
  // Enter keys act alike. While the memo has the focus, Enter must stay a line break.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (modifiers & ~Qt::KeypadModifier) == Qt::NoModifier &&
      settings_.ENTON && QApplication::focusWidget() != MemoCall) {
    AdvSmoothButton1InfClick();
    return true;
  }
  return false;
}

// ---- helpers ---------------------------------------------------------------------

int TFormKVCallerMain::selectedRow() const {
  // The row is checked against the model's count as well, so -1 is the single answer for "no
  // usable row" and callers need no second range check.
  const QModelIndex current = AdvStringGrid1->currentIndex();
  return current.isValid() && current.row() < model_->rowCount() ? current.row() : -1;
}

// Columns as the commands use them: 1 date and time, 2 telephone as shown, 3 line name, 4 customer
// name, 5 address, 6 customer number, 7 call serial, 8 number as recorded, 9 kind letter, 10 late
// flag, 11 state, 12 description. A change of the column order in the model has to be followed
// throughout these commands.
QString TFormKVCallerMain::cell(int row, int column) const { return model_->cell(row, column); }

// The customer number brought to ten characters by filling on the left, the form handed to the
// customer hooks. An empty cell would give ten fill characters and not an empty text, so commands
// that need a customer test the cell itself first.
QString TFormKVCallerMain::paddedCustomerNumber(int row) const { return PadLeft(cell(row, 6).trimmed(), 10); }

// The common frame of the commands. It fixes the selected row, holds the re-read as asked, runs
// the body and turns an exception into a message, so that none escapes into Qt's event handling.
// With needsRow false the body may get row -1 and must cope with it.
void TFormKVCallerMain::runCommand(bool needsRow, Hold hold, const std::function<void(int row)>& body) {
  const int row = selectedRow();
  if (needsRow && row < 0) return;
  // The hold lives in this function's scope, so it lasts through the body and the error message
  // and is released on every way out. Row numbers the body works with depend on it.
  std::optional<RefreshHold> held;
  if (hold != Hold::None) held.emplace(holdRefresh(hold == Hold::TimerAndLog));
  // A record another workstation holds is awaited with the notice on this window.
  lockwait::ActingWindow acting(this);
  try {
    body(row);
  } catch (const std::exception& e) {
    MessageOk(kCommandFailed + QString::fromUtf8(e.what()));
  } catch (...) {
    MessageOk(kCommandFailed + QStringLiteral("알 수 없는 오류"));
  }
}

void TFormKVCallerMain::newCustomer(const NewCustomerHook& hook, int row) {
  if (!hook) return;
  // Only a call without a customer number hands over its telephone, line and serial. For a caller
  // already registered the hook gets three empty texts, so the new customer is not started from
  // that call.
  const bool unknown = cell(row, 6).trimmed().isEmpty();
  hook(unknown ? cell(row, 2) : QString(), unknown ? cell(row, 3) : QString(), unknown ? cell(row, 7) : QString());
}

// ---- buttons ---------------------------------------------------------------------

void TFormKVCallerMain::AdvSmoothButton1NewClick() {
  runCommand(true, Hold::Timer, [this](int row) { newCustomer(OnNewCustomerA, row); });
}

void TFormKVCallerMain::AdvSmoothButton1CopClick() {
  runCommand(true, Hold::Timer, [this](int row) { newCustomer(OnNewCustomerB, row); });
}

void TFormKVCallerMain::AdvSmoothButton1FroClick() {
  runCommand(true, Hold::Timer, [this](int row) {
    if (OnConsultation) OnConsultation(paddedCustomerNumber(row), cell(row, 4), cell(row, 2));
  });
}

void TFormKVCallerMain::AdvSmoothButton1InfClick() {
  runCommand(true, Hold::Timer, [this](int row) {
    if (cell(row, 6).trimmed().isEmpty() || !OnShowCustomer) return;
    // The date is the first ten characters of the cell: "2024.03.09 14:05" gives "2024.03.09".
    // Without DAYON the hook gets an empty date.
    const QString date = settings_.DAYON ? cell(row, 1).left(10) : QString();
    OnShowCustomer(date, cell(row, 2), paddedCustomerNumber(row), cell(row, 9), cell(row, 3), cell(row, 7));
  });
}

void TFormKVCallerMain::AdvSmoothButton1DupClick() {
  runCommand(true, Hold::Timer, [this](int row) {
    const QString number = cell(row, 6).trimmed();
    if (number.isEmpty()) return;
    const QString padded = paddedCustomerNumber(row);
    // An empty hook counts as "does not exist", so nothing is copied unless the customer was
    // really confirmed.
    if (!(OnCustomerExists && OnCustomerExists(padded, cell(row, 9)))) {
      MessageOk(QStringLiteral("고객번호( ") + number + QStringLiteral(" )가 존재하지 않아 복사가 안됩니다"));
      return;
    }
    if (!CallLogTable || !CallLogTable->isOpen()) {
      MessageOk(kLogClosed);
      return;
    }
    CopiedCall copy;
    // The copy gets a serial of its own; with the original's serial, a search by serial could no
    // longer tell the two calls apart.
    copy.serial = NewCallSerial();
    if (settings_.TIMON) {
      const QDateTime now = appclock::get().now();
      copy.date = now.toString(QStringLiteral("yyyy.MM.dd"));
      copy.time = now.toString(QStringLiteral("HH:mm"));
    } else {
      copy.date = cell(row, 1).left(10);
      // Position 11 is just after the date and its blank, and five characters leave out seconds:
      // "2024.03.09 14:05:33" gives "14:05".
      copy.time = cell(row, 1).mid(11, 5);
    }
    copy.telephone = cell(row, 2);
    copy.customerNo = cell(row, 6);
    copy.name = cell(row, 4);
    copy.address = cell(row, 5);
    copy.line = cell(row, 3);
    copy.number = cell(row, 8);
    copy.mode = cell(row, 9);
    copy.lateFlag = cell(row, 10);
    copy.state = cell(row, 11);
    {
      // Written as one of the window's own records: the re-read still finds the
      // calls other workstations added before it.
      const RefreshHold walk = holdRefresh(true);
      DataSet own;
      AttachCommandCursor(*CallLogTable, own);
      CallSummary still;
      // The row on screen may be older than the file, so the original is looked up again by record
      // number and serial before anything is added.
      if (!ReadCallSummary(own, {model_->recordAt(row), cell(row, 7).trimmed()}, &still)) {
        MessageOk(kCallGone);  // a call deleted elsewhere is not brought back as a copy
        return;
      }
      const quint32 recno = AppendCopiedCall(own, copy);
      AddRecordedCall(recno, copy.date + QStringLiteral(" ") + copy.time);
    }
    // This stands after the inner block, so the log is no longer held while the customer's window
    // opens; only the timer hold of runCommand remains.
    if (OnShowCustomer)
      OnShowCustomer(settings_.DAYON ? copy.date : QString(), copy.telephone, padded, copy.mode, copy.line,
                     copy.serial);
  });
}

void TFormKVCallerMain::AdvSmoothButton1SmsClick() {
  runCommand(true, Hold::Timer, [this](int row) {
    QString rest, mobile;
    // Only the mobile part of the telephone goes into the message window; the other part is not
    // used.
    SplitMobileNumber(cell(row, 2), rest, mobile);
    TxSMS job;
    job.Mode = QStringLiteral("P");
    job.Name1 = cell(row, 4);
    job.Phone1 = mobile;
    job.Execute();
  });
}

void TFormKVCallerMain::AdvSmoothButton1PrtClick() {
  runCommand(true, Hold::Timer, [this](int row) {
    if (OnPrintLabel)
      OnPrintLabel(QString(), cell(row, 1).left(10), cell(row, 1).mid(11, 5), cell(row, 2), paddedCustomerNumber(row));
  });
}

void TFormKVCallerMain::AdvSmoothButton1ChkClick() {
  runCommand(false, Hold::Timer, [this](int) {
    // Saving goes through the button's own handler, which nests a second command frame in this
    // one. Answering no leaves the memo in editing, with its text unsaved.
    if (SpeedButtonMemoSave->isEnabled() && MessageYesNo(kMemoQuestion)) SpeedButtonMemoSaveClick();
    PageControlCID->setCurrentWidget(TabSheetCID);
    MemoCID_L->appendPlainText(QString());
    // The setting is compared as text. "1" shows the advice to choose a device, "4", "5", "7" and
    // "8" are polled, and other values add just the blank line.
    const QString model = settings_.CIDIS.trimmed();
    if (model == QLatin1String("1")) {
      MemoCID_L->appendPlainText(QString());
      MemoCID_L->appendPlainText(QStringLiteral(" 환경설정에서 단말기 종류를 설정하십시오"));
      MemoCID_L->appendPlainText(QStringLiteral(" 현재 지정된 단말기가 없습니다."));
    } else if (model == QLatin1String("4") || model == QLatin1String("5") || model == QLatin1String("7") ||
               model == QLatin1String("8")) {
      devices_->PollStatus();
    }
  });
}

// ---- the grid --------------------------------------------------------------------

void TFormKVCallerMain::AdvStringGrid1RowChanging(int row) {
  // Changing the selection from code raises this signal too. The Busy() test keeps a command that
  // walks through the rows from loading a memo at every step.
  if (Busy() || row < 0 || row >= model_->rowCount()) return;
  ShowRowCall(row);
  // A memo being edited is never replaced by selecting another row: the call is shown, but the
  // text, its customer number and its kind stay together until editing ends.
  if (!settings_.MEMON || cell(row, 6).trimmed().isEmpty() || !OnLoadMemo || SpeedButtonMemoSave->isEnabled()) return;
  // Number and kind are kept apart from the grid because saving uses them later, when another row
  // may be selected.
  MemoCustomerNumber = paddedCustomerNumber(row);
  MemoMode = cell(row, 9);
  LabelMemoName->setText(cell(row, 4));
  PageControlCID->setCurrentWidget(TabSheetMemo);
  try {
    OnLoadMemo(MemoCall, MemoCustomerNumber, MemoMode);
  } catch (const std::exception& e) {
    MessageOk(kCommandFailed + QString::fromUtf8(e.what()));
  }
  prepareMemoLine();
  if (isVisible()) MemoCall->setFocus();
}

void TFormKVCallerMain::prepareMemoLine() {
  QTextCursor cursor(MemoCall->document());
  // Makes room for a new note. With MEMGO it goes on top, and a first line that is already blank
  // is reused; otherwise a new last line is added.
  if (settings_.MEMGO) {
    if (!MemoCall->document()->firstBlock().text().trimmed().isEmpty()) {
      cursor.movePosition(QTextCursor::Start);
      cursor.insertBlock();
    }
    // Inserting a block moves the cursor into the line after the break, so it has to be taken back
    // to the new blank line.
    cursor.movePosition(QTextCursor::Start);
  } else {
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
  }
  MemoCall->setTextCursor(cursor);
}

void TFormKVCallerMain::AdvStringGrid1DblClickCell(int row) {
  if (Busy() || row < 0 || row >= model_->rowCount()) return;
  // A known caller opens the customer's record. For an unknown one COPON chooses which of the two
  // new-customer commands starts.
  if (!cell(row, 6).trimmed().isEmpty()) AdvSmoothButton1InfClick();
  else if (settings_.COPON) AdvSmoothButton1CopClick();
  else AdvSmoothButton1NewClick();
}

// ---- the memo pane ---------------------------------------------------------------

void TFormKVCallerMain::setMemoEditing(bool editing) {
  // The memo has the window's colour while it is only shown and turns white while it is edited.
  setMemoBase(MemoCall, editing ? QColor(Qt::white) : palette().color(QPalette::Window));
  // The enabled state of the save button is also the window's only mark here of an edit in
  // progress: the key filter, the row change and the device check all ask it. Enabling or
  // disabling it anywhere else would change their behaviour.
  SpeedButtonMemoSave->setEnabled(editing);
  SpeedButtonMemoExit->setEnabled(editing);
}

void TFormKVCallerMain::SpeedButtonMemoSaveClick() {
  runCommand(false, Hold::Timer, [this](int) {
    if (OnSaveMemo) OnSaveMemo(MemoCall, MemoCustomerNumber, MemoMode);
    // Reached only when the save hook returned. If it throws, runCommand shows the message and the
    // memo stays in editing, so the text can be saved again.
    setMemoEditing(false);
  });
}

void TFormKVCallerMain::SpeedButtonMemoExitClick() {
  // Ends the editing without calling the save hook; the text in the pane is not reloaded here.
  runCommand(false, Hold::Timer, [this](int) { setMemoEditing(false); });
}

// ---- the pop-up menu -------------------------------------------------------------

void TFormKVCallerMain::PopUpCallClick() {
  // Dialling takes no hold, so the log goes on being re-read, and without a selected row it starts
  // with an empty number.
  runCommand(false, Hold::None, [this](int row) { telephones_->DialLg(row >= 0 ? cell(row, 2) : QString()); });
}

void TFormKVCallerMain::PopUpMyCallClick() {
  runCommand(false, Hold::Timer, [this](int) {
    if (!PopUpMyCall->isEnabled()) return;
    TxSMS job;
    job.Mode = QStringLiteral("P");
    job.Name1 = QStringLiteral("외출중");
    // Receiver and sender are both MYCALL, so the test message goes to the user's own telephone,
    // and AutoSend is set for it.
    job.Phone1 = settings_.MYCALL;
    job.Message = QStringLiteral("알림이 테스트입니다");
    job.Sender = settings_.MYCALL;
    job.AutoSend = true;
    job.Execute();
  });
}

void TFormKVCallerMain::PopUpScanClick() {
  runCommand(false, Hold::Timer, [this](int start) {
    if (!MessageYesNo(kScanQuestion)) return;
    if (!CallLogTable || !CallLogTable->isOpen()) {
      MessageOk(kLogClosed);
      return;
    }
    int count = 0;
    QString failure;
    {
      const RefreshHold walk = holdRefresh(true);
      HourglassCursor hourglass;
      // Marks the window busy before the first selectRow below, because each selection raises the
      // row-change signal.
      BusyScope busy(commandBusy_);
      DataSet own;
      AttachCommandCursor(*CallLogTable, own);
      // Caught here and not left to runCommand, so that the number of calls already updated is
      // still reported with the error.
      try {
        // Without a selected row start is -1 and the loop does not run, which reports 0 updated.
        // From row 5 of 8 rows it works through 5, 6 and 7.
        for (int row = std::max(start, 0); start >= 0 && row < model_->rowCount(); ++row) {
          const CallRef call{model_->recordAt(row), cell(row, 7).trimmed()};
          CallSummary summary;
          if (!ReadCallSummary(own, call, &summary)) continue;  // deleted or changed elsewhere
          // The row is selected and painted at once, even when it is skipped next, so the user can
          // follow the walk while the loop keeps the event loop waiting.
          selectRow(row);
          AdvStringGrid1->viewport()->repaint();
          // A call that already has a customer is never looked up again, so an existing assignment
          // is not overwritten.
          if (!cell(row, 6).trimmed().isEmpty()) continue;
          TCallerData caller;
          caller.Mode = QStringLiteral("N");
          // The lookup gets the recorded number of column 8, not the telephone text of column 2,
          // which is formatted or says that the number was withheld.
          if (OnLookupCaller) OnLookupCaller(cell(row, 8), settings_.ADDNO, caller);
          if (caller.CustomerNo.trimmed().isEmpty()) continue;
          // Written only to the row's call, found again by number and serial.
          if (WriteCallCaller(own, call, caller) != CallEdit::Done) continue;
          // The record has just changed in the file, so the model must drop it before the columns
          // are fitted to the new texts.
          model_->forgetRecord(call.recno);
          fitColumnsToRow(row);
          ++count;
        }
      } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
      }
    }
    const QString done = QString::number(count) + QStringLiteral("건의 자료가 갱신되었습니다.");
    MessageOk(failure.isEmpty() ? done : failure + QStringLiteral("\r\n\r\n") + done);
  });
}

void TFormKVCallerMain::PopUpClsClick() {
  runCommand(true, Hold::Timer, [this](int row) {
    if (!CallLogTable || !CallLogTable->isOpen()) {
      MessageOk(kLogClosed);
      return;
    }
    const CallRef call{model_->recordAt(row), cell(row, 7).trimmed()};
    DataSet own;
    AttachCommandCursor(*CallLogTable, own);
    CallSummary s;
    // The question below shows these values, read from the file now, and not the cells of the
    // grid, so the user confirms the call as it is stored.
    if (!ReadCallSummary(own, call, &s)) {
      MessageOk(kCallGone);
    } else if (MessageYesNo(QStringLiteral("확실히 자료를 삭제하겠습니까 ?\r\n\r\n수신일자: ") + s.date +
                            QStringLiteral("\r\n수신시간: ") + s.time + QStringLiteral("\r\n전화번호: ") + s.telephone +
                            QStringLiteral("\r\n고객번호: ") + s.customerNo + QStringLiteral("\r\n고객성명: ") + s.name +
                            QStringLiteral("\r\n\r\n"))) {
      // Calls may have been recorded while the question was open: the asked call is
      // found again by number and serial.
      // The delete works on a cursor of its own: while it waits for a record another
      // workstation holds, calls are recorded and the log is re-read as always.
      QString failure;
      CallEdit edit = CallEdit::Gone;
      // Lifts the hold just for the delete. It must be matched by the call with false below;
      // catching the exception in between makes sure that one is reached after an engine error.
      letRefreshRun(true);
      try {
        edit = DeleteCall(own, call);
        // Only a delete that was carried out is entered, by record number, as this window's own.
        if (edit == CallEdit::Done) deletedHere_.insert(call.recno);
      } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
      }
      letRefreshRun(false);
      // The error is tested first: after an exception edit still has its starting value Gone,
      // which would wrongly tell the user that the call had changed elsewhere.
      if (!failure.isEmpty()) MessageOk(failure);
      else if (edit == CallEdit::Gone) MessageOk(kCallGone);
    }
    // Runs after a refusal or a vanished call too, since the log may have changed while the
    // question was open.
    catchUpAndReload();
  });
}

void TFormKVCallerMain::showBigCaller(int row) {
  if (!OnShowBigCaller) return;
  BigCallerRequest request;
  request.MemoAtTop = settings_.MEMGO;
  request.CallTele = cell(row, 2);
  request.CallAddress = cell(row, 5);
  request.CallCustomerNumber = cell(row, 6);
  request.CallMode = cell(row, 9);
  request.CallLine = cell(row, 3);
  request.CallSerial = cell(row, 7);
  request.OpenRecord = OnShowCustomer;
  // The second new-customer hook is taken only when COPON is set and the hook is filled; otherwise
  // the first one is passed, which may itself be empty.
  request.NewCustomer = settings_.COPON && OnNewCustomerB ? OnNewCustomerB : OnNewCustomerA;
  request.LoadMemo = OnLoadMemo;
  request.SaveMemo = OnSaveMemo;
  request.Number = FormatPhoneNumber(cell(row, 2));
  request.Description = cell(row, 12);
  OnShowBigCaller(request);
}

void TFormKVCallerMain::PopUpBigClick() {
  runCommand(true, Hold::Timer, [this](int row) { showBigCaller(row); });
}

void TFormKVCallerMain::offerAutoClose(int row) {
  // Having no working window does not stop the command; the user is told that it runs as a test
  // and the offer follows.
  if (CountWorkingWindows() == 0) MessageOk(QStringLiteral("작업중인 창이 없지만 테스트로 자동닫기가 실행됩니다"));
  if (!OnOfferAutoClose) return;
  AutoCloseRequest request;
  request.Text = cell(row, 12);
  request.CallCustomerNumber = cell(row, 6);
  request.CallMode = cell(row, 9);
  request.CallLine = cell(row, 3);
  request.CallSerial = cell(row, 7);
  request.OpenRecord = OnShowCustomer;
  OnOfferAutoClose(request);
}

void TFormKVCallerMain::PopUpYNClick() {
  runCommand(true, Hold::Timer, [this](int row) { offerAutoClose(row); });
}

void TFormKVCallerMain::PopUpExcelClick() {
  // The list exported is the grid as it stands: calls arriving meanwhile wait.
  runCommand(false, Hold::TimerAndLog, [this](int) {
    // The DOC folder under the program folder is made before the dialog opens.
    paths::ensureFolder(paths::resolvePath(paths::programFolder(), QStringLiteral("DOC")));
    TFormDBF2Excel form(this);
    form.SourceKind = QStringLiteral("ADV");
    form.ExportName = QStringLiteral("KVCID");
    // The date is appended as two-digit year, month and day: 9 March 2024 adds "-24-03-09" before
    // the extension.
    form.ProposedFileName =
        QStringLiteral("BRIVOK-발신자") + appclock::get().today().toString(QStringLiteral("-yy-MM-dd")) + QStringLiteral(".xlsx");
    // The dialog reads the live model and not a copy. exec() returns only when the dialog closes,
    // so the hold of runCommand covers the whole export.
    form.SourceGrid = model_;
    form.exec();
  });
}

void TFormKVCallerMain::PopUpCheckClick() {
  runCommand(false, Hold::Timer, [this](int) {
    if (!MessageYesNo(kCheckQuestion)) return;
    if (!CallLogTable || !CallLogTable->isOpen()) {
      MessageOk(kLogClosed);
      return;
    }
    // Declared outside the block because the result is reported after the log hold and the
    // hourglass have ended.
    SerialRepair repair;
    {
      const RefreshHold walk = holdRefresh(true);
      HourglassCursor hourglass;
      DataSet own;
      AttachCommandCursor(*CallLogTable, own);
      repair = RepairDuplicateSerials(own);
    }
    // The grid is reloaded even when the repair stopped on an error, because serials changed
    // before it are already in the file.
    catchUpAndReload();
    const QString done = QStringLiteral("작업을 완료하였습니다 ") + QString::number(repair.repaired);
    MessageOk(repair.error.isEmpty() ? done
                                     : repair.error + QStringLiteral("\r\n\r\n작업을 마치지 못했습니다. 고친 자료 ") +
                                           QString::number(repair.repaired) + QStringLiteral("건"));
  });
}

void TFormKVCallerMain::PopUpQookClick() {
  runCommand(false, Hold::Timer, [this](int) {
    // Without a login the command ends silently, before the log is re-read or held.
    if (!telephones_->ktLoggedIn()) return;
    // Calls of other workstations are taken first: the reload after the fetch
    // counts every record as seen.
    rereadLog();
    // The hold starts only after the re-read above and lasts until the fetch has returned.
    const RefreshHold walk = holdRefresh(true);
    HourglassCursor hourglass;
    telephones_->FetchKtMissedCallsAndMessages();  // reloads the grid when it added anything
  });
}

void TFormKVCallerMain::PopupHlpClick() {
  runCommand(false, Hold::Timer, [this](int) {
    if (OnOpenHelp) OnOpenHelp(QStringLiteral("u_cow108"), QStringLiteral("u"));
  });
}
