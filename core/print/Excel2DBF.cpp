/*
 * Loads one worksheet into a grid and feeds its rows, one at a time, to a routine supplied by the
 * caller. OpenClick picks a file and LoadWorkbook fills gridModel_, keeping the sheet position of
 * the top-left cell so that messages can name real Excel cells and rows. ImportClick then checks
 * the texts, asks for the mode, checks the capacity, empties the table for "init" and runs the row
 * loop. That order matters: emptying cannot be undone here, so the checks that can refuse the
 * sheet come before it. The three counters start at zero for each import and can still be read
 * after the dialog has closed.
 */
#include "core/print/Excel2DBF.h"

#include "core/data/DataSet.h"
#include "core/lib/FileFilter.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/print/Excel2Stat.h"
#include "core/print/WorkbookReader.h"
#include "core/ui/ShellServices.h"
#include "core/ui/WindowSettings.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char* const kInUseMessage =
    "데이타베이스를 다른곳에서 사용중이라 실패하였습니다.\r모든 프로그램을 종료하고 네트웍상에서 다른 사용자가 있는지 "
    "확인하시고\r컴퓨터를 껏다 키신후에 다시 실행하십시오.";

// Largest table file the engine's record numbers and offsets address.
constexpr qint64 kMaxTableFile = 2147483647LL;

// At most this many names of cells in one message.
constexpr int kListedCells = 5;

// Keeps a message short however many cells are affected: seven names give the first five followed
// by " 외 2개", while five or fewer are listed with no suffix.
QString listed(const QStringList& names) {
  QStringList shown = names.mid(0, kListedCells);
  QString text = shown.join(QStringLiteral(", "));
  if (names.size() > kListedCells) text += QStringLiteral(" 외 %1개").arg(names.size() - kListedCells);
  return text;
}

}  // namespace

TFormExcel2DBF::TFormExcel2DBF(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral(" XLS 관리"));
  auto* layout = new QVBoxLayout(this);
  LabelTitle = new QLabel(QStringLiteral("표준 엑셀포맷을 지원합니다."), this);
  layout->addWidget(LabelTitle);
  AdvStringGrid1 = new QTableView(this);
  gridModel_ = new ExcelGridModel(this);
  AdvStringGrid1->setModel(gridModel_);
  AdvStringGrid1->verticalHeader()->setDefaultSectionSize(16);
  AdvStringGrid1->setWordWrap(true);
  layout->addWidget(AdvStringGrid1, 1);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setVisible(false);
  layout->addWidget(ProgressBar1);
  auto* buttons = new QHBoxLayout;
  SpeedButtonHelp = new QPushButton(QStringLiteral("도움말[F1]"), this);
  SpeedButtonOpen = new QPushButton(QStringLiteral("XLS열기[F2]"), this);
  SpeedButtonSave = new QPushButton(QStringLiteral("자료저장[F12]"), this);
  SpeedButtonExit = new QPushButton(QStringLiteral("닫기[Esc]"), this);
  for (QPushButton* b : {SpeedButtonHelp, SpeedButtonOpen, SpeedButtonSave, SpeedButtonExit}) {
    // Push buttons in a dialog are auto-default in Qt, so without this Enter could press one of
    // them, for instance open the file dialog again.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  SpeedButtonSave->setEnabled(false);
  layout->addLayout(buttons);
  connect(SpeedButtonHelp, &QPushButton::clicked, this, [] { OpenWebHelp(QStringLiteral("u_cow135"), QStringLiteral("u")); });
  connect(SpeedButtonOpen, &QPushButton::clicked, this, [this] { OpenClick(); });
  connect(SpeedButtonSave, &QPushButton::clicked, this, [this] { ImportClick(); });
  connect(SpeedButtonExit, &QPushButton::clicked, this, &QDialog::reject);
  resize(900, 600);
}

