/*
 * Deletes the consultations between two dates, with a small dialog in front of a function that
 * walks the table. OkClick drives the run: it completes the end date, lets rangeProblem refuse bad
 * input, passes the DataSet to deleteRange and keeps the result in LastOutcome. The caller sets
 * Table before showing the dialog; without an open table OK just closes it with an empty outcome.
 * The walk compares dates as text, which works because the accepted form has a fixed width with
 * the year first.
 */
#include "frontdesk/consultation/KVFrontComp.h"

#include "core/data/DataSet.h"
#include "core/lib/Cp949.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Error.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

const QString kPosition = QStringLiteral("KVFrontComp");

// The pattern enforces the fixed width that deleteRange's text comparison needs, so "2024.2.5"
// fails; ParseDateText then has to accept the digits as a date.
bool completeDate(const QString& text) {
  static const QRegularExpression shape(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$"));
  return shape.match(text).hasMatch() && ParseDateText(text).has_value();
}

std::string bytes(const QString& text) { return cp949::encode(text).toStdString(); }

// Restores the cursor's order however the run ends.
struct OrderKeeper {
  xbase::Cursor& cursor;
  int order;
  explicit OrderKeeper(xbase::Cursor& c) : cursor(c), order(c.order()) {}
  ~OrderKeeper() {
    // An exception leaving a destructor would end the program, so a failure to restore the order
    // is swallowed.
    try {
      cursor.setOrder(order);
    } catch (...) {
    }
  }
};

}  // namespace

namespace kvfrontcomp {

QString rangeProblem(const QString& from, const QString& to) {
  if (completeDate(from) && completeDate(to)) return {};
  return QStringLiteral("상담일자 범위를 시작일자와 종료일자 모두 YYYY.MM.DD 형식의 올바른 날짜로 입력하세요.");
}

Outcome deleteRange(DataSet& table, const QString& from, const QString& to) {
  Outcome out;
  xbase::Cursor& c = table.cursor();
  // Must come before setOrder below, as it notes the order in force when it is created.
  OrderKeeper keep(c);
  const std::string low = bytes(from), high = bytes(to);
  try {
    c.setOrder("KVFRONT01");
    // For 2024.03.01 to 2024.03.05 with nothing on the 1st, the walk starts at the next later
    // entry. If no key follows, the loop does not run.
    c.seek(low, true);
    while (!c.eof()) {
      const std::string date = c.getString("KVFRONT01");
      // Both end dates belong to the range. In date order the first entry past `high` ends the
      // walk, and a start date later than the end date stops it at the first record with nothing
      // deleted.
      if (date < low || date > high) break;
      // Each record is locked just for its own deletion, so no more than one lock of this run is
      // held at a time.
      c.lockRecord();
      // Deleting leaves the cursor on the deleted record; the walk goes on from it.
      c.remove();
      c.unlockRecord();
      ++out.deleted;
      c.next();
    }
  } catch (const std::exception& e) {
    try {
      // The failure may have come while the record was locked. An error from unlocking is ignored
      // so that the first one is reported.
      c.unlockRecord();
    } catch (...) {
    }
    out.stopped = true;
    out.message = QString::fromUtf8(e.what()) + QStringLiteral("\r\r일괄삭제를 중단하였습니다. 중단하기 전까지 ") +
                  QString::number(out.deleted) + QStringLiteral("개의 상담자료가 삭제되었습니다.");
  }
  return out;
}

}  // namespace kvfrontcomp

TFormKVFrontComp::TFormKVFrontComp(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral(" 일괄삭제"));
  auto* group = new QGroupBox(QStringLiteral(" 상담일자 범위지정 "), this);
  xEditFrom = new TxEdit(group);
  xEditTo = new TxEdit(group);
  for (TxEdit* e : {xEditFrom, xEditTo}) {
    e->SetTextFormat(QStringLiteral("9999.99.99"));
    e->setFixedWidth(110);
  }
  auto* fields = new QGridLayout(group);
  fields->addWidget(new QLabel(QStringLiteral("시작일자"), group), 0, 0);
  fields->addWidget(xEditFrom, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("종료일자"), group), 1, 0);
  fields->addWidget(xEditTo, 1, 1);
  connect(xEditFrom, &TxEdit::exited, this, &TFormKVFrontComp::FromExit);

  auto* notes = new QVBoxLayout;
  notes->addWidget(new QLabel(QStringLiteral("상담일자 범위를 YYYY.MM.DD 형식으로"), this));
  notes->addWidget(new QLabel(QStringLiteral("입력하면 해당범위내의 상담자료를 "), this));
  auto* last = new QHBoxLayout;
  auto* remove = new QLabel(QStringLiteral("삭제"), this);
  remove->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  last->addWidget(remove);
  last->addWidget(new QLabel(QStringLiteral("합니다."), this));
  last->addStretch(1);
  notes->addLayout(last);

  BitBtnOK = new QPushButton(QStringLiteral("확인[F12]"), this);
  BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  // Keeps Enter in a date box from pressing a button and starting the deletion.
  for (QPushButton* b : {BitBtnOK, BitBtnCancel}) b->setAutoDefault(false);
  connect(BitBtnOK, &QPushButton::clicked, this, &TFormKVFrontComp::OkClick);
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BitBtnOK);
  buttons->addWidget(BitBtnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // a dialog of one size
  layout->addWidget(group);
  layout->addLayout(notes);
  layout->addLayout(buttons);
}

void TFormKVFrontComp::showEvent(QShowEvent* event) {
  ApplyFormColor(this, ReadFormColor());
  xReadPosition(this, kPosition, 270, 310);
  QDialog::showEvent(event);
}

void TFormKVFrontComp::FromExit() {
  // An empty masked box holds blanks around its dots, and a blank sorts before "0", so it compares
  // lower. A partly typed date such as "20" is not lower and stays as it is.
  if (xEditTo->Text() < QLatin1String("0000.00.00")) xEditTo->SetText(xEditFrom->Text());
}

void TFormKVFrontComp::OkClick() {
  // F12 can arrive while the start box still has the focus, before its exit signal has filled the
  // end date.
  FromExit();
  const QString from = xEditFrom->Text(), to = xEditTo->Text();
  const QString problem = kvfrontcomp::rangeProblem(from, to);
  if (!problem.isEmpty()) {
    MessageOk(problem);
    return;
  }
  LastOutcome = {};
  if (Table && Table->isOpen()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LastOutcome = kvfrontcomp::deleteRange(*Table, from, to);
    QApplication::restoreOverrideCursor();
    if (LastOutcome.stopped) MessageOk(LastOutcome.message);
  }
  // Also closes with OK after a stop, because records may already be gone and the caller must
  // reload.
  accept();
}

void TFormKVFrontComp::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12) {
    BitBtnOK->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormKVFrontComp::done(int result) {
  // Accepting and rejecting both pass through here, so the position is kept either way.
  xWritePosition(this, kPosition, y(), x());
  QDialog::done(result);
}
