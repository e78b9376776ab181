// Every window's size when it opens, on the smallest screen the program is laid out
// for (1366 x 768, this test's offscreen screen). Windows whose layout gives a design
// size open at it; the others at the size their controls need, never the 1022 x 640 a
// resizable window takes when nothing is stored; none wider or taller than the screen
// shows, a resizable one not even at its least width, and every control lies inside
// its window, covering no other.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "app/MainQuorvela.h"
#include "billing/cash/KVECash.h"
#include "billing/cash/KVECashCancel.h"
#include "billing/cash/KVECashKT.h"
#include "billing/cash/KVECashSeek.h"
#include "billing/cash/KVECashSet.h"
#include "billing/cash/KVScope46.h"
#include "billing/tax/KVScope43.h"
#include "billing/tax/KVScope45.h"
#include "billing/tax/KVStatGet.h"
#include "billing/tax/KVTaxChange.h"
#include "billing/tax/KVTaxItem.h"
#include "billing/tax/KVTaxMain.h"
#include "billing/tax/KVTaxSeek.h"
#include "billing/tax/KVTaxSet.h"
#include "core/ui/ChangeNo.h"
#include "core/ui/ChangeNoAuto.h"
#include "core/ui/FontChange.h"
#include "core/ui/KVCalendar.h"
#include "core/ui/KoreanFonts.h"
#include "core/ui/WindowSize.h"
#include "frontdesk/popups/KVCallerBig.h"
#include "frontdesk/calllog/KVCallerComp.h"
#include "frontdesk/settings/KVCallerPortSet.h"
#include "frontdesk/history/KVCallerSum.h"
#include "frontdesk/popups/KVCallerYN.h"
#include "frontdesk/consultation/KVFront.h"
#include "frontdesk/consultation/KVFrontComp.h"
#include "frontdesk/consultation/KVFrontScope.h"
#include "frontdesk/consultation/KVFrontSeek.h"
#include "frontdesk/consultation/KVFrontSet.h"
#include "frontdesk/consultation/KVFrontSort.h"
#include "sms/KVSMSMsgGet.h"
#include "staffing/attachments/AnniversaryCalendarChoice.h"
#include "staffing/labels/KVDMSet.h"
#include "staffing/attachments/KVDocPath.h"
#include "staffing/orders/KVGetDateTime.h"
#include "staffing/orders/PJOrder.h"
#include "staffing/orders/PJOrderData.h"
#include "staffing/registers/PJPart.h"
#include "staffing/registers/PJSite.h"
#include "staffing/registers/PJSiteAll.h"
#include "staffing/orders/PJSiteOrder.h"
#include "staffing/search/PJSiteSort.h"
#include "staffing/registers/PJTeam.h"
#include "staffing/ledger/PjSiteRep.h"
#include "staffing/ledger/PjSiteScope.h"
#include "billing/cash/KVECashPri.h"
#include "billing/etax/KVTaxBaro.h"
#include "billing/tax/KVTaxPri.h"
#include "core/print/DBF2Excel.h"
#include "core/print/Excel2DBF.h"
#include "core/print/Preview.h"
#include "frontdesk/history/KVCallerAll.h"
#include "frontdesk/history/KVTel.h"
#include "sms/KVSMSMessage.h"
#include "staffing/attachments/AnniversaryWindow.h"
#include "staffing/labels/KVDM.h"
#include "staffing/attachments/KVDoc.h"
#include "staffing/attachments/KVMemo.h"
#include "staffing/orders/PJOrderPart.h"
#include "staffing/orders/PJOrderSite.h"
#include "staffing/search/PjPartDupe.h"
#include "staffing/search/ZipSeek.h"
#include "tests/TestEnvironment.h"
#include "tools/datafolder/DataFolderCreator.h"
#include "tools/datafolder/DemoOffice.h"

namespace {

struct Row {
  const char* name;
  std::function<std::unique_ptr<QWidget>()> make;
  QSize design;  // the client area the window opens with; empty: the size its controls need
  bool resizable = false;  // a list the user may resize (its size is stored)
};

template <class W>
std::function<std::unique_ptr<QWidget>()> make() {
  return [] { return std::unique_ptr<QWidget>(new W); };
}

class WindowSizes : public ::testing::Test {
 protected:
  void SetUp() override {
    registerKoreanFontSubstitutes();  // as the program does at start
    const DataFolderReport r = CreateDataFolder(env.home.path());
    ASSERT_TRUE(r.ok());
    AddDemoOffice(env.home.path(), r.created);
  }
  TestEnvironment env;
};

bool sizeable(const QWidget& w) { return w.minimumSize() != w.maximumSize(); }

// Labels in a scrolling part of the window are shown when scrolled to.
bool insideScrollArea(const QWidget* child, const QWidget* window) {
  for (const QWidget* p = child->parentWidget(); p && p != window; p = p->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
  return false;
}

TEST_F(WindowSizes, ScreenIsTheSmallestTheProgramIsLaidOutFor) {
  ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
  EXPECT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), windowsize::kSmallScreen);
}

