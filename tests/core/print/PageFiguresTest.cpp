/*
 * Checks how page measurements in dots become the texts of eight edit boxes, and that a missing
 * resolution gives zero lengths.
 */
#include "core/print/PageFigures.h"

#include "core/ui/xEdit.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(PageFiguresTest, TheBoxesShowResolutionDotsMillimetresAndInches) {
  struct Case {
    printing::PageMetrics m;
    QStringList shown;  // V, H, dots down, dots across, mm down, mm across, inches down, inches across
  };
  // The metrics hold horizontal before vertical values, the boxes show vertical first. In the
  // second case 3300 dots at 300 per inch are 11.00 inches or 279 mm, and 5100 at 600 are 8.50
  // inches or 215.9 mm, rounded to 216.
  const Case cases[] = {
      {{600, 600, 4676, 6744}, {"600", "600", "6744", "4676", "285", "198", "11.24", "7.79"}},
      {{600, 300, 5100, 3300}, {"300", "600", "3300", "5100", "279", "216", "11.00", "8.50"}},
      {{0, 0, 5100, 3300}, {"0", "0", "3300", "5100", "0", "0", "0.00", "0.00"}},  // no resolution: no division
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.shown.join(QLatin1Char(' ')).toStdString());
    QWidget owner;
    std::vector<TxEdit*> e;
    // The owner widget deletes the boxes.
    for (int i = 0; i < 8; ++i) e.push_back(new TxEdit(&owner));
    ShowPageFigures(k.m, {e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7]});
    QStringList shown;
    for (TxEdit* box : e) shown << box->Text();
    EXPECT_EQ(shown, k.shown);
  }
}

TEST(PageFiguresTest, LengthsWithoutAResolutionAreZero) {
  EXPECT_DOUBLE_EQ(PageInches(3300, 300), 11.0);
  EXPECT_EQ(PageMillimetres(3300, 300), 279);
  EXPECT_EQ(PageInches(3300, 0), 0.0);
  EXPECT_EQ(PageMillimetres(3300, -1), 0);
}

}  // namespace
