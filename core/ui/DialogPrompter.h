#pragma once
// The prompter of the running program: the OK box, the Yes/No box and the file
// dialogs on screen. main() installs it with
//   prompter::install(std::make_unique<DialogPrompter>());
//
// After a box or a dialog closes, the window that was active before it is active
// again with the focus where it was: its keys (F12, F9, ...) work at once, without a
// click, whatever the desktop does with the focus of a closed window.

#include "core/lib/Prompter.h"

#include <memory>

class QFileDialog;
class QWidget;

class DialogPrompter : public Prompter {
 public:
  void messageOk(const QString& text) override;
  bool messageYesNo(const QString& text) override;
  QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
  QString saveFileName(const QString& caption, const QString& proposed, const QString& filter) override;

  // The program's file dialog: the toolkit's own (alike on every desktop), its
  // filters shown as written ("엑셀 파일 (*.xlsx *.xls)") and matched in any letter
  // case, as Linux keeps the case of names ("PRICES.XLS" shows under "*.xls").
  // where: the folder (open) or the proposed file (save).
  static std::unique_ptr<QFileDialog> makeFileDialog(QWidget* parent, const QString& caption, const QString& where,
                                                     const QString& filter, bool save);
};
