/*
 * Shows the prompts as modal boxes and file dialogs. Each prompt method first creates a
 * GiveFocusBack, which notes the active window and its focus, uses that window as the parent, and
 * has the focus restored on return. The two file prompts share makeFileDialog() and return an
 * empty string when cancelled.
 */
#include "core/ui/DialogPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include "core/ui/KVMessage.h"
#include "core/ui/KVMessageYN.h"

namespace {

// The active window and its focus, given back when the box or dialog has closed.
class GiveFocusBack {
 public:
  GiveFocusBack() : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {}
  ~GiveFocusBack() {
    if (!window_ || !window_->isVisible()) return;
    window_->activateWindow();
    // QPointer turns null if the widget was destroyed meanwhile. A focus widget that is now hidden
    // or sits in another window is left alone.
    if (focus_ && focus_->isVisible() && focus_->window() == window_) focus_->setFocus(Qt::ActiveWindowFocusReason);
  }
  QWidget* window() const { return window_; }

 private:
  QPointer<QWidget> window_;
  QPointer<QWidget> focus_;
};

}  // namespace

void DialogPrompter::messageOk(const QString& text) {
  // Must be declared before the box: locals are destroyed in reverse order, so the box is gone
  // when the focus is given back.
  GiveFocusBack back;
  TFormKVMessage box(back.window());
  box.MessageText = text;
  box.exec();
}

bool DialogPrompter::messageYesNo(const QString& text) {
  GiveFocusBack back;
  TFormKVMessageYN box(back.window());
  box.MessageText = text;
  return box.exec() == QDialog::Accepted;
}

std::unique_ptr<QFileDialog> DialogPrompter::makeFileDialog(QWidget* parent, const QString& caption, const QString& where,
                                                            const QString& filter, bool save) {
  auto dialog = std::make_unique<QFileDialog>(parent, caption);
  // The desktop's own dialog may match the patterns only in the case written.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
  dialog->setNameFilter(filter);
  if (save) {
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // A proposal such as "/data/out.xlsx" opens the folder "/data" with "out.xlsx" filled in as
    // the name.
    const QFileInfo proposed(where);
    if (!where.isEmpty()) {
      dialog->setDirectory(proposed.absolutePath());
      dialog->selectFile(proposed.fileName());
    }
  } else {
    dialog->setFileMode(QFileDialog::ExistingFile);
    // An existing folder is opened itself; for any other path the folder that contains it is used.
    if (!where.isEmpty()) dialog->setDirectory(QFileInfo(where).isDir() ? where : QFileInfo(where).absolutePath());
  }
  return dialog;
}

QString DialogPrompter::openFileName(const QString& caption, const QString& folder, const QString& filter) {
  GiveFocusBack back;
  const auto dialog = makeFileDialog(back.window(), caption, folder, filter, false);
  return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
}

QString DialogPrompter::saveFileName(const QString& caption, const QString& proposed, const QString& filter) {
  GiveFocusBack back;
  const auto dialog = makeFileDialog(back.window(), caption, proposed, filter, true);
  return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
}
