// The big caller pop-up and the auto-close confirmation as a person sees them,
// grabbed as pictures. With QV_SCREENSHOT_DIR set (run under a real X server, e.g.
// xvfb-run with QT_QPA_PLATFORM=xcb) the pictures are saved there as PNG files.
#include "core/lib/Cp949.h"
#include "frontdesk/popups/KVCallerBig.h"
#include "frontdesk/popups/KVCallerYN.h"
#include "tests/Screenshot.h"
#include "tests/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QFontMetrics>
#include <QLabel>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The settings and the picture are put into the data folder before ShowRequest reads them. The
// grab comes last, while the window is still up and its panes are filled.
TEST(CallerPopupsScreens, BigPopUpWithPictureAndClock) {
  TestEnvironment env;
  env.home.write("LOG/KVCALLER.INI",
                 cp949::encode(QStringLiteral("[BIG]\r\nINF=Y\r\nADR=Y\r\nTIM=Y\r\nPIC=Y\r\nFormTop=0\r\nFormLeft=0\r\n"
                                              "FormWidth=1200\r\nFormHeight=760\r\n")));
  QImage image(420, 300, QImage::Format_RGB32);
  image.fill(QColor(150, 200, 245));
  {
    // The painter has a block of its own so that it has let go of the image before the save.
    QPainter p(&image);
    p.fillRect(130, 80, 160, 220, QColor(190, 120, 90));
  }
  QDir().mkpath(env.home.path() + "/Image");
  // PNG is named because the ending .OLE tells Qt no format.
  ASSERT_TRUE(image.save(env.home.path() + "/Image/M7.OLE", "PNG"));
  TFormKVCallerBig big;
  BigCallerRequest r;
  r.CallTele = "02-777-5861";
  r.CallAddress = QStringLiteral("서울 중구 세종대로 110");
  // Padded to ten characters; trimmed to 7 it leads to Image/M7.OLE.
  r.CallCustomerNumber = "         7";
  r.CallMode = "S";
  r.CallLine = QStringLiteral("회선1x1");
  r.CallSerial = "c-1";
  r.OpenRecord = [](const QString&, const QString&, const QString&, const QString&, const QString&, const QString&) {
    return true;
  };
  r.Number = "02-777-5861";
  r.Description = QStringLiteral(" 현장번호 : 7\r\n 업 체 명 : 한빛건설\r\n 고객정보 : 단골 거래처, 매주 월요일 요청\r\n");
  big.ShowRequest(r);
  // Put in after the request is shown, so that the grab has a filled memo pane.
  big.MemoCall->setPlainText(QStringLiteral("3/5 오전 인력 5명 요청\n단가 문의"));
  EXPECT_FALSE(big.shownPicture().isNull());
  EXPECT_EQ(big.SpeedButtonInfo->text(), QStringLiteral("고객정보[F3]"));
  keepScreenshot(big, "caller-big.png", 300);
  big.close();
}

// With no customer number and no stored size the window takes its default size, F3 offers a new
// customer and the picture pane tells that there is no picture.
TEST(CallerPopupsScreens, BigPopUpAtItsDefaultSizeForAnUnknownCaller) {
  TestEnvironment env;
  env.home.write("LOG/KVCALLER.INI", "[BIG]\r\nPIC=Y\r\n");
  TFormKVCallerBig big;
  BigCallerRequest r;
  r.CallTele = QStringLiteral("발신자표시제한");
  // Of the two customer hooks this one alone is given, as there is no record to open.
  r.NewCustomer = [](const QString&, const QString&, const QString&) { return true; };
  r.Number = QStringLiteral("발신자표시제한");
  big.ShowRequest(r);
  EXPECT_EQ(big.size(), QSize(800, 600));
  EXPECT_EQ(big.SpeedButtonInfo->text(), QStringLiteral("신규고객[F3]"));
  EXPECT_TRUE(big.LabelNoPicture->isVisible());
  keepScreenshot(big, "caller-big-default.png", 300);
  // The number is seen whole in the narrow pane; the chosen size is kept.
  for (QTextBlock b = big.MemoCID->document()->firstBlock(); b.isValid(); b = b.next())
    if (b.layout() && b.layout()->lineCount() > 0)
      EXPECT_LE(b.layout()->lineAt(0).naturalTextWidth(), big.MemoCID->viewport()->width()) << b.text().toStdString();
  // 36 is the default centre size. Fitting the long text into the pane changes what is drawn, not
  // the setting, so closing the window would not store a shrunken size.
  EXPECT_EQ(big.currentSettings().FSizeCenter, 36);
  big.close();
}

TEST(CallerPopupsScreens, AutoCloseConfirmation) {
  TestEnvironment env;
  TFormKVCallerYN yn;
  AutoCloseRequest r;
  r.Text = QStringLiteral(" 수신번호 : 02-777-5861  ( 10:20 )\r\n\r\n 현장번호 : 7\r\n 현장상호 : 한빛건설/본사/\r\n "
                          "고객주소 : 서울 중구 세종대로 110");
  r.CallCustomerNumber = "7";
  r.CallMode = "S";
  // Offer returns with the confirmation still open, so it can be measured and grabbed before it is
  // closed.
  yn.Offer(r);
  EXPECT_EQ(yn.size(), QSize(600, 345));
  keepScreenshot(yn, "caller-yn.png", 300);
  yn.close();
}

}  // namespace
