/*
 * Lists the members whose search text contains what is being typed, and hands back the record
 * number of the one chosen. The constructor only builds the grid and buttons; the table is opened,
 * ordered and filtered when the dialog is shown, and closed again with it. A choice by key, button
 * or double click ends in the same method, which stores the record number before accepting.
 */
#include "staffing/search/PjPartDupe.h"

#include "core/data/StaffingOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/GridLayout.h"
#include "core/ui/ListGrid.h"
#include "core/ui/ListWindow.h"
#include "core/ui/WindowSettings.h"
#include "engine/xbase/Expression.h"
#include "staffing/registers/RegisterColumns.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char kKey[] = "PjPartDupe";
const QColor kSecondColumn(0xDA, 0xED, 0xFA);  // 0x00FAEDDA

}  // namespace

// Turns typed text into a containment test: "kim-a b" becomes KIMAB, sought anywhere in KVM55.
QString DupeQuery(const QString& text) {
  QString t;
  for (const QChar c : text) {
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('-')) continue;
    // Only a-z are folded; Hangul and other characters pass unchanged.
    t += c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 'a' + 'A') : c;
  }
  if (t.isEmpty()) return QStringLiteral(".F.");  // nothing to compare: no duplicates
  // The literal is built from CP949 bytes, then decoded for the QString result; FormShow encodes
  // the whole expression again for the cursor.
  const QByteArray bytes = cp949::encode(t);
  const std::string lit = xbase::literal(std::string_view(bytes.constData(), std::size_t(bytes.size())));
  return cp949::decode(QByteArray(lit.data(), qsizetype(lit.size()))) + QStringLiteral(" $ KVM55");
}

TFormPjPartDupe::TFormPjPartDupe(const QString& searchText, QWidget* parent)
    : GridChoiceDialog(parent), searchText_(searchText) {
  setWindowTitle(QStringLiteral(" 자료중복확인"));
  setObjectName(QStringLiteral("FormPjPartDupe"));
  UseListFont(this);
  model_ = new DataSetGridModel(this);
  model_->setColumns(MemberDupeColumns());
  DBGrid1 = NewListGrid(this, model_);
  PopupMenuGrid = MakeGridPopupMenu(this, DBGrid1, QLatin1String(kKey));
  connect(DBGrid1, &QTableView::doubleClicked, this, [this] { ChooseRecord(); });
  DBGrid1->installEventFilter(this);

  makeButtons(QStringLiteral("해당자료로 이동[F12]"), QStringLiteral("확인[Esc]"), 150);
  for (QPushButton* b : {BitBtnOK, BitBtnCancel}) b->installEventFilter(this);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtnOK);
  buttons->addWidget(BitBtnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DBGrid1, 1);
  layout->addLayout(buttons);
  resize(960, 420);
}

TFormPjPartDupe::~TFormPjPartDupe() = default;

void TFormPjPartDupe::FormShow() {
  try {
    OpenMemberTable(GetDataFolder(), members_, false, false);
    xbase::Cursor& c = members_.cursor();
    c.setOrder("PJP01");
    const QByteArray query = cp949::encode(DupeQuery(searchText_));
    c.setFilter(std::string(query.constData(), std::size_t(query.size())));
    model_->setDataSet(&members_);
    // Puts the cursor on the first listed record, so table and grid start on the same row.
    if (model_->rowCount() > 0) c.go(model_->recordAt(0));
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    // The rejection waits for the event loop, because the dialog is still being shown at this
    // point.
    QTimer::singleShot(0, this, &QDialog::reject);
    return;
  }
  LoadGridLayout(QLatin1String(kKey), DBGrid1);
  xReadPosition(this, QLatin1String(kKey), 160, 12);
  MarkOrderColumn(model_, members_);
  model_->setColumnColour(1, kSecondColumn);
  if (model_->rowCount() > 0) DBGrid1->setCurrentIndex(model_->index(0, 0));
  DBGrid1->setFocus();
}

void TFormPjPartDupe::ChooseRecord() {
  // Zero means no current row, as in an empty list; the dialog then stays open.
  const std::uint32_t recno = CurrentGridRecord(DBGrid1, model_);
  if (recno == 0) return;
  RecNo = recno;
  accept();
}

void TFormPjPartDupe::FormClose() {
  // When opening failed there is no table to close, and the stored grid layout is left alone.
  if (members_.isOpen()) {
    SaveGridLayout(QLatin1String(kKey), DBGrid1);
    members_.close();
  }
  xWritePosition(this, QLatin1String(kKey), y(), x());
}

bool TFormPjPartDupe::handleKey(QKeyEvent* k, QObject* target) {
  // Enter on the numeric keypad carries the keypad modifier, so it is masked out before testing
  // for a plain key.
  const bool plain = (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
  // F12 chooses from any control, but Enter only from the grid, so that Enter on the Esc button
  // does not pick a record.
  if (plain && (k->key() == Qt::Key_F12 || (target == DBGrid1 && enter))) {
    ChooseRecord();
    return true;
  }
  return false;
}
