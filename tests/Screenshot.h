#pragma once
// A window grabbed as a person sees it, once the events waiting for it have run (and
// settleMs more, for a window that finishes its look from a timer): the picture is
// checked to be there (and wider than minWidth pixels when given), and kept as a PNG
// file in QV_SCREENSHOT_DIR when that is set (run under a real X server, e.g. xvfb-run
// with QT_QPA_PLATFORM=xcb, to look at it).

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

inline void keepScreenshot(QWidget& w, const char* name, int minWidth = 0, int settleMs = 0) {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  if (settleMs > 0) QTest::qWait(settleMs);
  const QPixmap picture = w.grab();
  EXPECT_FALSE(picture.isNull());
  if (minWidth > 0) EXPECT_GT(picture.width(), minWidth);
  const QByteArray dir = qgetenv("QV_SCREENSHOT_DIR");
  if (!dir.isEmpty()) EXPECT_TRUE(picture.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromUtf8(name))));
}
