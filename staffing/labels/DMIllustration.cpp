/*
 * Paints a preview of one paper layout, a small sheet divided into its cells and below it one
 * enlarged label with sample text, and turns a right-click on a sample into a request for that
 * line's font. Painting and hit-testing both go through layOutLines(), which rebuilds lines_ from
 * the current paper and widget width, so a click is tested against the same places the samples are
 * drawn at. The paper belongs to the caller and is read afresh each time, so a changed setting
 * shows at the next repaint.
 */
#include "staffing/labels/DMIllustration.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/lib/TextHelpers.h"
#include "core/print/xPrtOn.h"
#include "staffing/labels/DMPrint.h"

namespace {
constexpr int kSheetHeight = 210;  // the sheet drawn this high, A4 proportions
// The sheet takes y 8 to 217 and its caption 221 to 240, so the enlarged label can start at 250.
// Moving the sheet or the caption must keep that room.
constexpr int kSampleTop = kSheetHeight + 40;

// Starts from the font used for printing and limits only its size: 10 points stays 10, 40 is shown
// as 14 and 4 as 6.
QFont screenFont(const TPaperData& paper, int line) {
  QFont f = DMLineFont(paper, line);
  // Large enough to read, small enough for the box.
  f.setPointSize(std::clamp(f.pointSize(), 6, 14));
  return f;
}
}  // namespace

// Keeps the pointer without owning it, so the paper must outlive the widget. With a null paper no
// lines are laid out, only the background is painted and no sample can be hit.
DMIllustration::DMIllustration(const TPaperData* paper, QWidget* parent) : QWidget(parent), paper_(paper) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  setToolTip(QStringLiteral("보기 글자를 오른쪽 단추로 누르면 그 줄의 글꼴을 지정합니다."));
}

QString DMIllustration::SampleText(int line, const TPaperData& paper) {
  switch (line) {
    case T1:
      return QStringLiteral("서울특별시 강남구 테헤란로 152");
    case T2:
      return QStringLiteral("강남파이낸스센터 12층");
    case T3:
      return TrimText(QStringLiteral("홍길동 ") + paper.ToIs);
    case T4:
      return QStringLiteral("0 6 2 3 6");
    case F1:
      return QStringLiteral("서울특별시 중구 세종대로 110");
    case F2:
      return QStringLiteral("한국빌딩 3층");
    case F3:
      return TrimText(QStringLiteral("(주)보내는회사 ") + paper.FromIs);
    case F4:
      return QStringLiteral("0 4 5 2 4");
    default:
      return {};
  }
}

// Stacks the samples from the top down, the sender's lines first when the paper has a sender
// block, as on the printed label. lines_ is mutable so that the const lookups can refresh it too.
void DMIllustration::layOutLines() const {
  lines_.clear();
  if (!paper_) return;
  std::vector<int> order;
  if (paper_->SenderBlock) order = {F1, F2, F3, F4};
  for (int l : {T1, T2, T3, T4}) order.push_back(l);
  int y = kSampleTop + 8;
  for (int line : order) {
    const QFontMetrics fm(screenFont(*paper_, line));
    const int w = fm.horizontalAdvance(SampleText(line, *paper_));
    // The text starts at x 46, right of the line key drawn at 14, and is cut to width() - 56 so
    // that it ends inside the box. At the 370 pixels of sizeHint() that leaves 314.
    lines_.push_back({line, QRect(46, y, std::min(w, width() - 56), fm.height())});
    y += fm.height() + 4;
    if (line == F4) y += 8;
  }
}

int DMIllustration::lineAt(const QPoint& point) const {
  layOutLines();
  // The hit area is larger than the text: 40 pixels to the left take in the line key, and 2 above
  // and below share out the 4-pixel gap, so neighbouring lines meet without overlapping.
  for (const auto& [line, rect] : lines_)
    if (rect.adjusted(-40, -2, 4, 2).contains(point)) return line;
  return -1;
}

QRect DMIllustration::lineRect(int line) const {
  layOutLines();
  for (const auto& [l, rect] : lines_)
    if (l == line) return rect;
  return {};
}