TEST_F(WindowSizes, EachWindowOpensAtItsSize) {
  DataSet* none = nullptr;
  const Row rows[] = {
      {"site sort", [&] { return std::unique_ptr<QWidget>(new TFormPJSiteSort(none)); }, QSize(389, 138)},
      {"team sort", [&] { return std::unique_ptr<QWidget>(new TFormPJTeamSort(none)); }, QSize(389, 138)},
      {"consultation sort", make<TFormKVFrontSort>(), {}},
      {"date-time", make<TFormKVGetDateTime>(), {}},
      {"saved message", make<TFormKVSMSMsgGet>(), {}},
      {"calendar", make<TFormKVCalendar>(), {}},
      {"font change", make<TFormFontChange>(), {}},
      {"caller question", make<TFormKVCallerYN>(), QSize(600, 345)},
      {"tax settings", make<TFormKVTaxSet>(), {}},
      {"tax search", make<TFormKVTaxSeek>(), QSize(1022, 640), true},
      {"tax renumbering", make<TFormKVTaxChange>(), {}},
      {"tax range 43", make<TFormKVScope43>(), {}},
      {"tax range 45", make<TFormKVScope45>(), {}},
      {"statement input", make<TFormKVStatGet>(), {}},
      {"cash settings", make<TFormKVECashSet>(), {}},
      {"cash cancel", make<TFormKVECashCancel>(), {}},
      {"cash range", make<TFormKVScope46>(), {}},
      {"cash search", make<TFormKVECashSeek>(), QSize(1022, 640), true},
      {"consultation search", make<TFormKVFrontSeek>(), QSize(1022, 640), true},
      {"consultation settings", make<TFormKVFrontSet>(), {}},
      {"consultation scope", make<TFormKVFrontScope>(), {}},
      {"consultation purge", make<TFormKVFrontComp>(), {}},
      {"call purge", make<TFormKVCallerComp>(), {}},
      {"call volume", make<TFormKVCallerSum>(), {}},
      {"port settings", make<TFormKVCallerPortSet>(), {}},
      {"site scope", make<TFormPjSiteScope>(), {}},
      {"calendar choice", make<TFormKVStatYang>(), {}},
      {"D.M settings", make<TFormKVDMSet>(), {}},
      {"document folder", make<TFormKVDocPath>(), {}},
      {"site register", make<TFormPJSite>(), QSize(1014, 606)},
      {"team register", make<TFormPJTeam>(), QSize(1014, 606)},
      {"site list", make<TFormPJSiteAll>(), QSize(1014, 602)},
      {"team list", make<TFormPJTeamAll>(), QSize(1014, 602)},
      {"orders of a site", make<TFormPJSiteOrder>(), QSize(875, 550)},
      // Windows the user may resize open at the size of the position rule when none is
      // stored (1022 x 640), made to fit the screen.
      {"site ledger", make<TFormPjSiteRep>(), QSize(1022, 640), true},
      {"tax register", make<TFormKVTaxMain>(), QSize(1022, 640), true},
      {"tax document", make<TFormKVTaxItem>(), QSize(1022, 640), true},
      {"cash register", make<TFormKVECash>(), QSize(1022, 640), true},
      {"member register", make<TFormPJPart>(), {}, true},
      {"consultation register", make<TFormKVFront>(), {}, true},
      {"order board", make<TFormPJOrder>(), {}, true},
      {"order entry", make<TFormPJOrderData>(), {}, true},
      {"big caller", make<TFormKVCallerBig>(), {}, true},
      {"member duplicates", [] { return std::unique_ptr<QWidget>(new TFormPjPartDupe(QStringLiteral("김"))); }, {}, true},
      {"documents", make<TFormKVDoc>(), {}},
      {"anniversaries", make<TFormKVDays>(), {}},
      {"memo", make<TFormKVMemo>(), {}, true},
      {"print preview", make<TFormPrtBoard>(), {}, true},
      {"excel export", make<TFormDBF2Excel>(), {}, true},
      {"excel import", make<TFormExcel2DBF>(), {}, true},
      {"cash history", make<TFormKVECashPri>(), {}, true},
      {"tax history", make<TFormKVTaxPri>(), {}, true},
      {"electronic invoices", make<TFormKVTaxBaro>(), {}, true},
      {"message book", make<TFormKVSMSMessage>(), {}, true},
      {"D.M printing", make<TFormKVDM>(), {}},
      {"calls of a number", make<TFormKVTel>(), {}, true},
      {"all calls", make<TFormKVCallerAll>(), {}, true},
      {"order site search", make<TFormPJOrderSite>(), {}, true},
      {"order dispatch", make<TFormPJOrderPart>(), {}, true},
      {"address search", make<TFormZipSeek>(), {}, true},
      {"cash approval", make<TFormKVECashKT>(), {}, true},
      {"main bar", make<TFormMainQuorvela>(), QSize(213, 46)},
      {"renumbering", make<TFormChangeNoAuto>(), {}},
      {"number change", make<TFormChangeNo>(), {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<QWidget> w = row.make();
    w->show();
    QCoreApplication::processEvents();
    const QSize size = w->size();
    const QSize hint = w->layout() ? w->layout()->totalSizeHint() : w->sizeHint();
    const QSize least = w->layout() ? w->layout()->totalMinimumSize() : w->minimumSizeHint();
    SCOPED_TRACE(QStringLiteral("%1 x %2 (controls want %3 x %4, need %5 x %6)")
                     .arg(size.width()).arg(size.height()).arg(hint.width()).arg(hint.height())
                     .arg(least.width()).arg(least.height()).toStdString());
    const QByteArray shots = qgetenv("QV_SCREENSHOT_DIR");
    if (!shots.isEmpty())
      w->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/size-%1.png").arg(QString::fromUtf8(row.name).replace(' ', '-')));
    // Nothing cut: at least what the controls need, and every label shown whole
    // inside the window.
    EXPECT_GE(size.width(), least.width()) << size.width();
    EXPECT_GE(size.height(), least.height()) << size.height();
    const auto labelsWhole = [&] {
      for (QLabel* label : w->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(w.get()) || label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull() ||
            insideScrollArea(label, w.get()))
          continue;
        const QRect at(label->mapTo(w.get(), QPoint(0, 0)), label->size());
        const QRect text = at.adjusted(0, 0, std::max(0, label->sizeHint().width() - label->width()), 0);
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
        EXPECT_TRUE(w->rect().contains(text)) << label->text().toStdString();
      }
    };
    labelsWhole();
    // Every control the user works with lies inside the window (or its scrolling
    // part), and no two of them cover each other.
    const auto controlsReachable = [&] {
      QList<QWidget*> controls;
      for (QWidget* c : w->findChildren<QWidget*>()) {
        const bool input = qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) ||
                           qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractSpinBox*>(c);
        if (!input || !c->isVisibleTo(w.get()) || insideScrollArea(c, w.get())) continue;
        // Parts of a composite control (the line edit of an editable combo box, the
        // buttons of a spin box or a dialog's own button box) belong to it.
        bool part = false;
        for (QWidget* p = c->parentWidget(); p && p != w.get(); p = p->parentWidget())
          part = part || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QTabBar*>(p);
        if (part) continue;
        controls << c;
      }
      for (int i = 0; i < controls.size(); ++i) {
        const QRect at(controls[i]->mapTo(w.get(), QPoint(0, 0)), controls[i]->size());
        EXPECT_TRUE(w->rect().contains(at)) << controls[i]->objectName().toStdString() << " "
                                            << controls[i]->metaObject()->className() << " at " << at.x() << ","
                                            << at.y() << " " << at.width() << "x" << at.height();
        for (int j = i + 1; j < controls.size(); ++j) {
          const QRect other(controls[j]->mapTo(w.get(), QPoint(0, 0)), controls[j]->size());
          EXPECT_FALSE(at.intersects(other)) << controls[i]->objectName().toStdString() << " covers "
                                             << controls[j]->objectName().toStdString();
        }
      }
    };
    controlsReachable();
    if (row.resizable && w->minimumWidth() != size.width()) {
      // Made as narrow as it goes: its controls still fit and cover none of each other.
      w->resize(std::max(w->minimumWidth(), least.width()), size.height());
      QTest::qWait(20);
      if (w->layout()) w->layout()->activate();
      controlsReachable();
      w->resize(size);
      QCoreApplication::processEvents();
    }
    // Every page of a tabbed window.
    for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
      for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        QCoreApplication::processEvents();
        labelsWhole();
      }
      tabs->setCurrentIndex(0);
    }
    // On the small screen, also at the least size a resizable window can be given.
    EXPECT_LE(size.height(), windowsize::kLargestClientArea.height()) << size.height();
    EXPECT_LE(size.width(), windowsize::kLargestClientArea.width()) << size.width();
    EXPECT_LE(least.width(), windowsize::kLargestClientArea.width()) << least.width();
    EXPECT_LE(w->minimumWidth(), windowsize::kLargestClientArea.width()) << w->minimumWidth();
    EXPECT_EQ(sizeable(*w), row.resizable);
    if (row.design.isValid()) {
      EXPECT_EQ(size, row.design) << size.width() << " x " << size.height();
    } else if (!row.resizable && (w->layout() || !w->children().isEmpty())) {
      // The size its controls want, not a default window size; controls placed by
      // position: no more room than they take.
      EXPECT_FALSE(sizeable(*w));
      const QRect placed = w->childrenRect();
      const QSize want = w->layout() ? hint.expandedTo(least) : QSize(placed.right() + 25, placed.bottom() + 25);
      EXPECT_LE(size.width(), want.width()) << size.width();
      EXPECT_LE(size.height(), want.height()) << size.height();
    }
    w->close();
  }
}

}  // namespace
