/*
 * Draws label sheets with a QPainter and runs a whole print job around them. PrintLabelJob() lets
 * a DMLabelRun feed sheets to a DMJobPrinter, whose printSheet() starts the job at the first sheet
 * and passes each one to DrawLabelSheet(). There a LineWriter measures the fonts for the output
 * device and places the text. The job is ended only if the run succeeded with at least one label;
 * otherwise it is aborted.
 */
#include "staffing/labels/DMPrint.h"

#include "core/lib/NumberText.h"
#include "core/lib/TextHelpers.h"
#include "core/print/PrinterTarget.h"
#include "core/print/PrtStat.h"
#include "core/print/xPrtOn.h"

#include <QFontMetrics>
#include <QPainter>

// Also used for the samples on screen, so both follow the paper's settings. The line must be a
// valid DMLine, since it indexes the font arrays unchecked.
QFont DMLineFont(const TPaperData& paper, int line) {
  const std::size_t i = static_cast<std::size_t>(line);
  QFont f(TxPrtOn::PrinterFamily(TrimText(paper.FontName[i])));
  const int size = StrToIntLenient(paper.FontSize[i]);
  // A size outside 1 to 200 is replaced by 10 points, so a mistyped setting still gives legible
  // text.
  f.setPointSize(size >= 1 && size <= 200 ? size : 10);
  f.setKerning(false);
  return f;
}

namespace {

// Draws text with its top at y; the height of the font (in the painter's device) moves
// the next line down.
class LineWriter {
 public:
  // Metrics are taken for the painter's own device, because a font of the same point size has
  // different pixel heights on a screen and on a printer. metrics_ is filled by appending, so the
  // loop must run in line order for its indexes to match the arrays.
  LineWriter(QPainter& p, const TPaperData& paper) : p_(p) {
    for (int line = 0; line < kDMLineCount; ++line) {
      const std::size_t i = static_cast<std::size_t>(line);
      fonts_[i] = DMLineFont(paper, line);
      const QFontMetrics fm(fonts_[i], p.device());
      heights_[i] = fm.height();
      ascents_[i] = fm.ascent();
      metrics_.emplace_back(fonts_[i], p.device());
      spaces_[i] = metrics_.back().horizontalAdvance(QLatin1Char(' '));
    }
  }
  int height(int line) const { return heights_[static_cast<std::size_t>(line)]; }
  // Word by word at the places the whole line would give them (kerning is off, so
  // advances add up): blanks are never drawn, and the PDF's text reads back as words.
  void draw(int line, int x, int y, const QString& text) {
    // Only the drawing is skipped for an empty text; the caller still moves y down, so the lines
    // below keep their places.
    if (text.isEmpty()) return;
    const std::size_t i = static_cast<std::size_t>(line);
    p_.setFont(fonts_[i]);
    const QFontMetricsF& fm = metrics_[i];
    // drawText() at a point takes the baseline, so the ascent is added to the top.
    const qreal baseline = y + ascents_[i];
    qreal at = x;
    qsizetype start = 0;
    while (start < text.size()) {
      qsizetype end = start;
      while (end < text.size() && text.at(end) == QLatin1Char(' ')) ++end;
      // Blanks only move the position: "A  B" draws A at x and B at x plus the width of A and two
      // blanks.
      at += (end - start) * spaces_[i];
      start = end;
      while (end < text.size() && text.at(end) != QLatin1Char(' ')) ++end;
      // Only blanks were left, so there is no further word to draw.
      if (end == start) break;
      const QString word = text.mid(start, end - start);
      p_.drawText(QPointF(at, baseline), word);
      at += fm.horizontalAdvance(word);
      start = end;
    }
  }

 private:
  QPainter& p_;
  std::array<QFont, kDMLineCount> fonts_;
  std::array<int, kDMLineCount> heights_{};
  std::array<int, kDMLineCount> ascents_{};
  std::vector<QFontMetricsF> metrics_;
  std::array<qreal, kDMLineCount> spaces_{};
};

}  // namespace

void DrawLabelSheet(QPainter& painter, const DMSheet& sheet, const TPaperData& paper, const DMGeometry& g,
                    const DMSenderLines& sender) {
  LineWriter w(painter, paper);
  painter.setPen(Qt::black);
  const bool american = TPaperData::on(paper.AirOk);
  // The sender needs both a paper made for it and the user's option; either alone prints no
  // sender.
  const bool withSender = paper.SenderBlock && TPaperData::on(paper.SendOk);
  // Stops at the smaller of the sheet's and the geometry's counts, so a position is never read
  // beyond its list.
  for (int row = 0; row < sheet.rows && row < static_cast<int>(g.rowTops.size()); ++row) {
    for (int col = 0; col < sheet.columns && col < static_cast<int>(g.colLefts.size()); ++col) {
      // With 3 columns and 4 filled cells, row 1 column 0 has index 3 and is drawn; the next has
      // index 4 and ends the sheet.
      if (row * sheet.columns + col >= sheet.filled) return;  // cells are filled in order
      const DMLabelLines& label = sheet.cell(row, col);
      int x = g.colLefts[static_cast<std::size_t>(col)];
      int y = g.rowTops[static_cast<std::size_t>(row)];
      if (withSender) {
        w.draw(F1, x, y, sender.Line1);
        y += w.height(F1) + g.lineGap;
        w.draw(F2, x, y, sender.Line2);
        y += w.height(F2) + g.lineGap;
        w.draw(F3, x, y, sender.Line3);
        // Remembers which line was drawn last, since the American style has no separate post code
        // line and the step to the addressee must use the right font's height.
        int last = F3;
        if (!american) {
          // Twice the line height leaves an empty line before the post code.
          y += 2 * w.height(F3) + g.lineGap;
          w.draw(F4, x, y, sender.PostCode);
          last = F4;
        }
        y += w.height(last) + g.rowGap + g.lineGap;
        // The addressee is set below the sender by rowGap and to its right by colGap.
        x += g.colGap;
      }
      w.draw(T1, x, y, label[0]);
      y += w.height(T1) + g.lineGap;
      w.draw(T2, x, y, label[1]);
      y += w.height(T2) + g.lineGap;
      // The third line is indented by one nameOffset and the name below it by two; the post code
      // adds postOffset to that. Both text lines use the font of T3.
      w.draw(T3, x + g.nameOffset, y, label[2]);
      if (american) continue;
      y += w.height(T3) + g.lineGap;
      w.draw(T3, x + 2 * g.nameOffset, y, label[3]);
      y += 2 * w.height(T3) + g.lineGap;
      w.draw(T4, x + 2 * g.nameOffset + g.postOffset, y, label[4]);
    }
  }
}