void TFormExcel2DBF::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window can receive more than one show event, for example when it is hidden and shown again;
  // the colour, title and automatic open step belong to the first one.
  if (shown_) return;
  shown_ = true;
  ApplyFormColor(this, ReadFormColor());
  LabelTitle->setText(TitleText);
  ProgressBar1->setVisible(false);
  // LoadWorkbook is public, so the grid may already hold rows before the window is first shown.
  SpeedButtonSave->setEnabled(!gridModel_->rows().isEmpty());
  // The open step runs as soon as the window is on screen.
  QTimer::singleShot(0, this, [this] {
    // The timer fires from the event loop, after showEvent has returned; by then the window may
    // have been closed, and no file dialog should appear for it.
    if (isVisible()) OpenClick();
  });
}

// The keys click the buttons instead of calling the methods, so keyboard and mouse take the same
// path. Esc has no case here and reaches QDialog, which rejects the dialog.
void TFormExcel2DBF::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F1: SpeedButtonHelp->click(); return;
    case Qt::Key_F2: SpeedButtonOpen->click(); return;
    case Qt::Key_F12:
      if (SpeedButtonSave->isEnabled()) SpeedButtonSave->click();
      return;
    default: QDialog::keyPressEvent(event);
  }
}

bool TFormExcel2DBF::OpenClick() {
  const QString doc = paths::resolvePath(paths::programFolder(), QStringLiteral("DOC"));
  const QString file = prompter::get().openFileName(QStringLiteral("XLS열기"), doc,
                                                    FileFilters({FileFilter(QStringLiteral("엑셀 파일"), {QStringLiteral("xlsx"), QStringLiteral("xls")}), AllFilesFilter()}));
  if (file.isEmpty()) return false;
  return LoadWorkbook(file);
}

// A failed read or an uncomputed formula returns before any member changes, so the previous grid,
// its position and the state of the save button stay together. Merged cells only cause a notice
// and loading goes on.
bool TFormExcel2DBF::LoadWorkbook(const QString& path) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  workbook::Result r = workbook::readActiveSheet(path);
  QApplication::restoreOverrideCursor();
  if (!r.ok()) {
    MessageOk(r.message);
    return false;
  }
  if (!r.sheet.uncomputedFormulas.isEmpty()) {
    MessageOk(QStringLiteral("계산 결과가 저장되지 않은 수식이 있어서 불러올 수 없습니다.\r(") + listed(r.sheet.uncomputedFormulas) +
              QStringLiteral(")\r\r엑셀에서 파일을 열어 다시 저장한 후 불러오십시오."));
    return false;
  }
  if (!r.sheet.mergedRanges.isEmpty())
    MessageOk(QStringLiteral("병합된 셀이 있습니다. (") + listed(r.sheet.mergedRanges) +
              QStringLiteral(")\r병합된 셀의 값은 첫 번째 셀에만 들어가고 나머지 셀은 비어 있는 것으로 처리됩니다."));
  // These two offsets belong to the rows set just below and must change with them, because
  // checkTexts and the failure message in ImportClick add them to grid indexes.
  firstRow_ = r.sheet.firstRow;
  firstColumn_ = r.sheet.firstColumn;
  gridModel_->setRows(std::move(r.sheet.rows));
  AdvStringGrid1->resizeColumnsToContents();
  SpeedButtonSave->setEnabled(!gridModel_->rows().isEmpty());
  return true;
}

// Collects every unencodable cell before reporting, so the user sees the total at once. It looks
// only at what will be imported: the header row and columns past the first 100 may hold any text.
bool TFormExcel2DBF::checkTexts() {
  const QVector<QStringList>& rows = gridModel_->rows();
  QStringList bad;
  for (int r = 1; r < rows.size(); ++r) {
    const QStringList& row = rows[r];
    for (int c = 0; c < row.size() && c < kCells - 1; ++c)
      if (!cp949::canEncode(row[c])) bad << workbook::cellName(firstRow_ + r, firstColumn_ + c);
  }
  if (bad.isEmpty()) return true;
  MessageOk(QStringLiteral("저장할 수 없는 글자(한글 코드 CP949에 없는 글자)가 들어 있는 셀이 있습니다.\r(") + listed(bad) +
            QStringLiteral(")\r\r그 셀의 글자를 고친 후 다시 불러오십시오. 아무 자료도 저장하지 않았습니다."));
  return false;
}

