#pragma once
// Placement and background colour of windows.
//
// On show a window calls ApplyFormColor(this, ReadFormColor()) and
// xReadPosition(this, "<its key>", defaultTop, defaultLeft); on close
// xWritePosition(this, "<its key>", y(), x()). Positions live under [<key>] of
// <program>\LOG\KVPOSITION.INI as TOP, LEFT, HEIGHT, WIDTH (decimal text).

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

class QWidget;

// Moves the window to its stored top and left (the defaults given when none is
// stored or <program>\LOG is missing) and, when the window is sizeable (its minimum
// and maximum sizes differ), gives it the stored height and width (640 and 1022 when
// none is stored). A top that would leave less than 40 pixels of the screen becomes
// 100, a left that would leave less than 10 pixels becomes 10, a negative one 0.
// Then the whole window is brought onto the screen: a position saved on a wider
// screen, or while the window had another size (another layout), moves it back
// until its right and bottom edges are on screen again (never past the left and
// top edges), and a sizeable window larger than the screen is made to fit (not
// below its minimum size). Positions on a second screen that is still there stay
// on it. A stored size the window cannot take is reported with MessageOk and left
// alone. Always true.
//
// Every window that keeps its position reads it here, after it has taken the size
// it opens with.
bool xReadPosition(QWidget* window, const QString& key, int defaultTop, int defaultLeft);
// The same against a given screen area (the available area of the screen, in the
// desktop's coordinates); an empty area skips the screen checks.
bool xReadPosition(QWidget* window, const QString& key, int defaultTop, int defaultLeft, QRect screenArea);
// The same with a screen area of that size at the desktop's origin.
bool xReadPosition(QWidget* window, const QString& key, int defaultTop, int defaultLeft, QSize screen);

// Brings a window whose size changed (another layout) back onto its screen by the
// rule above, from where it stands now. Nothing is read or written.
void KeepWindowOnScreen(QWidget* window);

// Writes top, left and the window's current height and width under [key]
// (<program>\LOG created when missing). Always true; a failed write shows in
// LastSettingsWriteError().
bool xWritePosition(QWidget* window, const QString& key, int top, int left);

// A Windows colour value 0x00BBGGRR as a QColor.
QColor ColorFromWindows(quint32 windowsColour);
// Paints the window's background (and that of children that fill theirs from the
// window's palette) in the colour. A Windows system colour (high byte 0xFF) leaves
// the window's own background.
void ApplyFormColor(QWidget* window, quint32 windowsColour);
