/*
 * Shows one customer's call history in a modal dialog and exports it to a spreadsheet.
 * ShowCallHistory sets the customer number and mode before exec; the first show event then sets up
 * the grid and loads the rows. The dialog owns the older and current log tables, and the model
 * reads them through pointers, so the model is detached before the tables are reopened or
 * destroyed.
 */
#include "frontdesk/KVTel.h"

#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/print/DBF2Excel.h"
#include "core/ui/WindowSettings.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kPositionKey = QStringLiteral("KVTel");

// Holds the wait cursor for the length of a scope. Copying is disabled because each override must
// be matched by exactly one restore.
struct HourglassCursor {
  HourglassCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~HourglassCursor() { QApplication::restoreOverrideCursor(); }
  HourglassCursor(const HourglassCursor&) = delete;
  HourglassCursor& operator=(const HourglassCursor&) = delete;
};

}  // namespace

TFormKVTel::TFormKVTel(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormKVTel"));
  setWindowTitle(QStringLiteral(" 수신내역"));
  setFont(QFont(QStringLiteral("굴림체"), 9));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);
  AdvStringGrid1 = new QTableView(this);
  AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
  root->addWidget(AdvStringGrid1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  BitBtnExcel = new QPushButton(QStringLiteral(" 엑셀로 저장[F5]"), this);
  BitBtnExcel->setObjectName(QStringLiteral("BitBtnExcel"));
  BitBtnExit = new QPushButton(QStringLiteral("닫기[Esc]"), this);
  BitBtnExit->setObjectName(QStringLiteral("BitBtnExit"));
  for (QPushButton* b : {BitBtnExcel, BitBtnExit}) {
    // Without auto-default and focus, the buttons don't react to Enter and don't take the keyboard
    // away from the grid.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(b);
  }
  root->addLayout(buttons);
  connect(BitBtnExcel, &QPushButton::clicked, this, [this] { ExportExcel(); });
  connect(BitBtnExit, &QPushButton::clicked, this, &QDialog::accept);
  model_ = new CallHistoryModel(CallHistoryModel::Layout::Customer, this);
  AttachGridModel(AdvStringGrid1, model_);
  resize(720, 480);
}

// The model is a child object, deleted by the base class destructor after the table members are
// already gone, so it must drop its pointers to them here.
TFormKVTel::~TFormKVTel() { model_->setTables(nullptr, nullptr); }

void TFormKVTel::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can be shown more than once; the flag keeps setup, loading and position restore to
  // the first time.
  if (loaded_) return;
  loaded_ = true;
  if (DataFolder.isEmpty()) DataFolder = GetDataFolder();
  SetupGrid();
  LoadHistory();
  xReadPosition(this, kPositionKey, 120, 120);
}

void TFormKVTel::done(int result) {
  // The position has to be saved before QDialog::done hides the window. The order is y, then x.
  if (isVisible()) xWritePosition(this, kPositionKey, y(), x());
  QDialog::done(result);
}

void TFormKVTel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F5) {
    BitBtnExcel->click();
    event->accept();
    return;
  }
  // Handled here because QDialog's own Escape handling would reject.
  if (event->key() == Qt::Key_Escape) {
    accept();  // closes with OK
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormKVTel::SetupGrid() {
  QTableView* g = AdvStringGrid1;
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->verticalHeader()->hide();
  g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  g->verticalHeader()->setDefaultSectionSize(19);
  g->setWordWrap(false);
  g->horizontalHeader()->setHighlightSections(false);
  g->horizontalHeader()->setStretchLastSection(true);
  // Limits how many rows are measured when columns are fitted to their contents, so a long history
  // doesn't slow down LoadHistory.
  g->horizontalHeader()->setResizeContentsPrecision(CallHistoryModel::kChunk);
}

void TFormKVTel::LoadHistory() {
  HourglassCursor hourglass;
  QStringList problems;
  model_->setTables(nullptr, nullptr);
  for (CallLogKind log : {CallLogKind::Older, CallLogKind::Current}) {
    DataSet& t = log == CallLogKind::Older ? older_ : current_;
    try {
      OpenCallLog(log, DataFolder, t, false);
    } catch (const xbase::Error& e) {
      // A log that fails to open is closed and its message kept, while the loop goes on, so the
      // other log can still be shown. The messages appear together in one box at the end.
      t.close();
      problems << QString::fromUtf8(e.what());
    }
  }
  model_->setTables(&older_, &current_);
  model_->loadCustomer(HistoryCustomerNumber, HistoryMode);
  if (!model_->lastError().isEmpty()) problems << model_->lastError();
  if (model_->rowCount() > 0) {
    AdvStringGrid1->resizeColumnsToContents();
    // Adds 4 pixels to the fitted width and caps it at 600: 100 becomes 104, while 598 becomes 600
    // rather than 602.
    for (int c = 0; c < model_->columnCount(); ++c)
      AdvStringGrid1->setColumnWidth(c, std::min(AdvStringGrid1->columnWidth(c) + 4, 600));
    // Starts on the bottom row; the rowCount check above ensures that this index exists.
    const QModelIndex last = model_->index(model_->rowCount() - 1, 1);
    AdvStringGrid1->setCurrentIndex(last);
    AdvStringGrid1->scrollTo(last);
    AdvStringGrid1->setFocus();
  }
  if (!problems.isEmpty()) MessageOk(problems.join(QStringLiteral("\r\r")));
}

void TFormKVTel::ExportExcel() {
  const QString doc = paths::resolvePath(paths::programFolder(), QStringLiteral("DOC"));
  paths::ensureFolder(doc);
  TFormDBF2Excel w(this);
  w.SourceKind = QStringLiteral("ADV");
  w.ExportName = QStringLiteral("KVTEL");
  w.SourceGrid = model_;
  // The number names the file: characters a file name cannot hold become "_".
  QString number = TrimText(HistoryCustomerNumber);
  for (QChar& ch : number)
    if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch.unicode() < 0x20) ch = QLatin1Char('_');
  // A number such as 12/34 gives a name ending in 12_34.xlsx, so the slash can't be taken for a
  // folder.
  w.OutputFileName = QDir(doc).filePath(QStringLiteral("BRIVOK-수신내역-") + number + QStringLiteral(".xlsx"));
  w.exec();
}

void ShowCallHistory(QWidget* parent, const QString& customerNumber, const QString& mode) {
  TFormKVTel w(parent);
  // Both fields must be set before exec, because showing the dialog triggers the load that reads
  // them.
  w.HistoryCustomerNumber = customerNumber;
  w.HistoryMode = mode;
  w.exec();
}
