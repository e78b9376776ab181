#pragma once
// TFormPrtBoard: the preview window of a report sent to the screen. It pages through
// the preview spool file (spool::Reader records: ".TopPage", printed lines, ".NewPage"
// at each page break, ".EndPage") and shows one page at a time in a read-only text
// view in a fixed-pitch font.
//
// Keys and controls: the page scroll bar (a change shows that page; it has the focus:
// Left/Up and Page Up the page before, Right/Down and Page Down the next, Home the
// first, End the last), "첫페이지", "마지막페이지", the font sizes
// "더작게" 4, "작 게" 6, "보 통" 9, "크게" 12 points, and "작업완료[Esc]" (also Esc),
// which closes the window and the file.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/print/SpoolRecord.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

class TFormPrtBoard : public QDialog {
  Q_OBJECT
 public:
  explicit TFormPrtBoard(QWidget* parent = nullptr);

  // Set before the window is shown.
  int PageCount = 1;
  QString SpoolFile;

  // Shows page n (1-based) of the spool: the records after exactly n page boundaries,
  // untrimmed, up to the next boundary. A page past the file's pages shows empty.
  void ShowPage(int n);
  int currentPage() const { return page_; }
  // The lines of the page shown.
  QStringList pageLines() const { return lines_; }
  QString statusText() const;
  int memoFontSize() const;

  // Shows the preview of a finished run modally (maximized, on top).
  static void ShowPreview(int pageCount, const QString& spoolFile, QWidget* parent = nullptr);

  QPlainTextEdit* Memo = nullptr;
  QScrollBar* ScrollBarPage = nullptr;
  QLabel* LabelStatus = nullptr;
  QPushButton* BitBtnFirst = nullptr;
  QPushButton* BitBtnLast = nullptr;
  QPushButton* BitBtnSmallest = nullptr;
  QPushButton* BitBtnSmall = nullptr;
  QPushButton* BitBtnNormal = nullptr;
  QPushButton* BitBtnLarge = nullptr;
  QPushButton* BitBtnClose = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int r) override;

 private:
  bool openSpool();
  void setMemoFontSize(int points);
  void stepPage(int delta);

  spool::Reader reader_;
  bool opened_ = false;
  // Record index of each page boundary, in file order.
  std::vector<qint64> boundaries_;
  int page_ = 0;
  QStringList lines_;
};
