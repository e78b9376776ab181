/*
 * Drives the font dialog without a user and checks its caption, preview and result, then checks
 * which Nanum faces stand in for the Windows Korean fonts. Each dialog test fills in the font
 * name, size and optional sample first and shows the window afterwards, since the expected caption
 * and preview are built from those values. Accepting and cancelling are tested through exec(),
 * with the key sent by a timer.
 */
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/ui/FontChange.h"
#include "core/ui/KoreanFonts.h"
#include "tests/TestEnvironment.h"

TEST(FontChange, EmptySampleShowsTheDefaultTextAndKeepsThePlainCaption) {
  ProgramFolder folder;
  TFormFontChange w;
  w.FontName = QStringLiteral("굴림체");
  w.FontSizeText = "12";
  w.show();
  EXPECT_EQ(w.windowTitle(), QStringLiteral(" 폰트(Font)지정"));
  EXPECT_EQ(w.LabelFont->text(), QStringLiteral("현재 지정된 글씨체와 크기입니다"));
  EXPECT_EQ(w.chosenFontName(), QStringLiteral("굴림체"));
  EXPECT_EQ(w.chosenSizeText(), "12");
  EXPECT_EQ(w.LabelFont->font().family(), QStringLiteral("굴림체"));
  EXPECT_EQ(w.LabelFont->font().pointSize(), 12);
  EXPECT_EQ(w.ComboBoxFName->count(), QFontDatabase::families().size());
}

TEST(FontChange, SampleGoesIntoCaptionAndPreviewFollowsChanges) {
  ProgramFolder folder;
  TFormFontChange w;
  w.SampleText = QStringLiteral("현장 목록");
  w.FontName = "NanumGothic";
  w.FontSizeText = "9";
  w.show();
  EXPECT_EQ(w.windowTitle(), QStringLiteral(" 폰트(Font)지정 : 현장 목록"));
  EXPECT_EQ(w.LabelFont->text(), QStringLiteral("현장 목록"));
  // Setting the controls from code is enough to move the preview; nothing has been confirmed yet
  // at this point.
  w.SpinEditFSize->setValue(20);
  EXPECT_EQ(w.LabelFont->font().pointSize(), 20);
  w.ComboBoxFName->setCurrentText("NanumMyeongjo");
  EXPECT_EQ(w.LabelFont->font().family(), QStringLiteral("NanumMyeongjo"));
  EXPECT_EQ(w.chosenSizeText(), "20");
}

TEST(FontChange, F12AcceptsAndEscCancels) {
  ProgramFolder folder;
  for (auto [key, expected] : {std::pair{Qt::Key_F12, int(QDialog::Accepted)}, std::pair{Qt::Key_Escape, int(QDialog::Rejected)}}) {
    TFormFontChange w;
    w.FontName = "NanumGothic";
    w.FontSizeText = "10";
    // exec() blocks, so the key press is queued beforehand and delivered by the dialog's own event
    // loop. The init-capture copies key because C++17 lambdas cannot capture a structured binding.
    QTimer::singleShot(0, &w, [&w, key = key] { QTest::keyClick(&w, key); });
    EXPECT_EQ(w.exec(), expected);
  }
}

TEST(KoreanFonts, WindowsFacesDrawHangulWithNanum) {
  registerKoreanFontSubstitutes();
  EXPECT_EQ(nanumFaceFor(QStringLiteral("굴림체")), "NanumGothicCoding");
  EXPECT_EQ(nanumFaceFor(QStringLiteral("바탕")), "NanumMyeongjo");
  EXPECT_EQ(nanumFaceFor("Arial"), "");
  for (const char* family : {"굴림체", "굴림", "돋움체", "돋움", "바탕체", "바탕", "궁서"}) {
    const QString name = QString::fromUtf8(family);
    SCOPED_TRACE(family);
    EXPECT_EQ(QFont::substitute(name).compare(nanumFaceFor(name), Qt::CaseInsensitive), 0);
    QFont f(name, 12);
    QFontInfo info(f);
    // QFont would only repeat the requested name; QFontInfo tells which family was really matched.
    EXPECT_TRUE(info.family().startsWith("Nanum")) << info.family().toStdString();
    EXPECT_TRUE(QFontMetrics(f).inFont(QChar(0xAC00)));  // 가
  }
}
