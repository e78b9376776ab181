#pragma once
// The printers a print run can go to and one print job on one of them.
//
// The printers the system knows (CUPS) are offered first, in the system's order;
// a "PDF 파일" printer is always offered last, so that printing works without any
// printer installed. A PDF job is written to a temporary file beside the chosen file
// and put in place only when the job ends well; a failed or aborted job leaves no file.
//
// The printers offered can be given instead of asked from the system: by
// setOfferedPrinters() or by the environment variable QUORVELA_PRINTERS (names
// separated by ";", the first the default; set but empty: no system printer at all).
// A job on such a given printer never reaches a real one: it is written as a PDF file
// into QUORVELA_PRINTER_JOBS (or a folder of its own under the temporary folder), with
// the page figures of the PDF printer. The tests run this way, so that nothing they
// see depends on the machine's printers.
//
// Every print is laid out in one frame measured from the paper's edge: the sheet less
// kFrameMarginMm on each side. The painter of a job has its origin at the frame's
// top-left corner and pageMetrics() gives the frame's size, whatever unprintable
// margins the printer has, so a form lands on the same spot of the paper on every
// printer (and the PDF printer's sheet shows it as the paper gets it).

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace printing {

// Printers given instead of the system's (see above).
struct OfferedPrinters {
  QStringList names;  // offered before the PDF printer; the first is the default
  QString jobFolder;  // where their jobs are written as PDF files; empty: a temporary folder
};
// nullptr (the default): the environment, else the system.
void setOfferedPrinters(const OfferedPrinters* printers);
// Whether the printers offered are given rather than the system's.
bool printersGiven();
// The folder the jobs of given printers go to (empty when the printers are the system's).
QString givenJobFolder();

// The name of the always-present PDF printer.
QString pdfPrinterName();
bool isPdfPrinter(const QString& name);

// True when the printers are given (QUORVELA_PRINTERS or setOfferedPrinters) and none
// is named: only the PDF printer is there (every test process runs so), and nothing
// printed can reach a real printer.
bool systemPrintersOff();

// Told of every job that begins, before anything reaches the printer (tests).
using JobWatcher = std::function<void(const QString& printerName, const QString& title)>;
void setJobWatcher(JobWatcher watcher);

// The system's printers followed by the PDF printer.
QStringList printerNames();
// The system's default printer, or the PDF printer when there is none.
QString defaultPrinterName();
// The printer of a stored index into printerNames(); -1 or an index beyond the list
// gives the default printer.
QString printerNameAt(int index);
// The index of the printer in printerNames(); -1 when it is not offered.
int printerIndexOf(const QString& name);

// The frame's margin from each edge of the paper.
constexpr double kFrameMarginMm = 6.0;
// The frame of a printer's sheet in its dots.
QSize frameSize(const QPrinter& printer);
// Moves the origin of a painter on the printer from the printable area's corner to
// the frame's corner.
void placeFrameOrigin(QPainter& painter, const QPrinter& printer);

// Resolution and the frame of a printer's page, in dots.
struct PageMetrics {
  int dpiX = 600;
  int dpiY = 600;
  int pageWidth = 4676;
  int pageHeight = 6744;
};
PageMetrics pageMetrics(const QString& printerName, bool landscape);

// One print job.
class PrinterJob {
 public:
  PrinterJob();
  ~PrinterJob();  // aborts a job still running
  PrinterJob(const PrinterJob&) = delete;
  PrinterJob& operator=(const PrinterJob&) = delete;

  // Starts the job. pdfFile is used for the PDF printer only. False with *error set
  // to the message for the user when the printer is gone or refuses the job.
  bool begin(const QString& printerName, bool landscape, const QString& title, const QString& pdfFile,
             QString* error);
  bool isActive() const;
  QPainter* painter() const;
  QPrinter* printer() const;
  bool newPage(QString* error);
  // Ends the job (a PDF is put in place). False with *error.
  bool end(QString* error);
  // Stops the job; a partial PDF is removed.
  void abort();

 private:
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  QString pdfFile_;
  QString pdfTemp_;
};

}  // namespace printing
