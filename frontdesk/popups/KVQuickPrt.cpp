/*
 * Prints the picture in QRImage1 on one landscape page, or writes it as a PDF into the DOC folder
 * when the printer resolves to the PDF one. QRImage1 must be filled before PrintFormImage is
 * called. Each failure leaves through one helper that shows the message and returns false.
 */
#include "frontdesk/popups/KVQuickPrt.h"

#include "core/lib/Clock.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/print/PrinterTarget.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {
// The page's title band, in millimetres.
constexpr double kTitleBandMm = 10.0;
}  // namespace

TFormKVQuickPrt::TFormKVQuickPrt(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FormKVQuickPrt"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
}

QString TFormKVQuickPrt::printerNeededMessage() { return QStringLiteral("Quick Report에서 프린터를 필요로 합니다"); }

bool TFormKVQuickPrt::PrintFormImage() {
  // Cleared first, so that after a failure or a print on paper lastPdfFile() doesn't return the
  // file of an earlier run.
  lastPdf_.clear();
  auto fail = [](const QString& reason) {
    MessageOk(TFormKVQuickPrt::printerNeededMessage() +
              (reason.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + reason));
    return false;
  };
  if (QRImage1.isNull()) return fail(QStringLiteral("인쇄할 화면이 없습니다."));
  // A name of blanks counts as empty; any other name is passed on untrimmed.
  const QString printer = PrinterName.trimmed().isEmpty() ? printing::defaultPrinterName() : PrinterName;
  QString pdf;
  if (printing::isPdfPrinter(printer)) {
    const QString doc = paths::resolvePath(paths::programFolder(), QStringLiteral("DOC"));
    if (!paths::ensureFolder(doc)) return fail(QStringLiteral("PDF 파일을 저장할 폴더를 만들 수 없습니다: ") + doc);
    pdf = QDir(doc).filePath(QStringLiteral("화면출력-") +
                             appclock::get().now().toString(QStringLiteral("yyMMdd-HHmmss")) + QStringLiteral(".pdf"));
  }
  printing::PrinterJob job;
  QString error;
  if (!job.begin(printer, true, QStringLiteral("화면출력"), pdf, &error)) return fail(error);
  QPainter* p = job.painter();
  const QSize page = printing::frameSize(*job.printer());
  // Millimetres to printer dots: at 600 dpi, 10 / 25.4 * 600 is 236 dots, the fraction cut off.
  const int band = int(kTitleBandMm / 25.4 * job.printer()->resolution());
  // The picture fills the page under the title band, its proportions kept.
  QSize size = QRImage1.size();
  // With a 6600 x 4800 page and a band of 236, a 1000 x 500 picture is limited by the width and
  // becomes 6600 x 3300. The lower bound of 1 keeps the target height positive on a very short
  // page.
  size.scale(page.width(), std::max(1, page.height() - band), Qt::KeepAspectRatio);
  p->drawImage(QRect(QPoint(0, band), size), QRImage1);
  if (!job.end(&error)) return fail(error);
  if (!pdf.isEmpty()) {
    lastPdf_ = pdf;
    MessageOk(QStringLiteral("사용할 수 있는 프린터가 없어 PDF 파일로 저장하였습니다.\r\n") + pdf);
  }
  return true;
}
