/*
 * Lets the user pick one entry of a code list by moving through a grid or searching its text.
 * Buttons, navigator and keys share a few steps: goToRow moves the selection, Search finds a row,
 * and choose puts the entry into LabelHelp and accepts. Enter in the grid, and Enter, Up and Down
 * in the search box, are caught by eventFilter before those widgets see them. Record numbers
 * rather than row numbers carry the position across a refresh, because rows can shift when the
 * list is read again.
 */
#include "core/ui/KVTable.h"

#include "core/lib/Cp949.h"
#include "core/lib/NumberText.h"
#include "core/lib/Settings.h"
#include "core/ui/KVTableData.h"
#include "core/ui/KVTableModel.h"
#include "core/ui/RecordNavigator.h"
#include "engine/xbase/Cp949Text.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"

#include <QCheckBox>

#include <algorithm>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// True when needle stands in value starting at a character (never at the trail byte
// of a two-byte character).
bool containsAtCharacter(const QByteArray& value, const QByteArray& needle) {
  // An empty needle matches at once, even in an empty value, so a search for nothing stops at the
  // first row it looks at.
  for (int i = 0; i + needle.size() <= value.size();) {
    if (value.mid(i, needle.size()) == needle) return true;
    // Steps over a whole character. In CP949 a trail byte can equal an ASCII letter, so a byte by
    // byte search for "A" could hit the second half of a Korean character.
    i += static_cast<int>(
        xbase::cp949text::charLength({value.constData(), static_cast<std::size_t>(value.size())}, std::size_t(i)));
  }
  return false;
}

}  // namespace

QString KVTableCaption(const QString& fieldName) {
  static const QHash<QString, QString> captions{
      {"KVFRONT06", QStringLiteral(" 상담제목")},  {"KVFRONT09", QStringLiteral(" 처 리 자")},
      {"KVFRONT11", QStringLiteral(" 기타사항1")}, {"KVFRONT13", QStringLiteral(" 기타사항2")},
      {"KVFRONT14", QStringLiteral(" 기타사항3")}, {"KVFRONT15", QStringLiteral(" 기타사항4")},
      {"KVFRONT16", QStringLiteral(" 기타사항5")},
  };
  return captions.value(fieldName.trimmed().toUpper(), QStringLiteral(" 테이블"));
}

// Keeps a reference to the table, which must therefore outlive the dialog. The column name is
// trimmed and put in upper case once here, for the caption, the model and the editor.
TFormKVTable::TFormKVTable(DataSet& table, const QString& column, QWidget* parent)
    : QDialog(parent), table_(table), column_(column.trimmed().toUpper()) {
  setWindowTitle(KVTableCaption(column_));
  model_ = new KVTableModel(table_, column_, this);

  DBGrid1 = makeKVTableGrid(model_, this);
  DBGrid1->installEventFilter(this);
  connect(DBGrid1, &QTableView::doubleClicked, this, [this] { choose(); });

  DBNavigatorMaster = MakeRecordNavigator(this);
  // Gives -1 when the grid has no current row. Prior then goes to row 0, and so does next; on an
  // empty list next asks for row -1, which goToRow ignores.
  auto row = [this] { return DBGrid1->currentIndex().row(); };
  connect(DBNavigatorMaster.first, &QToolButton::clicked, this, [this] { goToRow(0); });
  connect(DBNavigatorMaster.prior, &QToolButton::clicked, this, [this, row] { goToRow(std::max(0, row() - 1)); });
  connect(DBNavigatorMaster.next, &QToolButton::clicked, this,
          [this, row] { goToRow(std::min(model_->rowCount() - 1, row() + 1)); });
  connect(DBNavigatorMaster.last, &QToolButton::clicked, this, [this] { goToRow(model_->rowCount() - 1); });
  connect(DBNavigatorMaster.refresh, &QToolButton::clicked, this, [this] {
    // The record number is taken before the refresh, as the same record may come back on another
    // row. If it is gone, the first row is selected.
    const std::uint32_t keep = CurrentRecno();
    model_->refresh();
    const int at = model_->rowOf(keep);
    goToRow(at >= 0 ? at : 0);
  });

  auto* searchLabel = new QLabel(QStringLiteral("자료찾기[F8]"), this);
  xEditSearch = new TxEdit(this);
  xEditSearch->setMaxLength(30);
  xEditSearch->SetKeyEnter(false);
  xEditSearch->installEventFilter(this);
  SpeedButtonSearch = new QPushButton(QStringLiteral("▷"), this);
  // Auto-default is off here and on the buttons below, so that QDialog does not press one of them
  // on Enter, the key that chooses or searches.
  SpeedButtonSearch->setAutoDefault(false);
  connect(SpeedButtonSearch, &QPushButton::clicked, this, [this] { Search(true); });
  CheckBoxNoSeek = new QCheckBox(QStringLiteral("중간문자검색을 하지 않습니다"), this);
  connect(CheckBoxNoSeek, &QCheckBox::clicked, this, [this] {
    xEditSearch->selectAll();
    xEditSearch->setFocus();
  });
  LabelHelp = new QLabel(QStringLiteral("[자료관리]를 사용하여 테이블의 내용을 변경할 수 있습니다"), this);
  SpeedButtonTable = new QPushButton(QStringLiteral("자료관리[F5]"), this);
  BitBtnOK = new QPushButton(QStringLiteral("자료선택[Ent]"), this);
  BitBtnCancel = new QPushButton(QStringLiteral("선택취소[Esc]"), this);
  for (QPushButton* b : {SpeedButtonTable, BitBtnOK, BitBtnCancel}) b->setAutoDefault(false);
  connect(SpeedButtonTable, &QPushButton::clicked, this, [this] { openEditor(); });
  connect(BitBtnOK, &QPushButton::clicked, this, [this] { choose(); });
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* search = new QHBoxLayout;
  search->addWidget(searchLabel);
  search->addWidget(xEditSearch, 1);
  search->addWidget(SpeedButtonSearch);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SpeedButtonTable);
  buttons->addStretch(1);
  buttons->addWidget(BitBtnOK);
  buttons->addWidget(BitBtnCancel);
  auto* navigator = new QHBoxLayout;
  navigator->addStretch(1);
  DBNavigatorMaster.addTo(navigator);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(navigator);
  layout->addWidget(DBGrid1, 1);
  layout->addLayout(search);
  layout->addWidget(CheckBoxNoSeek);
  layout->addWidget(LabelHelp);
  layout->addLayout(buttons);
  resize(420, 520);
  if (model_->rowCount() > 0) goToRow(0);
}

