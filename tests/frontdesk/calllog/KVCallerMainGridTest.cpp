// The call-log grid as the user meets it: its fixed first column, where it opens
// after a restart, the widths of new rows, rows deleted elsewhere, the window's
// place on the screen.
//
// With QV_SCREENSHOTS=<folder> the tests save what the window looks like there
// (run under Xvfb with QT_QPA_PLATFORM=xcb to see it as on a desktop).
#include "core/lib/TextHelpers.h"
#include "core/ui/FixedColumnTableView.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "tests/frontdesk/calllog/KVCallerMainFixture.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

namespace {

const QString kDeletedNote = QStringLiteral("은 다른 곳에서 삭제되었습니다.");

class CallLogGridTest : public CallLogFolderTest {
 protected:
  std::unique_ptr<TFormKVCallerMain> window;

  void TearDown() override {
    window.reset();
    CallLogFolderTest::TearDown();
  }

  // Calls written by another workstation, one a minute from 1 March 08:00 on,
  // 720 a day.
  void addCalls(int count) {
    DataSet other;
    OpenCallLogTable(home.path(), other, false);
    xbase::Cursor& c = other.cursor();
    for (int i = 0; i < count; ++i) {
      c.append();
      const int minute = i % 720;
      other.setText("CIDDATE", QStringLiteral("2026.03.%1").arg(1 + i / 720, 2, 10, QLatin1Char('0')));
      other.setText("CIDTIME", QStringLiteral("%1:%2").arg(8 + minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0')));
      other.setText("CIDTELE", QStringLiteral("010-5%1-%2").arg(i / 1000, 3, 10, QLatin1Char('0')).arg(i % 1000, 4, 10, QLatin1Char('0')));
      other.setText("CIDLINE", QStringLiteral("회선1x1"));
      other.setText("CIDNAME", i % 3 ? QStringLiteral("홍길동") : QStringLiteral("한빛건설 주식회사"));
      other.setText("CIDADDR", i % 7 ? QStringLiteral("서울 중구 세종대로 110") : QStringLiteral("경기 성남시 분당구 판교역로 235 에이치스퀘어 N동 7층"));
      other.setText("CIDSERI", QString::number(1000 + i));
      other.setText("CIDMODE", "P");
      other.setText("CIDSTAT", "T");
      other.setText("CIDSNUM", QStringLiteral("c260305-080000000-%1").arg(i, 5, 10, QLatin1Char('0')));
      other.setText("CIDDATA", QStringLiteral("0105%1").arg(i, 7, 10, QLatin1Char('0')));
      c.commit();
      c.unlockRecord();
    }
  }

  // The program started again: the window built, the log read, the window shown.
  TFormKVCallerMain& restart() {
    window.reset();
    window = std::make_unique<TFormKVCallerMain>(nullptr, SerialLinkFactory{});
    window->CallLogTable = &table;
    window->OnLookupCaller = [](const QString& n, const QString&, TCallerData& c) {
      c.Mode = "N";
      if (n.startsWith("02")) {
        c = siteCaller();
        c.Address2 = QStringLiteral("세종대로 110 한빛빌딩 별관 지하 2층 주차장 옆 관리사무소");
      }
    };
    window->OpenDevices(true);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(50);  // what the window does once it is laid out
    return *window;
  }

  QTableView* grid() { return window->AdvStringGrid1; }
  QTableView* fixed() { return static_cast<FixedColumnTableView*>(window->AdvStringGrid1)->fixedView(); }
  int rows() { return window->callLogModel()->rowCount(); }

  void shot(const char* name) {
    const QString dir = qEnvironmentVariable("QV_SCREENSHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    window->grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
  }

  // The row's cell lies wholly inside the grid's viewport.
  ::testing::AssertionResult wholeInView(int row, int column) {
    const QRect cell = grid()->visualRect(grid()->model()->index(row, column));
    const QRect port(QPoint(0, 0), grid()->viewport()->size());
    if (port.contains(cell)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "cell " << cell.x() << "," << cell.y() << " " << cell.width() << "x"
                                         << cell.height() << " in " << port.width() << "x" << port.height();
  }
};

TEST_F(CallLogGridTest, AfterARestartTheGridOpensAtTheLeftWithTheNewestCallWhole) {
  addCalls(1000);
  restart();
  shot("calllog-restart-1000-calls");
  ASSERT_GT(rows(), 0);
  const int last = rows() - 1;
  EXPECT_EQ(window->callLogModel()->cell(last, 2), "010-5000-0999");
  EXPECT_EQ(grid()->currentIndex().row(), last);
  EXPECT_EQ(grid()->horizontalScrollBar()->value(), 0);
  EXPECT_TRUE(wholeInView(last, 1));
  // The top row is whole too: no sliver of a row under the header.
  const int top = grid()->rowAt(0);
  EXPECT_EQ(grid()->rowViewportPosition(top), 0);
  EXPECT_TRUE(window->currentPane()->toPlainText().contains("010-5000-0999"));

  // The window shown again (after 닫기) with a reload: the same.
  window->hide();
  grid()->horizontalScrollBar()->setValue(grid()->horizontalScrollBar()->maximum());
  window->OpenDevices(true);
  window->show();
  QTest::qWait(50);
  EXPECT_EQ(grid()->horizontalScrollBar()->value(), 0);
  EXPECT_TRUE(wholeInView(rows() - 1, 1));
}

TEST_F(CallLogGridTest, TheNumberColumnKeepsUpWithNewCalls) {
  addCalls(300);
  restart();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    window->RecordCall(1, 1, {}, QStringLiteral("2026.03.05 11:%1:00").arg(i, 2, 10, QLatin1Char('0')),
                       QStringLiteral("0107770%1").arg(i, 4, 10, QLatin1Char('0')), {}, {});
    QApplication::processEvents();
    const int last = rows() - 1;
    ASSERT_EQ(grid()->currentIndex().row(), last);
    EXPECT_EQ(fixed()->verticalScrollBar()->value(), grid()->verticalScrollBar()->value());
    // The new row's number stands beside the row, in view.
    const QRect number = fixed()->visualRect(fixed()->model()->index(last, 0));
    const QRect cell = grid()->visualRect(grid()->model()->index(last, 1));
    EXPECT_EQ(number.y(), cell.y());
    EXPECT_TRUE(QRect(QPoint(0, 0), fixed()->viewport()->size()).contains(number));
  }
}

TEST_F(CallLogGridTest, FirstColumnStaysWhileTheGridScrollsSideways) {
  addCalls(1000);
  restart();
  QScrollBar* sideways = grid()->horizontalScrollBar();
  ASSERT_GT(sideways->maximum(), 0) << "the columns fit: nothing to scroll";
  ASSERT_TRUE(fixed()->isVisible());
  EXPECT_EQ(fixed()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("순번"));
  EXPECT_EQ(fixed()->columnWidth(0), grid()->columnWidth(0));

  sideways->setValue(sideways->maximum());
  QTest::qWait(20);
  shot("calllog-scrolled-sideways");
  // The grid's own first column has gone left; the fixed one covers the left edge.
  EXPECT_LT(grid()->columnViewportPosition(0), 0);
  const QRect port = grid()->viewport()->geometry();
  EXPECT_EQ(fixed()->geometry().left(), port.left());
  EXPECT_EQ(fixed()->geometry().width(), grid()->columnWidth(0));
  EXPECT_EQ(grid()->childAt(port.topLeft() + QPoint(5, 5)), fixed()->viewport());
  EXPECT_EQ(grid()->childAt(port.topLeft() + QPoint(grid()->columnWidth(0) + 5, 5)), grid()->viewport());
  // It shows the numbers of the rows in view, and goes up and down with them.
  for (int value : {grid()->verticalScrollBar()->maximum(), grid()->verticalScrollBar()->maximum() - 37, 3}) {
    grid()->verticalScrollBar()->setValue(value);
    const int top = grid()->rowAt(0);
    EXPECT_EQ(fixed()->rowAt(0), top) << value;
    EXPECT_EQ(fixed()->model()->index(top, 0).data().toString(), IntToStrPad(top + 1, 4)) << value;
    EXPECT_EQ(fixed()->rowViewportPosition(top), grid()->rowViewportPosition(top)) << value;
  }
  // A row clicked on the fixed column is the grid's row.
  grid()->verticalScrollBar()->setValue(10);
  const int row = grid()->rowAt(40);
  QTest::mouseClick(fixed()->viewport(), Qt::LeftButton, {}, QPoint(5, 40));
  EXPECT_EQ(grid()->currentIndex().row(), row);
  EXPECT_EQ(sideways->value(), sideways->maximum());  // the click does not scroll sideways
  // A cell of the second column brought into view comes out from under the fixed one.
  grid()->scrollTo(grid()->model()->index(row, 1));
  EXPECT_EQ(grid()->columnViewportPosition(1), grid()->columnWidth(0));
  EXPECT_TRUE(wholeInView(row, 1));
}

TEST_F(CallLogGridTest, NarrowLayoutKeepsItsFixedColumnAndOpensAtTheNewestCall) {
  settings("CIDP1=N\r\nSCRIS=2\r\nLINIS=06\r\n");
  addCalls(1000);
  restart();
  ASSERT_EQ(window->width(), 477);
  EXPECT_EQ(grid()->horizontalScrollBar()->value(), 0);
  EXPECT_TRUE(wholeInView(rows() - 1, 1));
  EXPECT_EQ(grid()->rowViewportPosition(grid()->rowAt(0)), 0);
  grid()->horizontalScrollBar()->setValue(grid()->horizontalScrollBar()->maximum() / 2);
  QTest::qWait(20);
  shot("calllog-narrow-scrolled-sideways");
  const QRect port = grid()->viewport()->geometry();
  EXPECT_EQ(grid()->childAt(port.topLeft() + QPoint(5, 5)), fixed()->viewport());
  EXPECT_EQ(fixed()->rowAt(0), grid()->rowAt(0));
}

TEST_F(CallLogGridTest, NewCallsWidenTheColumnsAsAReloadWould) {
  addCalls(3);
  restart();
  const QVector<int> before = [&] {
    QVector<int> w;
    for (int c = 0; c < 14; ++c) w << grid()->columnWidth(c);
    return w;
  }();
  // A caller with a long address, and a description wider than any column may get.
  window->RecordCall(1, 1, {}, "2026.03.05 10:20:31", "0227775861", {}, {});
  const int row = rows() - 1;
  const QString address = window->callLogModel()->cell(row, 5);
  ASSERT_TRUE(address.contains(QStringLiteral("관리사무소")));
  const int addressWidth = grid()->columnWidth(5);
  EXPECT_GT(addressWidth, before[5]);
  EXPECT_GE(addressWidth, grid()->fontMetrics().horizontalAdvance(address));
  for (int c = 0; c < 14; ++c) EXPECT_GE(grid()->columnWidth(c), before[c]) << c;  // nothing narrowed
  EXPECT_LE(grid()->columnWidth(12), 600);

  // What a reload gives the same rows.
  QVector<int> afterCall;
  for (int c = 0; c < 14; ++c) afterCall << grid()->columnWidth(c);
  window->LoadCallLog();
  for (int c : {2, 4, 5, 6, 7, 8}) EXPECT_EQ(afterCall[c], grid()->columnWidth(c)) << c;
  EXPECT_TRUE(wholeInView(rows() - 1, 1));
}

TEST_F(CallLogGridTest, RowDeletedByAnotherWorkstationIsToldInThePane) {
  addCalls(5);
  restart();
  const int last = rows() - 1;
  const quint32 recno = window->callLogModel()->recordAt(last);
  DataSet other;
  OpenCallLogTable(home.path(), other, false);
  other.cursor().go(recno);
  other.cursor().remove();
  other.cursor().commit();

  window->TimerNetworkTimer();
  CallLogModel* m = window->callLogModel();
  EXPECT_TRUE(m->recordDeleted(last));
  EXPECT_FALSE(m->recordDeleted(last - 1));
  EXPECT_EQ(m->data(m->index(last, 2), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::gray));
  EXPECT_EQ(m->cell(last, 2), "010-5000-0004");  // what the row showed stays readable
  const QString pane = window->currentPane()->toPlainText();
  EXPECT_TRUE(pane.endsWith(QStringLiteral(" ※ 선택한 수신내역(2026.03.01 08:04 010-5000-0004)은 다른 곳에서 삭제되었습니다.")))
      << pane.toStdString();
  // Said once, not at every re-read.
  window->TimerNetworkTimer();
  EXPECT_EQ(window->currentPane()->toPlainText().count(kDeletedNote), 1);
  // The row shown (as when it is chosen): the pane says only that.
  window->ShowRowCall(last);
  EXPECT_EQ(window->currentPane()->toPlainText(),
            QStringLiteral(" ※ 선택한 수신내역(2026.03.01 08:04 010-5000-0004)은 다른 곳에서 삭제되었습니다."));
  // A row whose record is there shows its call.
  window->ShowRowCall(last - 1);
  EXPECT_TRUE(window->currentPane()->toPlainText().contains(QStringLiteral(" 수신번호 : 010-5000-0003")));
}

TEST_F(CallLogGridTest, SavedPositionOffTheScreenOpensOnIt) {
  struct Case {
    const char* name;
    QByteArray saved;
  } cases[] = {
      {"far right and below", "TOP=5000\r\nLEFT=9000\r\n"},
      {"negative", "TOP=-400\r\nLEFT=-7000\r\n"},
      {"huge", "TOP=99999999999\r\nLEFT=99999999999\r\n"},
      {"partly beyond the right edge", "TOP=100\r\nLEFT=700\r\n"},
  };
  for (const Case& c : cases) {
    home.write("LOG/KVPOSITION.INI", "[KVCaller7]\r\n" + c.saved);
    TFormKVCallerMain w(nullptr, SerialLinkFactory{});
    const QRect area = w.screen()->availableGeometry();
    EXPECT_GE(w.x(), area.x()) << c.name;
    EXPECT_GE(w.y(), area.y()) << c.name;
    // Whole on the screen where it fits; its left and top edges where it does not.
    if (w.width() <= area.width()) EXPECT_LE(w.x() + w.width(), area.x() + area.width()) << c.name;
    else EXPECT_EQ(w.x(), area.x()) << c.name;
    if (w.height() <= area.height()) EXPECT_LE(w.y() + w.height(), area.y() + area.height()) << c.name;
    else EXPECT_EQ(w.y(), area.y()) << c.name;
  }
  // Kept for the narrow layout near the right edge, opened in the wide one.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  home.write("LOG/KVPOSITION.INI",
             QStringLiteral("[KVCaller7]\r\nTOP=10\r\nLEFT=%1\r\n").arg(area.x() + area.width() - 477).toLatin1());
  TFormKVCallerMain wide(nullptr, SerialLinkFactory{});
  ASSERT_EQ(wide.width(), 922);
  EXPECT_EQ(wide.x(), std::max(area.x(), area.x() + area.width() - 922));
}

}  // namespace
