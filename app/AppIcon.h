#pragma once
// The program's picture: a telephone handset beside a caller-ID display, drawn
// at the size asked for. Used by the caller button, the tray and the windows.

#include <QIcon>
#include <QPixmap>

QPixmap callerPicture(int size);
QIcon appIcon();
