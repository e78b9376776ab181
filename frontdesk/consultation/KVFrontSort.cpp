/*
 * Offers five sort orders and applies the chosen one to the caller's DataSet while the dialog is
 * still open. Clicks and typed characters both end in SetItemIndex(), which checks the button and
 * sets the table's order. The caller sets Table before showing the dialog, so that showEvent() can
 * mark the order in force. No way of closing puts an earlier order back.
 */
#include "frontdesk/consultation/KVFrontSort.h"

#include "core/data/DataSet.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/WindowSettings.h"
#include "engine/xbase/Error.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kPosition = QStringLiteral("KVFrontSort");
}

TFormKVFrontSort::TFormKVFrontSort(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral(" 정렬순서"));
  auto* group = new QGroupBox(this);
  auto* items = new QVBoxLayout(group);
  RadioGroup1 = new QButtonGroup(this);
  const char* const captions[kItems] = {"1. 상담일자+시간순", "2. 상담자+상담일자순", "3. 고객번호순", "4. 고객정보순",
                                        "5. 처리자+처리일자순"};
  for (int i = 0; i < kItems; ++i) {
    RadioItem[i] = new QRadioButton(QString::fromUtf8(captions[i]), group);
    RadioGroup1->addButton(RadioItem[i], i);
    items->addWidget(RadioItem[i]);
  }
  // A change of choice signals twice, once for the button going off and once for the one going on;
  // only the latter counts. SetItemIndex() checks the button itself and so comes back here once,
  // but the button is then already checked and signals no more.
  connect(RadioGroup1, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) SetItemIndex(id);
  });
  BitBtnOK = new QPushButton(QStringLiteral("확인[Esc]"), this);
  BitBtnOK->setDefault(true);
  connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // a dialog of one size
  layout->addWidget(group);
  layout->addWidget(BitBtnOK);
}

int TFormKVFrontSort::ItemIndex() const { return RadioGroup1->checkedId(); }

void TFormKVFrontSort::SetItemIndex(int item) {
  if (item < 0 || item >= kItems) return;
  RadioItem[item]->setChecked(true);
  // Without an open table the choice still shows in the buttons, but no order is set.
  if (!Table || !Table->isOpen()) return;
  try {
    Table->cursor().setOrder(item + 1);
  } catch (const xbase::Error& e) {
    MessageOk(QString::fromStdString(e.what()));
  }
}

void TFormKVFrontSort::showEvent(QShowEvent* event) {
  ApplyFormColor(this, ReadFormColor());
  xReadPosition(this, kPosition, 320, 370);
  if (Table && Table->isOpen()) {
    // Order 0 is record order and gives item -1, so no button is checked for it.
    const int item = Table->cursor().order() - 1;
    if (item >= 0 && item < kItems) RadioItem[item]->setChecked(true);
  }
  QDialog::showEvent(event);
}

void TFormKVFrontSort::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // Escape and Enter also arrive as one character; they match no place and go on to the code
  // below, as do small letters.
  if (text.size() == 1) {
    const QChar c = text.at(0);
    int place = 0;  // 1 ... 9, then A ... Z as 10 ... 35
    if (c >= QLatin1Char('1') && c <= QLatin1Char('9')) place = c.unicode() - '0';
    else if (c >= QLatin1Char('A') && c <= QLatin1Char('E')) place = 10 + (c.unicode() - 'A');
    if (place > 0) {
      // "3" is place 3 and gives item 2; "8" (place 8) and "B" (place 11) are both cut to 5 and
      // give item 4.
      SetItemIndex(std::min(place, kItems) - 1);
      accept();
      return;
    }
  }
  if (event->key() == Qt::Key_Escape) {
    accept();  // the one button is both the default and the cancel button, with result OK
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormKVFrontSort::done(int result) {
  xWritePosition(this, kPosition, y(), x());
  QDialog::done(result);
}
