#pragma once
// The calendar window: a month of 42 day cells (six weeks, Sunday first) with the
// chosen date, its lunar date and the cycle and zodiac names of its lunar year.
// PickDate shows it modally.
//
// Keys: Left/Right one day, Up/Down one week, F12 or Enter choose, Esc cancels. A click
// on a day selects it, a double click chooses it. Years 1901 to 2100.

#include <QDate>
#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QPushButton;
class QSpinBox;

class TFormKVCalendar : public QDialog {
  Q_OBJECT

 public:
  explicit TFormKVCalendar(QWidget* parent = nullptr);

  // The selected day and its text "YYYY.MM.DD".
  QDate selectedDate() const { return selected_; }
  QString selectedText() const;
  // Selects a day (kept within the calendar's years) and shows its month.
  void selectDate(const QDate& date);
  // Redraws the window from the selected date.
  void DrawMonth();

  // The day cells 1 to 42, row by row; the labels and spinners (for tests and callers
  // that look at the window).
  QLabel* cell(int index) const { return cells_[index - 1]; }
  QLabel* labelDate() const { return labelDate_; }
  QLabel* labelUmDay() const { return labelUmDay_; }
  QLabel* labelKanJi() const { return labelKanJi_; }
  QSpinBox* yearSpinner() const { return spinYear_; }
  QSpinBox* monthSpinner() const { return spinMonth_; }
  QPushButton* okButton() const { return buttonOk_; }
  QPushButton* cancelButton() const { return buttonCancel_; }

  // A click and a double click on day cell 1..42.
  void clickCell(int index);
  void doubleClickCell(int index);

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool handleKey(int key);
  void yearChanged(int year);
  void monthChanged(int month);
  void setSpinners(const QDate& date);
  QDate cellDate(int index) const;

  QDate selected_;
  QDate first_;      // first day of the month shown
  int weekday_ = 1;  // of first_: 1 Sunday .. 7 Saturday
  int offset_ = 1;   // cell of first_ (8 for a month starting on Sunday)
  bool positioned_ = false;

  QSpinBox* spinYear_ = nullptr;
  QSpinBox* spinMonth_ = nullptr;
  std::array<QLabel*, 42> cells_{};
  QLabel* labelDate_ = nullptr;
  QLabel* labelKanJi_ = nullptr;
  QLabel* labelUmDay_ = nullptr;
  QPushButton* buttonOk_ = nullptr;
  QPushButton* buttonCancel_ = nullptr;
};

// Shows the calendar on today's date. The selected day is written into date as
// "YYYY.MM.DD" whatever the outcome; true when the user chose it (OK, F12, Enter or a
// double click).
bool PickDate(QString& date);
