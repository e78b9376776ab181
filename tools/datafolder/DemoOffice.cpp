/*
 * Creates the core of the demo office: class lists, code lists, sites, teams and members, then the
 * records that hang on them. AddDemoOffice hands fillTable one lambda per table; the lambda draws
 * values from a shared Demo object and appends rows. Sites, teams and members are also noted in
 * the report, as kind, number, name and telephone. The call history, member records, attendance,
 * orders and caller pictures come last, since they are given that report.
 */
#include "tools/datafolder/DemoOffice.h"

#include "tools/datafolder/DemoAttendance.h"
#include "tools/datafolder/DemoCallHistory.h"
#include "tools/datafolder/DemoMembers.h"
#include "tools/datafolder/DemoOrders.h"
#include "tools/datafolder/DemoCallerPictures.h"

#include "core/data/DataSet.h"
#include "core/data/SearchText.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/PhoneNumbers.h"

#include <QDate>
#include <QSet>

#include <functional>
#include <vector>

namespace {

constexpr quint32 kSeed = 20240601;

struct Address {
  const char* postCode;
  const char* line1;
  const char* area;      // CODE of PJTBL01
  const char* areaCode;  // telephone area code
};

// The area texts have to match entries of kAreas, which fills the area table. Rows are also
// addressed by position through teamAddress, so insert new ones at the end: a row put in front
// would move the teams to other addresses.
const Address kAddresses[] = {
    {"135-080", "서울 강남구 역삼동", "강남", "02"},
    {"135-090", "서울 강남구 삼성동", "강남", "02"},
    {"137-070", "서울 서초구 서초동", "서초", "02"},
    {"138-240", "서울 송파구 신천동", "송파", "02"},
    {"121-210", "서울 마포구 서교동", "마포", "02"},
    {"150-010", "서울 영등포구 여의도동", "영등포", "02"},
    {"152-050", "서울 구로구 구로동", "구로", "02"},
    {"143-200", "서울 광진구 구의동", "광진", "02"},
    {"442-190", "경기 수원시 팔달구 인계동", "수원", "031"},
    {"463-400", "경기 성남시 분당구 정자동", "성남", "031"},
    {"411-410", "경기 고양시 일산서구 대화동", "고양", "031"},
    {"448-160", "경기 용인시 수지구 풍덕천동", "용인", "031"},
    {"420-010", "경기 부천시 원미구 중동", "부천", "032"},
    {"431-060", "경기 안양시 동안구 관양동", "안양", "031"},
};

const char* const kAreas[] = {"강남", "서초", "송파", "마포", "영등포", "구로", "광진",
                              "수원", "성남", "고양", "용인", "부천", "안양"};

struct ClassRow {
  const char* code;
  const char* name;
};
// Members store the name column (20대), not the code (20), so a changed name must reach both the
// class table and the member records; both read it from here.
const ClassRow kAgeClasses[] = {{"20", "20대"}, {"30", "30대"}, {"40", "40대"}, {"50", "50대"}, {"60", "60대이상"}};
const ClassRow kSkills[] = {{"일반", "일반잡부"}, {"목수", "목수"}, {"철근", "철근공"}, {"미장", "미장공"},
                            {"타일", "타일공"},   {"도배", "도배공"}, {"전기", "전기공"}, {"설비", "설비공"}};

const char* const kSurnames[] = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임",
                                 "한", "오", "서", "신", "권", "황", "안", "송", "류", "홍"};
const char* const kGivenNames[] = {"민수", "영호", "정훈", "성민", "재현", "동욱", "상철", "광수", "영수", "진우",
                                   "현우", "준호", "지훈", "태식", "명호", "병철", "기철", "순자", "영희", "미숙",
                                   "경자", "정숙", "은주", "혜진", "수정", "종민", "대현", "승호", "용준", "희정"};

const char* const kSiteNames[] = {"대성건설 역삼현장", "한울종합건설",   "삼우물류센터",   "동방이사",
                                  "청솔조경",          "미래인테리어",   "태평양물산 창고", "새한철거",
                                  "우림산업",          "제일식품 공장",  "한강청소용역",   "푸른조경건설",
                                  "금강전기",          "대림설비",       "신세계포장",     "동아타일",
                                  "백제목공",          "현대도장",       "서울상가관리",   "경기물류"};
