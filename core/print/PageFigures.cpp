/*
 * Works out a page's size in inches and millimetres from its dots and resolution and writes the
 * figures into a dialog's boxes, whose pointers must all be set.
 */
#include "core/print/PageFigures.h"

#include "core/ui/xEdit.h"

#include <cmath>

double PageInches(int dots, int dpi) { return dpi > 0 ? double(dots) / dpi : 0.0; }

// 4960 dots at 600 dpi are 8.267 inches or 209.97 mm, which rounds to 210.
int PageMillimetres(int dots, int dpi) { return static_cast<int>(std::lround(PageInches(dots, dpi) * 25.4)); }

void ShowPageFigures(const printing::PageMetrics& m, const PageFigureBoxes& boxes) {
  boxes.dpiY->SetText(QString::number(m.dpiY));
  boxes.dpiX->SetText(QString::number(m.dpiX));
  boxes.dotsY->SetText(QString::number(m.pageHeight));
  boxes.dotsX->SetText(QString::number(m.pageWidth));
  boxes.mmY->SetText(QString::number(PageMillimetres(m.pageHeight, m.dpiY)));
  boxes.mmX->SetText(QString::number(PageMillimetres(m.pageWidth, m.dpiX)));
  boxes.inchY->SetText(QString::number(PageInches(m.pageHeight, m.dpiY), 'f', 2));
  boxes.inchX->SetText(QString::number(PageInches(m.pageWidth, m.dpiX), 'f', 2));
}
