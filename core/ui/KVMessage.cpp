/*
 * Sizes a message box to its text each time it is shown. MessageText must be set before the box
 * appears, since showEvent runs FormShow, which takes the line count and longest line from
 * measureMessage and derives the window size and button place from them. The Yes/No box uses the
 * same measuring, rounding and label helpers.
 */
#include "core/ui/KVMessage.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "core/lib/Cp949.h"
#include "core/ui/MessageBoxFrame.h"

// "ab\r\ncd" gives 2 lines and 3 bytes: the line feed after the carriage return is counted with
// "cd".
MessageMeasure measureMessage(const QString& text) {
  MessageMeasure m;
  QString piece;
  auto endPiece = [&] {
    m.longestBytes = std::max(m.longestBytes, cp949::byteLength(piece));
    piece.clear();
    ++m.lines;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\r')) {
      endPiece();
    } else if (c == QLatin1Char('\n') && (i == 0 || text.at(i - 1) != QLatin1Char('\r'))) {
      endPiece();
    } else {
      piece += c;
    }
  }
  // The last line has no terminator, so it is measured here; empty text gives 1 line of 0 bytes.
  m.longestBytes = std::max(m.longestBytes, cp949::byteLength(piece));
  return m;
}

int halfRoundedToEven(int n) {
  const int q = n / 2;
  if (n % 2 == 0) return q;
  // n is odd: q + 0.5 (n positive) goes to whichever of q, q + 1 is even.
  if (n > 0) return (q % 2 == 0) ? q : q + 1;
  // Division truncates toward zero, so -7 has q = -3 and goes to -4, while -5 stays at -2.
  return (q % 2 == 0) ? q : q - 1;
}

QString messageLabelText(const QString& messageText) {
  QString shown = messageText;
  // Pairs go first; otherwise the next replacement would turn each pair into two breaks.
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return QLatin1String("\n\n") + shown;
}

TFormKVMessage::TFormKVMessage(QWidget* parent) : QDialog(parent) {
  setObjectName("TFormKVMessage");
  messagebox::setUpFrame(this);
  const messagebox::Layout parts = messagebox::layOut(this, 45);
  PanelLeft = parts.panelLeft;
  LabelMessage = parts.label;
  PanelBottom = parts.panelBottom;

  AdvSmoothButtonOK = new QPushButton(QStringLiteral("     확인[Esc]"), PanelBottom);
  AdvSmoothButtonOK->setObjectName("AdvSmoothButtonOK");
  AdvSmoothButtonOK->setGeometry(90, 6, 110, 30);
  connect(AdvSmoothButtonOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormKVMessage::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TFormKVMessage::FormShow() {
  const MessageMeasure m = measureMessage(MessageText);
  const int width = m.longestBytes * 5 + 290;
  const int height = m.lines * 12 + 120;
  // Moves by half the added width: 20 bytes give width 390 and left edge 140, so the 110 pixel
  // button stays in the middle.
  AdvSmoothButtonOK->move(halfRoundedToEven(m.longestBytes * 5) + 90, AdvSmoothButtonOK->y());
  LabelMessage->setText(messageLabelText(MessageText));
  messagebox::placeCentred(this, width, height);
  AdvSmoothButtonOK->setFocus();
}

void TFormKVMessage::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Esc goes through the button and so accepts; QDialog's own handling would reject.
    AdvSmoothButtonOK->click();
    return;
  }
  QDialog::keyPressEvent(event);
}