bool TFormExcel2DBF::checkCapacity(const QString& mode) {
  // The header row is not imported. An empty grid would give -1, which is raised to 0.
  const qint64 rows = std::max<qint64>(0, gridModel_->rows().size() - 1);
  if (MaxRows > 0 && rows > MaxRows) {
    MessageOk(QStringLiteral("엑셀 자료가 %1개로 한 번에 저장할 수 있는 %2개를 넘습니다.\r\r자료를 나누어 저장하십시오. 아무 자료도 저장하지 않았습니다.")
                  .arg(rows)
                  .arg(MaxRows));
    return false;
  }
  if (TargetTable && TargetTable->isOpen()) {
    try {
      xbase::Table& t = TargetTable->table();
      // "init" empties the table first, so existing records do not count. In the other modes each
      // sheet row is counted as a new record, even one that may be skipped or overwrite another,
      // so the estimate errs on the high side.
      const qint64 existing = mode == QLatin1String("init") ? 0 : static_cast<qint64>(t.recordCount());
      // Ten fields give 33 + 320 = 353 bytes. With 100-byte records, 21,474,832 records then still
      // fit under kMaxTableFile and one more does not. The 64-bit operands keep the product from
      // overflowing.
      const qint64 header = 33 + 32 * static_cast<qint64>(t.fields().size());
      if (header + (existing + rows) * t.recordLength() > kMaxTableFile) {
        MessageOk(QStringLiteral("엑셀 자료 %1개는 테이블에 저장할 수 있는 양을 넘습니다.\r\r자료를 나누어 저장하십시오. 아무 자료도 저장하지 않았습니다.")
                      .arg(rows));
        return false;
      }
    } catch (const std::exception&) {
    }
  }
  return true;
}

// Closes the shared table, empties it through an exclusive handle, then opens it shared again and
// attaches it to the same DataSet. True means that the table was emptied and is open again;
// ImportClick goes on only then.
bool TFormExcel2DBF::emptyTargetTable() {
  if (!MessageYesNo(QStringLiteral("기존 자료를 모두 삭제하고 초기화합니다.\r\r확실히 진행하겠습니까 ?"))) return false;
  if (!TargetTable || !TargetTable->isOpen()) {
    MessageOk(QString::fromUtf8(kInUseMessage));
    return false;
  }
  // Everything needed to restore the DataSet is read here, while the table is still open; after
  // close() it could not be asked for its path, commit level or order.
  const QString folder = TargetTable->folder();
  const QString tableName = TargetTable->tableName();
  const std::string path = QFile::encodeName(TargetTable->path()).toStdString();
  const xbase::CommitLevel level = TargetTable->table().commitLevel();
  const int order = TargetTable->cursor().order();
  bool emptied = false;
  TargetTable->close();
  try {
    auto exclusive = xbase::Table::open(path, xbase::OpenMode::Exclusive);
    exclusive->zap();
    // The exclusive handle is let go before the shared open below, which it would otherwise block.
    exclusive.reset();
    emptied = true;
  } catch (const std::exception&) {
  }
  if (emptied) MessageOk(QStringLiteral("관련 자료를 삭제하였습니다"));
  else MessageOk(QString::fromUtf8(kInUseMessage));
  // Shared again, on its first record, whatever happened.
  try {
    auto shared = xbase::Table::open(path, xbase::OpenMode::Shared);
    shared->setCommitLevel(level);
    TargetTable->attach(folder, tableName, shared);
    TargetTable->cursor().setOrder(order);
    TargetTable->cursor().first();
  } catch (const std::exception& e) {
    MessageOk(QStringLiteral("테이블을 다시 열 수 없습니다.\r\r") + QString::fromStdString(e.what()));
    return false;
  }
  return emptied;
}

