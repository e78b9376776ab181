#pragma once
// What the OK box and the Yes/No box share: their frame, colour, label and placement.

#include <QDialog>

class QLabel;

namespace messagebox {

// Tool-window frame with a close box only, caption " 확인", stay-on-top, light
// yellow background, application-modal.
void setUpFrame(QDialog* box);
// The message label: font 굴림체 12 pixels high, text from the top left, plain text.
QLabel* makeLabel(QWidget* parent);
// The box's layout: a panel `leftWidth` pixels wide on the left, the message label
// (makeLabel) filling the rest, and below them a 42-pixel panel for the buttons.
struct Layout {
  QWidget* panelLeft = nullptr;
  QLabel* label = nullptr;
  QWidget* panelBottom = nullptr;
};
Layout layOut(QDialog* box, int leftWidth);
// Fixes the box at width x height and centres it on the screen it will show on.
void placeCentred(QDialog* box, int width, int height);

}  // namespace messagebox
