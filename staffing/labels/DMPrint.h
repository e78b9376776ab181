#pragma once
// Drawing D.M label sheets on a printer page (or any paint device measured in printer
// dots), and the sheet printer of a real print job.

#include "staffing/labels/DMSheet.h"

#include <QFont>

#include <functional>
#include <memory>

class QPainter;
class TFormPrtStat;
namespace printing {
class PrinterJob;
}

// The font of a label line as the paper sets it (name trimmed, size read leniently),
// drawn with the printer faces of the Korean font names.
QFont DMLineFont(const TPaperData& paper, int line);

// Draws one sheet from the painter's origin: in each filled cell the sender block (when
// the paper carries one and option 2 is on), then the addressee's lines.
void DrawLabelSheet(QPainter& painter, const DMSheet& sheet, const TPaperData& paper, const DMGeometry& geometry,
                    const DMSenderLines& sender);

// Sheets to a print job; the printing window (optional) shows the sheet count. With a
// `begin`, the job is started by the first sheet (false with *error: no sheet printed),
// so a run without labels never reaches the printer.
class DMJobPrinter : public DMSheetPrinter {
 public:
  DMJobPrinter(printing::PrinterJob& job, const TPaperData& paper, const DMGeometry& geometry,
               const DMSenderLines& sender, TFormPrtStat* status = nullptr,
               std::function<bool(QString* error)> begin = {});
  bool printSheet(const DMSheet& sheet, bool newPageAfter, QString* error) override;
  int sheets() const { return sheets_; }

 private:
  printing::PrinterJob& job_;
  std::function<bool(QString*)> begin_;
  const TPaperData& paper_;
  const DMGeometry& geometry_;
  DMSenderLines sender_;
  TFormPrtStat* status_;
  int sheets_ = 0;
};

// The printer of a run: a system printer or the "PDF 파일" printer with its file.
struct DMJobSpec {
  QString printerName;
  bool landscape = false;
  QString pdfFile;
};

enum class DMRunKind { Current, FromCurrent, Marked };

// One print run from start to end: the job titled "DM" is started with the first sheet,
// the run's sheets are drawn (the printing window, when given, shows the count and can
// stop the run), and the job is ended. A run without labels starts no job at all, so
// nothing reaches the printer; one that fails midway leaves no output (a partial PDF is
// removed). The message says why. After a PDF, the message tells where it is.
// `wrap` puts a sheet printer of its own around the job's (tests).
DMRunResult PrintLabelJob(DMRunKind kind, const DMSource& source, const TPaperData& paper, const DMGeometry& geometry,
                          const DMSenderLines& sender, const DMJobSpec& spec, TFormPrtStat* status = nullptr,
                          const std::function<std::unique_ptr<DMSheetPrinter>(DMSheetPrinter& job)>& wrap = {});
