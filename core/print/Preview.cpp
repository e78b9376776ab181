/*
 * Shows a report's spool file page by page in a read-only window. On the first show openSpool
 * reads through the file once and notes the record index of each page boundary; ShowPage then
 * reads just the records between two boundaries. The paging buttons and arrow keys only move the
 * page scroll bar, whose valueChanged signal calls ShowPage, so the bar keeps those moves within 1
 * to PageCount. PageCount comes from the caller and is not compared with the boundaries found.
 */
#include "core/print/Preview.h"

#include "core/lib/Prompter.h"
#include "core/ui/WindowSettings.h"
#include "core/lib/Settings.h"
#include "core/ui/WindowSize.h"

#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr int kInitialFontSize = 9;
}

TFormPrtBoard::TFormPrtBoard(QWidget* parent) : QDialog(parent) {
  setObjectName("TFormPrtBoard");
  setWindowTitle(QStringLiteral(" 미리보기"));
  setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  OpenWithSize(this, QSize(1000, 700));

  Memo = new QPlainTextEdit(this);
  Memo->setObjectName("Memo");
  Memo->setReadOnly(true);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setFocusPolicy(Qt::ClickFocus);
  setMemoFontSize(kInitialFontSize);

  ScrollBarPage = new QScrollBar(Qt::Horizontal, this);
  ScrollBarPage->setObjectName("ScrollBarPage");
  // Set before the signal is connected below, so the value's move from 0 to 1 does not call
  // ShowPage on a window still being built.
  ScrollBarPage->setRange(1, 1);
  ScrollBarPage->setPageStep(1);
  ScrollBarPage->setFocusPolicy(Qt::StrongFocus);
  ScrollBarPage->setMinimumWidth(240);
  ScrollBarPage->installEventFilter(this);
  connect(ScrollBarPage, &QScrollBar::valueChanged, this, [this](int v) {
    if (v != page_) ShowPage(v);
  });

  LabelStatus = new QLabel(this);
  LabelStatus->setObjectName("LabelStatus");
  LabelStatus->setMinimumWidth(130);

  auto button = [this](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  BitBtnFirst = button("BitBtnFirst", QStringLiteral("첫페이지"));
  BitBtnLast = button("BitBtnLast", QStringLiteral("마지막페이지"));
  BitBtnSmallest = button("BitBtnSmallest", QStringLiteral("더작게"));
  BitBtnSmall = button("BitBtnSmall", QStringLiteral("작 게"));
  BitBtnNormal = button("BitBtnNormal", QStringLiteral("보 통"));
  BitBtnLarge = button("BitBtnLarge", QStringLiteral("크게"));
  BitBtnClose = button("BitBtnClose", QStringLiteral("작업완료[Esc]"));
  connect(BitBtnFirst, &QPushButton::clicked, this, [this] { ScrollBarPage->setValue(1); });
  connect(BitBtnLast, &QPushButton::clicked, this, [this] { ScrollBarPage->setValue(ScrollBarPage->maximum()); });
  connect(BitBtnSmallest, &QPushButton::clicked, this, [this] { setMemoFontSize(4); });
  connect(BitBtnSmall, &QPushButton::clicked, this, [this] { setMemoFontSize(6); });
  connect(BitBtnNormal, &QPushButton::clicked, this, [this] { setMemoFontSize(9); });
  connect(BitBtnLarge, &QPushButton::clicked, this, [this] { setMemoFontSize(12); });
  connect(BitBtnClose, &QPushButton::clicked, this, [this] { accept(); });

  auto* bar = new QHBoxLayout;
  bar->addWidget(ScrollBarPage, 2);
  bar->addWidget(LabelStatus);
  bar->addWidget(BitBtnFirst);
  bar->addWidget(BitBtnLast);
  bar->addSpacing(12);
  bar->addWidget(BitBtnSmallest);
  bar->addWidget(BitBtnSmall);
  bar->addWidget(BitBtnNormal);
  bar->addWidget(BitBtnLarge);
  bar->addStretch(1);
  bar->addWidget(BitBtnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(bar);
  layout->addWidget(Memo, 1);
}

// The columns of a report line up only in a fixed-pitch font; the style hint steers Qt to such a
// font where the named one is not installed.
void TFormPrtBoard::setMemoFontSize(int points) {
  QFont f(QStringLiteral("굴림체"));
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  f.setPointSize(points);
  Memo->setFont(f);
}

int TFormPrtBoard::memoFontSize() const { return Memo->font().pointSize(); }

bool TFormPrtBoard::openSpool() {
  // Set before the open, so a file that fails is reported once and not at each later show event.
  opened_ = true;
  boundaries_.clear();
  if (!reader_.open(SpoolFile)) {
    MessageOk(QStringLiteral("미리보기 파일을 열 수 없습니다: ") + SpoolFile + QStringLiteral("\r\r") + reader_.error());
    return false;
  }
  spool::SpoolRecord r;
  // i advances with every record read, markers included, so the stored values are the indexes that
  // readAt takes in ShowPage.
  for (qint64 i = 0; reader_.next(&r); ++i)
    if (spool::markerOf(r) != spool::Marker::None) boundaries_.push_back(i);
  return true;
}

// With boundaries at records 0, 50 and 101 of 102, page 1 is records 1 to 49 and page 2 records 51
// to 100; page 3 would start behind the last record and shows empty. page_ is set first, so the
// scroll bar's handler takes the page as already shown.
void TFormPrtBoard::ShowPage(int n) {
  page_ = n;
  lines_.clear();
  // Page n lies between boundary n (1-based) and boundary n + 1.
  if (n >= 1 && size_t(n) <= boundaries_.size() && reader_.isOpen()) {
    const qint64 end = size_t(n) < boundaries_.size() ? boundaries_[size_t(n)] : reader_.recordCount();
    spool::SpoolRecord r;
    for (qint64 i = boundaries_[size_t(n - 1)] + 1; i < end && reader_.readAt(i, &r); ++i) lines_ << r.slotText(0);
  }
  Memo->setPlainText(lines_.join(QLatin1Char('\n')));
  LabelStatus->setText(statusText());
  // Brings the bar along when ShowPage was called directly; a page outside its range leaves the
  // bar where it is.
  if (ScrollBarPage->value() != n && n >= ScrollBarPage->minimum() && n <= ScrollBarPage->maximum()) {
    const QSignalBlocker block(ScrollBarPage);
    ScrollBarPage->setValue(n);
  }
}

QString TFormPrtBoard::statusText() const {
  return QStringLiteral("Page: ") + QString::number(page_) + QStringLiteral(" / ") + QString::number(PageCount);
}

void TFormPrtBoard::showEvent(QShowEvent* event) {
  if (!opened_) {
    ApplyFormColor(this, ReadFormColor());
    if (PageCount < 1) PageCount = 1;
    openSpool();
    {
      const QSignalBlocker block(ScrollBarPage);
      ScrollBarPage->setRange(1, PageCount);
      ScrollBarPage->setValue(1);
    }
    // The bar already stood at 1 and its signals were blocked, so nothing else would draw the
    // first page.
    ShowPage(1);
    ScrollBarPage->setFocus();
  }
  QDialog::showEvent(event);
}

void TFormPrtBoard::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
      // Closing through the button ends the dialog with accept(); QDialog's own handling of Esc
      // would reject it.
      BitBtnClose->click();
      return;
    case Qt::Key_Left:
    case Qt::Key_Right:
      stepPage(event->key() == Qt::Key_Left ? -1 : 1);
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

// setValue clamps to the bar's range, so stepping back from page 1 or on from the last page
// changes nothing.
void TFormPrtBoard::stepPage(int delta) { ScrollBarPage->setValue(ScrollBarPage->value() + delta); }

// The page scroll bar takes Up/Down, Page Up/Down, Home and End itself but lets Left
// and Right go by without moving; they page here.
bool TFormPrtBoard::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ScrollBarPage && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
      stepPage(key == Qt::Key_Left ? -1 : 1);
      // Stops the key here; passed on, it could go from the bar up to keyPressEvent and page a
      // second time.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormPrtBoard::done(int r) {
  reader_.close();
  QDialog::done(r);
}

void TFormPrtBoard::ShowPreview(int pageCount, const QString& spoolFile, QWidget* parent) {
  TFormPrtBoard board(parent);
  // Both members must be set before exec(), since showEvent uses them to open the spool and set
  // the bar on the first show.
  board.PageCount = pageCount;
  board.SpoolFile = spoolFile;
  board.setWindowState(board.windowState() | Qt::WindowMaximized);
  board.exec();
}
