/*
 * Colours the first area and age class records, then gives past orders in the site history the
 * people who worked on them. Sites and members are read into memory once, and each history row
 * without an order record or lines of its own gets one to four lines through addLine. The order
 * and line tables are searched by order number, so their orders are set before the loop. Members
 * are handed out in turn over all orders, while a seeded generator sets the head count and points.
 */
#include "tools/datafolder/DemoOrderHistory.h"

#include "core/data/DataSet.h"
#include "core/data/StaffingOpeners.h"
#include "core/lib/Clock.h"

#include <QDate>
#include <QDateTime>

#include <vector>

namespace {

constexpr quint32 kSeed = 20250611;

// One site as the order lines need it. The number keeps its stored padding, because it is compared
// with the number in the history row and written to the line unchanged; the other fields are
// trimmed.
struct Site {
  QString number, name, area, contact, telephone, mobile, grade;
};
struct Member {
  QString number, name, team, teamNo, age, skill;
};

// Text colour and background (Windows values 0x00BBGGRR) of the first areas and classes.
const quint32 kColours[][2] = {{0x000000, 0xC8F0FF}, {0x000000, 0xD8F8D0}, {0xFFFFFF, 0xA05020},
                               {0x000000, 0xF0D8F8}, {0x000000, 0xB8E8F8}, {0xFFFFFF, 0x408040},
                               {0x000000, 0xE0E0A0}};

// The opener is passed in, so one loop serves both the area and the age class table. Records are
// taken in SEQ order and colours by position, stopping at the shorter of the two: with three
// records only the first three pairs are used. Each record is locked just for its two fields.
void paintClasses(const QString& folder, void (*open)(const QString&, DataSet&, bool, bool)) {
  DataSet t;
  open(folder, t, false, false);
  xbase::Cursor& c = t.cursor();
  c.setOrder("SEQ");
  int i = 0;
  for (c.first(); !c.eof() && i < int(std::size(kColours)); c.next(), ++i) {
    c.lockRecord();
    c.setNumber("FCOLOR", kColours[i][0]);
    c.setNumber("COLOR", kColours[i][1]);
    c.unlockRecord();
  }
  c.commit();
}

std::vector<Site> readSites(const QString& folder) {
  DataSet t;
  OpenSiteTable(folder, t, false, false);
  std::vector<Site> out;
  for (t.cursor().first(); !t.cursor().eof(); t.cursor().next())
    out.push_back({t.text("KVM05"), t.trimmed("KVM01"), t.trimmed("PJS41"), t.trimmed("PJS01"), t.trimmed("KVM27"),
                   t.trimmed("PJS02"), t.trimmed("PJS42")});
  return out;
}

std::vector<Member> readMembers(const QString& folder) {
  DataSet t;
  OpenMemberTable(folder, t, false, false);
  std::vector<Member> out;
  for (t.cursor().first(); !t.cursor().eof(); t.cursor().next())
    out.push_back({t.text("PJP01"), t.trimmed("PJP03"), t.trimmed("PJP51"), t.text("PJP50"), t.trimmed("PJP52"),
                   t.trimmed("PJP53")});
  return out;
}

// Appends one member's line for an order. The same day goes into both the start and the end date,
// so an order here never runs past midnight. The cursor is not committed here; the caller does
// that once after the last line.
void addLine(DataSet& lines, const QString& orderNo, const QString& status, const Site& site, const Member& m,
             int position, const QString& day, const QString& start, const QString& end, const QString& mark,
             double points) {
  xbase::Cursor& c = lines.cursor();
  c.append();
  lines.setText("PJH01", orderNo);
  lines.setText("PJH02", day);
  lines.setText("PJH04", status);
  lines.setText("PJH05", day);
  lines.setText("PJH06", start);
  lines.setText("PJH07", day);
  lines.setText("PJH08", end);
  lines.setText("PJH09", mark);
  lines.setText("PJH11", site.number);
  lines.setText("PJH12", site.name);
  lines.setText("PJH13", site.grade);
  lines.setText("PJH21", m.number);
  lines.setText("PJH22", m.name);
  lines.setText("PJH23", site.area);
  lines.setText("PJH24", m.team);
  lines.setText("PJH25", m.teamNo);
  // Two digits with a leading zero: position 1 is stored as "01".
  lines.setText("PJH50", QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0')));
  c.setNumber("PJH51", points);
  // With at most four heads an order, just the fourth line of a full order gets the "Y".
  lines.setText("PJH58", position % 4 == 0 ? QStringLiteral("Y") : QString());
  lines.setText("PJH59", m.age);
  lines.setText("PJH60", m.skill);
  c.unlockRecord();
}

}  // namespace

void AddDemoOrderHistory(const QString& folder, const QStringList& tables, DemoReport& report) {
  if (!tables.contains(QLatin1String("PJH.DBF")) || !tables.contains(QLatin1String("PJSS.DBF"))) return;
  try {
    paintClasses(folder, OpenAreaTable);
    paintClasses(folder, OpenAgeClassTable);
    const std::vector<Site> sites = readSites(folder);
    const std::vector<Member> members = readMembers(folder);
    if (sites.empty() || members.empty()) return;

    FixedClock rng(appclock::get().now(), kSeed);
    DataSet orders, lines, history;
    OpenOrderTable(folder, orders, false, false);
    orders.cursor().setOrder("PJD01");
    OpenOrderLineTable(folder, lines, false, false);
    OpenSiteHistoryTable(folder, history, false, false);
    std::size_t nextMember = 0;

    // The sites' earlier orders (their history rows) get the members who worked them.
    xbase::Cursor& hc = history.cursor();
    hc.setOrder(0);
    std::vector<std::pair<QString, QString>> earlier;  // order, site
    // The order and site numbers are copied out first, so the loop below works from the list and
    // doesn't depend on the history cursor's place.
    for (hc.first(); !hc.eof(); hc.next()) earlier.emplace_back(history.text("PJSS01"), history.text("PJSS02"));
    lines.cursor().setOrder("PJH01");
    for (const auto& [orderNo, siteNo] : earlier) {
      const QByteArray key = orderNo.toLatin1();
      // The view points into key, which therefore has to stay alive until both seeks are done.
      const std::string_view seekKey(key.constData(), std::size_t(key.size()));
      // Orders that order entry saved have their own lines (or none yet).
      if (orders.cursor().seek(seekKey, false) || lines.cursor().seek(seekKey, false)) continue;
      // Stays blank when no site has the number; the lines are then written with empty site
      // fields.
      Site site;
      for (const Site& s : sites)
        if (s.number == siteNo) site = s;
      // The date is taken from the order number itself: "250610-..." gives "2025.06.10".
      const QString when = QStringLiteral("20") + orderNo.left(2) + QLatin1Char('.') + orderNo.mid(2, 2) +
                           QLatin1Char('.') + orderNo.mid(4, 2);
      const int heads = 1 + int(rng.random(4));
      // nextMember runs on across orders and wraps at the end of the list: with 50 members, the
      // 51st place goes to the first member again. Points fall between 0.0 and 9.9.
      for (int k = 0; k < heads; ++k)
        addLine(lines, orderNo, QStringLiteral("완료"), site, members[nextMember++ % members.size()], k + 1, when,
                QStringLiteral("08:00"), QStringLiteral("17:00"), QString(), double(rng.random(100)) / 10.0);
    }
    lines.cursor().commit();
  } catch (const xbase::Error& e) {
    report.failed << QStringLiteral("PJH.DBF: ") + QString::fromUtf8(e.what());
  }
}
