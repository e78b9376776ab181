#pragma once
// What the two progress windows share: frame, group box, count label and bar.

#include <QDialog>

class QGroupBox;
class QLabel;
class QProgressBar;

namespace progresswindow {

// Tool-window frame without border icons, caption " 진행상태", stay-on-top, with the
// group box, the count label and the bar laid out; height grows by extraHeight
// below the group box (room for a button).
void setUp(QDialog* window, int extraHeight, QGroupBox*& group, QLabel*& count, QProgressBar*& bar);
// The group box caption of a title: " " + trimmed text + " ".
QString groupTitle(const QString& text);
// Sets the bar's range 0..total (a bar without a positive total stays empty).
void setTotal(QProgressBar* bar, int total);
// Moves the bar to n, kept within its range.
void setPosition(QProgressBar* bar, int n);
// On show: background colour of the settings, top left at 100,100, bar visible.
void onShow(QDialog* window, QProgressBar* bar);

}  // namespace progresswindow
