#pragma once
// A window grabbed as a person sees it, once the events waiting for it have run (and
// settleMs more, for a window that finishes its look from a timer): the picture is
// checked to be there (and wider than minWidth pixels when given), and kept as a PNG
// file in QV_SCREENSHOT_DIR when that is set (the folder is made when missing; run
// under a real X server, e.g. xvfb-run with QT_QPA_PLATFORM=xcb, to look at it).

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// A picture already taken, checked and kept as keepScreenshot keeps it (for a grab
// that must not run waiting events, e.g. from inside a timer of a running send).
inline void keepPicture(const QPixmap& picture, const char* name, int minWidth = 0) {
  EXPECT_FALSE(picture.isNull());
  if (minWidth > 0) EXPECT_GT(picture.width(), minWidth);
  const QByteArray dir = qgetenv("QV_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  const QDir folder(QString::fromLocal8Bit(dir));
  EXPECT_TRUE(folder.mkpath(QStringLiteral(".")));
  EXPECT_TRUE(picture.save(folder.filePath(QString::fromUtf8(name))));
}

inline void keepScreenshot(QWidget& w, const char* name, int minWidth = 0, int settleMs = 0) {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  if (settleMs > 0) QTest::qWait(settleMs);
  keepPicture(w.grab(), name, minWidth);
}