// Blanks are listed more than once to weight the draw: two of six site remarks and three of the
// seven member remarks below are empty.
const char* const kSiteRemarks[] = {"매일 07:00 출근", "주차 가능", "", "안전화 지참", "점심 제공", ""};
const char* const kMemberRemarks[] = {"", "야간가능", "운전가능", "", "주말가능", "장기근무희망", ""};
const char* const kVehicles[] = {"12가3456", "34나5678", "56다7890", "78라1234", "90마5678"};

// Source of the random values for all tables of one run. It keeps a single seeded sequence and the
// telephone numbers already given out, so one object has to serve sites, teams and members alike;
// a second one would repeat the sequence and could hand out the same numbers again.
class Demo {
 public:
  explicit Demo(const QString& folder) : folder_(folder), rng_(QDateTime(QDate(2024, 6, 1), QTime(9, 0)), kSeed) {}

  quint32 pick(quint32 bound) { return rng_.random(bound); }
  // The array size is deduced and used as the bound, so a list can grow without a count to adjust.
  // A longer list does change which entries the same seed selects.
  template <typename T, std::size_t N>
  const T& any(const T (&items)[N]) {
    return items[pick(N)];
  }

  QString personName() { return QString::fromUtf8(any(kSurnames)) + QString::fromUtf8(any(kGivenNames)); }

  // A registration date between 2023.01.01 and 2025.12.31.
  QString date() { return QDate(2023, 1, 1).addDays(pick(1095)).toString(QStringLiteral("yyyy.MM.dd")); }

  // Numbers are distinct and none is part of another, so that a substring search
  // of one number finds only its own record.
  QString mobile() { return unique([this] { return QStringLiteral("010%1").arg(20000000 + pick(79999999)); }); }
  // Area code 02 gets a four-digit exchange (2000 to 9998), the others three digits (200 to 998),
  // so both kinds come to ten digits. The last part is padded with zeros: 02, 4321 and 57 give
  // 0243210057.
  QString landline(const QString& areaCode) {
    return unique([&] {
      const int exchange = areaCode == QLatin1String("02") ? 2000 + int(pick(7999)) : 200 + int(pick(799));
      return QStringLiteral("%1%2%3").arg(areaCode).arg(exchange).arg(int(pick(10000)), 4, 10, QLatin1Char('0'));
    });
  }

  const QString& folder() const { return folder_; }

 private:
  // Draws until a number clashes with none given out before. The test runs both ways because
  // either number may be the longer one, and contains is also true for equal strings, which covers
  // duplicates. A rejected draw has used up its random values, so the sequence simply goes on from
  // there.
  QString unique(const std::function<QString()>& make) {
    for (;;) {
      const QString digits = make();
      bool clash = false;
      for (const QString& other : used_)
        if (other.contains(digits) || digits.contains(other)) clash = true;
      if (clash) continue;
      // The bare digits are remembered and only the result is formatted; separators in the set
      // would make the substring test miss clashes.
      used_.insert(digits);
      return FormatPhoneNumber(digits);
    }
  }

  QString folder_;
  FixedClock rng_;
  QSet<QString> used_;
};

// Record numbers are right-justified in ten characters: 7 becomes nine blanks and a 7. Code that
// uses a number in a file name has to trim it first.
QString number10(int n) { return QString::number(n).rightJustified(10, QLatin1Char(' ')); }

// Appends one record: fields set, unlocked, committed.
void appendRecord(DataSet& table, const std::vector<std::pair<const char*, QString>>& values) {
  xbase::Cursor& c = table.cursor();
  c.append();
  for (const auto& [field, value] : values) table.setText(field, value);
  c.unlockRecord();
  c.commit();
}

