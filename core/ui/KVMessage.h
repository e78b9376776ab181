#pragma once
// The program's OK box. Shown through MessageOk (core/lib/Prompter.h), which has
// already turned every backslash into a slash.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Line count and longest line (in CP949 bytes) of a message, as the two message
// boxes size themselves. Lines end at a carriage return; a line feed right after it
// stays at the start of the next line (and counts one byte). A line feed on its own
// also ends a line, so that text written with plain line feeds is never cut off.
struct MessageMeasure {
  int lines = 1;
  int longestBytes = 0;
};
MessageMeasure measureMessage(const QString& text);

// n / 2 rounded to the nearest integer, halves to the even neighbour (5/2 -> 2, 15/2 -> 8).
int halfRoundedToEven(int n);

// The text as the label shows it: two blank lines, then the message, with every
// carriage return (or CR LF pair) as a line break.
QString messageLabelText(const QString& messageText);

// Background of both message boxes: Windows colour 0x80FFFF (light yellow).
inline constexpr quint32 kMessageBoxColor = 0x80FFFF;

class TFormKVMessage : public QDialog {
  Q_OBJECT
 public:
  explicit TFormKVMessage(QWidget* parent = nullptr);

  QString MessageText;

  QWidget* PanelLeft = nullptr;     // 45 pixels wide
  QLabel* LabelMessage = nullptr;   // fills the rest
  QWidget* PanelBottom = nullptr;   // 42 pixels high
  QPushButton* AdvSmoothButtonOK = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormShow();
};
