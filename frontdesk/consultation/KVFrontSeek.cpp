/*
 * Finds one consultation record by filtering the table through a connection of the dialog's own,
 * seek_, and hands its number back in ResultRecno. The first show opens the table, applies the
 * caller's filter and fills the list, so Folder, FilterText and FilterCount must be set before
 * that. Search() then replaces the filter with one built from the chosen item and the typed text,
 * and Choose() accepts the current row. done() saves the settings and closes the table; the model
 * works on seek_, so it is released before seek_ is closed.
 */
#include "frontdesk/consultation/KVFrontSeek.h"

#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/GridLayout.h"
#include "core/ui/ListGrid.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Error.h"
#include "frontdesk/consultation/ConsultationFilters.h"
#include "frontdesk/consultation/ConsultationListModel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// One key for the window position, the chosen search item, the grid layout and the grid's pop-up
// menu, so all of them are stored under the same name.
const QString kKey = QStringLiteral("KVFrontSeek");
}

// Only builds the controls; no table is touched until FormShow(), which leaves the caller time to
// set the folder and the filter.
TFormKVFrontSeek::TFormKVFrontSeek(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral(" 빠른검색"));
  auto* items = new QGroupBox(QStringLiteral("검색항목[ALT+?]"), this);
  auto* itemLayout = new QHBoxLayout(items);
  RadioGroupItem = new QButtonGroup(this);
  const char* const captions[kItems] = {"1. 고객정보+전화번호+상담제목", "2. 상담일자", "3. 상 담 자", "4. 상담내용"};
  for (int i = 0; i < kItems; ++i) {
    RadioItem[i] = new QRadioButton(QString::fromUtf8(captions[i]), items);
    // The button id is the zero-based item number, which SearchItem() returns and done() stores.
    // The captions count from 1.
    RadioGroupItem->addButton(RadioItem[i], i);
    itemLayout->addWidget(RadioItem[i]);
  }
  RadioItem[0]->setChecked(true);

  auto* find = new QGroupBox(QStringLiteral("찾을 자료는[F8]"), this);
  xEditData = new TxEdit(find);
  // Enter and the arrows have their own meaning in this box: eventFilter() turns them into a
  // search and a move in the list.
  xEditData->SetKeyEnter(false);
  xEditData->SetKeyArrow(false);
  xEditData->installEventFilter(this);
  SpeedButtonGo = new QPushButton(QStringLiteral("▷"), find);
  // Without this, a dialog may treat the button as its default and press it on Enter.
  SpeedButtonGo->setAutoDefault(false);
  SpeedButtonGo->setFixedWidth(32);
  connect(SpeedButtonGo, &QPushButton::clicked, this, &TFormKVFrontSeek::Search);
  auto* findLine = new QHBoxLayout;
  findLine->addWidget(xEditData, 1);
  findLine->addWidget(SpeedButtonGo);
  auto* findLayout = new QVBoxLayout(find);
  findLayout->addLayout(findLine);
  LabelHint = new QLabel(QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다"), find);
  findLayout->addWidget(LabelHint);
  StaticTextResult = new QLabel(this);
  StaticTextResult->setStyleSheet(QStringLiteral("color: blue;"));

  model_ = new ConsultationListModel(this);
  model_->setColumns(ConsultationListModel::seekColumns());
  model_->setMarkedField(QStringLiteral("KVFRONT01"));
  DBGrid1 = new QTableView(this);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->verticalHeader()->setDefaultSectionSize(20);
  DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  DBGrid1->verticalHeader()->setVisible(false);
  DBGrid1->setWordWrap(false);
  // Lets eventFilter() take Enter in the list as a choice.
  DBGrid1->installEventFilter(this);
  AttachGridModel(DBGrid1, model_);
  connect(DBGrid1, &QTableView::doubleClicked, this, &TFormKVFrontSeek::Choose);
  DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  PopupMenuGrid = MakeGridPopupMenu(this, DBGrid1, kKey);

  BitBtnSelect = new QPushButton(QStringLiteral("자료선택[F12]"), this);
  BitBtnCancel = new QPushButton(QStringLiteral("작업취소[Esc]"), this);
  for (QPushButton* b : {BitBtnSelect, BitBtnCancel}) b->setAutoDefault(false);
  connect(BitBtnSelect, &QPushButton::clicked, this, &TFormKVFrontSeek::Choose);
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* head = new QHBoxLayout;
  head->addWidget(items, 3);
  head->addWidget(find, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(StaticTextResult, 1);
  buttons->addWidget(BitBtnSelect);
  buttons->addWidget(BitBtnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addWidget(DBGrid1, 1);
  layout->addLayout(buttons);
  resize(960, 520);
}

// Covers a dialog destroyed without passing through done(). After done() both calls happen a
// second time, so they must bear repeating.
TFormKVFrontSeek::~TFormKVFrontSeek() {
  model_->release();
  seek_.close();
}

// checkedId() is -1 when no button is checked; the maximum turns that into item 0.
int TFormKVFrontSeek::SearchItem() const { return std::max(0, RadioGroupItem->checkedId()); }

void TFormKVFrontSeek::SetSearchItem(int item) {
  // The number can come from stored settings, so a value outside 0 to 3, say 7, falls back to the
  // first item instead of indexing past the array.
  if (item < 0 || item >= kItems) item = 0;
  RadioItem[item]->setChecked(true);
}

void TFormKVFrontSeek::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window can receive several show events, for example when it is hidden and shown again. The
  // flag keeps the table from being opened again and the user's search from being reset.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TFormKVFrontSeek::FormShow() {
  ApplyFormColor(this, ReadFormColor());
  xReadPosition(this, kKey, 230, 40);
  try {
    OpenConsultationTable(Folder.isEmpty() ? GetDataFolder() : Folder, seek_, false);
    seek_.cursor().setOrder("KVFRONT01");
    // The caller's filter is set only when there is one; otherwise the list shows the whole table
    // in KVFRONT01 order.
    if (FilterCount > 0 || !TrimText(FilterText).isEmpty())
      seek_.cursor().setFilter(cp949::encode(FilterText).toStdString());
    model_->reload(&seek_);
  } catch (const std::exception& e) {
    const QString text = QString::fromUtf8(e.what());
    // The dialog is still in the middle of being shown, so the message and reject() wait for the
    // event loop. The text is captured by value because the exception is gone by then.
    QTimer::singleShot(0, this, [this, text] {
      MessageOk(text);
      reject();
    });
    return;
  }
  if (model_->rowCount() > 0) DBGrid1->setCurrentIndex(model_->index(0, 0));
  SetSearchItem(ReadDialogOption(kKey));
  // The box starts with a selected blank, so the first character typed replaces it.
  xEditData->SetText(QStringLiteral(" "));
  StaticTextResult->clear();
  xEditData->setFocus();
  xEditData->selectAll();
  // Comes after the model has been attached and filled, so the stored layout meets existing
  // columns.
  LoadGridLayout(kKey, DBGrid1);
}

// Outcomes differ by row count: none keeps the user in the search box, one is chosen at once and
// closes the dialog, and several move the focus to the list.
void TFormKVFrontSeek::Search() {
  if (!seek_.isOpen()) return;
  StaticTextResult->clear();
  // seekFilter() counts items from 1, so "3. 상 담 자" with id 2 is passed as 3. The caller's filter
  // goes along because the new filter replaces the one set in FormShow().
  const QString filter = consultation::seekFilter(SearchItem() + 1, xEditData->Text(), FilterCount, FilterText);
  // An empty expression means there was nothing to search for; the list keeps its present rows.
  if (filter.isEmpty()) {
    StaticTextResult->setText(QStringLiteral("찾을 자료가 공백입니다. 다시 입력하세요"));
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString failure;
  try {
    seek_.cursor().setFilter(cp949::encode(filter).toStdString());
    model_->reload(&seek_);
  } catch (const std::exception& e) {
    // The error is only noted here, so that the wait cursor is restored exactly once on both paths
    // before anything is reported.
    failure = QString::fromUtf8(e.what());
  }
  QApplication::restoreOverrideCursor();
  if (!failure.isEmpty()) {
    StaticTextResult->setText(failure);
    return;
  }
  const int n = model_->rowCount();
  if (n == 0) {
    xEditData->selectAll();
    xEditData->setFocus();
    StaticTextResult->setText(QStringLiteral("해당자료가 없습니다. 찾을 자료를 다시 입력하세요."));
    return;
  }
  // Has to precede Choose(), which takes the record from the current row.
  DBGrid1->setCurrentIndex(model_->index(0, 0));
  if (n == 1) {
    Choose();
    return;
  }
  StaticTextResult->setText(QStringLiteral("해당자료가 ") + QString::number(n) + QStringLiteral("개 존재합니다."));
  repaint();
  // From here the arrows walk through the hits and Enter chooses one.
  DBGrid1->setFocus();
}

void TFormKVFrontSeek::Choose() {
  const quint32 recno = model_->recordAt(DBGrid1->currentIndex().row());
  // Record number 0 means there is no current row, as in an empty list; the dialog then stays
  // open.
  if (recno == 0) return;
  // Set before accept(), because that leads to done(), which releases the model.
  ResultRecno = recno;
  accept();
}

void TFormKVFrontSeek::moveRow(int step) {
  const int rows = model_->rowCount();
  // Needed before the clamp, whose upper bound would be -1 on an empty list and thus below the
  // lower one.
  if (rows == 0) return;
  // Stops at both ends: in 10 rows, a step of 1 from row 9 gives 10 and is held at 9. With no
  // current row, row() is -1 and either step lands on row 0.
  const int row = std::clamp(DBGrid1->currentIndex().row() + step, 0, rows - 1);
  DBGrid1->setCurrentIndex(model_->index(row, 0));
  DBGrid1->setFocus();
}

bool TFormKVFrontSeek::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
    // Alt+1 ... Alt+4 choose the search item wherever the focus is; the search box
    // would otherwise take the digit as text.
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & Qt::AltModifier) && key->key() >= Qt::Key_1 && key->key() <= Qt::Key_4) {
      // The same key press arrives first as ShortcutOverride and then as KeyPress. Both are
      // accepted, but the item is set only on the second; accepting the first keeps the key from
      // being used as a shortcut.
      if (event->type() == QEvent::KeyPress) SetSearchItem(key->key() - Qt::Key_1);
      event->accept();
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == xEditData) {
      if (enter) {
        Search();
        return true;
      }
      if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
        // moveRow() also gives the list the focus, so after the first arrow the list handles
        // further ones itself.
        moveRow(key->key() == Qt::Key_Up ? -1 : 1);
        return true;
      }
    } else if (watched == DBGrid1 && enter) {
      Choose();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Receives keys that the focused control left unused. Alt with a digit is handled again here
// because the event filter sits only on the search box and the list, not on the radio buttons or
// push buttons.
void TFormKVFrontSeek::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & Qt::AltModifier) {
    const int k = event->key();
    if (k >= Qt::Key_1 && k <= Qt::Key_4) {
      SetSearchItem(k - Qt::Key_1);
      return;
    }
  }
  switch (event->key()) {
    case Qt::Key_F8:
      xEditData->setFocus();
      xEditData->selectAll();
      return;
    case Qt::Key_F12:
      Choose();
      return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      // When the list has the focus it moves its own row, so moving here as well is avoided and
      // the key goes on to QDialog.
      if (!DBGrid1->hasFocus()) {
        moveRow(event->key() == Qt::Key_Up ? -1 : 1);
        return;
      }
      break;
    default:
      break;
  }
  QDialog::keyPressEvent(event);
}

// Accept and reject both end here. The grid layout is saved while the model is still filled, and
// only then are the model and the table let go.
void TFormKVFrontSeek::done(int result) {
  if (seek_.isOpen()) {
    SaveGridLayout(kKey, DBGrid1);
    model_->release();
    seek_.close();
    // Stored only when the table was open: after a failed opening FormShow() never restored the
    // item, and saving would overwrite the user's choice with the initial 0.
    WriteDialogOption(kKey, SearchItem());
  }
  // The position is saved in either case, with the vertical coordinate passed first.
  xWritePosition(this, kKey, y(), x());
  QDialog::done(result);
}
