/*
 * Makes a row of small record buttons and treats them as one group. The buttons are children of
 * the given parent, which deletes them, so a navigator is usable only while that parent lives. No
 * click is connected here; the buttons do nothing until the caller wires them.
 */
#include "core/ui/RecordNavigator.h"

#include <QBoxLayout>
#include <QToolButton>

namespace {

constexpr int kButtonWidth = 34;
constexpr int kButtonHeight = 28;

QToolButton* navButton(QWidget* parent, const QString& text, const char* name, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setText(text);
  b->setObjectName(QLatin1String(name));
  b->setToolTip(hint);
  // A click leaves the keyboard focus where it was, for instance in a field being edited.
  b->setFocusPolicy(Qt::NoFocus);
  b->setFixedSize(kButtonWidth, kButtonHeight);
  return b;
}

}  // namespace

QList<QToolButton*> RecordNavigator::buttons() const {
  QList<QToolButton*> all;
  // This order is also the order in the layout. Null buttons are dropped here, so addTo and
  // setEnabled need no test for a missing refresh button.
  for (QToolButton* b : {first, prior, next, last, refresh})
    if (b) all.append(b);
  return all;
}

void RecordNavigator::addTo(QBoxLayout* layout) const {
  for (QToolButton* b : buttons()) layout->addWidget(b);
}

void RecordNavigator::setEnabled(bool on) const {
  for (QToolButton* b : buttons()) b->setEnabled(on);
}

RecordNavigator MakeRecordNavigator(QWidget* parent, NavigatorRefresh refresh) {
  RecordNavigator nav;
  nav.first = navButton(parent, QStringLiteral("|◀"), "NavFirst", QStringLiteral("맨처음"));
  nav.prior = navButton(parent, QStringLiteral("◀"), "NavPrior", QStringLiteral("이전"));
  nav.next = navButton(parent, QStringLiteral("▶"), "NavNext", QStringLiteral("다음"));
  nav.last = navButton(parent, QStringLiteral("▶|"), "NavLast", QStringLiteral("마지막"));
  if (refresh == NavigatorRefresh::With)
    nav.refresh = navButton(parent, QStringLiteral("↻"), "NavRefresh", QStringLiteral("새로고침"));
  return nav;
}
