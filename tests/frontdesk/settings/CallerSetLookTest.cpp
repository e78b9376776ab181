// What a person sees of the caller-ID settings window: every caption and every
// stored text whole on its page, and the window within a 1280 x 1024 screen. With
// QV_SCREENSHOT_DIR set, each page is also saved there as a PNG (run under Xvfb
// with QT_QPA_PLATFORM=xcb to look at them).
#include "core/ui/KoreanFonts.h"
#include "core/ui/xEdit.h"
#include "frontdesk/settings/KVCallerPortSet.h"
#include "frontdesk/settings/LgCenPanel.h"
#include "tests/frontdesk/settings/CallerSetFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Widgets of a page whose text does not fit (names listed).
QStringList cutTexts(QWidget* page) {
  QStringList cut;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (auto* p = qobject_cast<QPushButton*>(w)) {
      // A push button's size hint has a minimum width of its own: measure the text.
      if (p->fontMetrics().horizontalAdvance(p->text()) + 8 > p->width()) cut << name + ": " + p->text();
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      if (b->width() < b->sizeHint().width()) cut << name + ": " + b->text();
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      if (!l->wordWrap() && l->width() < l->sizeHint().width()) cut << name + ": " + l->text();
    } else if (auto* e = qobject_cast<TxEdit*>(w)) {
      if (e->fontMetrics().horizontalAdvance(e->text()) > e->contentsRect().width() - 4) cut << name + ": " + e->text();
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      if (c->width() < c->sizeHint().width()) cut << name + ": " + c->currentText();
    }
  }
  return cut;
}

void keep(QWidget& window, const QString& name) {
  const QString dir = qEnvironmentVariable("QV_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  QDir().mkpath(dir);
  EXPECT_TRUE(window.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

}  // namespace

TEST_F(CallerSetTest, EveryPageShowsItsTextsWhole) {
  registerKoreanFontSubstitutes();
  write("LOG/KVCALLER.INI",
        "[SET]\r\nCIDN11=대표번호 02-777\r\nCIDN55=야간상담실장님\r\nCIDx20=야간상담실장님\r\nFLDNA=현장접수\r\n"
        "MYCALL=010-1234-5678\r\n");
  write("LOG/KVUSER.INI",
        "[LGCEN]\r\nUS01=Y\r\nID01=181.2345.1112\r\nPW01=q2\r\nFT01=01099998888\r\nFD01=2026030509\r\nFW01=4\r\n");
  TFormKVCallerSet& f = open();
  lg[0]->extension = "sip:0123401";
  f.lgPanel()->ButtonLogin->click();
  lg[0]->raiseRing("ISDIAL:0|CALLERID:0212345678");
  for (int page = 0; page < f.PageControl1->count(); ++page) {
    SCOPED_TRACE(page + 1);
    f.PageControl1->setCurrentIndex(page);
    f.adjustSize();
    QApplication::processEvents();
    const QStringList cut = cutTexts(f.PageControl1->currentWidget());
    EXPECT_TRUE(cut.isEmpty()) << qPrintable(cut.join(" / "));
    EXPECT_LE(f.frameGeometry().width(), 1280);
    EXPECT_LE(f.frameGeometry().height(), 1024);
    keep(f, QStringLiteral("KVCallerSet-page%1").arg(page + 1));
  }
  TFormKVCallerPortSet ports;
  ports.show();
  QApplication::processEvents();
  const QStringList cut = cutTexts(&ports);
  EXPECT_TRUE(cut.isEmpty()) << qPrintable(cut.join(" / "));
  keep(ports, QStringLiteral("KVCallerPortSet"));
}
