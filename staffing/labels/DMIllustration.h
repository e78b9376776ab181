#pragma once
// One illustration page of the D.M window: the sheet of a layout with its label cells
// (the first cell marked), and one label drawn large with sample lines in the fonts
// the paper sets. Right-clicking a sample line asks for that line's font
// (OnChooseFont with T1 ... F4).

#include "staffing/labels/DMPaper.h"

#include <QRect>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class DMIllustration : public QWidget {
  Q_OBJECT
 public:
  explicit DMIllustration(const TPaperData* paper, QWidget* parent = nullptr);

  // The sample text of a line kind.
  static QString SampleText(int line, const TPaperData& paper);
  // The line whose sample is drawn at the point; -1 for none (valid after painting).
  int lineAt(const QPoint& point) const;
  // Where a line's sample is drawn (empty when it is not shown).
  QRect lineRect(int line) const;

  std::function<void(int line)> OnChooseFont;

  QSize sizeHint() const override { return {370, 430}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void layOutLines() const;
  const TPaperData* paper_;
  mutable std::vector<std::pair<int, QRect>> lines_;
};
