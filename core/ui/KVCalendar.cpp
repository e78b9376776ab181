/*
 * Shows a month as 42 day cells, with the selected day's lunar date, and lets the user pick a day
 * by mouse, spinner or key. Each way of picking sets selected_, held within the lunar calendar's
 * years, and then calls DrawMonth(), which derives the grid's origin and all labels from it. The
 * spinners are written with signals blocked so that they do not feed back into the selection. Keys
 * reach handleKey() through an event filter on the controls or through the dialog's own key
 * handler.
 */
#include "core/ui/KVCalendar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/lib/Clock.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/LunarCalendar.h"
#include "core/lib/Settings.h"
#include "core/ui/WindowSettings.h"

namespace {

const QColor kSunday(255, 0, 0);
const QColor kSaturday(0, 0, 255);
const QColor kSelected(255, 255, 0);
const QDate kFirstDay(lunar::kFirstYear, 1, 1);
const QDate kLastDay(lunar::kLastYear, 12, 31);

QDate clampToRange(const QDate& d) {
  // An invalid date ends up on the first day too, so selected_ is valid after every assignment
  // through here.
  if (!d.isValid() || d < kFirstDay) return kFirstDay;
  if (d > kLastDay) return kLastDay;
  return d;
}

// A spin box that is stepped, never typed into, and is no tab stop.
class StepOnlySpinBox : public QSpinBox {
 public:
  explicit StepOnlySpinBox(QWidget* parent) : QSpinBox(parent) {
    lineEdit()->setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignRight);
  }
};

// A day cell; clicks are passed to the window.
class DayCell : public QLabel {
 public:
  // The index counts from 1 to 42, as clickCell() and cellDate() expect, whereas cells_ counts
  // from 0.
  DayCell(TFormKVCalendar* window, int index) : QLabel(window), window_(window), index_(index) {
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setMinimumSize(36, 26);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && isEnabled()) window_->clickCell(index_);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && isEnabled()) window_->doubleClickCell(index_);
  }

 private:
  TFormKVCalendar* window_;
  int index_;
};

QLabel* headerLabel(QWidget* parent, const QString& text, const QColor& colour) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignCenter);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, colour);
  l->setPalette(p);
  return l;
}

}  // namespace

TFormKVCalendar::TFormKVCalendar(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral(" 달력"));
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);

  auto* outer = new QVBoxLayout(this);
  outer->setSizeConstraint(QLayout::SetFixedSize);  // not sizeable
  outer->setContentsMargins(10, 10, 10, 10);
  outer->setSpacing(6);

  auto* top = new QHBoxLayout;
  spinYear_ = new StepOnlySpinBox(this);
  spinYear_->setObjectName(QStringLiteral("AdvSpinEditYYYY"));
  spinYear_->setRange(lunar::kFirstYear, lunar::kLastYear);
  spinYear_->setMinimumWidth(80);
  spinMonth_ = new StepOnlySpinBox(this);
  spinMonth_->setObjectName(QStringLiteral("AdvSpinEditMM"));
  // One step beyond each end is allowed on purpose: 0 and 13 tell monthChanged() to carry into the
  // neighbouring year.
  spinMonth_->setRange(0, 13);
  spinMonth_->setMinimumWidth(56);
  top->addStretch();
  top->addWidget(spinYear_);
  top->addWidget(new QLabel(QStringLiteral("年"), this));
  top->addSpacing(8);
  top->addWidget(spinMonth_);
  top->addWidget(new QLabel(QStringLiteral("月"), this));
  top->addStretch();
  outer->addLayout(top);

  auto* grid = new QGridLayout;
  grid->setSpacing(1);
  const QStringList names = {QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"), QStringLiteral("水"),
                             QStringLiteral("木"), QStringLiteral("金"), QStringLiteral("土")};
  for (int c = 0; c < 7; ++c) {
    const QColor colour = c == 0 ? kSunday : c == 6 ? kSaturday : palette().color(QPalette::WindowText);
    grid->addWidget(headerLabel(this, names[c], colour), 0, c);
  }
  for (int i = 0; i < 42; ++i) {
    auto* cell = new DayCell(this, i + 1);
    cell->setObjectName(QStringLiteral("StaticText%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    QPalette p = cell->palette();
    const int column = i % 7;
    const QColor text = column == 0 ? kSunday : column == 6 ? kSaturday : QColor(Qt::black);
    p.setColor(QPalette::Active, QPalette::WindowText, text);
    p.setColor(QPalette::Inactive, QPalette::WindowText, text);
    // DrawMonth() disables the cells of neighbouring months, and this grey then replaces the
    // weekday colour.
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(160, 160, 160));
    cell->setPalette(p);
    cells_[i] = cell;
    // Row 0 holds the weekday names. For i = 9 the cell goes to row 2, column 2, and has index 10.
    grid->addWidget(cell, 1 + i / 7, column);
  }
  outer->addLayout(grid);

  auto* info = new QGridLayout;
  labelDate_ = new QLabel(this);
  labelDate_->setObjectName(QStringLiteral("LabelDate"));
  labelKanJi_ = new QLabel(this);
  labelKanJi_->setObjectName(QStringLiteral("LabelKanJi"));
  labelUmDay_ = new QLabel(this);
  labelUmDay_->setObjectName(QStringLiteral("LabelUmDay"));
  QFont bold = labelDate_->font();
  bold.setBold(true);
  labelDate_->setFont(bold);
  info->addWidget(labelDate_, 0, 0);
  info->addWidget(labelKanJi_, 0, 1, Qt::AlignRight);
  info->addWidget(new QLabel(QStringLiteral("음력"), this), 1, 0);
  info->addWidget(labelUmDay_, 1, 1, Qt::AlignRight);
  outer->addLayout(info);

  auto* buttons = new QHBoxLayout;
  buttonOk_ = new QPushButton(QStringLiteral("    선택[F12]"), this);
  buttonOk_->setObjectName(QStringLiteral("AdvSmoothButtonOK"));
  buttonCancel_ = new QPushButton(QStringLiteral("    취소[Esc]"), this);
  buttonCancel_->setObjectName(QStringLiteral("AdvSmoothButtonCancel"));
  buttonOk_->setAutoDefault(false);
  buttonCancel_->setAutoDefault(false);
  buttons->addWidget(buttonOk_);
  buttons->addWidget(buttonCancel_);
  outer->addLayout(buttons);
  connect(buttonOk_, &QPushButton::clicked, this, &QDialog::accept);
  connect(buttonCancel_, &QPushButton::clicked, this, &QDialog::reject);

  // Connected after the ranges are set, since setRange() can change a value and would start a
  // redraw before a date is selected.
  connect(spinYear_, &QSpinBox::valueChanged, this, [this](int y) { yearChanged(y); });
  connect(spinMonth_, &QSpinBox::valueChanged, this, [this](int m) { monthChanged(m); });

  // The window sees the keys before its controls.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  // Comes last because it draws into the labels and cells made above.
  selectDate(appclock::get().today());
}

