/*
 * Lets the user edit one memo text file in a window and write it back on request. The first
 * showEvent does the work that depends on the inputs: it reads the stored check box state, loads
 * the text, restores the position and applies the view. loaded_ carries the outcome of that load
 * to SaveMemo, which writes nothing until a load has succeeded. Saving and cancelling both end in
 * done, which stores the check box and the position either way.
 */
#include "staffing/attachments/KVMemo.h"

#include "core/data/RecordFiles.h"
#include "core/lib/IniFile.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/WindowSettings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {
constexpr int kSyncWidth = 723;
constexpr int kHeight = 560;
const char kPositionKey[] = "KVMemo";

QString memoIni() { return settings::programLogFile(QStringLiteral("KVMemo.INI")); }
}  // namespace

TFormKVMemo::TFormKVMemo(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral(" 메 모 장"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setObjectName(QStringLiteral("FormKVMemo"));

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  QFont f(QStringLiteral("굴림체"));
  f.setPointSize(11);
  Memo1->setFont(f);
  defaultFontSize_ = f.pointSize();
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->installEventFilter(this);

  CheckBoxSync = new QCheckBox(QStringLiteral("앱페이지에서 보여지는 상태"), this);
  CheckBoxSync->setObjectName(QStringLiteral("CheckBoxSync"));
  AdvSmoothButtonSaveOK = new QPushButton(QStringLiteral("  자료저장[F12]"), this);
  AdvSmoothButtonSaveOK->setObjectName(QStringLiteral("AdvSmoothButtonSaveOK"));
  AdvSmoothButtonCancel = new QPushButton(QStringLiteral(" 저장취소[Esc]"), this);
  AdvSmoothButtonCancel->setObjectName(QStringLiteral("AdvSmoothButtonCancel"));
  // A QDialog makes its push buttons auto-default; left so, Enter pressed on the check box would
  // click one of them.
  for (QPushButton* b : {AdvSmoothButtonSaveOK, AdvSmoothButtonCancel}) {
    b->setAutoDefault(false);
    b->setMinimumHeight(30);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CheckBoxSync);
  buttons->addStretch();
  buttons->addWidget(AdvSmoothButtonSaveOK);
  buttons->addWidget(AdvSmoothButtonCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(Memo1, 1);
  layout->addLayout(buttons);

  connect(AdvSmoothButtonSaveOK, &QPushButton::clicked, this, [this] { SaveMemo(); });
  connect(AdvSmoothButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(CheckBoxSync, &QCheckBox::toggled, this, [this] { ApplyView(); });
  auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
  f12->setContext(Qt::WindowShortcut);
  connect(f12, &QShortcut::activated, this, [this] { SaveMemo(); });
  resize(kSyncWidth, kHeight);
}

void TFormKVMemo::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A hidden window that is shown again gets this event again; loading once more would replace the
  // text being typed.
  if (shown_) return;
  shown_ = true;
  ApplyFormColor(this, ReadFormColor());
  const QString sync = IniFile(memoIni()).readString(QStringLiteral("SET"), QStringLiteral("SYNC"), QStringLiteral("Y"));
  // toggled is emitted only on a change. The box starts unchecked, so Y already runs ApplyView
  // here and N does not; the call further down covers both.
  CheckBoxSync->setChecked(sync.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0);
  loadMemo();
  // The stored position first: the view decides the width.
  xReadPosition(this, QString::fromLatin1(kPositionKey), 260, 300);
  ApplyView();
  Memo1->setFocus();
}

void TFormKVMemo::loadMemo() {
  QString text;
  QString error;
  loaded_ = LoadMemoFile(fileName_, text, &error);
  if (!loaded_) {
    // Saving over a file that could not be read would lose it.
    Memo1->setPlainText(QString());
    Memo1->setReadOnly(true);
    AdvSmoothButtonSaveOK->setEnabled(false);
    MessageOk(error);
    return;
  }
  Memo1->setPlainText(text);
  QTextCursor caret(Memo1->document());
  // The caret goes to a blank line at the chosen end, added only when there is none. "A, B"
  // becomes "blank, A, B" at the top or "A, B, blank" at the bottom.
  if (writeAtTop_) {
    if (!IsBlank(Memo1->document()->firstBlock().text())) {
      caret.movePosition(QTextCursor::Start);
      caret.insertBlock();
    }
    // insertBlock leaves the caret on the old first line, so it moves back up to the new one.
    caret.movePosition(QTextCursor::Start);
  } else {
    if (!IsBlank(Memo1->document()->lastBlock().text())) {
      caret.movePosition(QTextCursor::End);
      caret.insertBlock();
    }
    caret.movePosition(QTextCursor::End);
    // A last line of spaces counts as blank and is kept; the caret goes before the spaces.
    caret.movePosition(QTextCursor::StartOfBlock);
  }
  Memo1->document()->setModified(false);
  Memo1->setTextCursor(caret);
  Memo1->ensureCursorVisible();
}

// Checked gives the fixed width, no wrapping and the constructor's font size. Unchecked wraps at
// the window's edge and follows the caller's pane: a pane of 400 gives a window of 425. An input
// left at 0 keeps the width or font size in force at that moment.
void TFormKVMemo::ApplyView() {
  QFont f = Memo1->font();
  if (CheckBoxSync->isChecked()) {
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    f.setPointSize(defaultFontSize_);
    resize(kSyncWidth, height());
  } else {
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    if (paneWidth_ > 0) resize(paneWidth_ + 25, height());
    if (fontSize_ > 0) f.setPointSize(fontSize_);
  }
  Memo1->setFont(f);
  if (isVisible()) KeepWindowOnScreen(this);  // the new width stays on the screen
}

bool TFormKVMemo::SaveMemo() {
  // F12 gets here even while the save button is disabled, so a failed load has to be checked
  // again.
  if (!loaded_) return false;
  if (IsBlank(fileName_)) {
    MessageOk(QStringLiteral("메모 파일이 지정되지 않아 저장할 수 없습니다."));
    return false;
  }
  QString error;
  if (!SaveMemoFile(Memo1->toPlainText(), fileName_, &error)) {
    MessageOk(error);
    Memo1->setFocus();
    return false;
  }
  accept();
  return true;
}

bool TFormKVMemo::eventFilter(QObject* watched, QEvent* e) {
  if (watched == Memo1 && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Escape) {
      reject();
      // Returning true ends the key here, so neither the editor nor QDialog acts on it a second
      // time.
      return true;
    }
    if (k->key() == Qt::Key_F12) {
      SaveMemo();
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

void TFormKVMemo::done(int result) {
  // Before the first show the box is still unchecked, and writing it would replace the stored
  // choice with N.
  if (shown_) {
    IniFile ini(memoIni());
    settings::writeChecked(ini, QStringLiteral("SET"), QStringLiteral("SYNC"),
                           CheckBoxSync->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    xWritePosition(this, QString::fromLatin1(kPositionKey), y(), x());
  }
  QDialog::done(result);
}
