#pragma once
// Placement and background colour of windows.
//
// On show a window calls ApplyFormColor(this, ReadFormColor()) and
// xReadPosition(this, "<its key>", defaultTop, defaultLeft); on close
// xWritePosition(this, "<its key>", y(), x()). Positions live under [<key>] of
// <program>\LOG\KVPOSITION.INI as TOP, LEFT, HEIGHT, WIDTH (decimal text).

#include <QColor>
#include <QSize>
#include <QString>
#include <QtGlobal>

class QWidget;

// Moves the window to its stored top and left (the defaults given when none is
// stored or <program>\LOG is missing) and, when the window is sizeable (its minimum
// and maximum sizes differ), gives it the stored height and width (640 and 1022 when
// none is stored). A top that would leave less than 40 pixels of the screen becomes
// 100, a left that would leave less than 10 pixels becomes 10, a negative one 0. A
// stored size the window cannot take is reported with MessageOk and left alone.
// Always true.
bool xReadPosition(QWidget* window, const QString& key, int defaultTop, int defaultLeft);
// The same against a given screen size (the available area); an empty size skips
// the screen checks.
bool xReadPosition(QWidget* window, const QString& key, int defaultTop, int defaultLeft, QSize screen);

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
