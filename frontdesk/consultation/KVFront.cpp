/*
 * Runs the consultation window: a filtered list, the boxes of the selected record, and the switch
 * between viewing and editing. The title of GroupBoxItem is itself the mode, which editing() reads
 * and many handlers test first. FormShow() opens the table and restores order and view from the
 * settings; FormClose() stores them and closes the table. A view command sets its filter through
 * applyFilter(), after which reloadList() reads the rows and selectRow() ends in showRecord(). A
 * timer polls the table for changes, but leaves it alone while an entry is typed or commandDepth_
 * is above zero.
 */
#include "frontdesk/consultation/KVFront.h"

#include "core/data/TableOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/NumberText.h"
#include "core/lib/PhoneNumbers.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/print/DBF2Excel.h"
#include "core/ui/FontChange.h"
#include "core/ui/GridLayout.h"
#include "core/ui/KVCalendar.h"
#include "core/ui/RecordNavigator.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "core/ui/xTable.h"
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
#include "frontdesk/consultation/KVFrontSettings.h"
#include "frontdesk/consultation/KVFrontShared.h"
#include "frontdesk/consultation/KVFrontSort.h"
#include "sms/DataSetRecordSource.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

const QColor kGrey(0xEB, 0xEB, 0xEB);

// The pair CR LF has to go first; replacing single CRs first would turn each pair into two line
// breaks. "a\r\nb\rc" becomes three lines.
QString memoForBox(const QString& stored) {
  QString t = stored;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

}  // namespace

using namespace kvfront;

TFormKVFront::TFormKVFront(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FormKVFront"));
  setWindowTitle(QStringLiteral(" 상담관리"));
  build();
  buildMenu();
  buildKeys();
  TimerFront = new QTimer(this);
  TimerFront->setInterval(3000);
  connect(TimerFront, &QTimer::timeout, this, &TFormKVFront::TimerFrontTimer);
  resize(frontsettings::kMinWidth, 640);
  // Comes last because it touches the boxes, grid and buttons made above. The table is still
  // closed here, so the commands stay disabled and the timer does not start.
  enterViewMode();
}

TFormKVFront::~TFormKVFront() {
  // The model was handed a pointer to front_ by reloadList(), so it lets go before the table
  // closes.
  model_->release();
  front_.close();
}

// --- show and close ------------------------------------------------------------------

void TFormKVFront::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, such as a restore after minimizing, and must
  // not open the table again. shown_ holds until closeEvent() clears it, so FormShow() runs once
  // per opening.
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  FormShow();
}

bool TFormKVFront::openTable() {
  try {
    OpenConsultationTable(GetDataFolder(), front_, false, false);
    return true;
  } catch (const std::exception& e) {
    // Copied out because the exception no longer exists when the timer fires.
    const QString text = QString::fromUtf8(e.what());
    // Told once the window is on screen.
    QTimer::singleShot(0, this, [text] { MessageOk(text); });
    return false;
  }
}

