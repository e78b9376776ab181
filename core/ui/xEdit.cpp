#include "core/ui/xEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QValidator>

#include "core/lib/Cp949.h"
#include "core/lib/Prompter.h"

using namespace editmask;

namespace {

// Text an input method may deliver a second time: the syllable a field committed by
// itself when the focus moved while it was still being composed. Shared by all fields,
// because the copy arrives in whichever field has the focus by then. Any key press or
// new composition forgets it.
QString& pendingDuplicate() {
  static QString text;
  return text;
}

const QColor kFocusColor(255, 255, 0);

bool isWhiteBackground(const QColor& c) {
  return c == QColor(Qt::white) || c == QApplication::palette().color(QPalette::Active, QPalette::Base);
}

// Line breaks of pasted text: trailing ones dropped, inner ones shown as spaces.
QString singleLine(QString text) {
  while (!text.isEmpty() && (text.back() == QLatin1Char('\n') || text.back() == QLatin1Char('\r'))) text.chop(1);
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return text;
}

}  // namespace

// Plain mode: letter case and the byte limit for everything the user types, pastes or
// composes. Text set by the program is not checked.
class TxEditByteLimit : public QValidator {
 public:
  explicit TxEditByteLimit(TxEdit* edit) : QValidator(edit), edit_(edit) {}

  State validate(QString& input, int&) const override {
    if (edit_->mode_ != TxEdit::Mode::Plain) return Acceptable;
    input = edit_->applyCharCase(input);
    if (edit_->maxBytes_ > 0) {
      const int bytes = cp949::byteLength(input);
      if (bytes > edit_->maxBytes_ && bytes > cp949::byteLength(edit_->lastText_)) {
        QApplication::beep();
        return Invalid;
      }
    }
    return Acceptable;
  }

 private:
  TxEdit* edit_;
};

TxEdit::TxEdit(QWidget* parent) : QLineEdit(parent) {
  QFont f(QStringLiteral("굴림체"));
  f.setPointSize(11);
  setFont(f);
  SetColor(Qt::white);
  setValidator(new TxEditByteLimit(this));
  resize(62, sizeHint().height());
  connect(this, &QLineEdit::textChanged, this, [this] { onTextChanged(); });
  applyMode();
}

// ------------------------------------------------------------------ value

QString TxEdit::Text() const {
  if (!preedit_.isEmpty()) const_cast<TxEdit*>(this)->commitComposition();
  const QString shown = QLineEdit::text();
  if (mode_ == Mode::Format) {
    // A box with nothing filled in reads empty, as a plain box does: a save stores
    // blank, never the format's literals.
    if (mask_.stripFormat(shown).trimmed().isEmpty()) return QString();
    return mask_.textOf(shown);
  }
  return shown;
}

void TxEdit::SetText(const QString& value) {
  if (!preedit_.isEmpty()) {
    // The program replaces the text: the syllable being composed goes with it.
    pendingDuplicate() = preedit_;
    preedit_.clear();
    QGuiApplication::inputMethod()->reset();
  }
  switch (mode_) {
    case Mode::Format: {
      const QString shown = mask_.shownFor(value);
      if (shown != QLineEdit::text()) {
        EditState s = state();
        s.text = shown;
        s.selLength = 0;
        showState(masked::normalise(mask_, s));
      }
      // Esc goes back to what the program put in last.
      savedText_ = QLineEdit::text();
      setModified(false);
      break;
    }
    case Mode::Grouping: {
      EditState s;
      s.text = grouped::formatNumberText(value, format_);
      s.selStart = s.text.size();
      showState(s);
      setModified(false);
      break;
    }
    case Mode::Plain:
      updating_ = true;
      QLineEdit::setText(value);
      updating_ = false;
      lastText_ = value;
      break;
  }
}

