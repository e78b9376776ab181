// The big caller pop-up: its texts, its shared [BIG] settings with bad and
// off-screen values, its pictures read by content (damaged, foreign, huge), edited
// through a stand-in for the desktop's program and saved back, its memo pane, and
// its quick print to a PDF when there is no printer.
#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "frontdesk/popups/BigCallerText.h"
#include "frontdesk/popups/CallerPicture.h"
#include "frontdesk/popups/KVCallerBig.h"
#include "frontdesk/popups/KVQuickPrt.h"
#include "tests/TestEnvironment.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The description request() uses by default. One line has a name label, 업 체 명, and one has 고객정보,
// so the centre text gets a name and an info line from it.
const QString kSiteInfo = QStringLiteral(" 현장번호 : 7\r\n 업 체 명 : 한빛건설\r\n 고객정보 : 단골 거래처\r\n");

// Each test has a TestEnvironment of its own, with a data folder for settings and pictures and a
// record of the prompts. The helpers write their files before ShowRequest, which is where the
// pop-up reads them.
class BigTest : public ::testing::Test {
 protected:
  TestEnvironment env;
  QString data() const { return env.home.path(); }
  QString bigIni() const { return data() + "/LOG/KVCALLER.INI"; }
  // Writes the whole file anew, so lines from an earlier call in the same test do not stay.
  void writeBig(const QString& lines) {
    env.home.write("LOG/KVCALLER.INI", cp949::encode(QStringLiteral("[BIG]\r\n") + lines));
  }
  // The default of 40 x 30 matters to the edit test, which tells its pictures apart by size.
  static QImage picture(QColor colour, QSize size = {40, 30}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
  }
  void writePng(const QString& relative, const QImage& image) {
    QDir().mkpath(QFileInfo(data() + "/" + relative).absolutePath());
    ASSERT_TRUE(image.save(data() + "/" + relative, "PNG"));
  }
  // The hooks stay unset, so a test adds those it needs; without them the F3 button is disabled.
  // The blanks around the address are there to be trimmed.
  BigCallerRequest request(const QString& customerNo, const QString& description = kSiteInfo) {
    BigCallerRequest r;
    r.CallTele = "02-777-5861";
    r.CallAddress = QStringLiteral("  서울 중구 세종대로 110 ");
    r.CallCustomerNumber = customerNo;
    r.CallMode = "S";
    r.CallLine = QStringLiteral("회선1x1");
    r.CallSerial = "c-1";
    r.Number = "02-777-5861";
    r.Description = description;
    return r;
  }
  static QString centre(TFormKVCallerBig& big) { return big.MemoCID->toPlainText(); }
};