void TFormKVFront::FormShow() {
  const quint32 colour = ReadFormColor();
  ApplyFormColor(this, colour);
  // The layout first: applied to an empty grid it costs nothing per row.
  LoadGridLayout(kKey, DBGrid1);
  xReadPosition(this, kKey, 90, 180);
  if (openTable()) {
    int order = StrToIntLenient(ReadStringSetting(kKey, QStringLiteral("SORT"), QStringLiteral("1")));
    // A stored order outside the table's tags falls back to the first: with 3 tags, a stored 5
    // becomes 1. The order is set before a view is chosen, so the one read of the list already
    // uses it.
    if (order < 1 || order > int(front_.table().tagNames().size())) order = 1;
    try {
      front_.cursor().setOrder(order);
    } catch (const xbase::Error&) {
    }
    FilterCount = 0;
    // The timer compares against this count; left at an old value, the first tick would take the
    // difference for new entries and jump to the last row.
    KnownRecCount = front_.table().recordCount();
    try {
      // The list of changes is thrown away, only the mark is kept. It is taken before the rows are
      // read, so a change made in between is found by a later tick instead of being missed.
      std::vector<std::uint32_t> changed;
      front_.table().changesSince(xbase::ChangeMark{}, changed, frontMark_);  // the list starts from here
    } catch (const xbase::Error&) {
    }
    const QString view = ReadStringSetting(kKey, QStringLiteral("FRONT77"), QStringLiteral("ALL"));
    if (view == QLatin1String("ALL"))
      ShowAll();
    else if (view == QLatin1String("YES"))
      ShowFinished();
    else
      ShowInProgress();
  } else {
    model_->release();
    SpeedButton77ALL->setChecked(true);
  }
  // Needed again after the constructor's call, since which commands are enabled depends on whether
  // the table is open.
  enterViewMode();
  MarkSortColumn();
  LastConsultant = TrimText(ReadStringSetting(kKey, QStringLiteral("Name"), QStringLiteral("_")));
  FieldLabel[4]->setText(OnFindCustomer ? QStringLiteral("*고객정보") : QStringLiteral(" 고객정보"));
  FieldLabel[4]->setCursor(OnFindCustomer ? Qt::PointingHandCursor : Qt::ArrowCursor);
  const QDate today = appclock::get().today();
  clockPrefix_ = QStringLiteral("【 ") + DateToText(today) + QStringLiteral("/") + WeekdayName(today) + QStringLiteral(" 】 ");
  SpeedButtonClock->setText(clockPrefix_ + appclock::get().now().toString(QStringLiteral("HH:mm:ss")));
  LoadSettings();
  if (front_.isOpen()) TimerFront->start();
}

void TFormKVFront::LoadSettings() {
  ReportForm = frontsettings::reportForm();
  resize(frontsettings::windowWidth(), height());
}

void TFormKVFront::closeEvent(QCloseEvent* event) {
  if (editing() && !MessageYesNo(QStringLiteral("입력하거나 수정하던 내용을 저장하지 않고 닫겠습니까 ?"))) {
    event->ignore();
    return;
  }
  // Runs while the table is still open, because it shows the stored record again. It may also
  // restart the timer, which FormClose() then stops.
  if (editing()) enterViewMode();
  FormClose();
  shown_ = false;
  QWidget::closeEvent(event);
}

void TFormKVFront::FormClose() {
  // If the table could not be opened, only the window width is written, so the order, view, grid
  // layout and position stored earlier survive a failed opening.
  if (front_.isOpen()) {
    TimerFront->stop();
    WriteStringSetting(kKey, QStringLiteral("SORT"), QString::number(front_.cursor().order()));
    SaveGridLayout(kKey, DBGrid1);
    model_->release();
    front_.close();
    WriteStringSetting(kKey, QStringLiteral("Name"), LastConsultant);
    xWritePosition(this, kKey, y(), x());
    // Stands for every state in which neither of the two buttons below is checked, so a
    // same-number view comes back as the in-progress view.
    QString view = QStringLiteral("NOT");
    if (SpeedButton77ALL->isChecked()) view = QStringLiteral("ALL");
    else if (SpeedButton77YES->isChecked()) view = QStringLiteral("YES");
    WriteStringSetting(kKey, QStringLiteral("FRONT77"), view);
  }
  frontsettings::writeWindowWidth(width());
}

void TFormKVFront::PrefillCaller(const QString& customerNumber, const QString& customerName, const QString& telephone) {
  CallerNumber = customerNumber;
  CallerName = customerName;
  CallerTele = telephone;
}

// --- modes and display ---------------------------------------------------------------

QString TFormKVFront::mode() const { return GroupBoxItem->title(); }
// Any title other than kView counts as editing, so a new mode caption is an editing mode without
// further code.
bool TFormKVFront::editing() const { return mode() != kView; }

void TFormKVFront::enterViewMode() {
  // The title changes first: showRecord() returns at once while editing() is true, and the boxes
  // would keep the abandoned text.
  GroupBoxItem->setTitle(kView);
  editRecno_ = 0;
  loaded_.clear();
  for (int i = 1; i <= 16; ++i) {
    xEditKVFront[i]->setReadOnly(true);
    xEditKVFront[i]->SetColor(kGrey);
    // Keeps both Tab and mouse clicks from putting the cursor into a box that cannot be changed.
    xEditKVFront[i]->setFocusPolicy(Qt::NoFocus);
  }
  Memo88->setReadOnly(true);
  Memo88->setStyleSheet(QStringLiteral("QPlainTextEdit { background: palette(window); color: blue; }"));
  CheckBox_KVFront77->setEnabled(false);
  DBGrid1->setEnabled(true);
  DBNavigatorMaster.setEnabled(true);
  setCommandsEnabled();
  BitBtnSaveOK->setEnabled(false);
  // The visibility test keeps a hidden window from polling.
  if (front_.isOpen() && isVisible()) TimerFront->start();
  showRecord();
  DBGrid1->setFocus();
}

