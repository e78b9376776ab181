/*
 * Lists the printers the program offers, measures their pages and runs print jobs. Printers come
 * from a list set by the program, else from an environment variable, else from the system, and
 * printerNames adds the PDF printer at the end. setUp configures the QPrinter for pageMetrics and
 * PrinterJob alike, so figures and output rest on the same layout. A job goes through begin,
 * painting with newPage between pages, then end; PDF output goes to a temporary file that end
 * renames and abort deletes.
 */
#include "core/print/PrinterTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <optional>

namespace printing {
namespace {
constexpr int kPdfResolution = 600;

std::optional<OfferedPrinters>& programGiven() {
  static std::optional<OfferedPrinters> given;
  return given;
}

// The printers given by the program or the environment; nothing when the system's count.
std::optional<OfferedPrinters> given() {
  if (programGiven()) return programGiven();
  // A variable that is set but names no printer still gives a list, an empty one; that is the
  // state systemPrintersOff reports.
  if (!qEnvironmentVariableIsSet("QUORVELA_PRINTERS")) return std::nullopt;
  OfferedPrinters p;
  for (const QString& n : qEnvironmentVariable("QUORVELA_PRINTERS").split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (!n.trimmed().isEmpty()) p.names << n.trimmed();
  p.jobFolder = qEnvironmentVariable("QUORVELA_PRINTER_JOBS");
  return p;
}

QStringList systemOrGivenNames() {
  if (const auto g = given()) return g->names;
  return QPrinterInfo::availablePrinterNames();
}

bool isGivenPrinter(const QString& name) {
  const auto g = given();
  return g && g->names.contains(name.trimmed());
}

// Printed like the PDF printer: the PDF printer itself and every given printer.
bool printsAsPdf(const QString& name) { return isPdfPrinter(name) || isGivenPrinter(name); }

void setUp(QPrinter& p, const QString& printerName, bool landscape) {
  if (printsAsPdf(printerName)) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setResolution(kPdfResolution);
    // An A4 sheet with the unprintable edge of an ordinary office printer.
    p.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                QMarginsF(6, 6, 6, 6), QPageLayout::Millimeter));
  } else {
    p.setPrinterName(printerName);
    p.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  }
}

bool systemPrinterExists(const QString& name) { return systemOrGivenNames().contains(name); }

// A new file for a job of a given printer.
QString givenJobFile(const QString& printerName) {
  QString folder = givenJobFolder();
  QDir().mkpath(folder);
  // The process id and this counter keep jobs apart: the first job in process 4711, sent to Office
  // 2, becomes Office_2-4711-1.pdf, and the next one ends in -2.pdf.
  static int count = 0;
  QString safe = printerName;
  for (QChar& c : safe)
    if (!c.isLetterOrNumber()) c = QLatin1Char('_');
  return QDir(folder).filePath(QStringLiteral("%1-%2-%3.pdf").arg(safe).arg(QCoreApplication::applicationPid()).arg(++count));
}

JobWatcher& jobWatcher() {
  static JobWatcher watcher;
  return watcher;
}

// The frame in the printer's dots, on the paper (origin at the paper's corner).
QRect frameOnPaper(const QPrinter& p) {
  const int dpi = p.resolution();
  const QRect paper = p.pageLayout().fullRectPixels(dpi);
  // Millimetres to dots: at 600 dpi one millimetre is about 23.6 dots.
  const int margin = int(std::lround(kFrameMarginMm / 25.4 * dpi));
  return paper.adjusted(margin, margin, -margin, -margin);
}
}  // namespace

// A null pointer drops the program's list, and the environment or the system counts again.
void setOfferedPrinters(const OfferedPrinters* printers) {
  if (printers) programGiven() = *printers;
  else programGiven().reset();
}

bool printersGiven() { return given().has_value(); }

QString givenJobFolder() {
  const auto g = given();
  if (!g) return {};
  if (!g->jobFolder.trimmed().isEmpty()) return g->jobFolder;
  return QDir(QDir::tempPath()).filePath(QStringLiteral("quorvela-printer-jobs"));
}

bool systemPrintersOff() {
  const auto g = given();
  return g && g->names.isEmpty();
}

void setJobWatcher(JobWatcher watcher) { jobWatcher() = std::move(watcher); }

QSize frameSize(const QPrinter& printer) { return frameOnPaper(printer).size(); }

void placeFrameOrigin(QPainter& painter, const QPrinter& printer) {
  // The painter starts at the printable area's corner unless the printer prints the
  // full page; the page rectangle against the paper rectangle says where that is.
  const int dpi = printer.resolution();
  // The painter's origin on the paper. If the printable area starts 142 dots in and the frame 236
  // dots in, the painter moves by 94; with fullPage() it moves by the whole 236.
  const QPoint start = printer.fullPage() ? QPoint(0, 0) : printer.pageLayout().paintRectPixels(dpi).topLeft();
  painter.translate(frameOnPaper(printer).topLeft() - start);
}

QString pdfPrinterName() { return QStringLiteral("PDF 파일"); }
bool isPdfPrinter(const QString& name) { return name.trimmed() == pdfPrinterName(); }

QStringList printerNames() {
  QStringList names = systemOrGivenNames();
  // Makes the PDF name appear once and last, so that index 2 means the PDF printer when two others
  // are offered.
  names.removeAll(pdfPrinterName());
  names << pdfPrinterName();
  return names;
}

QString defaultPrinterName() {
  if (const auto g = given()) return g->names.isEmpty() ? pdfPrinterName() : g->names.first();
  const QString d = QPrinterInfo::defaultPrinterName();
  return d.isEmpty() ? pdfPrinterName() : d;
}

