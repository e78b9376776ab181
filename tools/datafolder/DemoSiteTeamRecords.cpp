/*
 * Writes memo texts and drawn pictures for some of the sites and teams in the report. The people
 * are split by kind first, then each chosen one goes through writeMemo or writePicture, which
 * build the file name from the trimmed number. Failures are gathered in one list and don't stop
 * the files that follow, except when the image folder can't be made.
 */
#include "tools/datafolder/DemoSiteTeamRecords.h"

#include "core/data/RecordFiles.h"
#include "core/lib/Paths.h"

#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <iterator>

namespace {

// Copies the people of one kind in report order, so the same sites and teams are chosen for the
// same report.
QList<DemoPerson> ofKind(const DemoReport& report, const char* kind) {
  QList<DemoPerson> people;
  for (const DemoPerson& p : report.people)
    if (p.kind == QLatin1String(kind)) people << p;
  return people;
}

// A site under construction: a frame of floors and a crane (no text: the tool runs
// without a screen).
QImage site(int variant) {
  QImage image(320, 260, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 260);
  sky.setColorAt(0, QColor(160, 205, 240));
  sky.setColorAt(1, QColor(240, 246, 252));
  p.fillRect(image.rect(), sky);
  p.fillRect(0, 215, 320, 45, QColor(170, 140, 100));
  // Three to five floors of 32 pixels, measured up from the ground at 215: variant 0 has its top
  // at 119, variant 2 at 55.
  const int floors = 3 + variant % 3;
  const int top = 215 - floors * 32;
  p.setPen(QPen(QColor(110, 110, 120), 4));
  // One line more than there are floors, as the last one lies on the ground.
  for (int f = 0; f <= floors; ++f) p.drawLine(60, top + f * 32, 220, top + f * 32);
  for (int x = 60; x <= 220; x += 40) p.drawLine(x, top, x, 215);
  p.setPen(QPen(QColor(235, 170, 30), 5));
  p.drawLine(260, 215, 260, 30);
  p.drawLine(150, 40, 300, 40);
  p.setPen(QPen(QColor(60, 60, 60), 2));
  // The crane's rope hangs lower with each variant, ending at 90, 110 and 130 for the first three.
  p.drawLine(180, 40, 180, 90 + 20 * variant);
  return image;
}

// A team's van.
QImage van(int variant) {
  QImage image(320, 200, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(image.rect(), QColor(225, 232, 238));
  p.fillRect(0, 160, 320, 40, QColor(120, 120, 125));
  const QColor bodies[] = {QColor(240, 240, 240), QColor(70, 110, 170)};
  p.setPen(Qt::NoPen);
  // Body colours alternate: even variants are light, odd ones blue.
  p.setBrush(bodies[variant % 2]);
  p.drawRoundedRect(40, 60, 240, 90, 14, 14);
  p.setBrush(QColor(150, 190, 220));
  p.drawRect(220, 72, 48, 34);
  p.drawRect(60, 72, 140, 34);
  p.setBrush(QColor(30, 30, 30));
  // Drawn last, so the wheels cover the lower edge of the body and reach down onto the road.
  p.drawEllipse(QPoint(90, 152), 20, 20);
  p.drawEllipse(QPoint(230, 152), 20, 20);
  return image;
}

void writeMemo(const QString& folder, const char* prefix, const DemoPerson& who, const char* text,
               QStringList& failed) {
  // Numbers are stored padded to 10 places, so they are trimmed to keep spaces out of the file
  // name.
  const QString path = paths::resolvePath(
      folder, QStringLiteral("MEMO\\%1-%2.TXT").arg(QLatin1String(prefix), who.number.trimmed()));
  QString error;
  // The existence test comes first, so a memo already there is neither rewritten nor reported.
  if (!QFileInfo::exists(path) && !SaveMemoFile(QString::fromUtf8(text), path, &error))
    failed << path + QStringLiteral(": ") + error;
}

void writePicture(const QString& images, QChar kind, const DemoPerson& who, const QImage& image,
                  QStringList& failed) {
  const QString path = paths::resolvePath(images, QString(kind) + who.number.trimmed() + QStringLiteral(".bmp"));
  // Only the path is reported, because QImage::save gives no reason.
  if (!QFileInfo::exists(path) && !image.save(path, "BMP")) failed << path;
}

}  // namespace

QStringList AddDemoSiteTeamRecords(const QString& folder, const DemoReport& report) {
  QStringList failed;
  const QList<DemoPerson> sites = ofKind(report, "S");
  const QList<DemoPerson> teams = ofKind(report, "T");
  const char* siteMemos[] = {"월말 마감, 익월 10일 입금\n현장 소장 직통 연락 우선",
                             "안전교육 필수. 신규 인원은 전날 명단 송부",
                             "주차 공간 없음, 대중교통 이용 안내"};
  const char* teamMemos[] = {"팀장 차량으로 이동 가능 (9인승)", "야간 작업 가능 인원 4명"};
  // Every second site gets a memo (the first, third and fifth), so sites with and without one
  // stand side by side; i * 2 is what has to stay inside the list.
  for (int i = 0; i * 2 < sites.size() && i < int(std::size(siteMemos)); ++i)
    writeMemo(folder, "PJS", sites[i * 2], siteMemos[i], failed);
  for (int i = 0; i < teams.size() && i < int(std::size(teamMemos)); ++i)
    writeMemo(folder, "PJT", teams[i], teamMemos[i], failed);

  const QString images = paths::resolvePath(folder, QStringLiteral("Image"));
  // Without the folder no picture could be saved, so it is reported once and the pictures are
  // skipped. The memos are already written by then.
  if (!paths::ensureFolder(images)) return failed << images;
  for (int i = 0; i < sites.size() && i < 3; ++i) writePicture(images, QLatin1Char('S'), sites[i], site(i), failed);
  for (int i = 0; i < teams.size() && i < 2; ++i) writePicture(images, QLatin1Char('T'), teams[i], van(i), failed);
  return failed;
}