// Each command needs an open table, and those that change or print data need the matching right
// too. Range deletion goes by the delete right, import by the edit right, receipt and export by
// the print right. enterEditMode() switches commands off directly, and this method brings them
// back according to the rights.
void TFormKVFront::setCommandsEnabled() {
  const bool open = front_.isOpen();
  SpeedButtonAdd->setEnabled(open && HasAddRight());
  SpeedButtonRep->setEnabled(open && HasEditRight());
  SpeedButtonDel->setEnabled(open && HasDeleteRight());
  SpeedButtonPrt->setEnabled(open && HasPrintRight());
  for (QPushButton* b : {SpeedButtonFnd, SpeedButtonSrt, SpeedButtonSco, SpeedButtonSet}) b->setEnabled(open);
  PopUpComp->setEnabled(open && HasDeleteRight());
  PopUpExpo->setEnabled(open && HasPrintRight());
  PopUpSrp3->setEnabled(open && HasPrintRight());
  PopUpImpo->setEnabled(open && HasEditRight());
  for (QAction* a : {PopUpGuest, PopUpSendOne, PopUpSendAll}) a->setEnabled(open);
}

void TFormKVFront::enterEditMode(const QString& caption) {
  // Stops the polling for the whole edit; enterViewMode() starts it again.
  TimerFront->stop();
  GroupBoxItem->setTitle(caption);
  for (int i = 1; i <= 16; ++i) {
    xEditKVFront[i]->SetColor(Qt::white);
    // Box 10, the customer number, turns white but stays read-only and without focus.
    // pickCustomer() fills it from code.
    if (i == 10) continue;
    xEditKVFront[i]->setReadOnly(false);
    xEditKVFront[i]->setFocusPolicy(Qt::StrongFocus);
  }
  Memo88->setReadOnly(false);
  Memo88->setStyleSheet(QStringLiteral("QPlainTextEdit { background: blue; color: white; }"));
  CheckBox_KVFront77->setEnabled(true);
  // With the grid and the navigator locked, the selected row cannot move away from the entry in
  // the boxes.
  DBGrid1->setEnabled(false);
  DBNavigatorMaster.setEnabled(false);
  for (QPushButton* b : {SpeedButtonAdd, SpeedButtonRep, SpeedButtonDel, SpeedButtonFnd, SpeedButtonSrt,
                         SpeedButtonPrt, SpeedButtonSco, SpeedButtonSet})
    b->setEnabled(false);
  for (QAction* a : {PopUpComp, PopUpSrp3, PopUpExpo, PopUpImpo}) a->setEnabled(false);
  BitBtnSaveOK->setEnabled(true);
  xEditKVFront[1]->setFocus();
  xEditKVFront[1]->selectAll();
}

// Without a selection the row passed to the model is -1.
quint32 TFormKVFront::currentRecno() const { return model_->recordAt(DBGrid1->currentIndex().row()); }

// With FilterCount at 25 the counter reads "25"; with 0 it shows record number and table size,
// such as "12 / 340".
void TFormKVFront::showCounter() {
  if (FilterCount != 0)
    StaticTextRec->setText(QString::number(FilterCount));
  else
    StaticTextRec->setText(QString::number(currentRecno()) + QStringLiteral(" / ") + QString::number(KnownRecCount));
}