// Unlike appendRecord this also sets numeric fields, which go through setNumber. The caller counts
// seq up from 1 in list order. With withName false, as for the areas, BIGO is not set and name is
// ignored.
void appendClassRow(DataSet& table, int seq, const QString& code, const QString& name, bool withName) {
  xbase::Cursor& c = table.cursor();
  c.append();
  c.setNumber("SEQ", seq);
  table.setText("CODE", code);
  if (withName) table.setText("BIGO", name);
  c.setNumber("FCOLOR", 0);          // black text
  c.setNumber("COLOR", 0xEBEBEB);    // light grey background
  c.unlockRecord();
  c.commit();
}

using Opener = void (*)(const QString&, DataSet&, bool, bool);

// Runs fill on the table when it was created in this run; errors are reported.
void fillTable(const QStringList& tables, const char* file, Opener open, const QString& folder, DemoReport& report,
               const std::function<void(DataSet&)>& fill) {
  // A table not named here is left alone and its lambda does not run. Its random values are then
  // not drawn either, so the tables after it get other values than in a full run.
  if (!tables.contains(QLatin1String(file))) return;
  DataSet table;
  try {
    // Opening is inside the try as well, so a table that cannot be opened becomes a line in
    // report.failed and the remaining tables are still filled.
    open(folder, table, false, false);
    fill(table);
  } catch (const xbase::Error& e) {
    report.failed << QStringLiteral("%1: %2").arg(QLatin1String(file), QString::fromStdString(e.what()));
  }
}

}  // namespace