// 고객성명 on the first line wins over 업 체 명 on the second. Colons inside a value are dropped, so 김:철수
// gives 김철수. A label followed by blanks gives an empty name, just as a text without a known label
// does.
TEST_F(BigTest, NameAndInfoLinesComeFromTheDescription) {
  struct Case {
    QString description, name, info;
  } cases[] = {
      {QStringLiteral(" 고객성명 : 홍길동\r\n 업 체 명 : 다른이름"), QStringLiteral("홍길동"), {}},
      {kSiteInfo, QStringLiteral("한빛건설"), QStringLiteral("단골 거래처")},
      {QStringLiteral(" 고 객 명:김:철수\r\n"), QStringLiteral("김철수"), {}},
      // The lookup's own labels: none of the three; the second line stays empty.
      {QStringLiteral(" 현장번호 : 7\r\n 현장상호 : 한빛건설/본사/"), {}, {}},
      {QStringLiteral(" 고객성명 :   "), {}, {}},
      {{}, {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CallerNameLine(c.description), c.name) << c.description.toStdString();
    EXPECT_EQ(CallerInfoLine(c.description), c.info) << c.description.toStdString();
  }
}

TEST_F(BigTest, ShowCallerInfoComposesTheCentreTextAndTheF3Button) {
  TFormKVCallerBig big;
  big.ShowRequest(request("7"));
  // Nothing checked: an empty line in front, number and name.
  EXPECT_EQ(centre(big), QStringLiteral("\n02-777-5861\n한빛건설"));
  EXPECT_EQ(big.SpeedButtonInfo->text(), QStringLiteral("고객정보[F3]"));
  EXPECT_FALSE(big.SpeedButtonInfo->isEnabled());  // no record hook given
  big.CheckBox_INF->click();
  EXPECT_EQ(centre(big), QStringLiteral("\n02-777-5861\n한빛건설\n단골 거래처"));
  big.CheckBox_ADR->click();
  // With the address on, the empty first line goes and the trimmed address stands last, so the
  // text keeps its four lines.
  EXPECT_EQ(centre(big), QStringLiteral("02-777-5861\n한빛건설\n단골 거래처\n서울 중구 세종대로 110"));
  EXPECT_EQ(big.MemoCID->document()->firstBlock().blockFormat().alignment() & Qt::AlignHCenter, Qt::AlignHCenter);

  // A withheld call of nobody with a new-customer hook.
  QStringList opened;
  BigCallerRequest r = request("", QString());
  // Number is what the pane shows, while CallTele is what the hook gets: the caller is shown as
  // withheld, yet F3 passes on 02-777-5861.
  r.Number = QStringLiteral("발신자표시제한");
  r.NewCustomer = [&](const QString& t, const QString& l, const QString& s) {
    opened << "new" << t << l << s;
    return true;
  };
  big.ShowRequest(r);
  EXPECT_EQ(big.SpeedButtonInfo->text(), QStringLiteral("신규고객[F3]"));
  EXPECT_TRUE(big.SpeedButtonInfo->isEnabled());
  QTest::keyClick(&big, Qt::Key_F3);
  EXPECT_EQ(opened, (QStringList{"new", "02-777-5861", QStringLiteral("회선1x1"), "c-1"}));

  // A customer number of more than 10 characters reaches the record hook cut to 10.
  r = request("12345678901234");
  r.OpenRecord = [&](const QString& d, const QString& t, const QString& no, const QString& m, const QString& l,
                     const QString& s) {
    opened = {d, t, no, m, l, s};
    return true;
  };
  big.ShowRequest(r);
  EXPECT_TRUE(big.SpeedButtonInfo->isEnabled());
  big.SpeedButtonInfo->click();
  // The first two arguments arrive empty, although the request carries a telephone number and an
  // address.
  EXPECT_EQ(opened, (QStringList{"", "", "1234567890", "S", QStringLiteral("회선1x1"), "c-1"}));
  r = request("77");
  r.OpenRecord = [&](const QString&, const QString&, const QString& no, const QString&, const QString&,
                     const QString&) {
    opened = {no};
    return true;
  };
  big.ShowRequest(r);
  big.SpeedButtonInfo->click();
  // A short number is padded on the left, eight blanks and 77, so that the hook gets ten
  // characters here as well as for the cut number.
  EXPECT_EQ(opened, QStringList{"        77"});
  big.close();
}

// A place missing from the file is 10, but one that is negative or not a number ends at 0. A width
// or height that is missing, unreadable, zero or negative becomes 800 or 600.
TEST_F(BigTest, BadBigValuesAreReplacedAndTheWindowStaysOnTheScreen) {
  struct Case {
    const char* name;
    QString lines;
    QRect screen;
    // The fields are top, left, height and width, the order PlaceBigWindow takes too; screen is x,
    // y, width and height.
    BigGeometry expected;
    int topFont, centreFont;
  } cases[] = {
      {"defaults", {}, {0, 0, 1920, 1080}, {10, 10, 600, 800}, 28, 36},
      {"negative place", "FormTop=-40\r\nFormLeft=-3\r\n", {0, 0, 1920, 1080}, {0, 0, 600, 800}, 28, 36},
      {"wider than the screen", "FormWidth=5000\r\nFormLeft=300\r\n", {0, 0, 1920, 1080}, {10, 0, 600, 1920}, 28, 36},
      {"taller than the screen", "FormHeight=4000\r\nFormTop=200\r\n", {0, 0, 1920, 1080}, {0, 10, 1080, 800}, 28, 36},
      {"a left from a wider screen", "FormLeft=2500\r\n", {0, 0, 1280, 1024}, {10, 480, 600, 800}, 28, 36},
      {"a top from a taller screen", "FormTop=1500\r\n", {0, 0, 1280, 1024}, {424, 10, 600, 800}, 28, 36},
      {"not numbers", "FormTop=abc\r\nFormLeft=x\r\nFormHeight=high\r\nFormWidth=\r\n", {0, 0, 1920, 1080},
       {0, 0, 600, 800}, 28, 36},
      {"huge numbers", "FormHeight=99999999999\r\nFormWidth=99999999999\r\nFormTop=99999999999\r\n",
       {0, 0, 1920, 1080}, {0, 0, 1080, 1920}, 28, 36},
      {"sizes too small", "FormHeight=0\r\nFormWidth=-800\r\n", {0, 0, 1920, 1080}, {10, 10, 600, 800}, 28, 36},
      {"font sizes 0 and absurd", "FSizeTop=0\r\nFSizeCenter=100000\r\n", {0, 0, 1920, 1080}, {10, 10, 600, 800}, 28,
       36},
      {"font sizes kept", "FSizeTop=12\r\nFSizeCenter=72\r\n", {0, 0, 1920, 1080}, {10, 10, 600, 800}, 12, 72},
      {"a second screen to the right", "FormLeft=100\r\n", {1920, 0, 1280, 1024}, {10, 1920, 600, 800}, 28, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBig(c.lines);
    const BigSettings s = ReadBigSettings(bigIni());
    // Sizes of 0 and 100000 give way to the defaults 28 and 36, while 12 and 72 are kept.
    EXPECT_EQ(s.FSizeTop, c.topFont);
    EXPECT_EQ(s.FSizeCenter, c.centreFont);
    // A left of 2500 on a screen 1280 wide becomes 1280 - 800 = 480, and a top of 1500 on one 1024
    // high becomes 1024 - 600 = 424. A size beyond the screen is cut to it and the window moves to
    // that edge. On a screen starting at x = 1920 a left of 100 becomes 1920.
    const BigGeometry g = PlaceBigWindow({s.FormTop, s.FormLeft, s.FormHeight, s.FormWidth}, c.screen);
    EXPECT_EQ(g.top, c.expected.top);
    EXPECT_EQ(g.left, c.expected.left);
    EXPECT_EQ(g.height, c.expected.height);
    EXPECT_EQ(g.width, c.expected.width);
  }
  // A blank font name is the default face.
  writeBig("FNameTop=\r\nFNameCenter=  \r\n");
  EXPECT_EQ(ReadBigSettings(bigIni()).FNameTop, QStringLiteral("굴림체"));
  EXPECT_EQ(ReadBigSettings(bigIni()).FNameCenter, QStringLiteral("굴림체"));
}

TEST_F(BigTest, SettingsAreReadOnShowAndWrittenOnClose) {
  writeBig("INF=Y\r\nADR=N\r\nTIM=Y\r\nPIC=N\r\nFNameCenter=바탕체\r\nFSizeCenter=40\r\nFormTop=20\r\nFormLeft=30\r\n"
           "FormHeight=500\r\nFormWidth=700\r\n");
  {
    TFormKVCallerBig never;  // a pop-up never shown writes nothing over the shared settings
    never.close();
  }
  // 700 differs from the default width of 800, so a write by the unshown window would be seen
  // here.
  EXPECT_EQ(IniFile(bigIni()).readString("BIG", "FormWidth"), "700");
  TFormKVCallerBig big;
  big.ShowRequest(request("7"));
  EXPECT_TRUE(big.CheckBox_INF->isChecked());
  EXPECT_FALSE(big.CheckBox_ADR->isChecked());
  EXPECT_TRUE(big.TimerClock->isActive());
  // The clock's pane is 76 high while the time is on and folds to 0 when it is switched off,
  // together with the timer.
  EXPECT_EQ(big.PanelTime->height(), 76);
  EXPECT_EQ(big.currentSettings().FNameCenter, QStringLiteral("바탕체"));
  EXPECT_EQ(big.currentSettings().FSizeCenter, 40);
  EXPECT_EQ(big.width(), 700);
  EXPECT_EQ(big.height(), 500);
  big.CheckBox_TIM->click();
  EXPECT_FALSE(big.TimerClock->isActive());
  EXPECT_EQ(big.PanelTime->height(), 0);
  big.CheckBox_ADR->click();
  // Resized after the settings were read, so the file has to take the size at closing and not the
  // 700 x 500 it gave.
  big.resize(720, 510);
  big.close();
  const IniFile ini(bigIni());
  EXPECT_EQ(ini.readString("BIG", "ADR"), "Y");
  EXPECT_EQ(ini.readString("BIG", "TIM"), "N");
  // Settings nobody touched in the window are written back as they were read.
  EXPECT_EQ(ini.readString("BIG", "FNameCenter"), QStringLiteral("바탕체"));
  EXPECT_EQ(ini.readString("BIG", "FSizeCenter"), "40");
  EXPECT_EQ(ini.readString("BIG", "FormWidth"), "720");
  EXPECT_EQ(ini.readString("BIG", "FormHeight"), "510");
}

TEST_F(BigTest, PictureFilesAreChosenAndReadByContent) {
  writePng("Image/MP5.OLE", picture(Qt::red));
  writePng("Image/M6.OLE", picture(Qt::green));
  writePng("Image/MC6.OLE", picture(Qt::blue));
  // The number is trimmed and the mode goes in front of it: P gives MP5.OLE with the key P5 and C
  // gives MC6.OLE with C6, while S adds nothing. The key is the name looked up in KVIMAGE.INI.
  CallerPictureFile f = ChooseCallerPicture(data(), "  5 ", "P");
  EXPECT_TRUE(f.path.endsWith("/Image/MP5.OLE"));
  EXPECT_EQ(f.stretchKey, "P5");
  f = ChooseCallerPicture(data(), "6", "S");
  EXPECT_TRUE(f.path.endsWith("/Image/M6.OLE"));
  EXPECT_EQ(f.stretchKey, "6");
  f = ChooseCallerPicture(data(), "6", "C");
  EXPECT_TRUE(f.path.endsWith("/Image/MC6.OLE"));
  EXPECT_EQ(f.stretchKey, "C6");
  f = ChooseCallerPicture(data(), "9", "S");  // none yet: the file a save would make
  EXPECT_TRUE(f.path.endsWith("/Image/M9.OLE"));
  EXPECT_TRUE(ChooseCallerPicture(data(), "", "S").path.isEmpty());
  // An empty path stands for a caller without a picture file. This number would lead out of the
  // Image folder.
  EXPECT_TRUE(ChooseCallerPicture(data(), "../x", "S").path.isEmpty());

  // Contents: good, JPEG under the same name, empty, damaged, not a picture, the
  // earlier system's OLE object, a picture claiming a giant size.
  QImage jpeg = picture(Qt::yellow);
  ASSERT_TRUE(jpeg.save(data() + "/Image/M10.OLE", "JPG"));
  env.home.write("Image/M11.OLE", QByteArray());
  QByteArray png;
  {
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    picture(Qt::red).save(&b, "PNG");
  }
  // Half of a good PNG: it begins like a picture and then breaks off.
  env.home.write("Image/M12.OLE", png.left(png.size() / 2));
  env.home.write("Image/M13.OLE", "just some text, not a picture");
  env.home.write("Image/M14.OLE", QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\0'));
  QByteArray giant = png;  // the header says 100000 x 100000
  // In a PNG the width and height begin at byte 16, after eight bytes of signature and eight of
  // chunk length and type, four bytes each with the high byte first. 000186A0 is 100000, while the
  // pixel data is still that of a 40 x 30 picture.
  giant.replace(16, 8, QByteArray::fromHex("000186A0000186A0"));
  env.home.write("Image/M15.OLE", giant);
  struct Case {
    const char* file;
    bool shown;
    bool foreign;
  } cases[] = {{"M6.OLE", true, false},   {"M10.OLE", true, false}, {"M11.OLE", false, false},
               {"M12.OLE", false, false}, {"M13.OLE", false, false}, {"M14.OLE", false, true},
               {"M15.OLE", false, false}, {"M99.OLE", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const CallerPictureLoad load = LoadCallerPicture(data() + "/Image/" + c.file);
    EXPECT_EQ(!load.image.isNull(), c.shown);
    // Set for M14 alone: a damaged picture or plain text does not count as a file of the earlier
    // system.
    EXPECT_EQ(load.foreign, c.foreign);
    const bool missing = QString(c.file) == "M99.OLE";
    // A missing file is no problem but simply no picture, so M99 has an empty text like the
    // pictures that load. The empty, damaged and foreign files give a reason.
    EXPECT_EQ(load.problem.isEmpty(), c.shown || missing) << load.problem.toStdString();
  }
  // Too large to read at all.
  QFile huge(data() + "/Image/M16.OLE");
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  // Sets the length without writing any content; one byte over the limit is enough to be refused.
  ASSERT_TRUE(huge.resize(kCallerPictureMaxBytes + 1));
  huge.close();
  EXPECT_TRUE(LoadCallerPicture(huge.fileName()).problem.contains(QStringLiteral("너무 커서")));
}

TEST_F(BigTest, PicturePaneShowsStretchedOrClippedAndTellsWhyNone) {
  writeBig("PIC=Y\r\n");
  writePng("Image/M7.OLE", picture(Qt::green));
  // 7 is the stretch key of customer 7 in mode S, and the value S asks for a stretched picture.
  env.home.write("Image/KVIMAGE.INI", "[STAT]\r\n7=S\r\n");
  env.home.write("Image/M8.OLE", QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\0'));
  TFormKVCallerBig big;
  big.ShowRequest(request("7"));
  EXPECT_FALSE(big.shownPicture().isNull());
  EXPECT_TRUE(big.CheckBoxMode->isChecked());
  EXPECT_TRUE(big.OleContainerImage->hasScaledContents());
  big.CheckBoxMode->click();  // unscaled, not stored
  EXPECT_FALSE(big.OleContainerImage->hasScaledContents());
  EXPECT_TRUE(big.PicturePath.endsWith("/Image/M7.OLE"));

  big.ShowRequest(request("8"));  // the earlier system's file
  // The picture of customer 7 has to go even though nothing replaces it, or it would be shown for
  // caller 8.
  EXPECT_TRUE(big.shownPicture().isNull());
  EXPECT_TRUE(big.LabelNoPicture->text().startsWith(QStringLiteral("그림없음")));
  EXPECT_TRUE(big.LabelNoPicture->text().contains(QStringLiteral("이전 시스템")));

  env.home.write("Image/KVIMAGE.INI", "");
  // The same window looks into KVIMAGE.INI again for a new request, so the earlier S for customer
  // 7 no longer holds.
  big.ShowRequest(request("7"));  // KVIMAGE.INI says nothing: clipped
  EXPECT_FALSE(big.CheckBoxMode->isChecked());
  big.CheckBox_RGH->click();
  EXPECT_EQ(big.Panel_Memo_Image->maximumWidth(), 0);
  big.close();
}

// F9 hands OnOpenPicture the path of a working copy. F10 reads that copy, writes the customer's
// file from it and removes the copy, so the customer's file stays untouched until the save.
TEST_F(BigTest, APictureIsEditedOnACopyAndSavedBack) {
  writeBig("PIC=Y\r\n");
  TFormKVCallerBig big;
  QStringList openedFiles;
  QImage edited = picture(Qt::magenta, {64, 48});
  // Notes the path and reports success. The test then writes to the copy itself, as the opened
  // program would.
  big.OnOpenPicture = [&](const QString& path) {
    openedFiles << path;
    return true;
  };
  // No customer number: no file of one's own, no editing.
  big.ShowRequest(request(""));
  QTest::keyClick(&big, Qt::Key_F9);
  EXPECT_TRUE(openedFiles.isEmpty());
  EXPECT_EQ(env.prompts->lastText(), QStringLiteral("고객번호가 없는 전화는 그림을 편집할 수 없습니다."));
  // M.OLE is the name an empty customer number would lead to.
  EXPECT_FALSE(QFile::exists(data() + "/Image/M.OLE"));

  big.ShowRequest(request("21"));
  QTest::keyClick(&big, Qt::Key_F10);  // nothing edited: F10 saves nothing
  EXPECT_FALSE(QFile::exists(data() + "/Image/M21.OLE"));
  QTest::keyClick(&big, Qt::Key_F9);  // a blank page to draw on
  ASSERT_EQ(openedFiles.size(), 1);
  QImage blank(openedFiles[0]);
  // Customer 21 has no picture yet, so the copy is a white page in a real image file that a
  // drawing program can open.
  EXPECT_FALSE(blank.isNull());
  EXPECT_EQ(blank.pixelColor(5, 5), QColor(Qt::white));
  EXPECT_TRUE(big.SpeedButtonSavePicture->isEnabled());
  // The desktop's program saves the picture.
  ASSERT_TRUE(edited.save(openedFiles[0], "PNG"));
  QTest::keyClick(&big, Qt::Key_F10);
  // Read from the disk and not from the window, so that the save itself is checked.
  const CallerPictureLoad saved = LoadCallerPicture(data() + "/Image/M21.OLE");
  ASSERT_FALSE(saved.image.isNull()) << saved.problem.toStdString() << env.prompts->texts().join("|").toStdString();
  // 64 x 48 is the size of the edited picture alone; the black one further down is 40 x 30. The
  // size therefore tells which picture is in the file.
  EXPECT_EQ(saved.image.size(), QSize(64, 48));
  EXPECT_FALSE(big.SpeedButtonSavePicture->isEnabled());
  EXPECT_FALSE(QFile::exists(openedFiles[0]));  // the copy is gone
  EXPECT_EQ(big.shownPicture().size(), QSize(64, 48));

  // 저장취소 drops an edit.
  big.SpeedButtonEditPicture->click();
  ASSERT_EQ(openedFiles.size(), 2);
  ASSERT_TRUE(picture(Qt::black).save(openedFiles[1], "PNG"));
  big.SpeedButtonCancelPicture->click();
  EXPECT_EQ(LoadCallerPicture(data() + "/Image/M21.OLE").image.size(), QSize(64, 48));

  // An edit the program left unreadable is not saved.
  big.SpeedButtonEditPicture->click();
  ASSERT_EQ(openedFiles.size(), 3);
  {
    QFile broken(openedFiles[2]);
    // Truncate empties the copy first; otherwise the six bytes would overwrite just the beginning
    // of the picture.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("broken");
  }
  big.SpeedButtonSavePicture->click();
  EXPECT_TRUE(env.prompts->lastText().startsWith(QStringLiteral("편집한 그림을 읽을 수 없어")));
  // The edit is read before the customer's file is replaced, so an unreadable one leaves the
  // earlier picture in place.
  EXPECT_EQ(LoadCallerPicture(data() + "/Image/M21.OLE").image.size(), QSize(64, 48));
  big.close();
}

TEST_F(BigTest, AFileOfTheEarlierSystemIsReplacedOnlyWithTheUsersYes) {
  writeBig("PIC=Y\r\n");
  const QByteArray ole = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, 'x');
  env.home.write("Image/M30.OLE", ole);
  TFormKVCallerBig big;
  QString copy;
  // Saves a new picture into the copy before it returns, so the edit is ready as soon as the save
  // button is pressed.
  big.OnOpenPicture = [&](const QString& path) {
    copy = path;
    return picture(Qt::cyan).save(path, "PNG");
  };
  big.ShowRequest(request("30"));
  big.SpeedButtonEditPicture->click();
  // The answer is laid ready before the click, since the question is asked and answered within it.
  env.prompts->yesNoAnswers = {false};
  big.SpeedButtonSavePicture->click();
  EXPECT_EQ(env.prompts->texts("yesno").size(), 1);
  QFile f(data() + "/Image/M30.OLE");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Compared byte for byte, as the No must leave the file exactly as it was.
  EXPECT_EQ(f.readAll(), ole);  // kept
  f.close();
  // The No ended the save but not the edit, so the same copy can be saved now.
  env.prompts->yesNoAnswers = {true};
  big.SpeedButtonSavePicture->click();  // still editing: asked again
  EXPECT_FALSE(LoadCallerPicture(f.fileName()).image.isNull());
  big.close();
}

TEST_F(BigTest, MemoPaneEditsAndHandsItsTextBack) {
  TFormKVCallerBig big;
  QString copied;
  QStringList saved;
  // A saved memo goes to two receivers: the request's SaveMemo gets the pane with the customer
  // number and mode, and OnMemoSaved gets the text.
  big.OnMemoSaved = [&](const QString& text) { copied = text; };
  BigCallerRequest r = request("7");
  r.SaveMemo = [&](QPlainTextEdit* memo, const QString& no, const QString& mode) {
    saved << memo->toPlainText() << no << mode;
  };
  big.ShowRequest(r);
  EXPECT_FALSE(big.SpeedButtonMemoSave->isEnabled());
  QTest::keyClicks(big.MemoCall, QStringLiteral("abc"));
  EXPECT_TRUE(big.SpeedButtonMemoSave->isEnabled());
  EXPECT_TRUE(big.SpeedButtonMemoCancel->isEnabled());
  QTest::keyClick(&big, Qt::Key_F11);
  // The number 7 arrives padded to ten characters, nine blanks and the digit.
  EXPECT_EQ(saved, (QStringList{"abc", "         7", "S"}));
  EXPECT_EQ(copied, "abc");
  // Saved text counts as unchanged, so the button waits for new typing.
  EXPECT_FALSE(big.SpeedButtonMemoSave->isEnabled());

  // Without a customer number typing does not start a save.
  big.ShowRequest(request(""));
  QTest::keyClicks(big.MemoCall, "d");
  EXPECT_FALSE(big.SpeedButtonMemoSave->isEnabled());
  // Esc closes the window.
  QTest::keyClick(&big, Qt::Key_Escape);
  EXPECT_FALSE(big.isVisible());
}

TEST_F(BigTest, QuickPrintWithoutAPrinterWritesAPdfInTheDocFolder) {
  // The PDF is the way out when there is no printer, so on a machine that has one there may be no
  // file to check.
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has printers";
  TFormKVCallerBig big;
  TFormKVQuickPrt quick;
  // The pop-up prints through the test's own object, so that the test can ask it for the last PDF
  // file.
  big.QuickPrint = &quick;
  big.ShowRequest(request("7"));
  QTest::keyClick(&big, Qt::Key_F7);
  ASSERT_FALSE(quick.lastPdfFile().isEmpty()) << env.prompts->lastText().toStdString();
  EXPECT_TRUE(quick.lastPdfFile().startsWith(env.home.path() + "/DOC/"));
  QFile pdf(quick.lastPdfFile());
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  // A PDF begins with these five characters; the size check after it rules out a file with little
  // more than that.
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
  EXPECT_GT(pdf.size(), 1000);
  // Told where it went.
  EXPECT_TRUE(env.prompts->lastText().endsWith(quick.lastPdfFile()));
  // The window's picture stays on the clipboard.
  EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
  big.close();
}

TEST_F(BigTest, QuickPrintFailureIsToldInKorean) {
  TFormKVQuickPrt quick;
  // A printer name not expected on any machine makes the print fail although there is a picture to
  // print.
  quick.PrinterName = QStringLiteral("없는 프린터");
  quick.QRImage1 = picture(Qt::red);
  EXPECT_FALSE(quick.PrintFormImage());
  EXPECT_TRUE(env.prompts->lastText().startsWith(TFormKVQuickPrt::printerNeededMessage()));
  // The message is longer than its fixed beginning, so a cause follows it.
  EXPECT_GT(env.prompts->lastText().size(), TFormKVQuickPrt::printerNeededMessage().size());
  quick.QRImage1 = QImage();
  // With the printer name cleared, the empty picture is what stops the print, and the message has
  // to tell that cause.
  quick.PrinterName.clear();
  EXPECT_FALSE(quick.PrintFormImage());
  EXPECT_TRUE(env.prompts->lastText().contains(QStringLiteral("인쇄할 화면이 없습니다.")));
}

}  // namespace
