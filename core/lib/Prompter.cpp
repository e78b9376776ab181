/*
 * Holds the one prompter that the message boxes ask, and answers from scripted queues until
 * another is installed. MessageOk and MessageYesNo use whichever prompter is in place at the
 * moment of the call. The scripted one records a question before it takes an answer, so unanswered
 * questions are recorded too.
 */
#include "core/lib/Prompter.h"

namespace {
std::unique_ptr<Prompter>& slot() {
  static std::unique_ptr<Prompter> p = std::make_unique<ScriptedPrompter>();
  return p;
}
}  // namespace

namespace prompter {
Prompter& get() { return *slot(); }
// Destroys the previous prompter, so a reference from get() must not be kept across this call.
void install(std::unique_ptr<Prompter> p) { slot() = p ? std::move(p) : std::make_unique<ScriptedPrompter>(); }
}  // namespace prompter

bool MessageOk(const QString& text) {
  QString shown = text;
  shown.replace('\\', '/');
  prompter::get().messageOk(shown);
  return true;
}

bool MessageYesNo(const QString& text) { return prompter::get().messageYesNo(text); }

bool ScriptedPrompter::messageYesNo(const QString& text) {
  asked.push_back({"yesno", text});
  if (yesNoAnswers.empty()) return false;
  bool a = yesNoAnswers.front();
  yesNoAnswers.pop_front();
  return a;
}

QString ScriptedPrompter::openFileName(const QString& caption, const QString& folder, const QString& filter) {
  asked.push_back({"open", caption, folder, filter});
  if (fileAnswers.empty()) return {};
  // Open and save dialogs share this queue; answers must be queued in the order the dialogs come.
  QString a = fileAnswers.front();
  fileAnswers.pop_front();
  return a;
}

QString ScriptedPrompter::saveFileName(const QString& caption, const QString& proposed, const QString& filter) {
  asked.push_back({"save", caption, proposed, filter});
  if (fileAnswers.empty()) return {};
  QString a = fileAnswers.front();
  fileAnswers.pop_front();
  return a;
}

QStringList ScriptedPrompter::texts(const QString& kind) const {
  QStringList out;
  for (const Asked& a : asked)
    if (kind.isEmpty() || a.kind == kind) out << a.text;
  return out;
}