void TFormKVTable::showEvent(QShowEvent* e) {
  ApplyFormColor(this, ReadFormColor());
  CheckBoxNoSeek->setChecked(ReadStringSetting("KVTable", "NOSEEK", "N") == QLatin1String("Y"));
  xReadPosition(this, "KVTable", 200, 200);
  // The box starts with a blank, which counts as empty once trimmed: Enter right after opening
  // chooses the current row instead of searching.
  xEditSearch->SetText(QStringLiteral(" "));
  xEditSearch->selectAll();
  xEditSearch->setFocus();
  QDialog::showEvent(e);
}

void TFormKVTable::done(int result) {
  // Both accept and reject pass through done, so the position and the check box are saved after a
  // cancel too. The position is passed top first, then left.
  xWritePosition(this, "KVTable", y(), x());
  WriteStringSetting("KVTable", "NOSEEK", CheckBoxNoSeek->isChecked() ? "Y" : "N");
  QDialog::done(result);
}

std::uint32_t TFormKVTable::CurrentRecno() const { return model_->recnoAt(DBGrid1->currentIndex().row()); }

void TFormKVTable::goToRow(int row) {
  // Rows outside the list are ignored and the selection stays, so callers may pass -1 or the last
  // row of an empty list.
  if (row < 0 || row >= model_->rowCount()) return;
  DBGrid1->setCurrentIndex(model_->index(row, 1));
  DBGrid1->selectRow(row);
}

void TFormKVTable::choose() {
  const int row = DBGrid1->currentIndex().row();
  // The label is the way the result gets out, so it has to be filled before accept. With no
  // current row the dialog still accepts, with an empty text.
  LabelHelp->setText(row >= 0 ? model_->storedText(row) : QString());
  accept();
}

void TFormKVTable::openEditor() {
  const std::uint32_t keep = CurrentRecno();
  // The editor works on the same table object, so the model must be read again after it closes to
  // show its changes.
  TFormKVTableData editor(table_, column_, this);
  editor.exec();
  model_->refresh();
  const int row = model_->rowOf(keep);
  goToRow(row >= 0 ? row : 0);
}

// Runs forward without wrapping round. With 10 rows and row 3 current, a search from the next row
// tests rows 4 to 9; when nothing matches, the last row is selected, so landing there does not
// prove a hit.
void TFormKVTable::Search(bool fromNextRow) {
  const QString text = xEditSearch->Text().trimmed();
  const int rows = model_->rowCount();
  if (rows == 0) return;
  // A slash with something after it is a record number, not text; a slash alone is searched for as
  // text.
  if (text.startsWith(QLatin1Char('/')) && text.size() > 1) {
    // Negative numbers become 0 before the cast, which would otherwise make them huge record
    // numbers.
    const int row = model_->rowOf(std::uint32_t(std::max(0, StrToIntLenient(text.mid(1)))));
    goToRow(row >= 0 ? row : rows - 1);
    DBGrid1->setFocus();
    return;
  }
  const QByteArray needle = cp949::encode(text);
  const bool atStart = CheckBoxNoSeek->isChecked();
  // Without a current row this is -1 + 1, so the search begins at the first row.
  int row = fromNextRow ? DBGrid1->currentIndex().row() + 1 : 0;
  int found = rows - 1;
  for (; row < rows; ++row) {
    // Text and needle are compared as CP949 bytes, so upper and lower case differ.
    const QByteArray value = cp949::encode(model_->storedText(row));
    const bool hit = atStart ? value.startsWith(needle) : containsAtCharacter(value, needle);
    if (hit) {
      found = row;
      break;
    }
  }
  goToRow(found);
  DBGrid1->setFocus();
}

void TFormKVTable::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_F8:
      xEditSearch->selectAll();
      xEditSearch->setFocus();
      return;
    case Qt::Key_F5: openEditor(); return;
    case Qt::Key_Up:
    case Qt::Key_Down:
      // When the grid has the focus it moves by itself. From elsewhere the key moves one row and
      // hands the focus to the grid, so the next press is handled there.
      if (!DBGrid1->hasFocus()) {
        const int row = DBGrid1->currentIndex().row() + (e->key() == Qt::Key_Up ? -1 : 1);
        goToRow(std::clamp(row, 0, model_->rowCount() - 1));
        DBGrid1->setFocus();
        return;
      }
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter: choose(); return;
    default: break;
  }
  QDialog::keyPressEvent(e);
}

bool TFormKVTable::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (watched == xEditSearch && enter) {
      // Search moves the focus to the grid, so a first Enter finds the entry and a second one
      // chooses it.
      if (xEditSearch->Text().trimmed().isEmpty()) choose();
      else Search(false);
      return true;
    }
    if (watched == DBGrid1 && enter) {
      choose();
      return true;
    }
    if (watched == xEditSearch && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
      // Sent straight to the dialog's handler, which moves the grid although the search box has
      // the focus.
      keyPressEvent(k);
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}