void TxEdit::SetTextFormat(const QString& format) {
  if (format == format_) return;
  const int remembered = hasSelectedText() ? selectionStart() : cursorPosition();
  const QString shown = QLineEdit::text();
  QString value;
  if (mode_ == Mode::Format) {
    value = mask_.stripFormat(shown);
  } else {
    value = shown;
    while (!value.isEmpty() && value.back() == QLatin1Char(' ')) value.chop(1);
  }
  format_ = format;
  mask_ = Mask(format);
  mode_ = format.isEmpty() ? Mode::Plain : grouped::isGroupingPattern(format) ? Mode::Grouping : Mode::Format;
  applyMode();
  EditState s;
  switch (mode_) {
    case Mode::Format:
      s.text = mask_.shownFor(mask_.textOf(mask_.applyFormat(value, mask_.blank())));
      s.selStart = hasFocus() ? remembered : 0;
      s = masked::normalise(mask_, s);
      if (!hasFocus()) s.selLength = 0;
      break;
    case Mode::Grouping:
      s.text = grouped::formatNumberText(value, format_);
      s.selStart = s.text.size();
      break;
    case Mode::Plain:
      s.text = value;
      s.selStart = qMin(remembered, int(value.size()));
      break;
  }
  showState(s);
  setModified(false);
}

void TxEdit::setMaxLength(int bytes) {
  maxBytes_ = qMax(0, bytes);
  applyMode();
}

int TxEdit::maxLength() const { return mode_ == Mode::Format ? mask_.displayLength() : maxBytes_; }

void TxEdit::setReadOnly(bool on) {
  QLineEdit::setReadOnly(on);
  applyInputMethodPolicy();
}

void TxEdit::SetColor(const QColor& color) {
  color_ = color;
  // Only a white field is yellow while focused: one given another colour (a register
  // going to view mode) shows it at once.
  if (highlighted_ && !isWhiteBackground(color)) highlighted_ = false;
  if (!highlighted_) {
    // A colour the field already shows is not set again: a palette set is a restyle
    // (registers give every field its colour at every record).
    if (testAttribute(Qt::WA_SetPalette) && palette().color(QPalette::Base) == color) return;
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
  }
}

// ------------------------------------------------------------------ modes

void TxEdit::applyMode() {
  QLineEdit::setMaxLength(mode_ == Mode::Format ? int(mask_.displayLength()) : 32767);
  setAcceptDrops(mode_ == Mode::Plain);
  applyInputMethodPolicy();
}

void TxEdit::applyInputMethodPolicy() {
  bool on = !isReadOnly();
  if (mode_ == Mode::Grouping) on = false;  // digits only: keys come straight
  if (mode_ == Mode::Format && !mask_.takesLetters()) on = false;
  if (echoMode() == QLineEdit::Password || echoMode() == QLineEdit::NoEcho) on = false;
  setAttribute(Qt::WA_InputMethodEnabled, on);
}

QString TxEdit::applyCharCase(const QString& text) const {
  if (charCase_ == CharCase::Normal) return text;
  QString out = text;
  for (QChar& c : out) c = charCase_ == CharCase::Upper ? c.toUpper() : c.toLower();
  return out;
}

EditState TxEdit::state() const {
  EditState s;
  s.text = QLineEdit::text();
  if (hasSelectedText()) {
    s.selStart = selectionStart();
    s.selLength = selectionLength();
  } else {
    s.selStart = cursorPosition();
  }
  return s;
}

void TxEdit::showState(const EditState& s) {
  updating_ = true;
  if (QLineEdit::text() != s.text) QLineEdit::setText(s.text);
  // The caret of a format field is a one-character block, shown only where typing
  // goes: not in a read-only field, nor in one without the focus.
  const bool caretBlock = mode_ == Mode::Format && s.selLength == 1;
  const bool typingHere = !isReadOnly() && (hasFocus() || window()->focusWidget() == this);
  if (s.selLength > 0 && !(caretBlock && !typingHere))
    setSelection(s.selStart, s.selLength);
  else
    setCursorPosition(s.selStart);
  updating_ = false;
  lastText_ = s.text;
}

