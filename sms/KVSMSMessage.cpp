/*
 * Shows the saved messages in a grid with previews of the current one and the five after it, lets
 * the user add, change and delete them, and hands the chosen text back in SelectedText. Two data
 * sets are opened on the same table: ApolloDataSetKVSMS serves the grid, the edits and the final
 * choice, while ApolloDataSetKVSMS2 is moved about for the previews, so that reading them does not
 * shift the first one's cursor. Changes end in reload, which rebinds the grid, picks the row to
 * stand on and refills the previews. FormShow must run before the window is of use, and done
 * closes both data sets.
 */
#include "sms/KVSMSMessage.h"

#include "core/data/TableOpeners.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/ListGrid.h"
#include "core/ui/ListWindow.h"
#include "core/ui/RecordNavigator.h"
#include "core/ui/WindowSettings.h"
#include "engine/xbase/Error.h"
#include "sms/KVSMSMsgGet.h"
#include "sms/SavedMessages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The key for the grid layout, its popup menu and the window position. With another value the
// stored settings would no longer be found.
const QString kLayoutKey = QStringLiteral("xSMSMessage");
const QChar CR(QLatin1Char('\r'));

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, int width = 118) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QLatin1String(name));
  // Enter must not press a button by itself; handleKey takes it as the choice of the current
  // message.
  b->setAutoDefault(false);
  b->setMinimumSize(width, 30);
  return b;
}
}  // namespace

TFormKVSMSMessage::TFormKVSMSMessage(QWidget* parent) : ListDialog(parent) {
  setObjectName(QStringLiteral("FormKVSMSMessage"));
  setWindowTitle(QStringLiteral(" 문자메시지 - 이모티콘"));

  model_ = new DataSetGridModel(this);
  model_->setColumns({{QStringLiteral("SMSGRP"), QStringLiteral("메시지 그룹"), 110, 'L'},
                      {QStringLiteral("SMSMSG"), QStringLiteral("메시지 내용"), 420, 'L'}});
  DBGrid1 = NewListGrid(this, model_);
  model_->setColumnColour(0, QColor(255, 255, 0));
  PopupMenuGrid = MakeGridPopupMenu(this, DBGrid1, kLayoutKey);
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowPreviews(); });
  connect(DBGrid1, &QTableView::doubleClicked, this, [this] { accept(); });

  StaticTextRec = NewCounterLabel(this, 120);

  DBNavigatorMaster = MakeRecordNavigator(this);
  connect(DBNavigatorMaster.first, &QToolButton::clicked, this, [this] { GoToRow(0); });
  connect(DBNavigatorMaster.prior, &QToolButton::clicked, this, [this] { GoToRow(std::max(0, currentRow() - 1)); });
  connect(DBNavigatorMaster.next, &QToolButton::clicked, this, [this] { GoToRow(currentRow() + 1); });
  connect(DBNavigatorMaster.last, &QToolButton::clicked, this, [this] { GoToRow(model_->rowCount() - 1); });
  // Passes the record and its row, so the same record is found again, or the same place in the
  // list if it is gone.
  connect(DBNavigatorMaster.refresh, &QToolButton::clicked, this, [this] { reload(currentRecord(), currentRow()); });

  auto* previews = new QGridLayout;
  previews->setSpacing(6);
  // Three boxes to a line: box 4 stands in the second line, middle column. Box 0, in its own
  // colour, belongs to the current row.
  for (int i = 0; i < 6; ++i) {
    auto* memo = new QPlainTextEdit(this);
    memo->setObjectName(QStringLiteral("MemoMessageF%1").arg(i + 1));
    memo->setReadOnly(true);
    // The boxes take no focus, so a click on one leaves the keyboard with the grid.
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setFont(QFont(QStringLiteral("굴림체"), 9));
    memo->setFixedWidth(150);
    memo->setMinimumHeight(120);
    memo->setStyleSheet(i == 0 ? QStringLiteral("QPlainTextEdit { background: #fffbe0; }")
                               : QStringLiteral("QPlainTextEdit { background: #f4f7fc; }"));
    previews->addWidget(memo, i / 3, i % 3);
    MemoMessageF.push_back(memo);
  }

  SpeedButtonAdd = makeButton(this, "SpeedButtonAdd", QStringLiteral("신규입력[F2]"));
  SpeedButtonRep = makeButton(this, "SpeedButtonRep", QStringLiteral("자료수정[F3]"));
  SpeedButtonDel = makeButton(this, "SpeedButtonDel", QStringLiteral("자료삭제[F4]"));
  BitBtnOK = makeButton(this, "BitBtnOK", QStringLiteral("자료선택[F12]"));
  BitBtnExit = makeButton(this, "BitBtnExit", QStringLiteral("작업완료[Esc]"));
  QFont bold = BitBtnOK->font();
  bold.setBold(true);
  BitBtnOK->setFont(bold);
  connect(SpeedButtonAdd, &QPushButton::clicked, this, &TFormKVSMSMessage::SpeedButtonAddClick);
  connect(SpeedButtonRep, &QPushButton::clicked, this, &TFormKVSMSMessage::SpeedButtonRepClick);
  connect(SpeedButtonDel, &QPushButton::clicked, this, &TFormKVSMSMessage::SpeedButtonDelClick);
  connect(BitBtnOK, &QPushButton::clicked, this, [this] { accept(); });
  connect(BitBtnExit, &QPushButton::clicked, this, [this] { reject(); });

  auto* left = new QVBoxLayout;
  left->addWidget(DBGrid1, 1);
  auto* navRow = new QHBoxLayout;
  DBNavigatorMaster.addTo(navRow);
  navRow->addWidget(StaticTextRec);
  navRow->addStretch(1);
  left->addLayout(navRow);
  auto* right = new QVBoxLayout;
  right->addLayout(previews, 1);
  auto* edits = new QHBoxLayout;
  for (QPushButton* b : {SpeedButtonAdd, SpeedButtonRep, SpeedButtonDel}) edits->addWidget(b);
  right->addLayout(edits);
  auto* closing = new QHBoxLayout;
  closing->addWidget(BitBtnOK);
  closing->addWidget(BitBtnExit);
  right->addLayout(closing);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(right);
  resize(1040, 560);

  // The window sees the keys first.
  SendKeysToWindow(this, DBGrid1);
}