bool TFormExcel2DBF::ImportClick() {
  const QVector<QStringList>& rows = gridModel_->rows();
  // Without rows or a row routine there is nothing to do, and the method returns without a
  // message.
  if (rows.isEmpty() || !OnImportRow) return false;
  if (!checkTexts()) return false;

  TFormExcel2Stat stat(this);
  stat.exec();
  // The result of exec() is not needed: cancelling leaves the mode at "stop", and only a confirmed
  // choice changes it.
  const QString mode = stat.ImportMode;
  if (mode == QLatin1String("stop")) return false;
  // Has to follow the mode dialog, since existing records count differently for "init", and has to
  // precede the emptying, so that a sheet that is too large costs no data.
  if (!checkCapacity(mode)) return false;
  if (mode == QLatin1String("init") && !emptyTargetTable()) return false;

  total_ = blank_ = present_ = 0;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ProgressBar1->setRange(0, static_cast<int>(rows.size()));
  ProgressBar1->setValue(0);
  ProgressBar1->setVisible(true);
  // Limits screen updates on long sheets: 2,000 rows update every 4th row, while 300 rows would
  // give 0 and are raised to 1, which also keeps the modulo below from dividing by zero.
  const int step = std::max(1, static_cast<int>(rows.size()) / 500);
  QString failure;
  int failedRow = 0;
  for (int r = 1; r < rows.size(); ++r) {
    if (r % step == 0 || r + 1 == rows.size()) {
      ProgressBar1->setValue(r);
      QApplication::processEvents();
    }
    // Cuts the row to 100 cells and pads it to kCells, so the row routine can index cells[0] to
    // cells[100] without checking the size. A row of 3 cells gets 98 empty ones.
    QStringList cells = rows[r].mid(0, kCells - 1);
    while (cells.size() < kCells) cells << QString();
    QString result;
    try {
      OnImportRow(mode, cells, result);
    } catch (const std::exception& e) {
      failure = QString::fromStdString(e.what());
      // The loop starts at 1, so 0 can stand for "no failure" after it. The break comes before the
      // counters, so the failed row is not counted; rows handed over earlier are not undone here.
      failedRow = r;
      break;
    }
    ++total_;
    if (result == QLatin1String("E")) ++blank_;
    else if (result == QLatin1String("D")) ++present_;
  }
  ProgressBar1->setVisible(false);
  QApplication::restoreOverrideCursor();
  // With 100 rows handed over, 10 blank and 5 already present, 85 were taken. A result other than
  // "E" or "D", including an empty one, counts as taken.
  const int taken = total_ - blank_ - present_;
  if (failedRow > 0) {
    // The offset is zero-based and Excel numbers rows from 1: a sheet starting at Excel row 3 has
    // firstRow_ 2, so grid row 4 is reported as 2 + 4 + 1 = 7.
    MessageOk(QStringLiteral("엑셀 %1행의 자료를 저장하는 중에 문제가 발생하여 작업을 중단하였습니다.\r\r")
                  .arg(firstRow_ + failedRow + 1) +
              failure + QStringLiteral("\r\r중단하기 전까지 ") + QString::number(taken) +
              QStringLiteral("개의 자료가 처리되었습니다. (공백 제외 ") + QString::number(blank_) +
              QStringLiteral("개, 기존 자료 제외 ") + QString::number(present_) + QStringLiteral("개)"));
    // The window closes after a failed import too; the false return is what tells a direct caller
    // the difference.
    accept();
    return false;
  }
  MessageOk(QStringLiteral("전체 자료갯수 ") + QString::number(total_) + QStringLiteral("중에 ") + QStringLiteral("\r") +
            QStringLiteral("자료가 공백이라서 제외된 자료가 ") + QString::number(blank_) + QStringLiteral("개 이고") +
            QStringLiteral("\r") + QStringLiteral("기존에 존재하는 자료라서 제외된 자료가 ") + QString::number(present_) +
            QStringLiteral("개 입니다.") + QStringLiteral("\r\r") + QStringLiteral("정상적으로 ") + QString::number(taken) +
            QStringLiteral("개의 자료가 처리되었습니다."));
  accept();
  return true;
}
