#include "core/ui/WindowSize.h"

#include <QLayout>
#include <QWidget>
#include <algorithm>

namespace {

// What the window's controls need at the least (its layout's minimum, else its own).
QSize neededSize(QWidget* window) {
  if (QLayout* layout = window->layout()) {
    layout->activate();
    return layout->totalMinimumSize().expandedTo(window->minimumSize());
  }
  return window->minimumSizeHint().expandedTo(window->minimumSize());
}

QSize wantedSize(QWidget* window) {
  if (QLayout* layout = window->layout()) return layout->totalSizeHint();
  return window->sizeHint();
}

QSize capped(QSize size) {
  return QSize(std::min(size.width(), windowsize::kLargestClientArea.width()),
               std::min(size.height(), windowsize::kLargestClientArea.height()));
}

}  // namespace

void FixWindowSize(QWidget* window, QSize design) {
  if (!window) return;
  window->ensurePolished();  // the sizes of the controls as they will be drawn
  const QSize base = design.isValid() ? design : wantedSize(window);
  const QSize size = capped(base.expandedTo(neededSize(window)));
  // Fixed at that size; a layout that would ask for more gives way.
  if (QLayout* layout = window->layout()) layout->setSizeConstraint(QLayout::SetNoConstraint);
  window->setFixedSize(size);
}

void OpenWithSize(QWidget* window, QSize design) {
  if (!window || !design.isValid()) return;
  if (window->minimumHeight() > windowsize::kLargestClientArea.height())
    window->setMinimumHeight(windowsize::kLargestClientArea.height());
  window->resize(capped(design.expandedTo(window->minimumSize())));
}
