#pragma once
// The prompter of the running program: the OK box, the Yes/No box and the file
// dialogs on screen. main() installs it with
//   prompter::install(std::make_unique<DialogPrompter>());

#include "core/lib/Prompter.h"

class DialogPrompter : public Prompter {
 public:
  void messageOk(const QString& text) override;
  bool messageYesNo(const QString& text) override;
  QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
  QString saveFileName(const QString& caption, const QString& proposed, const QString& filter) override;
};
