/*
 * A label that runs a stored callback on any mouse press, then the normal handling.
 */
#include "core/ui/PickLabel.h"

#include <utility>

PickLabel::PickLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
    : QLabel(text, parent), onClick_(std::move(onClick)) {}

void PickLabel::mousePressEvent(QMouseEvent* e) {
  // The callback must leave this label alive, as the base handler still runs on it.
  if (onClick_) onClick_();
  QLabel::mousePressEvent(e);
}
