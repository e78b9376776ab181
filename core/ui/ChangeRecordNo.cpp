/*
 * Connects the number dialogs with the functions that do the change. Both commands first require
 * an open table that stands on a record and an old number that CheckOldNumber() accepts, then run
 * their dialog. ChangeRecordNo applies one change and decides where the table ends up;
 * ChangeRecordNoAuto hands the new number to the run together with a progress window.
 */
#include "core/ui/ChangeRecordNo.h"

#include <QApplication>
#include <QCursor>

#include "core/lib/Prompter.h"
#include "core/ui/ChangeNo.h"
#include "core/ui/ChangeNoAuto.h"
#include "core/ui/HourglassCursor.h"
#include "core/ui/ProgressTerm.h"

namespace {

QByteArray field(const QString& name) { return name.trimmed().toUpper().toLatin1(); }

// Shows the run's progress in TFormProgressTerm.
class ProgressWindow : public NumberRunProgress {
 public:
  explicit ProgressWindow(QWidget* parent) : window_(new TFormProgressTerm(parent)) {}
  ~ProgressWindow() override {
    window_->hide();
    delete window_;
  }
  void begin(int position, int total) override {
    window_->SetTitle(QStringLiteral("관리번호 자동변경"));
    window_->SetTotal(total);
    // Starts one below the position, 4 for position 5, so the record about to be handled is not
    // yet counted; position 0 stays 0.
    window_->SetCounter(position > 0 ? position - 1 : 0);
    window_->show();
  }
  bool step() override {
    window_->StepProgress();
    return !window_->Cancelled;
  }

 private:
  TFormProgressTerm* window_;
};

bool tableReady(TLibProcChange& p) {
  // The order matters: the cursor is asked for only when the table exists and is open.
  if (p.Table && p.Table->isOpen() && !p.Table->cursor().eof()) return true;
  MessageOk(QStringLiteral("고유번호를 바꿀 자료가 없습니다."));
  return false;
}

}  // namespace

void ChangeRecordNo(TLibProcChange& p, QWidget* parent) {
  if (!tableReady(p)) return;
  DataSet& t = *p.Table;
  xbase::Cursor& c = t.cursor();
  const std::uint32_t start = c.recno();
  // The temporary from field() lives until the end of the full expression, so the pointer is valid
  // during the call.
  const QString oldNumber = t.text(field(p.NumberField).constData());
  const QString oldSecond = p.SecondUsed() ? t.text(field(p.SecondField).constData()) : QString();
  if (const QString m = CheckOldNumber(oldNumber); !m.isEmpty()) {
    MessageOk(m);
    return;
  }

  TFormChangeNo dialog(parent);
  dialog.Table = &t;
  dialog.NumberField = p.NumberField;
  dialog.CurrentNumber = oldNumber;
  dialog.HasSecond = p.SecondUsed();
  dialog.SecondValue = oldSecond;
  if (dialog.exec() != QDialog::Accepted) {
    c.go(start);
    return;
  }

  NumberChangeResult result;
  {
    HourglassCursor busy;
    result = ApplyNumberChange(p, {dialog.CurrentRecNo, oldNumber, oldSecond, dialog.NewNumber, dialog.NewSecond});
    // Whatever the outcome, the table returns to the changed record first; moving on needs both a
    // successful change and the check box.
    c.go(dialog.CurrentRecNo);
    if (result.outcome == NumberChangeOutcome::Changed && dialog.MoveToNext) {
      c.go(dialog.NextRecNo);
      // When the next record is past the end or deleted, the table stays on the changed one.
      if (c.eof() || c.deleted()) c.go(dialog.CurrentRecNo);
    }
  }
  if (!result.message.isEmpty()) MessageOk(result.message);
}

void ChangeRecordNoAuto(TLibProcChange& p, QWidget* parent) {
  if (!tableReady(p)) return;
  const QString oldNumber = p.Table->text(field(p.NumberField).constData());
  if (const QString m = CheckOldNumber(oldNumber); !m.isEmpty()) {
    MessageOk(m);
    return;
  }
  TFormChangeNoAuto dialog(parent);
  dialog.CurrentNumber = oldNumber;
  if (dialog.exec() != QDialog::Accepted) return;

  NumberRunResult result;
  {
    // The progress window goes when the run ends, however it ends.
    ProgressWindow progress(parent);
    result = RunNumberChangeAuto(p, dialog.NewNumber, progress);
  }
  MessageOk(result.message);
}