void TxEdit::applyResult(const EditResult& r) {
  if (!r.accepted) QApplication::beep();
  const bool wasModified = isModified();
  showState(r.state);
  setModified(wasModified || r.changed);
  if (r.changed) emit textEdited(QLineEdit::text());
}

void TxEdit::normaliseCaret() {
  if (mode_ != Mode::Format) return;
  if (isReadOnly()) {
    // Nothing can be typed: the caret stays a line, not a block.
    if (hasSelectedText() && selectionLength() <= 1) deselect();
    return;
  }
  const bool wasModified = isModified();
  showState(masked::normalise(mask_, state()));
  setModified(wasModified);
}

// Changes made by the base control itself (undo, drag and drop, an input method) are
// brought back into the format.
void TxEdit::onTextChanged() {
  if (updating_) return;
  const QString now = QLineEdit::text();
  const bool wasModified = isModified();
  if (mode_ == Mode::Format) {
    const QString fitted = mask_.shownFor(mask_.textOf(now));
    if (fitted != now) {
      EditState s = state();
      s.text = fitted;
      s.selLength = 0;
      showState(masked::normalise(mask_, s));
      setModified(wasModified);
    }
  } else if (mode_ == Mode::Grouping) {
    const QString fitted = grouped::formatNumberText(now, format_);
    if (fitted != now) {
      EditState s{fitted, int(fitted.size()), 0};
      showState(s);
      setModified(wasModified);
    }
  }
  lastText_ = QLineEdit::text();
}

// ------------------------------------------------------------------ editing

void TxEdit::typeText(const QString& typed) {
  if (isReadOnly()) return;
  const QString text = toHalfWidth(applyCharCase(typed));
  if (mode_ == Mode::Format) {
    EditResult total;
    total.state = state();
    for (QChar c : text) {
      const EditResult r = masked::typeChar(mask_, total.state, c);
      total.state = r.state;
      total.changed = total.changed || r.changed;
      if (!r.accepted) {
        total.accepted = false;
        break;
      }
    }
    applyResult(total);
  } else if (mode_ == Mode::Grouping) {
    applyResult(grouped::typeText(format_, state(), text, digitLimit_));
  } else {
    insert(text);
  }
}

void TxEdit::pasteText(const QString& clip) {
  if (isReadOnly()) return;
  if (mode_ == Mode::Format) {
    applyResult(masked::paste(mask_, state(), applyCharCase(clip)));
    return;
  }
  if (mode_ == Mode::Grouping) {
    applyResult(grouped::paste(format_, state(), clip));
    return;
  }
  QString text = applyCharCase(singleLine(clip));
  if (text.isEmpty()) return;
  if (maxBytes_ > 0) {
    const int used = cp949::byteLength(QLineEdit::text()) - cp949::byteLength(selectedText());
    const int room = maxBytes_ - used;
    if (room <= 0) {
      QApplication::beep();
      return;
    }
    if (cp949::byteLength(text) > room) {
      QApplication::beep();
      text = cp949::leftBytes(text, room);
    }
  }
  insert(text);
}

void TxEdit::doPaste() {
  if (isReadOnly()) return;
  pasteText(QGuiApplication::clipboard()->text());
}

void TxEdit::doCut() {
  if (!hasSelectedText()) return;
  if (isReadOnly()) {
    copy();
    return;
  }
  if (mode_ == Mode::Plain) {
    cut();
    return;
  }
  copy();
  if (mode_ == Mode::Format)
    applyResult(masked::cut(mask_, state()));
  else
    applyResult(grouped::deleteKey(format_, state()));
}

void TxEdit::doDelete() {
  if (isReadOnly()) return;
  if (mode_ == Mode::Format)
    applyResult(masked::deleteKey(mask_, state()));
  else if (mode_ == Mode::Grouping)
    applyResult(grouped::deleteKey(format_, state()));
  else
    del();
}