QString TFormKVCalendar::selectedText() const { return DateToText(selected_); }

void TFormKVCalendar::setSpinners(const QDate& date) {
  // Unblocked, setting the year would run yearChanged() with the old month and overwrite selected_
  // halfway.
  const QSignalBlocker y(spinYear_);
  const QSignalBlocker m(spinMonth_);
  spinYear_->setValue(date.year());
  spinMonth_->setValue(date.month());
}

void TFormKVCalendar::selectDate(const QDate& date) {
  selected_ = clampToRange(date);
  setSpinners(selected_);
  DrawMonth();
}

void TFormKVCalendar::yearChanged(int year) {
  // The day is kept, lowered to the month's last day (29 February in a common year).
  const QDate first(year, selected_.month(), 1);
  // 29 February 2024 stepped to 2023 gives min(29, 28), so the 28th. The lowered day replaces the
  // old one and is not restored when stepping back.
  selected_ = clampToRange(QDate(year, selected_.month(), qMin(selected_.day(), first.daysInMonth())));
  DrawMonth();
}

void TFormKVCalendar::monthChanged(int month) {
  int year = spinYear_->value();
  // Stepping up from December 2024 delivers 13: the year becomes 2025 and the month 1. Both
  // spinners are corrected silently, so this method does not run again for its own changes.
  if (month == 13 || month == 0) {
    const int step = month == 13 ? 1 : -1;
    const QSignalBlocker m(spinMonth_);
    if (year + step < lunar::kFirstYear || year + step > lunar::kLastYear) {
      // No month beyond the calendar's years: the spinner stays.
      spinMonth_->setValue(month == 13 ? 12 : 1);
      return;
    }
    year += step;
    spinMonth_->setValue(month == 13 ? 1 : 12);
    const QSignalBlocker y(spinYear_);
    spinYear_->setValue(year);
    month = spinMonth_->value();
  }
  const QDate first(year, month, 1);
  // From 31 January 2023 a step to February selects the 28th.
  selected_ = clampToRange(QDate(year, month, qMin(selected_.day(), first.daysInMonth())));
  DrawMonth();
}

// offset_ is the number of the cell that holds the 1st, so lower numbers fall in the month before.
// Valid only after DrawMonth() has set first_ and offset_.
QDate TFormKVCalendar::cellDate(int index) const { return first_.addDays(index - offset_); }