// An index out of range, such as the -1 of default settings or one left from a longer printer
// list, gives the default printer.
QString printerNameAt(int index) {
  const QStringList names = printerNames();
  if (index < 0 || index >= names.size()) return defaultPrinterName();
  return names[index];
}

int printerIndexOf(const QString& name) { return printerNames().indexOf(name); }

PageMetrics pageMetrics(const QString& printerName, bool landscape) {
  QPrinter p(QPrinter::HighResolution);
  setUp(p, printerName, landscape);
  PageMetrics m;
  const int dpi = p.resolution();
  if (dpi <= 0) return m;
  const QSize r = frameSize(p);
  if (r.width() <= 0 || r.height() <= 0) return m;
  m.dpiX = dpi;
  m.dpiY = dpi;
  m.pageWidth = r.width();
  m.pageHeight = r.height();
  return m;
}

PrinterJob::PrinterJob() = default;
PrinterJob::~PrinterJob() { abort(); }

bool PrinterJob::begin(const QString& printerName, bool landscape, const QString& title, const QString& pdfFile,
                       QString* error) {
  // A job still open on this object is discarded, along with its temporary file, before the new
  // one starts.
  abort();
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    // The painter goes before the printer it paints on.
    painter_.reset();
    printer_.reset();
    if (!pdfTemp_.isEmpty()) QFile::remove(pdfTemp_);
    pdfTemp_.clear();
    return false;
  };
  const bool pdf = isPdfPrinter(printerName);
  const bool givenPrinter = !pdf && isGivenPrinter(printerName);
  if (!pdf && !systemPrinterExists(printerName))
    return fail(QStringLiteral("프린터를 사용할 수 없습니다\r\r'%1' 프린터를 찾을 수 없습니다.\r프린터설정에서 다른 프린터를 고르십시오.")
                    .arg(printerName));
  if (pdf && pdfFile.trimmed().isEmpty())
    return fail(QStringLiteral("PDF 파일의 이름이 없으므로 인쇄할 수 없습니다."));
  // Called once the printer and file name have passed but before painting starts, so the watcher
  // also hears of jobs the printer then refuses.
  if (jobWatcher()) jobWatcher()(printerName, title);
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  setUp(*printer_, printerName, landscape);
  printer_->setDocName(title);
  printer_->setCreator(QStringLiteral("Quorvela"));
  if (givenPrinter) {
    // Not a real printer: the job becomes a file of its own.
    pdfFile_ = givenJobFile(printerName.trimmed());
    pdfTemp_ = pdfFile_ + QStringLiteral(".part");
    QFile::remove(pdfTemp_);
    printer_->setOutputFileName(pdfTemp_);
  } else if (pdf) {
    pdfFile_ = pdfFile;
    const QFileInfo fi(pdfFile);
    // Same folder as the target, so the rename in end() need not cross volumes: report.pdf is
    // written as .report.pdf.part beside it, and an existing report.pdf stays untouched while the
    // job is being painted.
    pdfTemp_ = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".part");
    QFile::remove(pdfTemp_);
    printer_->setOutputFileName(pdfTemp_);
  }
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(printer_.get())) {
    const QString target = pdf ? QStringLiteral("PDF 파일을 만들 수 없습니다: %1").arg(pdfFile)
                               : QStringLiteral("'%1' 프린터가 인쇄작업을 받지 않습니다.").arg(printerName);
    return fail(QStringLiteral("프린터를 사용할 수 없습니다\r\r") + target);
  }
  placeFrameOrigin(*painter_, *printer_);
  return true;
}

bool PrinterJob::isActive() const { return painter_ && painter_->isActive(); }
QPainter* PrinterJob::painter() const { return isActive() ? painter_.get() : nullptr; }
QPrinter* PrinterJob::printer() const { return printer_.get(); }

bool PrinterJob::newPage(QString* error) {
  // A failure here does not close the job; the caller does that with abort() or by destroying the
  // object.
  if (!isActive() || !printer_->newPage()) {
    if (error) *error = QStringLiteral("프린터가 새 쪽을 시작하지 못했습니다. 인쇄를 중단합니다.");
    return false;
  }
  return true;
}

bool PrinterJob::end(QString* error) {
  if (!isActive()) {
    if (error) *error = QStringLiteral("인쇄작업이 시작되지 않았습니다.");
    abort();
    return false;
  }
  const bool ended = painter_->end();
  painter_.reset();
  // The printer is released before the rename, so that it no longer holds the file.
  printer_.reset();
  if (!ended) {
    if (error) *error = QStringLiteral("인쇄작업을 마치지 못했습니다. 프린터를 확인하십시오.");
    abort();
    return false;
  }
  if (!pdfTemp_.isEmpty()) {
    const QByteArray from = QFile::encodeName(pdfTemp_), to = QFile::encodeName(pdfFile_);
    if (std::rename(from.constData(), to.constData()) != 0) {
      if (error) *error = QStringLiteral("PDF 파일을 저장할 수 없습니다: %1").arg(pdfFile_);
      abort();
      return false;
    }
    // Cleared only after the rename: the error branches above still let abort() delete the partial
    // file, while after success the destructor's abort() finds nothing to remove.
    pdfTemp_.clear();
  }
  return true;
}

// Can be called twice or without a job, since the members are tested before use.
void PrinterJob::abort() {
  if (painter_ && painter_->isActive()) {
    // Cancels the job first, because ending the painter alone would complete it.
    if (printer_) printer_->abort();
    painter_->end();
  }
  painter_.reset();
  printer_.reset();
  if (!pdfTemp_.isEmpty()) QFile::remove(pdfTemp_);
  pdfTemp_.clear();
}

}  // namespace printing