void DMIllustration::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().base());
  if (!paper_) return;
  layOutLines();
  p.setRenderHint(QPainter::Antialiasing, false);

  // The sheet and its cells.
  const int sheetW = kSheetHeight * 210 / 297;
  // The width comes from whole numbers multiplied first, 210 * 210 / 297 = 148; dividing first
  // would give 0.
  const QRect sheet((width() - sheetW) / 2, 8, sheetW, kSheetHeight);
  p.setPen(QColor(0x70, 0x70, 0x70));
  p.setBrush(Qt::white);
  p.drawRect(sheet);
  // Fractions keep rounding from adding up across the sheet: 3 columns by 7 rows gives cells of
  // about 49.3 x 30, less 2 pixels on each side. Both counts must be at least 1.
  const double cw = double(sheet.width()) / paper_->Columns, ch = double(sheet.height()) / paper_->Rows;
  for (int r = 0; r < paper_->Rows; ++r) {
    for (int c = 0; c < paper_->Columns; ++c) {
      const QRectF cell(sheet.left() + c * cw + 2, sheet.top() + r * ch + 2, cw - 4, ch - 4);
      p.setPen(QColor(0xA0, 0xA0, 0xA0));
      p.setBrush(r == 0 && c == 0 ? QColor(0xFF, 0xF4, 0xC0) : QColor(0xF6, 0xF6, 0xF6));
      p.drawRoundedRect(cell, 2, 2);
      // Grey bars for the printed lines.
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xB8, 0xB8, 0xB8));
      // A tenth of the cell's height, held between 1 and 3 pixels: a cell 26 high gets bars of
      // 2.6.
      const double bar = std::max(1.0, std::min(3.0, cell.height() / 10));
      for (int k = 0; k < 4; ++k) {
        const double y = cell.top() + cell.height() * (0.2 + 0.18 * k);
        if (y + bar > cell.bottom()) break;
        p.drawRect(QRectF(cell.left() + cell.width() * 0.1, y, cell.width() * (k == 3 ? 0.35 : 0.7), bar));
      }
    }
  }
  p.setPen(Qt::black);
  p.setFont(QFont(QStringLiteral("굴림체"), 9));
  p.drawText(QRect(0, sheet.bottom() + 4, width(), 20), Qt::AlignCenter,
             QStringLiteral("%1  ( %2 x %3 )").arg(paper_->Code).arg(paper_->Columns).arg(paper_->Rows));

  // One label, large, with a sample of every line.
  const int boxBottom = lines_.empty() ? kSampleTop + 40 : lines_.back().second.bottom() + 10;
  const QRect box(8, kSampleTop, width() - 16, boxBottom - kSampleTop);
  p.setPen(QColor(0x70, 0x70, 0x70));
  p.setBrush(QColor(0xFF, 0xFB, 0xE6));
  p.drawRoundedRect(box, 4, 4);
  for (const auto& [line, rect] : lines_) {
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setFont(QFont(QStringLiteral("굴림체"), 8));
    p.drawText(QRect(14, rect.top(), 30, rect.height()), Qt::AlignVCenter | Qt::AlignLeft, DMLineKey(line));
    p.setPen(Qt::black);
    p.setFont(screenFont(*paper_, line));
    p.drawText(rect, Qt::AlignVCenter | Qt::AlignLeft, SampleText(line, *paper_));
  }
  p.setPen(QColor(0x60, 0x60, 0x60));
  p.setFont(QFont(QStringLiteral("굴림체"), 8));
  p.drawText(QRect(8, box.bottom() + 4, width() - 16, 18), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("※ 보기 글자를 오른쪽 단추로 누르면 글꼴을 지정합니다."));
}

// Repaints after OnChooseFont because the handler may have changed the paper's font. Other presses
// go to QWidget, which ignores them so that the parent can have them.
void DMIllustration::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    const int line = lineAt(event->position().toPoint());
    if (line >= 0 && OnChooseFont) {
      OnChooseFont(line);
      update();
      return;
    }
  }
  QWidget::mousePressEvent(event);
}
