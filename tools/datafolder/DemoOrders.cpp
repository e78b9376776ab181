#include "tools/datafolder/DemoOrders.h"

#include "core/data/DataSet.h"
#include "core/data/StaffingOpeners.h"
#include "core/lib/BusinessDay.h"
#include "core/lib/Clock.h"

#include <QDate>
#include <QDateTime>

#include <vector>

namespace {

constexpr quint32 kSeed = 20250611;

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
  lines.setText("PJH50", QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0')));
  c.setNumber("PJH51", points);
  lines.setText("PJH58", position % 4 == 0 ? QStringLiteral("Y") : QString());
  lines.setText("PJH59", m.age);
  lines.setText("PJH60", m.skill);
  c.unlockRecord();
}

}  // namespace

void AddDemoOrders(const QString& folder, const QStringList& tables, DemoReport& report) {
  if (!tables.contains(QLatin1String("PJD.DBF")) || !tables.contains(QLatin1String("PJH.DBF"))) return;
  try {
    paintClasses(folder, OpenAreaTable);
    paintClasses(folder, OpenAgeClassTable);
    const std::vector<Site> sites = readSites(folder);
    const std::vector<Member> members = readMembers(folder);
    if (sites.empty() || members.empty()) return;

    const QDateTime now = appclock::get().now();
    FixedClock rng(now, kSeed);
    const QString businessDay = DefaultBusinessDay(now);
    const QDate day = QDate::fromString(businessDay, QStringLiteral("yyyy.MM.dd"));
    DataSet orders, dayOrders, lines, history;
    OpenOrderTable(folder, orders, false, false);
    OpenDayOrderTable(folder, dayOrders, false, false);
    OpenOrderLineTable(folder, lines, false, false);
    OpenSiteHistoryTable(folder, history, false, false);

    // Orders of the business day: statuses in turn, the last ones closed (not on the board).
    const char* statuses[] = {"접수", "진행", "진행", "접수", "진행", "진행", "접수", "진행",
                              "진행", "접수", "진행", "완료", "완료", "취소"};
    const char* remarks[] = {"안전화 지참", "오전 7시 집합", "점심 제공", "주차 불가", ""};
    const char* requests[] = {"20대", "30대", "40대", "50대"};
    std::size_t nextMember = 0;
    for (int i = 0; i < int(std::size(statuses)); ++i) {
      const Site& site = sites[std::size_t(i) % sites.size()];
      const QString status = QString::fromUtf8(statuses[i]);
      const QTime received(6 + i / 3, int(rng.random(60)), int(rng.random(60)), int(rng.random(1000)));
      const QString orderNo = day.toString(QStringLiteral("yyMMdd")) + QLatin1Char('-') +
                              received.toString(QStringLiteral("HHmmsszzz"));
      const int startHour = 7 + i % 3;
      const int hours = 8 + int(rng.random(4));
      // Orders in progress end later today or after midnight; the end date says which.
      const int endMinutes = (now.time().hour() * 60 + now.time().minute() + 30 + int(rng.random(600)));
      const QDate endDay = status == QStringLiteral("진행") ? now.date().addDays(endMinutes / 1440) : day;
      const QString start = QStringLiteral("%1:00").arg(startHour, 2, 10, QLatin1Char('0'));
      const QString end = status == QStringLiteral("진행")
                              ? QStringLiteral("%1:%2").arg(endMinutes / 60 % 24, 2, 10, QLatin1Char('0'))
                                    .arg(endMinutes % 60 / 10 * 10, 2, 10, QLatin1Char('0'))
                              : QStringLiteral("%1:00").arg((startHour + hours) % 24, 2, 10, QLatin1Char('0'));
      const int heads = i == 1 ? 12 : int(rng.random(7));
      xbase::Cursor& oc = orders.cursor();
      oc.append();
      orders.setText("PJD01", orderNo);
      orders.setText("PJD02", day.toString(QStringLiteral("yyyy.MM.dd")));
      orders.setText("PJD03", received.toString(QStringLiteral("HH:mm")));
      orders.setText("PJD04", status);
      orders.setText("PJD05", day.toString(QStringLiteral("yyyy.MM.dd")));
      orders.setText("PJD06", start);
      orders.setText("PJD07", endDay.toString(QStringLiteral("yyyy.MM.dd")));
      orders.setText("PJD08", end);
      orders.setText("PJD11", site.number);
      orders.setText("PJD12", site.name);
      orders.setText("PJD13", site.area);
      orders.setText("PJD14", site.contact);
      orders.setText("PJD15", site.telephone);
      orders.setText("PJD16", site.mobile);
      orders.setText("PJD17", QString::fromUtf8(remarks[rng.random(5)]));
      orders.setText("PJD18", site.grade.isEmpty() ? QStringLiteral("A") : site.grade);
      orders.setText("PJD21", QString::fromUtf8(requests[rng.random(4)]));
      oc.setNumber("PJD31", heads);
      oc.setNumber("PJD41", heads);
      oc.unlockRecord();

      dayOrders.cursor().append();
      dayOrders.setText("PJDS01", orderNo);
      dayOrders.setText("PJDS02", orders.text("PJD02"));
      dayOrders.setText("PJDS03", orders.text("PJD03"));
      dayOrders.setText("PJDS04", status);
      dayOrders.setText("PJDS05", orders.text("PJD05"));
      dayOrders.setText("PJDS06", start);
      dayOrders.setText("PJDS07", orders.text("PJD07"));
      dayOrders.setText("PJDS08", end);
      dayOrders.setText("PJDS10", businessDay);
      dayOrders.setText("PJDS11", site.number);
      dayOrders.setText("PJDS12", site.name);
      dayOrders.setText("PJDS13", site.area);
      dayOrders.cursor().unlockRecord();

      history.cursor().append();
      history.setText("PJSS01", orderNo);
      history.setText("PJSS02", site.number);
      history.setText("PJSS03", status);
      history.setText("PJSS05", orders.text("PJD05"));
      history.setText("PJSS06", start);
      history.setText("PJSS07", orders.text("PJD07"));
      history.setText("PJSS08", end);
      history.setText("PJSS17", orders.text("PJD17"));
      history.cursor().unlockRecord();

      for (int k = 0; k < heads; ++k) {
        const Member& m = members[nextMember++ % members.size()];
        // The large order has one replaced and one cancelled line among its twelve.
        const QString mark = i == 1 && k == 2 ? QStringLiteral("교체") : i == 1 && k == 5 ? QStringLiteral("취소") : QString();
        addLine(lines, orderNo, status, site, m, k + 1, day.toString(QStringLiteral("yyyy.MM.dd")), start, end, mark,
                double(rng.random(100)) / 10.0);
      }
    }

    // The sites' earlier orders (their history rows) get the members who worked them.
    xbase::Cursor& hc = history.cursor();
    hc.setOrder(0);
    std::vector<std::pair<QString, QString>> earlier;  // order, site
    for (hc.first(); !hc.eof(); hc.next()) earlier.emplace_back(history.text("PJSS01"), history.text("PJSS02"));
    lines.cursor().setOrder("PJH01");
    for (const auto& [orderNo, siteNo] : earlier) {
      const QByteArray key = orderNo.toLatin1();
      if (lines.cursor().seek(std::string_view(key.constData(), std::size_t(key.size())), false)) continue;
      Site site;
      for (const Site& s : sites)
        if (s.number == siteNo) site = s;
      const QString when = QStringLiteral("20") + orderNo.left(2) + QLatin1Char('.') + orderNo.mid(2, 2) +
                           QLatin1Char('.') + orderNo.mid(4, 2);
      const int heads = 1 + int(rng.random(4));
      for (int k = 0; k < heads; ++k)
        addLine(lines, orderNo, QStringLiteral("완료"), site, members[nextMember++ % members.size()], k + 1, when,
                QStringLiteral("08:00"), QStringLiteral("17:00"), QString(), double(rng.random(100)) / 10.0);
    }
    lines.cursor().commit();
    orders.cursor().commit();
    dayOrders.cursor().commit();
    hc.commit();
  } catch (const xbase::Error& e) {
    report.failed << QStringLiteral("PJD.DBF: ") + QString::fromUtf8(e.what());
  }
}
