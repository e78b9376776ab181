#pragma once

// The row of record-navigator buttons (|◀ ◀ ▶ ▶| ↻) that registers and lists
// show beside their grid. Every window makes it here, so the buttons share one
// kind, one size and one set of hints; the window connects its own moves.
//
//   RecordNavigator nav = MakeRecordNavigator(this);
//   connect(nav.first, &QToolButton::clicked, this, [this] { GoToRow(0); });
//   nav.addTo(bottomRow);

#include <QList>
#include <QToolButton>

class QBoxLayout;
class QWidget;

struct RecordNavigator {
  QToolButton* first = nullptr;    // "NavFirst", hint "맨처음"
  QToolButton* prior = nullptr;    // "NavPrior", hint "이전"
  QToolButton* next = nullptr;     // "NavNext", hint "다음"
  QToolButton* last = nullptr;     // "NavLast", hint "마지막"
  QToolButton* refresh = nullptr;  // "NavRefresh", hint "새로고침"; null when made without it

  // The buttons made, in their order on screen (none before the navigator is made).
  QList<QToolButton*> buttons() const;
  // Adds the buttons, in order, to the end of `layout`.
  void addTo(QBoxLayout* layout) const;
  // Enables or disables every button (a register disables them while it edits).
  void setEnabled(bool on) const;
};

enum class NavigatorRefresh { With, Without };

// Makes the buttons as children of `parent`; they never take the focus.
RecordNavigator MakeRecordNavigator(QWidget* parent, NavigatorRefresh refresh = NavigatorRefresh::With);
