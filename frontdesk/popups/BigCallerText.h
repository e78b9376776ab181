#pragma once
// The big caller pop-up's texts and settings, apart from its window (KVCallerBig.h).
//
// Texts: the name and customer-info lines are taken from the caller's description
// (the lines a caller lookup writes, joined by CR LF) behind their labels.
// Settings: section [BIG] of KVCALLER.INI in the data folder's LOG\ (shared by every
// workstation): check boxes, the fonts of the clock and of the centre text, and the
// window's place and size. Values that cannot be used (not numbers, negative, font
// size 0, a place off this screen) are replaced when read, so that the window always
// opens whole on the screen and readable.

#include <QRect>
#include <QString>

// The text behind label in description to the end of its line, every ":" removed,
// trimmed; empty when the label is absent.
QString DescriptionValue(const QString& description, const QString& label);
// The caller's name: behind "고객성명", else "업 체 명", else "고 객 명"; else empty.
QString CallerNameLine(const QString& description);
// Behind "고객정보"; else empty.
QString CallerInfoLine(const QString& description);

// The centre text: callText (number line, CR LF, name line), with CR LF + infoLine
// when withInfo, with CR LF + the trimmed address when withAddress, else with one CR
// LF in front of the whole text.
QString ComposeCallerText(const QString& callText, const QString& infoLine, const QString& address, bool withInfo,
                          bool withAddress);

struct BigSettings {
  bool INF = false, ADR = false, TIM = false, PIC = false;
  QString FNameTop = QStringLiteral("굴림체");
  int FSizeTop = 28;
  QString FNameCenter = QStringLiteral("굴림체");
  int FSizeCenter = 36;
  int FormTop = 10, FormLeft = 10, FormHeight = 600, FormWidth = 800;
};

// Font sizes outside this range are taken as the default size.
constexpr int kBigFontMin = 1;
constexpr int kBigFontMax = 200;
// A window smaller than this is given the default size.
constexpr int kBigMinWidth = 200;
constexpr int kBigMinHeight = 150;

// [BIG] of the file as stored (numbers read leniently), bad values replaced by the
// defaults; nothing is clamped to a screen here.
BigSettings ReadBigSettings(const QString& iniPath);
// Writes every key in one rewrite of the file; false when it could not be written.
bool WriteBigSettings(const QString& iniPath, const BigSettings& settings);
// <data folder>\LOG\KVCALLER.INI (the folder created when missing).
QString BigSettingsPath();

struct BigGeometry {
  int top = 10, left = 10, height = 600, width = 800;
};
// The window's place on a screen whose usable area is screen: a size larger than the
// screen becomes the screen's (at its edge), and the window is moved so that it lies
// whole on the screen.
BigGeometry PlaceBigWindow(BigGeometry stored, const QRect& screen);