void TxEdit::RestoreText() {
  if (mode_ != Mode::Format || !isModified()) return;
  EditState s;
  s.text = savedText_;
  showState(masked::normalise(mask_, s));
  setModified(false);
}

bool TxEdit::CheckInput() {
  if (mode_ != Mode::Format || !isModified()) return true;
  const int bad = mask_.checkMask(QLineEdit::text());
  if (bad < 0) return true;
  reentering_ = true;
  auto complain = [this, bad] {
    EditState s = state();
    s.selStart = bad;
    s.selLength = 1;
    showState(s);
    QApplication::beep();
    MessageOk(QStringLiteral("Invalid input value.  Use escape key to abandon changes"));
  };
  if (hasFocus()) {
    complain();
  } else {
    // Left with an empty required position: the field takes the focus back.
    QPointer<TxEdit> self(this);
    QTimer::singleShot(0, this, [self, complain] {
      if (!self) return;
      self->setFocus(Qt::OtherFocusReason);
      complain();
    });
  }
  return false;
}

// ------------------------------------------------------------------ input method

bool TxEdit::commitComposition() {
  if (preedit_.isEmpty()) return false;
  const QString text = preedit_;
  // The input method delivers the syllable itself when it can ...
  if (QGuiApplication::focusObject() == this) QGuiApplication::inputMethod()->commit();
  // ... otherwise (the focus has already moved, or no input method answers) it is
  // put in here.
  if (!preedit_.isEmpty()) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    preedit_.clear();
    if (mode_ == Mode::Plain)
      QLineEdit::inputMethodEvent(&commit);
    else
      typeText(text);
  }
  pendingDuplicate() = text;
  QGuiApplication::inputMethod()->reset();
  return true;
}

void TxEdit::inputMethodEvent(QInputMethodEvent* e) {
  const QString commit = e->commitString();
  QString& pending = pendingDuplicate();
  const bool duplicate = !commit.isEmpty() && preedit_.isEmpty() && !pending.isEmpty() && commit == pending;
  if (duplicate || !e->preeditString().isEmpty() || !commit.isEmpty()) pending.clear();

  QInputMethodEvent withoutCopy(e->preeditString(), e->attributes());
  QInputMethodEvent* event = e;
  if (duplicate) {
    if (e->preeditString().isEmpty() && preedit_.isEmpty()) {
      e->accept();
      return;
    }
    event = &withoutCopy;
  }
  preedit_ = event->preeditString();
  if (mode_ == Mode::Plain) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  // Positions of a format take single characters: only committed text is entered.
  if (!event->commitString().isEmpty()) typeText(event->commitString());
  e->accept();
}

// ------------------------------------------------------------------ keys and focus

void TxEdit::moveFocus(bool next) {
  commitComposition();
  QWidget::focusNextPrevChild(next);
}

bool TxEdit::focusNextPrevChild(bool next) {
  commitComposition();
  return QLineEdit::focusNextPrevChild(next);
}

bool TxEdit::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Esc undoes the changes of a format field before the window sees it.
    if (k->key() == Qt::Key_Escape && mode_ == Mode::Format && isModified()) {
      e->accept();
      return true;
    }
  } else if (e->type() == QEvent::ReadOnlyChange) {
    const bool r = QLineEdit::event(e);
    applyInputMethodPolicy();
    // A read-only format field shows no caret block.
    if (isReadOnly() && mode_ == Mode::Format && hasSelectedText() && selectionLength() <= 1) deselect();
    return r;
  } else if (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate) {
    // The focus may have moved on while the window was inactive (a dialog was open);
    // the field then had no focus-out and must not stay yellow.
    if (highlighted_ && window()->focusWidget() != this) setHighlight(false);
  }
  return QLineEdit::event(e);
}