TFormKVSMSMessage::~TFormKVSMSMessage() = default;

void TFormKVSMSMessage::FormShow() {
  DataFolder = GetDataFolder();
  try {
    OpenSmsTemplateTable(DataFolder, ApolloDataSetKVSMS, true);
    OpenSmsTemplateTable(DataFolder, ApolloDataSetKVSMS2, true);
    // Set only once both tables are open. If either fails, the window still comes up, but with an
    // empty grid and the edit buttons disabled.
    opened_ = true;
  } catch (const std::exception& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
  // Comes after the opening, because reload binds the grid only when opened_ is set.
  reload(0, 0);
  ApplyRights();
  LoadGridLayout(kLayoutKey, DBGrid1);
  xReadPosition(this, kLayoutKey, 120, 12);
  DBGrid1->setFocus();
}

// The function keys test the same enabled states in handleKey, so the rights hold for them as
// well.
void TFormKVSMSMessage::ApplyRights() {
  SpeedButtonAdd->setEnabled(opened_ && HasAddRight());
  SpeedButtonRep->setEnabled(opened_ && HasEditRight());
  SpeedButtonDel->setEnabled(opened_ && HasDeleteRight());
}

// A recno of 0 means that no record is asked for. When the record is not in the grid, rowOfRecord
// gives a negative row and fallbackRow is used; row 0 is a valid hit, hence the test for >= 0.
void TFormKVSMSMessage::reload(std::uint32_t recno, int fallbackRow) {
  try {
    model_->setDataSet(opened_ ? &ApolloDataSetKVSMS : nullptr);
  } catch (const std::exception& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
  const int row = recno ? model_->rowOfRecord(recno) : -1;
  GoToRow(row >= 0 ? row : fallbackRow);
  // Called directly, because the grid's signal does not come when the current row number stays the
  // same although the records behind it have changed.
  ShowPreviews();
}

int TFormKVSMSMessage::currentRow() const { return CurrentGridRow(DBGrid1); }

std::uint32_t TFormKVSMSMessage::currentRecord() const { return CurrentGridRecord(DBGrid1, model_); }

void TFormKVSMSMessage::GoToRow(int row) { GoToGridRow(DBGrid1, model_, row); }

void TFormKVSMSMessage::ShowPreviews() {
  const int rows = model_->rowCount();
  const int row = currentRow();
  const QLocale english(QLocale::English);
  // Rows count from 0 and the counter from 1, with thousands grouped: row 1234 of 4000 shows
  // "1,235 / 4,000".
  StaticTextRec->setText((row >= 0 ? english.toString(row + 1) : QStringLiteral("0")) + QStringLiteral(" / ") +
                         english.toString(rows));
  // Emptied first, so boxes past the end of the list do not keep the text of an earlier row.
  for (QPlainTextEdit* memo : MemoMessageF) memo->clear();
  if (!opened_ || row < 0) return;
  try {
    // Edits and deletions go through the other data set, so this one is refreshed before it reads.
    ApolloDataSetKVSMS2.cursor().refresh();
    // With 10 rows and the current row 7, rows 7, 8 and 9 fill three boxes and the other three
    // stay empty.
    for (int i = 0; i < 6 && row + i < rows; ++i) {
      ApolloDataSetKVSMS2.cursor().go(model_->recordAt(row + i));
      MemoMessageF[size_t(i)]->setPlainText(
          savedmessages::Memo(ApolloDataSetKVSMS2).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    }
  } catch (const std::exception& e) {
    // The error goes into the first box rather than a message window, since this runs on each
    // change of row.
    MemoMessageF[0]->setPlainText(QString::fromUtf8(e.what()));
  }
}

// ADD starts with RecNo 0, REP with the current record. After an accepted dialog the grid goes to
// the record number the dialog holds; after a cancelled one it stays on the record it was on.
void TFormKVSMSMessage::editRecord(const QString& mode) {
  TFormKVSMSMsgGet dialog(this);
  dialog.Mode = mode;
  dialog.Table = &ApolloDataSetKVSMS;
  dialog.RecNo = mode == QLatin1String("REP") ? currentRecord() : 0;
  // Taken before the dialog runs, as the place to return to if the record cannot be found.
  const int row = currentRow();
  const bool written = dialog.exec() == QDialog::Accepted;
  reload(written ? dialog.RecNo : currentRecord(), row);
}

void TFormKVSMSMessage::SpeedButtonAddClick() {
  if (!opened_) return;
  editRecord(QStringLiteral("ADD"));
}

void TFormKVSMSMessage::SpeedButtonRepClick() {
  if (!opened_) return;
  if (currentRecord() == 0) {
    MessageOk(QStringLiteral("수정할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  editRecord(QStringLiteral("REP"));
}

void TFormKVSMSMessage::SpeedButtonDelClick() {
  if (!opened_) return;
  const std::uint32_t recno = currentRecord();
  if (recno == 0) {
    MessageOk(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  const int row = currentRow();
  try {
    xbase::Cursor& c = ApolloDataSetKVSMS.cursor();
    // The texts in the question are read from the cursor's record, so it has to stand on the right
    // one first.
    c.go(recno);
    const QString question = QStringLiteral("메시지 그룹 : ") + ApolloDataSetKVSMS.text("SMSGRP") + CR + CR +
                             QStringLiteral("메시지 내용 : ") + ApolloDataSetKVSMS.text("SMSMSG") + CR + CR + CR +
                             QStringLiteral(" 확실히 삭제하겠습니까 ?");
    if (MessageYesNo(question)) savedmessages::Remove(ApolloDataSetKVSMS, recno);
  } catch (const std::exception& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
  // Goes by row and not by record: after a deletion the following message moves up into this row,
  // and after a "no" the same message is current again.
  reload(0, row);
}

// Runs for accept and reject alike, and SelectedText is filled in both cases, so only the dialog's
// result tells a choice from a cancel. The order matters: the layout and the current record need
// the model still bound, and the model lets go of the data set before the tables close.
void TFormKVSMSMessage::done(int result) {
  SaveGridLayout(kLayoutKey, DBGrid1);
  SelectedText.clear();
  if (opened_) {
    try {
      const std::uint32_t recno = currentRecord();
      if (recno) {
        ApolloDataSetKVSMS.cursor().go(recno);
        // A record deleted since the grid was last loaded gives an empty text.
        if (!ApolloDataSetKVSMS.cursor().deleted()) SelectedText = savedmessages::Memo(ApolloDataSetKVSMS);
      }
    } catch (const std::exception& e) {
      MessageOk(QString::fromUtf8(e.what()));
    }
  }
  model_->setDataSet(nullptr);
  ApolloDataSetKVSMS.close();
  ApolloDataSetKVSMS2.close();
  opened_ = false;
  xWritePosition(this, kLayoutKey, y(), x());
  QDialog::done(result);
}

// True means the key is used up, and false lets it go on, for instance to the grid for the arrow
// keys. A function key whose button is disabled is used up too and does nothing.
bool TFormKVSMSMessage::handleKey(QKeyEvent* e, QObject*) {
  switch (e->key()) {
    case Qt::Key_F2:
      if (SpeedButtonAdd->isEnabled()) SpeedButtonAddClick();
      return true;
    case Qt::Key_F3:
      if (SpeedButtonRep->isEnabled()) SpeedButtonRepClick();
      return true;
    case Qt::Key_F4:
      if (SpeedButtonDel->isEnabled()) SpeedButtonDelClick();
      return true;
    case Qt::Key_F12:
    // Return is the main key and Enter the one on the number pad; both choose the message, as F12
    // does.
    case Qt::Key_Return:
    case Qt::Key_Enter:
      accept();
      return true;
    case Qt::Key_Escape:
      reject();
      return true;
    default:
      return false;
  }
}

