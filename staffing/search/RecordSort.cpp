/*
 * Offers a table's sort orders as radio buttons and switches the table to an order as soon as it
 * is chosen. The family given to the constructor supplies captions and tags; a button's id is its
 * item's place counted from 1, which ties the button group, Items and family_.items together. A
 * click reaches setOrder() through the group's signal, a typed character through PickItem(). The
 * first show reads the table's present tag back into the buttons, and done() stores the window
 * position.
 */
#include "staffing/search/RecordSort.h"

#include "core/data/DataSet.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/WindowSize.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The dialog keeps a reference to its family, not a copy, so the data sits in a function-local
// static that outlives the dialog.
const RecordSortFamily& MemberSortFamily() {
  static const RecordSortFamily f{{{QStringLiteral("1.멤버번호"), QStringLiteral("PJP01")},
                                   {QStringLiteral("2.멤버성명"), QStringLiteral("PJP03")},
                                   {QStringLiteral("3.멤버호칭"), QStringLiteral("PJP04")},
                                   {QStringLiteral("4.등록일자"), QStringLiteral("PJP02")},
                                   {QStringLiteral("5.소속번호"), QStringLiteral("PJP50")},
                                   {QStringLiteral("6.소속팀명"), QStringLiteral("PJP51")}},
                                  4,
                                  QStringLiteral("PJPartSort")};
  return f;
}

TFormRecordSort::TFormRecordSort(const RecordSortFamily& family, DataSet* table, QWidget* parent)
    : QDialog(parent), family_(family), table_(table) {
  setWindowTitle(QStringLiteral(" 정렬순서"));
  setObjectName(QStringLiteral("Form") + family.positionKey);
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);

  RadioGroupSort = new QGroupBox(this);
  RadioGroupSort->setObjectName(QStringLiteral("RadioGroupSort"));
  group_ = new QButtonGroup(this);
  group_->setExclusive(true);
  auto* grid = new QGridLayout(RadioGroupSort);
  const int columns = std::max(1, family.columns);
  // Rounds up: the 6 member items in 4 columns give (6 + 3) / 4 = 2 rows. Filled downwards, they
  // use three columns, the fifth item (i = 4) landing in row 0, column 2. With no items rows is 0,
  // but then the loop dividing by it does not run.
  const int rows = (int(family.items.size()) + columns - 1) / columns;
  for (int i = 0; i < family.items.size(); ++i) {
    auto* b = new QRadioButton(family.items[i].caption, RadioGroupSort);
    b->setObjectName(QStringLiteral("Item%1").arg(i + 1));
    Items.push_back(b);
    group_->addButton(b, i + 1);
    // Items run down each column, then on to the next column.
    grid->addWidget(b, i % rows, i / rows);
  }
  // idClicked follows clicks, not setChecked(), so restoring the selection in FormShow() does not
  // set the order again.
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) { setOrder(id); });

  BitBtnOK = new QPushButton(QStringLiteral("확인[Esc]"), this);
  BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
  BitBtnOK->setDefault(true);
  BitBtnOK->setMinimumSize(110, 30);
  connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtnOK);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(RadioGroupSort);
  layout->addLayout(buttons);
  FixWindowSize(this, QSize(389, 138));
}

void TFormRecordSort::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Showing the dialog again after hiding it must not reset the selection or move the window.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TFormRecordSort::FormShow() {
  ApplyFormColor(this, ReadFormColor());
  int selected = 0;
  if (table_ && table_->isOpen()) {
    const QString tag = QString::fromStdString(table_->cursor().orderName());
    for (int i = 0; i < family_.items.size(); ++i)
      if (!tag.isEmpty() && family_.items[i].tag.compare(tag, Qt::CaseInsensitive) == 0) selected = i + 1;
  }
  if (selected > 0) {
    Items[selected - 1]->setChecked(true);
  } else {
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while the
    // buttons are cleared.
    group_->setExclusive(false);
    for (QRadioButton* b : Items) b->setChecked(false);
    group_->setExclusive(true);
  }
  xReadPosition(this, family_.positionKey, 220, 330);
}

// checkedId() is -1 when nothing is checked; that becomes 0.
int TFormRecordSort::selectedItem() const { return std::max(0, group_->checkedId()); }

void TFormRecordSort::setOrder(int item) {
  if (!table_ || !table_->isOpen() || item < 1 || item > family_.items.size()) return;
  try {
    table_->cursor().setOrder(family_.items[item - 1].tag.toStdString());
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromUtf8(e.what()));
  }
}

void TFormRecordSort::PickItem(int item) {
  if (item < 1) {
    group_->setExclusive(false);
    for (QRadioButton* b : Items) b->setChecked(false);
    group_->setExclusive(true);
    return;
  }
  item = std::min<int>(item, int(Items.size()));
  Items[item - 1]->setChecked(true);
  setOrder(item);
}

void TFormRecordSort::keyPressEvent(QKeyEvent* e) {
  const QString t = e->text();
  if (t.size() == 1 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const ushort code = t[0].unicode();
    // Lower-case letters lie above 'E' and go on to QDialog. The "\r" that Enter brings as text
    // lies below '1' and so reaches the key test further down. 'C' gives 2 + 10 = 12, which
    // PickItem() cuts to 6 for the member items.
    if (code >= '1' && code <= 'E') {
      // The place of the character in 1..9, A..Z; the seven between "9" and "A" have none.
      const int place = code <= '9' ? code - '0' : code >= 'A' ? code - 'A' + 10 : 0;
      PickItem(place);
      accept();
      e->accept();
      return;
    }
  }
  if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    accept();
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TFormRecordSort::done(int result) {
  xWritePosition(this, family_.positionKey, y(), x());
  // Closing from the title bar arrives as Rejected; it is reported as Accepted because a chosen
  // order is already in force.
  QDialog::done(result == QDialog::Rejected ? QDialog::Accepted : result);
}