void TxEdit::keyPressEvent(QKeyEvent* e) {
  pendingDuplicate().clear();
  const int key = e->key();
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  if (keyArrow_ && (key == Qt::Key_Up || key == Qt::Key_Down) && mods == Qt::NoModifier) {
    e->accept();
    moveFocus(key == Qt::Key_Down);
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    commitComposition();
    if (keyEnter_) {
      e->accept();
      moveFocus(true);
      return;
    }
    if (mode_ == Mode::Format) {
      e->accept();
      CheckInput();
      return;
    }
    QLineEdit::keyPressEvent(e);
    return;
  }
  // Paste goes through the field's own handling in every mode, cut in the formatted
  // modes; copy and select-all keep the base control's meaning.
  if (e->matches(QKeySequence::Paste)) {
    e->accept();
    doPaste();
    return;
  }
  if (mode_ != Mode::Plain && !e->matches(QKeySequence::Copy) && !e->matches(QKeySequence::SelectAll)) {
    if (e->matches(QKeySequence::Cut)) {
      e->accept();
      doCut();
      return;
    }
    if (mode_ == Mode::Format ? handleFormatKey(e) : handleGroupingKey(e)) return;
  }
  QLineEdit::keyPressEvent(e);
}

namespace {

bool isFreeEditSequence(QKeyEvent* e) {
  return e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo) ||
         e->matches(QKeySequence::DeleteEndOfLine) || e->matches(QKeySequence::DeleteStartOfWord) ||
         e->matches(QKeySequence::DeleteEndOfWord) || e->matches(QKeySequence::DeleteCompleteLine);
}

bool isTypedText(QKeyEvent* e) {
  const QString t = e->text();
  if (t.isEmpty() || !t[0].isPrint()) return false;
  return !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

}  // namespace