void TFormKVFront::showRecord() {
  // Protects typed text: a selection or reload during an edit must not overwrite the boxes.
  if (editing()) return;
  showCounter();
  const quint32 recno = currentRecno();
  bool have = false;
  if (front_.isOpen() && recno > 0) {
    try {
      xbase::Cursor& c = front_.cursor();
      c.go(recno);
      have = !c.eof();
      if (have) {
        for (int n : {1, 2, 7, 8, 10}) xEditKVFront[n]->SetText(front_.text(consultation::fieldKey(n).constData()));
        // Marks an empty telephone box stored in earlier saves show as the empty box.
        for (int n : {5, 12}) xEditKVFront[n]->SetText(PhoneBoxValue(front_.text(consultation::fieldKey(n).constData())));
        for (int n : {3, 4, 6, 9, 11, 13, 14, 15, 16})
          xEditKVFront[n]->SetText(front_.trimmed(consultation::fieldKey(n).constData()));
        // The memo is stored as CP949 bytes, so it is decoded first and its line ends are
        // converted afterwards.
        Memo88->setPlainText(memoForBox(cp949::decode(QByteArray::fromStdString(c.getMemo("KVFRONT88")))));
        CheckBox_KVFront77->setChecked(front_.trimmed("KVFRONT77") == QStringLiteral("완료"));
      }
    } catch (const xbase::Error&) {
      have = false;
    }
  }
  // Also reached when reading fails halfway, so the boxes never show a mix of two records.
  if (!have) {
    for (int n = 1; n <= 16; ++n) xEditKVFront[n]->SetText(QString());
    Memo88->clear();
    CheckBox_KVFront77->setChecked(false);
  }
}

void TFormKVFront::MarkSortColumn() {
  QString tag;
  // The tag name is passed on as the name of the field to mark, in capitals like the KVFRONT
  // names.
  if (front_.isOpen()) tag = QString::fromStdString(front_.cursor().orderName()).toUpper();
  model_->setMarkedField(tag);
}

void TFormKVFront::selectRow(int row) {
  // A row outside the list still refreshes the boxes and counter, and leaves the selection alone.
  if (row < 0 || row >= model_->rowCount()) {
    showRecord();
    return;
  }
  // Keeps the column the user was in. Without a current cell the column is -1, which max() raises
  // to 0.
  const QModelIndex at = model_->index(row, std::max(0, DBGrid1->currentIndex().column()));
  DBGrid1->setCurrentIndex(at);
  DBGrid1->selectRow(row);
  DBGrid1->scrollTo(at);
  // Called directly because setting the index to the row that is already current signals no
  // change, although a reload may have brought new contents.
  showRecord();
}

bool TFormKVFront::goToRecord(quint32 recno) {
  const int row = model_->rowOfRecord(recno);
  if (row < 0) return false;
  selectRow(row);
  return true;
}

void TFormKVFront::reloadList(quint32 recno, int fallbackRow) {
  // Raised only while the model swaps its rows, and lowered on the failure path as well, or it
  // would stay set after one read error.
  selecting_ = true;
  try {
    model_->reload(&front_);
  } catch (const std::exception& e) {
    selecting_ = false;
    tellError(e);
    showRecord();
    return;
  }
  selecting_ = false;
  // The wanted record wins, then the fallback row, then the last row. If the record is gone, the
  // fallback was 9 and 8 rows remain, min(9, 7) selects row 7. An empty list gives -1 in every
  // case and is handled below.
  int row = recno > 0 ? model_->rowOfRecord(recno) : -1;
  if (row < 0) row = fallbackRow >= 0 ? std::min(fallbackRow, model_->rowCount() - 1) : model_->rowCount() - 1;
  if (row < 0) {
    DBGrid1->setCurrentIndex(QModelIndex());
    showRecord();
    return;
  }
  selectRow(row);
}

bool TFormKVFront::applyFilter(const QString& filter) {
  if (!front_.isOpen()) return false;
  try {
    if (filter.isEmpty())
      front_.cursor().clearFilter();
    else
      front_.cursor().setFilter(cp949::encode(filter).toStdString());
  } catch (const std::exception& e) {
    tellError(e);
    return false;
  }
  reloadList();
  return true;
}

void TFormKVFront::tellError(const std::exception& e) { MessageOk(QString::fromUtf8(e.what())); }

// --- views ---------------------------------------------------------------------------

void TFormKVFront::ShowFinished() {
  SpeedButton77YES->setChecked(true);
  FilterText = consultation::finishedFilter();
  applyFilter(FilterText);  // the list read again, on its last entry
  // Counted only after the reload. The counter was already drawn during it with the previous
  // FilterCount, hence the second showCounter().
  FilterCount = model_->rowCount();
  showCounter();
}

