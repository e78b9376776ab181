#pragma once
// The size a window opens with.
//
// A window the user cannot resize opens at its design size (the client area its
// layout was drawn for) or, without one, at the size its controls need; it is never
// smaller than its controls need, so no label or button is cut. A window the user can
// resize takes its stored size in xReadPosition and starts from its design size.
// Either way no window opens wider or taller than a 1366 x 768 screen shows inside
// the window's frame, below the title bar and above the desktop's panel
// (kLargestClientArea): a taller design is shrunk to that height and its layout gives
// way; a window's controls are laid out to need no more than that width.

#include <QSize>

class QWidget;

namespace windowsize {
// The screen the program is laid out for at the least.
constexpr QSize kSmallScreen(1366, 768);
// What a window's client area may take on it: less the frame's left and right edges
// (4 pixels each), the desktop's panel (40 pixels) and the title bar with the frame
// (32 pixels).
constexpr QSize kLargestClientArea(1366 - 2 * 4, 768 - 40 - 32);
}  // namespace windowsize

// Fixes the window's size: the design size where one is given (else the size its
// controls want), grown to what its controls need at the least, no taller than
// kLargestClientArea. xReadPosition then only moves it.
void FixWindowSize(QWidget* window, QSize design = QSize());

// A window the user may resize: it opens at the design size, no taller than
// kLargestClientArea (xReadPosition gives it its stored size afterwards).
void OpenWithSize(QWidget* window, QSize design);