void TFormKVCalendar::clickCell(int index) {
  if (index < 1 || index > 42) return;
  const QDate d(spinYear_->value(), spinMonth_->value(), cellDate(index).day());
  // The cell's day is combined with the spinners' month and compared with the cell's real date.
  // They differ for a cell of a neighbouring month, and today is selected instead.
  if (!d.isValid() || cellDate(index) != d) {
    selectDate(appclock::get().today());
    return;
  }
  selected_ = clampToRange(d);
  DrawMonth();
}

void TFormKVCalendar::doubleClickCell(int index) {
  clickCell(index);
  accept();
}

void TFormKVCalendar::DrawMonth() {
  first_ = QDate(selected_.year(), selected_.month(), 1);
  // Qt counts Monday as 1 and Sunday as 7; the remainder turns Sunday into 1 and Wednesday into 4.
  weekday_ = first_.dayOfWeek() % 7 + 1;  // 1 Sunday .. 7 Saturday
  // A month starting on Sunday begins in the second row, so the grid always opens with days of the
  // month before. For June 2025 the offset is 8 and cell 1 shows 25 May. Even then a 31-day month
  // ends in cell 38 of 42.
  offset_ = weekday_ == 1 ? 8 : weekday_;

  const QString text = DateToText(selected_);
  labelDate_->setText(text);

  bool leap = false;
  const QString lunarText = ConvertLunarDate(text, leap, QStringLiteral("N"));
  // The lunar text is read by position: year in the first four characters, month at 5, day at 8.
  // The displayed year is 2333 higher, so 2024 appears as 4357.
  const int lunarYear = lunarText.left(4).toInt();
  labelUmDay_->setText(QStringLiteral("%1년 %2월 %3일 %4")
                           .arg(lunarYear + 2333, 4, 10, QLatin1Char('0'))
                           .arg(lunarText.mid(5, 2), lunarText.mid(8, 2),
                                leap ? QStringLiteral("(윤달)") : QStringLiteral("(평달)")));
  const QString cycle = GetCycleName(lunarText);
  // Without a cycle name the label is emptied, leaving no lone separator.
  labelKanJi_->setText(cycle.isEmpty() ? QString() : cycle + QStringLiteral(" / ") + GetZodiacName(lunarText));

  for (int i = 1; i <= 42; ++i) {
    QLabel* c = cells_[i - 1];
    const QDate d = cellDate(i);
    c->setText(QString::number(d.day()));
    QPalette p = c->palette();
    const QColor bg = d == selected_ ? kSelected : QColor(Qt::white);
    // The background is set for the disabled group as well, so greyed cells keep the same white as
    // the others.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) p.setColor(group, QPalette::Window, bg);
    c->setPalette(p);
    c->setEnabled(d.month() == first_.month() && d.year() == first_.year());
  }
}

bool TFormKVCalendar::handleKey(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const int days = key == Qt::Key_Left ? -1 : key == Qt::Key_Right ? 1 : key == Qt::Key_Up ? -7 : 7;
      // Going through selectDate() lets the arrows cross months and keeps the spinners in step: Up
      // from 3 March 2025 selects 24 February. At the calendar's ends the date stays at the limit.
      selectDate(selected_.addDays(days));
      return true;
    }
    case Qt::Key_F12:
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

bool TFormKVCalendar::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Ctrl and Alt combinations are left to the controls.
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return QDialog::eventFilter(watched, e);
    // Returning true keeps the key from the control, so Enter accepts the date whichever button
    // has the focus.
    if (handleKey(k->key())) return true;
  }
  return QDialog::eventFilter(watched, e);
}

void TFormKVCalendar::keyPressEvent(QKeyEvent* e) {
  // Serves keys sent to the dialog itself, which the filter does not watch, with the same rules.
  if (!(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && handleKey(e->key())) {
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TFormKVCalendar::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Colour and stored position are applied at the first show only; showing the same window again
  // does not move it.
  if (!positioned_) {
    positioned_ = true;
    ApplyFormColor(this, ReadFormColor());
    xReadPosition(this, QStringLiteral("xCalendar"), 120, 12);
  }
}

void TFormKVCalendar::done(int result) {
  // Saved before the base class hides the window, and only while it is visible. Accepting and
  // rejecting both pass through here. The vertical coordinate goes first.
  if (isVisible()) xWritePosition(this, QStringLiteral("xCalendar"), y(), x());
  QDialog::done(result);
}

bool PickDate(QString& date) {
  TFormKVCalendar window;
  const bool chosen = window.exec() == QDialog::Accepted;
  // Written after a cancel as well, so the caller must go by the return value before using it. The
  // incoming text is not read: the calendar opens on today.
  date = window.selectedText();
  return chosen;
}