void TFormKVFront::ShowInProgress() {
  SpeedButton77NOT->setChecked(true);
  FilterText = consultation::inProgressFilter();
  applyFilter(FilterText);  // the list read again, on its last entry
  FilterCount = model_->rowCount();
  showCounter();
}

void TFormKVFront::ShowAll() {
  SpeedButton77ALL->setChecked(true);
  FilterText.clear();
  // Zeroed before the reload so that the counter drawn during it already has the "record / total"
  // form.
  FilterCount = 0;
  applyFilter(QString());  // the list read again, on its last entry
  showCounter();
}

void TFormKVFront::fallBackToAll() {
  // Noted before ShowAll(), which moves to the last entry; goToRecord() then brings the user back.
  const quint32 at = currentRecno();
  ShowAll();
  goToRecord(at);
}

void TFormKVFront::ShowSameCustomer() {
  if (!front_.isOpen()) return;
  // Lives until the method returns, message boxes included. These run their own event loop, in
  // which the timer can still fire.
  Command busy(*this);
  const QString filter = consultation::sameCustomerFilter(xEditKVFront[10]->Text());
  if (filter.isEmpty()) {
    MessageOk(QStringLiteral("현재 위치의 고객번호가 공백이므로 동일한 고객번호의\r이전 상담자료를 찾을수 가 없습니다\r"
                             "고객번호가 있는 위치에서만 이 작업을 할 수 있습니다."));
    fallBackToAll();
    return;
  }
  const quint32 at = currentRecno();
  // The current entry matches its own number, so a single row means there is no other consultation
  // to show. The view button is checked only after success, unlike in ShowFinished() and
  // ShowInProgress().
  if (applyFilter(filter) && model_->rowCount() > 1) {
    SpeedButton10Sam->setChecked(true);  // on the last entry
    return;
  }
  MessageOk(QStringLiteral("동일한 고객번호의 이전 상담자료를 찾을 수 가 없습니다."));
  ShowAll();
  goToRecord(at);
}

void TFormKVFront::ShowSameTelephone() {
  if (!front_.isOpen()) return;
  Command busy(*this);
  // Both number boxes feed the filter. A pair that is too short or yields no filter ends in the
  // full list on the same entry.
  const QString telephone = xEditKVFront[5]->Text(), mobile = xEditKVFront[12]->Text();
  const QString filter = consultation::sameTelephoneFilter(telephone, mobile);
  if (consultation::telephoneTooShort(telephone, mobile) || filter.isEmpty()) {
    MessageOk(QStringLiteral("현재 위치의 전화번호가 비정상적이므로 동일한 전화번호의\r이전 상담자료를 찾을수 가 없습니다\r"
                             "전화번호나 휴대폰번호가 7자리 이상인 위치에서만 이 작업을 할 수 있습니다."));
    fallBackToAll();
    return;
  }
  const quint32 at = currentRecno();
  if (applyFilter(filter) && model_->rowCount() > 1) {
    SpeedButton05Sam->setChecked(true);  // on the last entry
    return;
  }
  MessageOk(QStringLiteral("동일한 전화번호의 이전 상담자료를 찾을 수 가 없습니다."));
  ShowAll();
  goToRecord(at);
}

// --- clock -----------------------------------------------------------------------------

void TFormKVFront::ClockClick() {
  // Freezing halts the clock text and the check of the table together, since the tick returns
  // before either; red text marks that state.
  frozen_ = !frozen_;
  QPalette p = SpeedButtonClock->palette();
  p.setColor(QPalette::ButtonText, frozen_ ? Qt::red : Qt::black);
  SpeedButtonClock->setPalette(p);
}

void TFormKVFront::TimerFrontTimer() {
  if (frozen_) return;
  SpeedButtonClock->setText(clockPrefix_ + appclock::get().now().toString(QStringLiteral("HH:mm:ss")));
  // Never while an entry is typed or a command works on the table.
  if (editing() || commandDepth_ > 0 || !front_.isOpen()) return;
  quint32 count = 0;
  std::vector<std::uint32_t> changed;
  bool known = false;
  try {
    count = front_.table().recordCount();
    xbase::ChangeMark now;
    // A false result is treated as a change: only true with an empty list skips the reload at the
    // end.
    known = front_.table().changesSince(frontMark_, changed, now);
    // Moves on with each successful look, even when the count below triggers the reload, so the
    // same changes are not reported twice.
    frontMark_ = now;
  } catch (const xbase::Error&) {
    // Stays silent, as a message every three seconds would block work; the next tick tries again.
    return;
  }
  // If 340 were known and 341 are found, the reload runs without a record number and so lands on
  // the last row.
  if (count != KnownRecCount) {
    KnownRecCount = count;
    reloadList();
    return;
  }
  // Entries changed or deleted on another workstation: the rows read them again and
  // the entry selected stays selected.
  if (known && changed.empty()) return;
  // The row number serves when the selected entry has left the list: the selection stays at that
  // position, or on the last row if the list became shorter.
  reloadList(currentRecno(), DBGrid1->currentIndex().row());
}