// The keys of a format field other than the clipboard keys (keyPressEvent deals with
// those). Returns true when the key was dealt with; false leaves it to the base control.
bool TxEdit::handleFormatKey(QKeyEvent* e) {
  const int key = e->key();
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  if (key == Qt::Key_Escape) {
    if (isModified()) {
      e->accept();
      RestoreText();
    } else {
      e->ignore();
    }
    return true;
  }
  if (isFreeEditSequence(e)) {
    e->accept();
    return true;
  }
  const bool plainKey = !(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
  switch (key) {
    case Qt::Key_Backspace:
      e->accept();
      if (!isReadOnly()) applyResult(masked::backspace(mask_, state()));
      return true;
    case Qt::Key_Delete:
      if (!plainKey) break;
      e->accept();
      doDelete();
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (plainKey) {
        e->accept();
        const bool wasModified = isModified();
        showState(key == Qt::Key_Left ? masked::left(mask_, state()) : masked::right(mask_, state()));
        setModified(wasModified);
        return true;
      }
      if (mods & Qt::ControlModifier) {
        QLineEdit::keyPressEvent(e);
        if (!hasSelectedText()) normaliseCaret();
        return true;
      }
      return false;  // Shift: the base control extends the selection
    case Qt::Key_Home:
    case Qt::Key_End:
      if (!(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        e->accept();
        const bool extend = mods & Qt::ShiftModifier;
        const bool wasModified = isModified();
        showState(key == Qt::Key_Home ? masked::home(mask_, state(), extend) : masked::end(mask_, state(), extend));
        setModified(wasModified);
        return true;
      }
      break;
    case Qt::Key_Up:
    case Qt::Key_Down:
      return false;
    default:
      break;
  }
  if (isTypedText(e)) {
    e->accept();
    typeText(e->text());
    return true;
  }
  // Other keys (function keys, shortcuts) go on to the window.
  e->ignore();
  return true;
}

// The same for a grouped-number field.
bool TxEdit::handleGroupingKey(QKeyEvent* e) {
  const int key = e->key();
  if (isFreeEditSequence(e)) {
    e->accept();
    return true;
  }
  if (key == Qt::Key_Backspace) {
    e->accept();
    if (!isReadOnly()) applyResult(grouped::backspace(format_, state()));
    return true;
  }
  if (key == Qt::Key_Delete) {
    e->accept();
    doDelete();
    return true;
  }
  if (key == Qt::Key_Escape) {
    e->ignore();
    return true;
  }
  if (isTypedText(e)) {
    e->accept();
    typeText(e->text());
    return true;
  }
  return false;  // caret movement and selection
}

void TxEdit::keyReleaseEvent(QKeyEvent* e) { QLineEdit::keyReleaseEvent(e); }

int TxEdit::selectionLengthForHighlight() const {
  const int n = hasSelectedText() ? selectionLength() : 0;
  // The caret of a format field is a one-character selection, not a selected text.
  if (mode_ == Mode::Format && n <= 1) return 0;
  return n;
}

void TxEdit::setHighlight(bool on) {
  // One yellow field per window: the focus reaches a field in ways that leave the
  // one before without a focus-out (moved while the window was inactive).
  if (on)
    for (TxEdit* other : window()->findChildren<TxEdit*>())
      if (other != this && other->highlighted_) other->setHighlight(false);
  highlighted_ = on;
  QPalette p = palette();
  p.setColor(QPalette::Base, on ? kFocusColor : color_);
  setPalette(p);
}

void TxEdit::focusInEvent(QFocusEvent* e) {
  if (mode_ == Mode::Format) {
    if (!reentering_) {
      savedText_ = QLineEdit::text();
      setModified(false);
    }
    QLineEdit::focusInEvent(e);
    reentering_ = false;
    if (!hasSelectedText()) normaliseCaret();
  } else {
    QLineEdit::focusInEvent(e);
  }
  if (!highlighted_ && isWhiteBackground(color_) && selectionLengthForHighlight() == 0) setHighlight(true);
}

void TxEdit::focusOutEvent(QFocusEvent* e) {
  const Qt::FocusReason reason = e->reason();
  if (reason != Qt::PopupFocusReason) commitComposition();
  if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) {
    QLineEdit::focusOutEvent(e);
    return;
  }
  if (highlighted_) setHighlight(false);
  if (mode_ == Mode::Format) {
    CheckInput();
    // The caret block goes with the focus (CheckInput may have taken the focus back).
    if (!hasFocus() && hasSelectedText() && selectionLength() == 1) deselect();
  } else if (mode_ == Mode::Grouping) {
    const bool wasModified = isModified();
    const QString regrouped = grouped::formatNumberText(QLineEdit::text(), format_);
    if (regrouped != QLineEdit::text()) showState(EditState{regrouped, int(regrouped.size()), 0});
    setModified(wasModified);
  }
  QLineEdit::focusOutEvent(e);
  emit exited();
}

void TxEdit::mousePressEvent(QMouseEvent* e) {
  commitComposition();
  pressX_ = e->position().toPoint().x();
  QLineEdit::mousePressEvent(e);
}

void TxEdit::mouseReleaseEvent(QMouseEvent* e) {
  QLineEdit::mouseReleaseEvent(e);
  if (mode_ == Mode::Format && !hasSelectedText()) normaliseCaret();
}

void TxEdit::contextMenuEvent(QContextMenuEvent* e) {
  commitComposition();
  QMenu* menu = createStandardContextMenu();
  // The menu's editing commands go through the same rules as the keys.
  for (QAction* a : menu->actions()) {
    const QString name = a->objectName();
    if (name == QLatin1String("edit-paste")) {
      a->disconnect();
      connect(a, &QAction::triggered, this, &TxEdit::doPaste);
    } else if (name == QLatin1String("edit-cut") && mode_ != Mode::Plain) {
      a->disconnect();
      connect(a, &QAction::triggered, this, &TxEdit::doCut);
    } else if (name == QLatin1String("edit-delete") && mode_ != Mode::Plain) {
      a->disconnect();
      connect(a, &QAction::triggered, this, &TxEdit::doDelete);
    } else if ((name == QLatin1String("edit-undo") || name == QLatin1String("edit-redo")) && mode_ != Mode::Plain) {
      a->setEnabled(false);
    }
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(e->globalPos());
}
