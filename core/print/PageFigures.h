#pragma once
// The figures of a printed page as the page setup dialogs show them: the resolution,
// and the page in dots, in millimetres and in inches.

#include "core/print/PrinterTarget.h"

class TxEdit;

// The boxes a dialog shows the figures in (V and H: the resolution down and across).
struct PageFigureBoxes {
  TxEdit* dpiY;
  TxEdit* dpiX;
  TxEdit* dotsY;
  TxEdit* dotsX;
  TxEdit* mmY;
  TxEdit* mmX;
  TxEdit* inchY;
  TxEdit* inchX;
};

// A length in dots as inches and as whole millimetres; 0 without a resolution.
double PageInches(int dots, int dpi);
int PageMillimetres(int dots, int dpi);

void ShowPageFigures(const printing::PageMetrics& m, const PageFigureBoxes& boxes);
