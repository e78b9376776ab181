/*
 * Gives the members of the demo report a work history, a few memo files and two drawn portraits.
 * AddDemoMemberRecords picks members and sites out of the report by kind, lets addHistory append
 * the rows, then writes the files, whose names carry the member number. It needs a report that
 * already holds the people; table errors are added to that report.
 */
#include "tools/datafolder/DemoMembers.h"

#include "core/data/DataSet.h"
#include "core/data/RecordFiles.h"
#include "core/data/StaffingOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Paths.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <iterator>

namespace {

constexpr quint32 kSeed = 20240715;
constexpr int kDays = 90;  // days of work up to yesterday

QList<DemoPerson> ofKind(const DemoReport& report, const char* kind) {
  QList<DemoPerson> people;
  for (const DemoPerson& p : report.people)
    if (p.kind == QLatin1String(kind)) people << p;
  return people;
}

void addHistory(DataSet& history, const QList<DemoPerson>& members, const QList<DemoPerson>& sites) {
  const QDate today = appclock::get().today();
  FixedClock rng(QDateTime(today, QTime(8, 0)), kSeed);
  const char* starts[] = {"07:00", "08:00", "08:30", "09:00"};
  const char* ends[] = {"16:00", "17:00", "17:30", "18:00"};
  for (const DemoPerson& m : members) {
    const int orders = int(rng.random(8));  // some members have not worked yet
    for (int i = 0; i < orders; ++i) {
      // From yesterday back to 90 days ago: a draw of 0 gives -1, a draw of 89 gives -90.
      const QDate day = today.addDays(-1 - int(rng.random(kDays)));
      const QTime at(6 + int(rng.random(3)), int(rng.random(60)), int(rng.random(60)), int(rng.random(1000)));
      // Day and time to the millisecond form the order number: 14 July 2024, 06:30:05.123 becomes
      // 240714-063005123.
      const QString orderNo = day.toString(QStringLiteral("yyMMdd")) + QLatin1Char('-') + at.toString(QStringLiteral("HHmmsszzz"));
      // One index serves both lists, which keeps start and end paired: 2 means 08:30 to 17:30.
      const int shift = int(rng.random(4));
      // One draw decides both marks, so a row is cancelled (0) or replaced (1) but not both; 2 to
      // 19 leave it plainly completed.
      const quint32 mark = rng.random(20);
      xbase::Cursor& c = history.cursor();
      c.append();
      history.setText("PJPS01", orderNo);
      history.setText("PJPS02", m.number);
      history.setText("PJPS03", mark == 0 ? QStringLiteral("취소") : QStringLiteral("완료"));
      history.setText("PJPS04", mark == 1 ? QStringLiteral("교체") : QString());
      history.setText("PJPS05", day.toString(QStringLiteral("yyyy.MM.dd")));
      history.setText("PJPS06", QString::fromLatin1(starts[shift]));
      history.setText("PJPS07", day.toString(QStringLiteral("yyyy.MM.dd")));
      history.setText("PJPS08", QString::fromLatin1(ends[shift]));
      history.setText("PJPS12", sites.isEmpty() ? QString() : sites[int(rng.random(quint32(sites.size())))].name);
      c.unlockRecord();
    }
  }
  // The rows are committed together here, not one by one.
  history.cursor().commit();
}

struct Rgb {
  int r, g, b;
};

// A head-and-shoulders silhouette on a coloured ground, 24-bit BMP.
QByteArray portrait(int width, int height, Rgb ground, Rgb figure) {
  // BMP rows are padded to a multiple of 4 bytes: width 181 needs 543 bytes and takes 544, width
  // 180 takes exactly 540.
  const int rowBytes = (width * 3 + 3) & ~3;
  QByteArray bmp(54 + rowBytes * height, '\0');
  auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, bmp.data() + at); };
  auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, bmp.data() + at); };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, quint32(bmp.size()));
  // Pixels start after the 14-byte file header and the 40-byte info header. Header fields not set
  // here keep the zero fill, which for compression means uncompressed.
  put32(10, 54);
  put32(14, 40);
  put32(18, quint32(width));
  put32(22, quint32(height));
  put16(26, 1);
  put16(28, 24);
  put32(34, quint32(rowBytes * height));
  for (int y = 0; y < height; ++y) {
    const int top = height - 1 - y;  // rows are stored bottom-up
    for (int x = 0; x < width; ++x) {
      // The head is an ellipse and the shoulders a second one, centred below the lower edge. At
      // 180 x 220 the head is centred at (90, 83.6) with radii 32.4 and 48.4, so it ends at 132,
      // where the shoulders begin.
      const double hx = (x - width / 2.0) / (width * 0.18), hy = (top - height * 0.38) / (height * 0.22);
      const double sx = (x - width / 2.0) / (width * 0.40), sy = (top - height * 1.02) / (height * 0.42);
      const bool inside = hx * hx + hy * hy <= 1.0 || (sx * sx + sy * sy <= 1.0 && top > height * 0.6);
      const Rgb c = inside ? figure : ground;
      char* p = bmp.data() + 54 + y * rowBytes + x * 3;
      // 24-bit BMP stores blue, green, red.
      p[0] = char(c.b);
      p[1] = char(c.g);
      p[2] = char(c.r);
    }
  }
  return bmp;
}

void writeIfMissing(const QString& path, const QByteArray& bytes) {
  if (QFileInfo::exists(path)) return;
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

}  // namespace

void AddDemoMemberRecords(const QString& folder, const QStringList& tables, DemoReport& report) {
  const QList<DemoPerson> members = ofKind(report, "P");
  if (members.isEmpty()) return;
  if (tables.contains(QLatin1String("PJPS.DBF"))) {
    DataSet history;
    try {
      OpenMemberHistoryTable(folder, history, false);
      addHistory(history, members, ofKind(report, "S"));
    } catch (const xbase::Error& e) {
      report.failed << QStringLiteral("PJPS.DBF: %1").arg(QString::fromUtf8(e.what()));
    }
  }
  const char* memos[] = {"성실함. 야간 작업 가능\n다음 달부터 주말 근무 희망", "운전면허 1종 보통\n지게차 자격 있음",
                         "허리가 좋지 않아 무거운 짐은 피함", "연락은 저녁 7시 이후"};
  // Every third member gets a memo until the texts or the members run out: with 50 members these
  // are indexes 0, 3, 6 and 9. The number is trimmed because it is stored padded with blanks,
  // which would end up in the file name.
  for (int i = 0; i * 3 < members.size() && i < int(std::size(memos)); ++i) {
    const QString path = paths::resolvePath(folder, QStringLiteral("MEMO\\PJP-%1.TXT").arg(members[i * 3].number.trimmed()));
    if (!QFileInfo::exists(path)) SaveMemoFile(QString::fromUtf8(memos[i]), path);
  }
  const QString images = paths::resolvePath(folder, QStringLiteral("Image"));
  if (!paths::ensureFolder(images)) return;
  writeIfMissing(paths::resolvePath(images, QStringLiteral("P%1.bmp").arg(members[0].number.trimmed())),
                 portrait(180, 220, Rgb{214, 228, 240}, Rgb{70, 90, 120}));
  if (members.size() > 1)
    writeIfMissing(paths::resolvePath(images, QStringLiteral("P%1.bmp").arg(members[1].number.trimmed())),
                   portrait(180, 220, Rgb{240, 226, 210}, Rgb{120, 80, 60}));
}
