#pragma once
// The Windows Korean font names the windows ask for ("굴림체", "바탕", ...) drawn
// with the Nanum faces of Debian's fonts-nanum, so that Hangul shows on screen and
// paper. Call once after the QApplication exists, before any window is built.

#include <QString>

void registerKoreanFontSubstitutes();

// The Nanum face a Windows Korean font name is drawn with; empty for other names.
QString nanumFaceFor(const QString& windowsFamily);
