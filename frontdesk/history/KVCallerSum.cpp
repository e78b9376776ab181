/*
 * Shows one year of call counts in a fixed table and recounts whenever the year is changed by a
 * button. Showing the window sets Year to the current one and queues the count; the year buttons
 * change Year and call the same CountCallsOfYear, which fills Counts under a progress window and
 * then hands over to FillTotalsGrid. ReportClick prints from Counts without counting again. Year
 * and Counts are thus the shared state, and the grid is only a view of them.
 */
#include "frontdesk/history/KVCallerSum.h"

#include "core/data/TableOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/NumberText.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/HourglassCursor.h"
#include "core/ui/ProgressTerm.h"
#include "core/ui/WindowSettings.h"
#include "frontdesk/history/KVPrt32.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kPositionKey = QStringLiteral("KVCallerSum");
constexpr int kRowHeight = 16;

QPushButton* makeButton(const char* name, const char* caption, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TFormKVCallerSum::TFormKVCallerSum(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormKVCallerSum"));
  setWindowTitle(QStringLiteral(" 통화량 집계"));
  setFont(QFont(QStringLiteral("굴림체"), 9));
  auto* root = new QVBoxLayout(this);

  AdvStringGridSum = new QTableWidget(33, 13, this);
  AdvStringGridSum->setObjectName(QStringLiteral("AdvStringGridSum"));
  AdvStringGridSum->horizontalHeader()->hide();
  AdvStringGridSum->verticalHeader()->hide();
  AdvStringGridSum->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Lowered before the default size is set: a larger minimum from the style would keep rows above
  // 16 pixels, and the 33 rows would overrun the fixed height.
  AdvStringGridSum->verticalHeader()->setMinimumSectionSize(kRowHeight);
  AdvStringGridSum->verticalHeader()->setDefaultSectionSize(kRowHeight);
  AdvStringGridSum->setEditTriggers(QAbstractItemView::NoEditTriggers);
  AdvStringGridSum->setSelectionMode(QAbstractItemView::NoSelection);
  AdvStringGridSum->setFocusPolicy(Qt::NoFocus);
  for (int c = 0; c < 13; ++c) AdvStringGridSum->setColumnWidth(c, c == 0 ? 76 : 62);
  for (int r = 0; r < 33; ++r)
    for (int c = 0; c < 13; ++c) {
      // Each cell gets its item once, here; FillTotalsGrid writes through item() and relies on
      // none being null.
      auto* item = new QTableWidgetItem;
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      AdvStringGridSum->setItem(r, c, item);
    }
  AdvStringGridSum->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  AdvStringGridSum->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With both scroll bars off the table has to show everything: 76 + 12 x 62 = 820 pixels wide and
  // 33 x 16 = 528 high, plus the frame on both sides.
  AdvStringGridSum->setFixedSize(76 + 12 * 62 + 2 * AdvStringGridSum->frameWidth(),
                                 33 * kRowHeight + 2 * AdvStringGridSum->frameWidth());
  root->addWidget(AdvStringGridSum, 1);

  auto* bottom = new QHBoxLayout;
  auto* rule = new QLabel(QStringLiteral("통화량 집계시 연속으로\n걸려온 전화번호는 집계에서 제외시킵니다."), this);
  bottom->addWidget(rule, 1);
  BitBtnPrev = makeButton("BitBtnPrev", "이전년도", this);
  BitBtnNext = makeButton("BitBtnNext", "다음년도", this);
  BitBtnThis = makeButton("BitBtnThis", "금년도", this);
  BitBtnReport = makeButton("BitBtnReport", "보 고 서[F9]", this);
  BitBtnExit = makeButton("BitBtnExit", "확인[Esc]", this);
  for (QPushButton* b : {BitBtnPrev, BitBtnNext, BitBtnThis, BitBtnReport, BitBtnExit}) bottom->addWidget(b);
  root->addLayout(bottom);
  connect(BitBtnPrev, &QPushButton::clicked, this, [this] { PreviousYearClick(); });
  connect(BitBtnNext, &QPushButton::clicked, this, [this] { NextYearClick(); });
  connect(BitBtnThis, &QPushButton::clicked, this, [this] { ThisYearClick(); });
  connect(BitBtnReport, &QPushButton::clicked, this, [this] { ReportClick(); });
  connect(BitBtnExit, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(sizeHint());
}

void TFormKVCallerSum::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ApplyFormColor(this, ReadFormColor());
  if (DataFolder.isEmpty()) DataFolder = GetDataFolder();
  Year = appclock::get().today().year();
  ApplyRights();
  xReadPosition(this, kPositionKey, 100, 100);
  // Counted once the window stands on the screen (the progress window shows over it).
  QMetaObject::invokeMethod(this, [this] { CountCallsOfYear(); }, Qt::QueuedConnection);
}

void TFormKVCallerSum::done(int result) {
  // Saved before QDialog::done hides the window, and skipped for one that is not on the screen.
  if (isVisible()) xWritePosition(this, kPositionKey, y(), x());
  QDialog::done(result);
}

void TFormKVCallerSum::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F9) {
    if (BitBtnReport->isEnabled()) BitBtnReport->click();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormKVCallerSum::ApplyRights() { BitBtnReport->setEnabled(HasPrintRight()); }

void TFormKVCallerSum::CountCallsOfYear() {
  Counts.Year = Year;
  // Cleared here although the count clears too: if opening the table throws, the count is never
  // reached, and the previous year's numbers would stand under the new heading.
  Counts.clear();
  cancelled_ = false;
  {
    HourglassCursor hourglass;
    DataSet olderLog;
    try {
      OpenOldCallLogTable(DataFolder.isEmpty() ? GetDataFolder() : DataFolder, olderLog, false);
      TFormProgressTerm progress(this);
      progress.SetTitle(QStringLiteral("통화량 집계"));
      bool totalSet = false;
      // The :: picks the free function over this method of the same name. It reports (0, days)
      // before reading a call, which is when the total is set and the window shown: 366 for 2024.
      // Once Cancelled is true the callback returns false, the count stops and cancelled_ becomes
      // true. The answer to the closing report is ignored, so a cancel seen only then leaves
      // cancelled_ false.
      cancelled_ = !::CountCallsOfYear(olderLog, Counts, [&](int done, int total) {
        if (!totalSet) {
          progress.SetTotal(total);
          progress.show();
          totalSet = true;
        }
        progress.SetProgress(done);
        return !progress.Cancelled;
      });
      progress.close();
    } catch (const xbase::Error& e) {
      FillTotalsGrid();
      MessageOk(QString::fromUtf8(e.what()));
      return;
    }
  }
  FillTotalsGrid();
}

void TFormKVCallerSum::FillTotalsGrid() {
  QTableWidget* g = AdvStringGridSum;
  // Takes the column first, that is month then day as in Counts, while item() wants the row first.
  auto set = [g](int column, int row, const QString& text, const QColor& colour) {
    QTableWidgetItem* item = g->item(row, column);
    item->setText(text);
    item->setForeground(colour);
  };
  const QColor black(Qt::black), red(Qt::red), blue(Qt::blue);
  set(0, 0, QStringLiteral("  ") + QString::number(Year) + QStringLiteral("年"), red);
  for (int d = 1; d <= 31; ++d) set(0, d, IntToStrPad(d, 6), black);
  for (int m = 1; m <= 12; ++m) set(m, 0, IntToStrPad(m, 5) + QStringLiteral("月"), black);
  for (int m = 1; m <= 12; ++m) {
    // All 31 days are filled for every month: the count accepts days 1 to 31 whatever the month,
    // so the cells shown add up to the total below them.
    for (int d = 1; d <= 31; ++d) set(m, d, FormatByMask(QString::number(Counts.Counts[m][d]), QStringLiteral("999,999")), black);
    set(m, 32, FormatByMask(QString::number(Counts.Counts[m][32]), QStringLiteral("999,999")), red);
  }
  set(0, 32, QStringLiteral(" ") + FormatByMask(QString::number(Counts.yearTotal()), QStringLiteral("999,999")), red);
  int month = 0, day = 0;
  // The order of the colours matters: every cell was reset above, the busiest day turns red, and
  // today comes last, so a day that is both ends up blue.
  if (Counts.busiestDay(&month, &day)) g->item(day, month)->setForeground(red);
  const QDate today = appclock::get().today();
  if (Year == today.year()) g->item(today.day(), today.month())->setForeground(blue);
  for (int r = 0; r < 33; ++r) g->item(r, 0)->setBackground(palette().color(QPalette::Button));
  for (int c = 1; c < 13; ++c) g->item(0, c)->setBackground(palette().color(QPalette::Button));
}

void TFormKVCallerSum::PreviousYearClick() {
  --Year;
  CountCallsOfYear();
}

void TFormKVCallerSum::NextYearClick() {
  ++Year;
  CountCallsOfYear();
}

void TFormKVCallerSum::ThisYearClick() {
  // The clock is read again, so a window left open over New Year moves to the new year.
  Year = appclock::get().today().year();
  CountCallsOfYear();
}

void TFormKVCallerSum::ReportClick() {
  if (!BitBtnReport->isEnabled()) return;
  TKVPrt32 report;
  report.DataFolder = DataFolder;
  report.Counts = Counts;
  const QString title = QString::number(Year) + QStringLiteral("년도 통화량 집계");
  if (RunReport) RunReport(report, title);
  else report.Print(title);
}
