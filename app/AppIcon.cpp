#include "app/AppIcon.h"

#include <QPainter>
#include <QPainterPath>

QPixmap callerPicture(int size) {
  QPixmap pix(size, size);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 32.0, size / 32.0);

  // Round badge.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1E, 0x6F, 0xB8));
  p.drawRoundedRect(QRectF(1, 1, 30, 30), 7, 7);

  // Caller-ID display at the top right, with two lines of "digits".
  p.setBrush(QColor(0xDF, 0xF4, 0xC8));
  p.drawRoundedRect(QRectF(15, 4, 13, 9), 2, 2);
  p.setBrush(QColor(0x2B, 0x55, 0x1C));
  p.drawRect(QRectF(17, 6, 9, 1.6));
  p.drawRect(QRectF(17, 9.2, 6, 1.6));

  // Handset: two ear/mouth pieces joined by a curved grip.
  QPainterPath handset;
  handset.moveTo(5, 13);
  handset.cubicTo(4, 18, 9, 26, 16, 28);
  handset.lineTo(19, 24.5);
  handset.lineTo(15, 21);
  handset.lineTo(12.5, 22.5);
  handset.cubicTo(10.5, 21, 9, 18.5, 8.5, 16.5);
  handset.lineTo(11, 14.5);
  handset.lineTo(8, 10);
  handset.closeSubpath();
  p.setBrush(Qt::white);
  p.drawPath(handset);
  return pix;
}

QIcon appIcon() {
  QIcon icon;
  for (int s : {16, 24, 32, 48, 64}) icon.addPixmap(callerPicture(s));
  return icon;
}
