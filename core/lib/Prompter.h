#pragma once
// Every modal question to the user goes through the prompter: the OK box, the
// Yes/No box and file dialogs. The application installs the one that shows the
// program's own windows (core/ui); tests install a ScriptedPrompter that answers
// from a script and records what was asked.

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>

class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual void messageOk(const QString& text) = 0;      // text as shown (backslashes already made slashes)
  virtual bool messageYesNo(const QString& text) = 0;   // true for Yes
  // Empty result: cancelled.
  virtual QString openFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
  virtual QString saveFileName(const QString& caption, const QString& proposed, const QString& filter) = 0;
};

namespace prompter {
Prompter& get();
// Installs a prompter; nullptr restores the default (which records and answers No/cancel
// until the UI installs its own).
void install(std::unique_ptr<Prompter> p);
}  // namespace prompter

// The program's two message boxes. MessageOk shows every backslash as a slash.
bool MessageOk(const QString& text);
bool MessageYesNo(const QString& text);

// Answers questions from queues and records everything asked.
class ScriptedPrompter : public Prompter {
 public:
  struct Asked {
    QString kind;  // "ok", "yesno", "open", "save"
    QString text;
    QString where;   // file dialogs: the folder or proposed file
    QString filter;  // file dialogs: the filter
  };
  std::deque<bool> yesNoAnswers;      // answer No when empty
  std::deque<QString> fileAnswers;    // cancel when empty
  std::vector<Asked> asked;

  void messageOk(const QString& text) override { asked.push_back({"ok", text}); }
  bool messageYesNo(const QString& text) override;
  QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
  QString saveFileName(const QString& caption, const QString& proposed, const QString& filter) override;

  QStringList texts(const QString& kind = {}) const;
  QString lastText() const { return asked.empty() ? QString() : asked.back().text; }
};
