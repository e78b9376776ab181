/*
 * Clicks a caption label twice with the left button and checks that its callback runs once per
 * press and that text and parent are as given.
 */
#include "core/ui/PickLabel.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(PickLabelTest, EachPressOnTheCaptionOpensItsPickOnce) {
  QWidget window;
  int opened = 0;
  auto* label = new PickLabel(QStringLiteral("*등록일자"), &window, [&] { ++opened; });
  EXPECT_EQ(label->text(), QStringLiteral("*등록일자"));
  EXPECT_EQ(label->parentWidget(), &window);
  window.show();
  QTest::mouseClick(label, Qt::LeftButton);
  EXPECT_EQ(opened, 1);
  QTest::mouseClick(label, Qt::LeftButton);
  EXPECT_EQ(opened, 2);
}

}  // namespace
