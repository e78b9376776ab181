/*
 * Builds the common dialog of the history windows and owns both log tables. The constructor makes
 * the grid, button row and model; the first show settles the data folder, lets the derived window
 * fill itself through firstShow(), then restores the position. The model holds plain pointers to
 * the tables, so opening, closing and destruction take them away from it first.
 */
#include "frontdesk/history/CallHistoryWindow.h"

#include "core/lib/Settings.h"
#include "core/ui/GridLayout.h"
#include "core/ui/WindowSettings.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

CallHistoryWindow::CallHistoryWindow(CallHistoryModel::Layout layout, const Frame& frame, QWidget* parent)
    : QDialog(parent), positionKey_(frame.positionKey), defaultTop_(frame.defaultTop), defaultLeft_(frame.defaultLeft) {
  setObjectName(QString::fromLatin1(frame.objectName));
  setWindowTitle(frame.title);
  setFont(QFont(QStringLiteral("굴림체"), 9));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);
  AdvStringGrid1 = new QTableView(this);
  AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
  root->addWidget(AdvStringGrid1, 1);
  buttons_ = new QHBoxLayout;
  root->addLayout(buttons_);
  model_ = new CallHistoryModel(layout, this);
  AttachGridModel(AdvStringGrid1, model_);
}

// The tables are members and die before QDialog's base destructor deletes the model, its child, so
// the model must let go of them here.
CallHistoryWindow::~CallHistoryWindow() { model_->setTables(nullptr, nullptr); }

QPushButton* CallHistoryWindow::addButton(const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, this);
  b->setObjectName(QString::fromLatin1(name));
  // Push buttons in a QDialog are auto-default otherwise, and Enter would press one.
  b->setAutoDefault(false);
  b->setFocusPolicy(Qt::NoFocus);
  buttons_->addWidget(b);
  return b;
}

void CallHistoryWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  // Set before firstShow(), so a further show event arriving while it runs does not start it
  // again.
  shown_ = true;
  if (DataFolder.isEmpty()) DataFolder = GetDataFolder();
  firstShow();
  xReadPosition(this, positionKey_, defaultTop_, defaultLeft_);
}

void CallHistoryWindow::done(int result) {
  // Must come before QDialog::done(), which hides the window; a window that is not visible leaves
  // the stored position alone.
  if (isVisible()) xWritePosition(this, positionKey_, y(), x());
  QDialog::done(result);
}

bool CallHistoryWindow::pressKeyButton(QKeyEvent* event, std::initializer_list<KeyButton> keys) {
  for (const KeyButton& k : keys) {
    if (k.first != event->key()) continue;
    if (k.second->isEnabled()) k.second->click();
    // The key is taken even when its button is disabled, so it does not go on to other handling.
    event->accept();
    return true;
  }
  return false;
}

QStringList CallHistoryWindow::openCallLogs() {
  QStringList problems;
  model_->setTables(nullptr, nullptr);
  for (CallLogKind log : {CallLogKind::Older, CallLogKind::Current}) {
    DataSet& t = log == CallLogKind::Older ? older_ : current_;
    try {
      OpenCallLog(log, DataFolder, t, false);
    } catch (const xbase::Error& e) {
      // Closed, the table counts as a log without rows, and the other log can still be listed.
      t.close();
      problems << QString::fromUtf8(e.what());
    }
  }
  // Both tables are handed over, opened or not. This empties the list, so the caller has to fill
  // it afterwards.
  model_->setTables(&older_, &current_);
  return problems;
}

void CallHistoryWindow::closeCallLogs() {
  model_->setTables(nullptr, nullptr);
  older_.close();
  current_.close();
}

int CallHistoryWindow::selectedRow() const {
  const QModelIndex at = AdvStringGrid1->currentIndex();
  // The row is compared with the model's count, so an index past the rows counts as no selection.
  return at.isValid() && at.row() < model_->rowCount() ? at.row() : -1;
}

void CallHistoryWindow::selectRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  const QModelIndex at = model_->index(row, 1);
  AdvStringGrid1->setCurrentIndex(at);
  AdvStringGrid1->scrollTo(at);
}
