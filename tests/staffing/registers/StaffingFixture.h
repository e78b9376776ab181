#pragma once
// A data folder (standing as the program folder too) with a few members, for the
// quick search, the member list and the duplicate list.

#include "core/data/SearchText.h"
#include "core/data/StaffingOpeners.h"
#include "tests/TestEnvironment.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace stafftest {

struct Member {
  const char* number;  // as typed; stored right-aligned in 10
  const char* name;
  const char* title;
  const char* mobile;
  const char* remarks;
  const char* line1;
  const char* line2;
  const char* team = "         1";
};

// Appends a member with its search texts; returns its record number.
inline std::uint32_t AddMember(DataSet& members, const Member& m, const QString& date = QStringLiteral("2025.01.02")) {
  xbase::Cursor& c = members.cursor();
  c.append();
  const QString name = QString::fromUtf8(m.name), title = QString::fromUtf8(m.title);
  const QString mobile = QString::fromUtf8(m.mobile), remarks = QString::fromUtf8(m.remarks);
  const QString line1 = QString::fromUtf8(m.line1), line2 = QString::fromUtf8(m.line2);
  members.setText("PJP01", QString::fromUtf8(m.number).rightJustified(10, QLatin1Char(' ')));
  members.setText("PJP02", date);
  members.setText("PJP03", name);
  members.setText("PJP04", title);
  members.setText("PJP05", mobile);
  members.setText("PJP11", remarks);
  members.setText("PJP32", line1);
  members.setText("PJP33", line2);
  members.setText("PJP50", QString::fromUtf8(m.team));
  members.setText("KVM55", MemberSearchText(date, name, title, remarks, mobile, QString()));
  members.setText("KVM66", AddressSearchText(line1, line2));
  const std::uint32_t recno = c.recno();
  c.unlockRecord();
  c.commit();
  return recno;
}

// The members every test of the folder starts with (number, name, title, mobile,
// remarks, address).
inline const std::vector<Member>& SampleMembers() {
  static const std::vector<Member> members = {
      {"1", "홍길동", "반장", "010-1111-2222", "", "서울 강남구 역삼동", "12-3 301호"},
      {"2", "Smith", "씨", "010-2222-3333", "야간가능", "서울 강남구 역삼동", "45 2층"},
      {"12", "김철수", "김씨", "010-3333-4444", "", "서울 서초구 서초동", "7-1"},
      {"123", "김영희", "김씨", "010-4444-5555", "say \"hi\"", "경기 수원시 팔달구 인계동", "9"},
      {"1234567890", "이순신", "대장", "010-5555-6666", "", "서울 마포구 서교동", "1"},
      {"77", "삭제된", "회원", "010-7777-8888", "", "서울 강남구 역삼동", "77"},
      {"31", "박민수", "박씨", "010-9999-0000", "", "서울 송파구 신천동", "3", "         2"},
  };
  return members;
}

// Makes every table and adds the sample members; member "77" is deleted.
inline void MakeMemberFolder(const QString& folder) {
  const DataFolderReport r = CreateDataFolder(folder);
  if (!r.ok()) throw std::runtime_error(r.failed.join(QLatin1Char('\n')).toStdString());
  DataSet members;
  OpenMemberTable(folder, members, false);
  for (const Member& m : SampleMembers()) {
    const std::uint32_t recno = AddMember(members, m);
    if (QString::fromUtf8(m.number) == QLatin1String("77")) {
      members.cursor().go(recno);
      members.cursor().remove();
    }
  }
}

inline QString Stored(const char* number) { return QString::fromUtf8(number).rightJustified(10, QLatin1Char(' ')); }

}  // namespace stafftest