// --- pick lists and field rules --------------------------------------------------------

void TFormKVFront::pickDate(int field) {
  if (!editing()) return;
  Command busy(*this);
  QString date;
  if (PickDate(date)) xEditKVFront[field]->SetText(date);
}

void TFormKVFront::pickCode(int field) {
  if (!editing()) return;
  Command busy(*this);
  TxTable pick;
  // The field name, such as KVFRONT09, tells the pick list which codes to offer. Cancelling leaves
  // all boxes untouched.
  if (!pick.Execute(consultation::fieldName(field))) return;
  xEditKVFront[field]->SetText(pick.Text());
  // Choosing a processor stamps the processing date and time anew, even over an existing date;
  // processorExit() stamps only when there is none.
  if (field == 9) {
    const QDateTime now = appclock::get().now();
    xEditKVFront[7]->SetText(DateToText(now.date()));
    xEditKVFront[8]->SetText(now.toString(QStringLiteral("HH:mm")));
  }
}

void TFormKVFront::pickCustomer() {
  if (!editing() || !OnFindCustomer) return;
  Command busy(*this);
  QString out[10];
  // A cancelled search returns before any box is written.
  if (!OnFindCustomer(FindContext[0], FindContext[1], FindContext[2], FindContext[3], out)) return;
  // Name and contact share one box: "Kim" and "Lee" give "Kim/Lee", a blank contact gives just
  // "Kim".
  QString info = TrimText(out[2]);
  if (!IsBlank(out[3])) info += QStringLiteral("/") + TrimText(out[3]);
  xEditKVFront[4]->SetText(info);
  xEditKVFront[10]->SetText(out[1]);
  xEditKVFront[5]->SetText(TrimText(out[4]));
  xEditKVFront[12]->SetText(TrimText(out[6]));
  focusNextChild();
}

void TFormKVFront::processorExit() {
  if (!editing()) return;
  // Compared as text: an empty box or one starting with a blank sorts below "0000.00.00", a date
  // beginning with a year such as 2024 above it. A date already entered is therefore kept.
  if (!IsBlank(xEditKVFront[9]->Text()) && xEditKVFront[7]->Text() < QLatin1String("0000.00.00")) {
    const QDateTime now = appclock::get().now();
    xEditKVFront[7]->SetText(DateToText(now.date()));
    xEditKVFront[8]->SetText(now.toString(QStringLiteral("HH:mm")));
  }
}

void TFormKVFront::phoneExit(int field) {
  // In view mode the box has to keep showing the stored number, so it is reformatted only during
  // an edit.
  if (!editing()) return;
  xEditKVFront[field]->SetText(FormatPhoneNumber(xEditKVFront[field]->Text()));
}

bool TFormKVFront::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && editing()) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // Enter opens a pick list only for these boxes and only when they are empty. A filled box,
      // and the time and telephone boxes, get the normal handling of the key.
      for (int field : {1, 4, 6, 7, 9, 11, 13, 14, 15, 16}) {
        if (watched != xEditKVFront[field]) continue;
        const QString text = xEditKVFront[field]->Text();
        const bool date = field == 1 || field == 7;
        if (IsBlank(text)) {  // an empty box; a date box too (it reads empty)
          if (date)
            pickDate(field);
          else if (field == 4) {
            // Leaves the loop, so without a customer search Enter acts as an ordinary key in this
            // box.
            if (!OnFindCustomer) break;
            pickCustomer();
          } else
            pickCode(field);
          // The key is consumed, so it does not act a second time on the box once the dialog has
          // closed.
          return true;
        }
        break;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}
