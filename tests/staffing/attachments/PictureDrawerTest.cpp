// Record pictures drawn off the window's thread: once per file version, answered at
// once from memory, later (and only the latest request) when a drawing takes longer
// than a moment.
#include "staffing/attachments/PictureDrawer.h"

#include "tests/TempDir.h"
#include "tests/staffing/attachments/MetafileSamples.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Answer {
  QImage image;
  QString error;
};

// Waits (running the window thread's events) until the answer came.
bool waitFor(const std::optional<Answer>& answer, int ms = 20000) {
  QDeadlineTimer deadline(ms);
  while (!answer && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return answer.has_value();
}

struct MomentMs {
  explicit MomentMs(int ms) { PictureDrawer::setMomentMs(ms); }
  ~MomentMs() { PictureDrawer::setMomentMs(150); }
};

}  // namespace

TEST(PictureDrawer, APictureIsDrawnOncePerVersionOfItsFile) {
  TempDir dir;
  dir.write("P1.emf", metafiles::Emf(0x000000FF));
  PictureDrawer drawer;
  const long long before = PictureDrawer::drawings();
  QColor seen[3];
  for (int i = 0; i < 3; ++i) {
    std::optional<Answer> answer;
    drawer.show(dir.file("P1.emf"), [&](const QImage& image, const QString& error) { answer = Answer{image, error}; });
    ASSERT_TRUE(waitFor(answer));
    ASSERT_FALSE(answer->image.isNull()) << answer->error.toStdString();
    seen[i] = answer->image.pixelColor(answer->image.width() / 2, answer->image.height() / 2);
    if (i == 1) {
      // Shown twice, drawn once; then the file changes (another colour, another size).
      EXPECT_EQ(PictureDrawer::drawings(), before + 1);
      dir.write("P1.emf", metafiles::ManyRectanglesEmf(3));
    }
  }
  EXPECT_EQ(PictureDrawer::drawings(), before + 2);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
}

// A drawing longer than the moment answers later, on the window's thread; asked for
// another picture meanwhile, only the latest request is answered.
TEST(PictureDrawer, ASlowDrawingAnswersLaterAndOnlyTheLatestRequest) {
  MomentMs zero(0);
  TempDir dir;
  dir.write("slow.emf", metafiles::ManyRectanglesEmf(5000));
  dir.write("next.wmf", metafiles::Wmf(0, 0, 255));
  PictureDrawer drawer;
  std::optional<Answer> first, second;
  drawer.show(dir.file("slow.emf"), [&](const QImage& image, const QString& e) { first = Answer{image, e}; });
  EXPECT_TRUE(drawer.busy());
  EXPECT_FALSE(first.has_value());
  drawer.show(dir.file("next.wmf"), [&](const QImage& image, const QString& e) { second = Answer{image, e}; });
  ASSERT_TRUE(waitFor(second));
  EXPECT_FALSE(drawer.busy());
  ASSERT_FALSE(second->image.isNull()) << second->error.toStdString();
  EXPECT_GT(second->image.pixelColor(second->image.width() / 2, second->image.height() / 2).blue(), 200);
  // The first answer never comes, even once its drawing is done.
  QDeadlineTimer settle(1500);
  while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(first.has_value());

  // An empty path answers at once with no picture.
  std::optional<Answer> none;
  drawer.show(QString(), [&](const QImage& image, const QString& e) { none = Answer{image, e}; });
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->image.isNull());
}