DemoReport AddDemoOffice(const QString& folder, const QStringList& tables) {
  DemoReport report;
  // Captured by reference in the lambdas below, so the order of the fillTable calls is part of
  // what makes the data repeatable.
  Demo demo(folder);

  fillTable(tables, "PJTBL01.DBF", OpenAreaTable, folder, report, [&](DataSet& t) {
    int seq = 0;
    for (const char* area : kAreas) appendClassRow(t, ++seq, QString::fromUtf8(area), {}, false);
  });
  fillTable(tables, "PJTBL02.DBF", OpenAgeClassTable, folder, report, [&](DataSet& t) {
    int seq = 0;
    for (const ClassRow& r : kAgeClasses)
      appendClassRow(t, ++seq, QString::fromUtf8(r.code), QString::fromUtf8(r.name), true);
  });
  fillTable(tables, "PJTBL03.DBF", OpenSkillTable, folder, report, [&](DataSet& t) {
    int seq = 0;
    for (const ClassRow& r : kSkills) appendClassRow(t, ++seq, QString::fromUtf8(r.code), QString::fromUtf8(r.name), true);
  });

  fillTable(tables, "KVWITH.DBF", OpenCodeListTable, folder, report, [&](DataSet& t) {
    // The titles and handlers are the same texts that DemoConsultations.cpp draws from; change
    // them in both places, or the register will hold values this list lacks.
    const char* titles[] = {"인력요청", "단가문의", "작업취소", "결제문의", "근무문의", "기타"};
    const char* handlers[] = {"김실장", "이과장", "박대리"};
    const char* kinds[] = {"생일", "결혼기념일", "창립기념일", "제사"};
    // Three independent lists share the rows, one per column, and the shorter ones are padded with
    // blanks: the fourth row has a title and a kind but no handler.
    for (int row = 0; row < 6; ++row)
      appendRecord(t, {{"KVFRONT06", QString::fromUtf8(titles[row])},
                       {"KVFRONT09", row < 3 ? QString::fromUtf8(handlers[row]) : QString()},
                       {"KVMS04", row < 4 ? QString::fromUtf8(kinds[row]) : QString()}});
  });

  fillTable(tables, "PJS.DBF", OpenSiteTable, folder, report, [&](DataSet& t) {
    int n = 0;
    for (const char* siteName : kSiteNames) {
      // The address is taken before n is raised and the number after it: the first site gets
      // address 0 and number 1. There are 14 addresses for 20 sites, so the fifteenth site starts
      // again at address 0.
      const Address& a = kAddresses[n % std::size(kAddresses)];
      const QString number = number10(++n);
      const QString date = demo.date();
      const QString name = QString::fromUtf8(siteName);
      const QString contact = demo.personName(), representative = demo.personName();
      const QString contactMobile = demo.mobile(), representativeMobile = demo.mobile();
      const QString telephone = demo.landline(QLatin1String(a.areaCode));
      const QString fax = demo.landline(QLatin1String(a.areaCode));
      const QString remarks = QString::fromUtf8(demo.any(kSiteRemarks));
      const QString line1 = QString::fromUtf8(a.line1);
      // The building is named after the first two characters of the site name, so 대성건설 역삼현장 is in
      // 대성빌딩.
      const QString line2 = QStringLiteral("%1-%2 %3빌딩 %4층")
                                .arg(100 + demo.pick(800)).arg(1 + demo.pick(20))
                                .arg(name.left(2)).arg(1 + demo.pick(9));
      // KVM55 and KVM66 hold search texts made from the values stored beside them; a field changed
      // here has to be changed in their arguments too. As n already counts from 1, the sites with
      // 자동이체 are 4, 8, 12, 16 and 20.
      appendRecord(t, {{"KVM05", number}, {"KVM01", name}, {"KVM07", date},
                       {"KVM18", QStringLiteral("site%1@example.com").arg(n, 2, 10, QLatin1Char('0'))},
                       {"KVM27", telephone}, {"KVM31", QLatin1String(a.postCode)}, {"KVM32", line1},
                       {"KVM33", line2}, {"KVM35", fax}, {"PJS01", contact}, {"PJS02", contactMobile},
                       {"PJS03", representative}, {"PJS04", representativeMobile}, {"PJS11", remarks},
                       {"PJS21", n % 4 == 0 ? QStringLiteral("자동이체") : QStringLiteral("일반수납")},
                       {"PJS41", QString::fromUtf8(a.area)}, {"PJS42", QString(QChar('A' + int(demo.pick(3))))},
                       {"KVM39", QStringLiteral("2")}, {"KVM49", QStringLiteral("1")},
                       {"KVM55", SiteSearchText(date, name, contact, contactMobile, representative,
                                                representativeMobile, remarks, telephone, fax)},
                       {"KVM66", AddressSearchText(line1, line2)}, {"KVM80", QStringLiteral("N")}});
      // Noted after the record is written, so if an error stops the fill midway, the report lists
      // only sites that are in the table. Sites carry their landline here, teams and members a
      // mobile number.
      report.people.append({QStringLiteral("S"), number, name, telephone});
      ++report.sites;
    }
  });

  struct Team {
    QString number, name, area;
  };
  // Built outside the fill of PJT.DBF because the member records need team numbers and names even
  // when the team table is not filled in this run.
  std::vector<Team> teams;
  const char* teamNames[] = {"강남1팀", "강남2팀", "서초팀", "송파팀", "마포팀",
                             "영등포팀", "수원팀", "성남팀", "고양팀", "부천팀"};
  // Indexes into kAddresses, in the order of teamNames: 수원팀 is the seventh name and takes index 8,
  // the 수원 row. Both lists need ten entries, the count used in the loops.
  const int teamAddress[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 12};
  for (int i = 0; i < 10; ++i)
    teams.push_back({number10(i + 1), QString::fromUtf8(teamNames[i]),
                     QString::fromUtf8(kAddresses[teamAddress[i]].area)});

  fillTable(tables, "PJT.DBF", OpenTeamTable, folder, report, [&](DataSet& t) {
    for (int i = 0; i < 10; ++i) {
      const Address& a = kAddresses[teamAddress[i]];
      const QString date = demo.date();
      const QString leader = demo.personName();
      const QString vehicle = QString::fromUtf8(demo.any(kVehicles));
      // Teams 1, 4, 7 and 10 get this remark.
      const QString remarks = i % 3 == 0 ? QStringLiteral("승합차 보유") : QString();
      const QString leaderMobile = demo.mobile();
      const QString telephone = demo.landline(QLatin1String(a.areaCode));
      const QString line1 = QString::fromUtf8(a.line1);
      const QString line2 = QStringLiteral("%1-%2").arg(1 + demo.pick(300)).arg(1 + demo.pick(30));
      appendRecord(t, {{"PJT01", teams[i].number}, {"PJT02", teams[i].name}, {"PJT03", date},
                       {"PJT04", leader}, {"PJT05", leaderMobile}, {"PJT10", vehicle}, {"PJT11", remarks},
                       {"PJT27", telephone}, {"PJT31", QLatin1String(a.postCode)}, {"PJT32", line1},
                       {"PJT33", line2}, {"PJT41", teams[i].area},
                       {"KVM39", QStringLiteral("2")}, {"KVM49", QStringLiteral("1")},
                       {"KVM55", TeamSearchText(date, teams[i].name, leader, vehicle, remarks, leaderMobile, telephone)},
                       {"KVM66", AddressSearchText(line1, line2)}, {"KVM80", QStringLiteral("N")}});
      report.people.append({QStringLiteral("T"), teams[i].number, teams[i].name, leaderMobile});
      ++report.teams;
    }
  });

  fillTable(tables, "PJP.DBF", OpenMemberTable, folder, report, [&](DataSet& t) {
    for (int i = 0; i < 50; ++i) {
      // Members are dealt out in turn, five to each of the ten teams: members 1, 11, 21, 31 and 41
      // belong to the first.
      const Team& team = teams[static_cast<std::size_t>(i) % teams.size()];
      const Address& a = kAddresses[demo.pick(std::size(kAddresses))];
      const QString number = number10(i + 1);
      const QString date = demo.date();
      // Drawn apart from the given name because the title below reuses it.
      const QString surname = QString::fromUtf8(demo.any(kSurnames));
      const QString name = surname + QString::fromUtf8(demo.any(kGivenNames));
      const QString title = i % 7 == 0 ? QStringLiteral("반장") : surname + QStringLiteral("씨");
      const QString remarks = QString::fromUtf8(demo.any(kMemberRemarks));
      const QString mobile = demo.mobile();
      // Only every fourth member has a landline. For the others no number is drawn, so changing
      // this condition changes the values that follow.
      const QString telephone = i % 4 == 0 ? demo.landline(QLatin1String(a.areaCode)) : QString();
      const QString line1 = QString::fromUtf8(a.line1);
      // The room number combines floor and door, 101 to 104 up to 501 to 504: draws of 2 and 3
      // give 101 + 200 + 3 = 304.
      const QString line2 = QStringLiteral("%1-%2 %3호").arg(1 + demo.pick(500)).arg(1 + demo.pick(40))
                                .arg(101 + demo.pick(5) * 100 + demo.pick(4));
      const ClassRow& age = demo.any(kAgeClasses);
      const ClassRow& skill = demo.any(kSkills);
      // PJP50 and PJP51 repeat the team's number and name, padded just as in PJT01 and PJT02, so
      // that the two tables agree.
      appendRecord(t, {{"PJP01", number}, {"PJP02", date}, {"PJP03", name}, {"PJP04", title},
                       {"PJP05", mobile}, {"PJP11", remarks}, {"PJP27", telephone},
                       {"PJP31", QLatin1String(a.postCode)}, {"PJP32", line1}, {"PJP33", line2},
                       {"PJP50", team.number}, {"PJP51", team.name}, {"PJP52", QString::fromUtf8(age.name)},
                       {"PJP53", QString::fromUtf8(skill.name)},
                       {"KVM39", QStringLiteral("2")}, {"KVM49", QStringLiteral("1")},
                       {"KVM55", MemberSearchText(date, name, title, remarks, mobile, telephone)},
                       {"KVM66", AddressSearchText(line1, line2)}, {"KVM80", QStringLiteral("N")}});
      report.people.append({QStringLiteral("P"), number, name, mobile});
      ++report.members;
    }
  });
  // These steps need the finished people list, so they stay behind the table fills. The first four
  // take the report itself; the picture step returns its failures, which are added here.
  AddDemoCallHistory(folder, tables, report);
  AddDemoMemberRecords(folder, tables, report);
  AddDemoAttendance(folder, tables, report);
  AddDemoOrders(folder, tables, report);
  report.failed << AddDemoCallerPictures(folder, report.people);
  return report;
}
