#pragma once
// TxEdit: the single-line entry field of the program's windows.
//
// TextFormat puts the field into one of three modes:
//  - format mode ("9999.99.99", "99:99", "999-99-99999", ...): the text lives inside a
//    fixed format and is edited in overwrite mode, position by position;
//  - digit grouping (a format containing ",999", such as "999,999,999"): digits and a
//    leading minus only, regrouped as they are typed, shown right-aligned;
//  - plain (empty format): free text, MaxLength counted in CP949 bytes.
// Enter moves to the next field (KeyEnter), Up and Down to the previous or next one
// (KeyArrow). A white field turns yellow while it has the focus, unless it was entered
// with its whole text selected.
//
// Forms read and write the value through Text()/SetText(). Hangul still being composed
// by an input method is committed, once, before the focus moves or Text() is read.

#include <QColor>
#include <QLineEdit>
#include <QString>

#include "core/ui/EditMask.h"

class TxEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(bool KeyEnter READ KeyEnter WRITE SetKeyEnter)
  Q_PROPERTY(bool KeyArrow READ KeyArrow WRITE SetKeyArrow)
  Q_PROPERTY(QString TextFormat READ TextFormat WRITE SetTextFormat)
  Q_PROPERTY(QString Text READ Text WRITE SetText)

 public:
  enum class CharCase { Normal, Upper, Lower };

  explicit TxEdit(QWidget* parent = nullptr);

  // The value. Format mode: the shown text with every empty position as a space
  // ("2024.05.  " for a date box with its day missing), and empty when no position is
  // filled in (an empty date box reads "", not "    .  .  "). Grouping and plain modes:
  // the shown text (a grouped number keeps its left fill: " 56,789").
  QString Text() const;
  // Format mode: the value fitted into the format ("2024.1.5" shows "2024.1 .5 ").
  // Grouping mode: the value's digits regrouped (every digit kept). Plain: as given.
  void SetText(const QString& value);
  void setText(const QString& value) { SetText(value); }
  int GetTextLen() const { return Text().size(); }
  void Clear() { SetText(QString()); }
  void clear() { Clear(); }

  QString TextFormat() const { return format_; }
  void SetTextFormat(const QString& format);

  bool KeyEnter() const { return keyEnter_; }
  void SetKeyEnter(bool on) { keyEnter_ = on; }
  bool KeyArrow() const { return keyArrow_; }
  void SetKeyArrow(bool on) { keyArrow_ = on; }

  // Plain mode: the most CP949 bytes the user may type (0: no limit). Format mode: always
  // the format's length. Text set by the program is never cut.
  void setMaxLength(int bytes);
  int maxLength() const;

  // Grouping mode: typing stops at the pattern's digits (the default). Off: every digit
  // typed is kept, for a form that refuses a longer number itself and says why.
  void SetDigitLimit(bool on) { digitLimit_ = on; }

  void SetCharCase(CharCase c) { charCase_ = c; }
  CharCase charCase() const { return charCase_; }

  void setReadOnly(bool on);

  // The background when the field does not have the focus (white by default).
  void SetColor(const QColor& color);
  QColor Color() const { return color_; }

  bool hasEditFormat() const { return mode_ == Mode::Format; }
  bool isGrouping() const { return mode_ == Mode::Grouping; }

  // Hangul the input method is still composing, not yet part of the text.
  QString composingText() const { return preedit_; }
  // Commits that syllable into the text now (the input method is told to drop it, and
  // the copy it may still send is ignored). True when there was one.
  bool commitComposition();

  // Format mode: restores the text the field had when it was entered.
  void RestoreText();
  // Format mode: true when every required position is filled; otherwise the field takes
  // the focus back, the caret goes to the empty position and the user is told.
  bool CheckInput();

 signals:
  // The user left the field (after regrouping and checks).
  void exited();

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  bool focusNextPrevChild(bool next) override;

 private:
  enum class Mode { Plain, Format, Grouping };

  void applyMode();
  void applyInputMethodPolicy();
  void showState(const editmask::EditState& s);
  editmask::EditState state() const;
  void applyResult(const editmask::EditResult& r);
  void moveFocus(bool next);
  bool handleFormatKey(QKeyEvent* e);
  bool handleGroupingKey(QKeyEvent* e);
  void typeText(const QString& text);
  void pasteText(const QString& text);
  void doCut();
  void doPaste();
  void doDelete();
  void normaliseCaret();
  void onTextChanged();
  void setHighlight(bool on);
  int selectionLengthForHighlight() const;
  QString applyCharCase(const QString& text) const;

  QString format_;
  Mode mode_ = Mode::Plain;
  editmask::Mask mask_;
  bool keyEnter_ = true;
  bool keyArrow_ = true;
  int maxBytes_ = 0;
  bool digitLimit_ = true;
  CharCase charCase_ = CharCase::Normal;
  QColor color_ = Qt::white;
  bool highlighted_ = false;
  bool reentering_ = false;
  bool updating_ = false;
  QString savedText_;
  QString lastText_;
  QString preedit_;
  int pressX_ = 0;

  friend class TxEditByteLimit;
};
