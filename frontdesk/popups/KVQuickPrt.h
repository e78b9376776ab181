#pragma once
// TFormKVQuickPrt, the quick print: one landscape page with a picture of a window
// (QRImage1), printed on the system's default printer without a preview. It is never
// shown; the big caller pop-up fills it, prints it and closes it (출력[F7]).
//
// Without a printer the page goes to a PDF file in the program's DOC folder, and the
// user is told its name. A failure says so in Korean; nothing half-printed is left
// (a PDF is written under a temporary name and put in place when complete).

#include <QImage>
#include <QWidget>

class TFormKVQuickPrt : public QWidget {
  Q_OBJECT
 public:
  explicit TFormKVQuickPrt(QWidget* parent = nullptr);

  // The picture to print.
  QImage QRImage1;
  // The printer; empty: the system's default printer ("PDF 파일" when there is none).
  QString PrinterName;

  // Prints QRImage1 landscape. True when printed; the PDF written, if any, in lastPdfFile().
  bool PrintFormImage();
  QString lastPdfFile() const { return lastPdf_; }

  static QString printerNeededMessage();

 private:
  QString lastPdf_;
};
