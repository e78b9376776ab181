/*
 * Finds the member records whose KVM55 value contains a given text and lets the user pick one.
 * DupeQuery turns the text into an xBase filter expression; on first show the dialog opens
 * members_, applies order and filter, and hands the table to the grid model. Double click, button,
 * F12 and Enter in the grid end in ChooseRecord, which puts the choice in RecNo. Closing passes
 * through done, which stores the window state, closes the table and zeroes RecNo unless the dialog
 * was accepted.
 */
#include "staffing/PjPartDupe.h"

#include "core/data/StaffingOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/GridLayout.h"
#include "core/ui/ListGrid.h"
#include "core/ui/WindowSettings.h"
#include "engine/xbase/Expression.h"
#include "staffing/RegisterColumns.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char kKey[] = "PjPartDupe";
// QColor takes red, green, blue; the hex value at the end of the line holds the same bytes as
// blue, green, red.
const QColor kSecondColumn(0xDA, 0xED, 0xFA);  // 0x00FAEDDA

}  // namespace

// Spaces, tabs and hyphens are dropped and ASCII letters become capitals, so "ab-12 3" is compared
// as AB123. Other characters, Hangul included, pass unchanged. The $ operator is true when its
// left string occurs anywhere in the right one.
QString DupeQuery(const QString& text) {
  QString t;
  for (const QChar c : text) {
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('-')) continue;
    t += c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 'a' + 'A') : c;
  }
  if (t.isEmpty()) return QStringLiteral(".F.");  // nothing to compare: no duplicates
  const QByteArray bytes = cp949::encode(t);
  const std::string lit = xbase::literal(std::string_view(bytes.constData(), std::size_t(bytes.size())));
  return cp949::decode(QByteArray(lit.data(), qsizetype(lit.size()))) + QStringLiteral(" $ KVM55");
}

TFormPjPartDupe::TFormPjPartDupe(const QString& searchText, QWidget* parent)
    : QDialog(parent), searchText_(searchText) {
  setWindowTitle(QStringLiteral(" 자료중복확인"));
  setObjectName(QStringLiteral("FormPjPartDupe"));
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);

  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  SetUpListGrid(DBGrid1);
  model_ = new DataSetGridModel(this);
  model_->setColumns(MemberDupeColumns());
  AttachGridModel(DBGrid1, model_);
  PopupMenuGrid = MakeGridPopupMenu(this, DBGrid1, QLatin1String(kKey));
  connect(DBGrid1, &QTableView::doubleClicked, this, [this] { ChooseRecord(); });
  DBGrid1->installEventFilter(this);

  BitBtnOK = new QPushButton(QStringLiteral("해당자료로 이동[F12]"), this);
  BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
  BitBtnCancel = new QPushButton(QStringLiteral("확인[Esc]"), this);
  BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
  for (QPushButton* b : {BitBtnOK, BitBtnCancel}) {
    b->setAutoDefault(false);
    b->setMinimumSize(150, 30);
  }
  connect(BitBtnOK, &QPushButton::clicked, this, [this] { ChooseRecord(); });
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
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

void TFormPjPartDupe::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Qt sends another show event when a hidden dialog is shown again; the flag keeps the table from
  // being opened twice.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TFormPjPartDupe::FormShow() {
  const quint32 colour = ReadFormColor();
  ApplyFormColor(this, colour);
  PaintFixedCells(DBGrid1, colour);
  try {
    OpenMemberTable(GetDataFolder(), members_, false, false);
    xbase::Cursor& c = members_.cursor();
    // Order and filter are set before the model gets the table, so its rows are read with both in
    // force.
    c.setOrder("PJP01");
    const QByteArray query = cp949::encode(DupeQuery(searchText_));
    c.setFilter(std::string(query.constData(), std::size_t(query.size())));
    model_->setDataSet(&members_);
    if (model_->rowCount() > 0) c.go(model_->recordAt(0));
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
    // showEvent is still running here, before exec has entered its event loop, so the reject is
    // queued until that loop can act on it.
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
  const QModelIndex i = DBGrid1->currentIndex();
  // Without a current row, -1 is passed, and record number 0 means there is nothing to choose, so
  // the dialog stays open.
  const std::uint32_t recno = model_->recordAt(i.isValid() ? i.row() : -1);
  if (recno == 0) return;
  RecNo = recno;
  accept();
}

void TFormPjPartDupe::done(int result) {
  // A second call must not save the layout or close the table again.
  if (!closing_) {
    closing_ = true;
    if (members_.isOpen()) {
      SaveGridLayout(QLatin1String(kKey), DBGrid1);
      members_.close();
    }
    xWritePosition(this, QLatin1String(kKey), y(), x());
  }
  if (result != QDialog::Accepted) RecNo = 0;
  QDialog::done(result);
}

bool TFormPjPartDupe::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Enter on the number pad carries KeypadModifier, so that flag is masked out before the test.
    const bool plain = (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (k->key() == Qt::Key_F12 ||
                  (watched == DBGrid1 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)))) {
      ChooseRecord();
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

void TFormPjPartDupe::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F12 && e->modifiers() == Qt::NoModifier) {
    ChooseRecord();
    return;
  }
  QDialog::keyPressEvent(e);
}