DMJobPrinter::DMJobPrinter(printing::PrinterJob& job, const TPaperData& paper, const DMGeometry& geometry,
                           const DMSenderLines& sender, TFormPrtStat* status,
                           std::function<bool(QString* error)> begin)
    : job_(job), begin_(std::move(begin)), paper_(paper), geometry_(geometry), sender_(sender), status_(status) {}

bool DMJobPrinter::printSheet(const DMSheet& sheet, bool newPageAfter, QString* error) {
  // The job starts with the first sheet, so a run that prints none never opens the printer. A
  // false return means that this sheet was not completed.
  if (!job_.isActive() && begin_ && !begin_(error)) return false;
  ++sheets_;
  if (status_) status_->ShowStatus(QStringLiteral("현재 인쇄중인 페이지 : ") + QString::number(sheets_));
  QPainter* p = job_.painter();
  if (!p) {
    if (error) *error = QStringLiteral("프린터를 사용할 수 없게 되어 인쇄를 중단합니다.");
    return false;
  }
  DrawLabelSheet(*p, sheet, paper_, geometry_, sender_);
  // The page is turned only when the caller says so, which avoids an empty page after the last
  // sheet.
  if (newPageAfter) {
    QString why;
    if (!job_.newPage(&why)) {
      if (error) *error = QStringLiteral("프린터를 사용할 수 없게 되어 인쇄를 중단합니다.\r\r") + why;
      return false;
    }
  }
  return true;
}

DMRunResult PrintLabelJob(DMRunKind kind, const DMSource& source, const TPaperData& paper, const DMGeometry& geometry,
                          const DMSenderLines& sender, const DMJobSpec& spec, TFormPrtStat* status,
                          const std::function<std::unique_ptr<DMSheetPrinter>(DMSheetPrinter&)>& wrap) {
  DMRunResult result;
  const bool pdf = printing::isPdfPrinter(spec.printerName);
  printing::PrinterJob job;
  QString error;
  bool begun = false;
  DMJobPrinter sheets(job, paper, geometry, sender, status, [&](QString* why) {
    if (begun) return false;  // started once already and gone since: never a second job
    begun = true;
    return job.begin(spec.printerName, spec.landscape, QStringLiteral("DM"), spec.pdfFile, why);
  });
  // wrap may put another printer around this one, for instance to act before or after a sheet. The
  // wrapper is kept here because the run uses it by reference.
  std::unique_ptr<DMSheetPrinter> wrapped = wrap ? wrap(sheets) : nullptr;
  DMLabelRun run(source, paper, wrapped ? *wrapped : static_cast<DMSheetPrinter&>(sheets),
                 [status] { return status && status->Cancelled; });
  switch (kind) {
    case DMRunKind::Current:
      result = run.PrintCurrent();
      break;
    case DMRunKind::FromCurrent:
      result = run.PrintFromCurrent();
      break;
    case DMRunKind::Marked:
      result = run.PrintMarked();
      break;
  }
  // Reached also when the job is no longer active after sheets were printed. A run with no labels
  // that did not fail returns its own result unchanged.
  if (!job.isActive() || result.failed || result.labels == 0) {
    job.abort();  // no partial output
    // Labels were counted but no job is active, so the result must not pass for a success; a
    // failure already reported keeps its own message.
    if (!result.failed && result.labels > 0) {
      result.failed = true;
      result.message = QStringLiteral("인쇄작업이 시작되지 않았습니다.");
    }
    return result;
  }
  // Output counts as done only once end() succeeds, so the PDF path and the success message are
  // set after it.
  if (!job.end(&error)) {
    job.abort();
    result.failed = true;
    result.message = error;
    return result;
  }
  if (pdf) {
    result.outputFile = spec.pdfFile;
    // The path is filled in last, so a "%1" in a file name is not taken for a placeholder.
    result.message = QStringLiteral("라벨 %1장(%2개)을 PDF 파일로 저장하였습니다.\r\r%3")
                         .arg(result.sheets)
                         .arg(result.labels)
                         .arg(spec.pdfFile);
  }
  return result;
}
