/*
 * Draws a simple building for up to three sites and writes the settings that go with the pictures.
 * The site numbers are collected first, because they name both the picture files and the key in
 * KVIMAGE.INI. A failed write is added to the returned list and the remaining steps still run.
 */
#include "tools/datafolder/DemoCallerPictures.h"

#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSaveFile>

namespace {

// A building drawn in a few colours (no text: the tool runs without a screen).
QImage building(int variant) {
  QImage image(480, 400, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 400);
  sky.setColorAt(0, QColor(150, 200, 245));
  sky.setColorAt(1, QColor(235, 245, 255));
  // The new image has undefined pixels; this fill covers them all before anything else is drawn.
  p.fillRect(image.rect(), sky);
  p.fillRect(0, 330, 480, 70, QColor(110, 160, 90));
  const QColor walls[] = {QColor(190, 120, 90), QColor(120, 130, 150), QColor(200, 180, 120)};
  const QColor wall = walls[variant % 3];
  // Variants 0, 1 and 2 have 3, 4 and 5 floors of 50 pixels above the ground line at 330, so the
  // roof is at 180, 130 or 80.
  const int floors = 3 + variant % 3;
  const int top = 330 - floors * 50;
  p.fillRect(120, top, 240, floors * 50, wall);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 240, 170));
  for (int f = 0; f < floors; ++f)
    for (int w = 0; w < 4; ++w) p.drawRect(138 + w * 56, top + 12 + f * 50, 36, 26);
  // The door comes after the windows because it overlaps two of them on the ground floor: it spans
  // 220 to 260, they span 194 to 230 and 250 to 286.
  p.setBrush(QColor(90, 60, 40));
  p.drawRect(220, 290, 40, 40);
  return image;
}

}  // namespace

QStringList AddDemoCallerPictures(const QString& folder, const QList<DemoPerson>& people) {
  QStringList failed;
  QStringList siteNumbers;
  // Sites are taken in the order of the list, so the first one here is also the one that gets the
  // stretch setting.
  for (const DemoPerson& p : people)
    if (p.kind == QLatin1String("S") && siteNumbers.size() < 3) siteNumbers << p.number;
  const QString images = paths::resolvePath(folder, QStringLiteral("Image"));
  paths::ensureFolder(images);
  int variant = 0;
  for (const QString& number : siteNumbers) {
    const QString path = QDir(images).filePath(QStringLiteral("M") + number.trimmed() + QStringLiteral(".OLE"));
    QSaveFile file(path);
    // The file takes its final name only at commit, so a failed drawing or write leaves an earlier
    // picture as it was.
    if (!file.open(QIODevice::WriteOnly) || !building(variant++).save(&file, "PNG") || !file.commit())
      failed << path + QStringLiteral(": ") + file.errorString();
  }
  if (!siteNumbers.isEmpty()) {
    IniFile stretch(QDir(images).filePath(QStringLiteral("KVIMAGE.INI")));
    if (!stretch.writeString(QStringLiteral("STAT"), siteNumbers.first().trimmed(), QStringLiteral("S")))
      failed << stretch.path();
  }
  const QString log = paths::resolvePath(folder, QStringLiteral("LOG"));
  paths::ensureFolder(log);
  // Written even when there are no sites, since these settings do not belong to one picture.
  IniFile big(QDir(log).filePath(QStringLiteral("KVCALLER.INI")));
  const QString section = QStringLiteral("BIG");
  if (!big.writeEntries({IniEntry::text(section, "INF", "Y"), IniEntry::text(section, "ADR", "Y"),
                         IniEntry::text(section, "PIC", "Y"), IniEntry::text(section, "TIM", "Y")}))
    failed << big.path();
  return failed;
}
