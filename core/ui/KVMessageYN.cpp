/*
 * Asks a question in a box sized to its text and returns the answer as the dialog result. FormShow
 * runs at each show, so MessageText has to be set before that; it measures the text with the
 * helpers of the OK box and places both buttons. The keys Y and N click the buttons, so keyboard
 * and mouse end in the same accept or reject.
 */
#include "core/ui/KVMessageYN.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "core/ui/KVMessage.h"
#include "core/ui/MessageBoxFrame.h"

TFormKVMessageYN::TFormKVMessageYN(QWidget* parent) : QDialog(parent) {
  setObjectName("TFormKVMessageYN");
  messagebox::setUpFrame(this);
  const messagebox::Layout parts = messagebox::layOut(this, 60);
  PanelLeft = parts.panelLeft;
  LabelMessage = parts.label;
  PanelBottom = parts.panelBottom;

  AdvSmoothButtonYes = new QPushButton(QStringLiteral("    예 ( &Y )"), PanelBottom);
  AdvSmoothButtonYes->setObjectName("AdvSmoothButtonYes");
  AdvSmoothButtonYes->setGeometry(32, 6, 120, 30);
  AdvSmoothButtonNo = new QPushButton(QStringLiteral("   아니오( &N )"), PanelBottom);
  AdvSmoothButtonNo->setObjectName("AdvSmoothButtonNo");
  AdvSmoothButtonNo->setGeometry(160, 6, 120, 30);
  connect(AdvSmoothButtonYes, &QPushButton::clicked, this, &QDialog::accept);
  connect(AdvSmoothButtonNo, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormKVMessageYN::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TFormKVMessageYN::FormShow() {
  const MessageMeasure m = measureMessage(MessageText);
  const int width = m.longestBytes * 5 + 340;
  const int height = m.lines * 12 + 120;
  // For 21 bytes, 105 / 2 = 52.5 rounds to 52, so Yes stands at 84 and No at 212 in a box 445
  // wide.
  const int yesLeft = halfRoundedToEven(m.longestBytes * 5) + 32;
  AdvSmoothButtonYes->move(yesLeft, AdvSmoothButtonYes->y());
  // 128 is the 120 pixel width of Yes plus a gap of 8.
  AdvSmoothButtonNo->move(yesLeft + 128, AdvSmoothButtonNo->y());
  LabelMessage->setText(messageLabelText(MessageText));
  messagebox::placeCentred(this, width, height);
  AdvSmoothButtonYes->setFocus();
}

void TFormKVMessageYN::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Y:
      AdvSmoothButtonYes->click();
      return;
    case Qt::Key_N:
      AdvSmoothButtonNo->click();
      return;
    // Must not reach QDialog, which would turn Esc into reject, the same result as No.
    case Qt::Key_Escape:
      return;  // the box answers only by its buttons, Y, N or its close box
    default:
      QDialog::keyPressEvent(event);
  }
}
