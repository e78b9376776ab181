/*
 * Lists one day's roster rows and turns the ticked ones into a dispatch selection. ListRoster
 * walks the day's records, filters, sorts and then cuts the list; PickRosterRows takes that list
 * with a parallel vector of ticks, so ticks must be in the order of the returned rows.
 * RosterRowBusy decides in both passes of the pick which rows are left out.
 */
#include "staffing/orders/DispatchRoster.h"

#include "core/data/FieldKey.h"
#include "core/lib/Cp949.h"
#include "core/lib/NumberText.h"

#include <algorithm>

namespace {

const QString kReceived = QStringLiteral("접수");
const QString kInProgress = QStringLiteral("진행");
const QString kPresent = QStringLiteral("출근");

}  // namespace

// Compares the whole text, so it relies on the status having been trimmed, as ListRoster does.
bool RosterRowBusy(const RosterRow& row) { return row.status == kReceived || row.status == kInProgress; }

std::vector<RosterRow> ListRoster(DataSet& roster, const QString& day, const RosterFilter& filter, int limit,
                                  DataSet* members) {
  std::vector<RosterRow> rows;
  xbase::Cursor& c = roster.cursor();
  // The caller's cursor is used directly: its filter, order and position are changed here and not
  // put back.
  c.clearFilter();
  c.setOrder("PJG00");
  const QByteArray key = FieldKeyBytes(roster, "PJG00", day);
  const std::string prefix(key.constData(), std::size_t(key.size()));
  for (bool on = c.seek(prefix, false); on && !c.eof(); c.next()) {
    // The walk starts at the day's first record and ends at the first one with another PJG00, so
    // later days are not read.
    if (c.getString("PJG00") != prefix) break;
    if (roster.trimmed("PJG21") != kPresent) continue;
    RosterRow r;
    r.area = roster.trimmed("PJG05");
    r.teamName = roster.text("PJG06");
    r.ageClass = roster.trimmed("PJG03");
    if (filter.area != kRosterAll && r.area != filter.area) continue;
    // The team name is trimmed for the comparison only; the row keeps it as stored.
    if (filter.team != kRosterAll && r.teamName.trimmed() != filter.team) continue;
    if (filter.age != kRosterAll && r.ageClass != filter.age) continue;
    r.recno = c.recno();
    r.memberNo = roster.text("PJG01");
    // With a members table given, a roster row whose number is not found there is left out; with
    // null this test is skipped.
    if (members && !SeekNumber(*members, "PJP01", r.memberNo)) continue;
    r.name = roster.text("PJG02");
    r.skillClass = roster.trimmed("PJG04");
    r.orderNo = roster.text("PJG07");
    r.teamNo = roster.text("PJG08");
    r.points = c.getNumber("PJG11");
    r.siteName = roster.text("PJG13");
    r.start = roster.text("PJG14") + QLatin1Char(' ') + roster.text("PJG15");
    r.end = roster.text("PJG16") + QLatin1Char(' ') + roster.text("PJG17");
    r.status = roster.trimmed("PJG18");
    r.received = roster.text("PJG19") + QLatin1Char(' ') + roster.text("PJG20");
    // The cast drops decimals before the mask is applied: 1500.9 is formatted as 1500.
    r.advance = FormatByMask(QString::number(qint64(c.getNumber("PJG22"))), QStringLiteral("999,999"));
    r.endKey = roster.text("PJG16") + roster.text("PJG17");
    rows.push_back(std::move(r));
  }
  // As the tags order them: by key, equal keys in record order.
  if (filter.byWaitingTime) {
    std::stable_sort(rows.begin(), rows.end(), [](const RosterRow& a, const RosterRow& b) {
      // Compared as CP949 bytes, the form in which the table stores text, instead of as Unicode.
      const QByteArray ka = cp949::encode(a.endKey), kb = cp949::encode(b.endKey);
      return ka != kb ? ka < kb : a.recno < b.recno;
    });
  } else {
    std::stable_sort(rows.begin(), rows.end(), [](const RosterRow& a, const RosterRow& b) {
      return a.points != b.points ? a.points < b.points : a.recno < b.recno;
    });
  }
  // Cut only after sorting, so the limit keeps the rows that come first in the chosen order and
  // not the first ones read. A negative limit keeps all.
  if (limit >= 0 && int(rows.size()) > limit) rows.resize(std::size_t(limit));
  return rows;
}

bool PickRosterRows(const std::vector<RosterRow>& rows, const std::vector<bool>& ticked, TPartArray& picked,
                    QString* message) {
  picked.clear();
  int count = 0;
  // Counting comes before adding, so a selection that is too large leaves picked empty instead of
  // half filled. Ticked but busy rows do not count towards the capacity.
  for (std::size_t i = 0; i < rows.size() && i < ticked.size(); ++i)
    if (ticked[i] && !RosterRowBusy(rows[i])) ++count;
  if (count > TPartArray::kCapacity) {
    if (message)
      *message = QStringLiteral("한 번에 %1명까지만 파견할 수 있습니다. (선택한 멤버: %2명)\r"
                                "선택을 %3명 줄인 후 다시 선택하세요.")
                     .arg(TPartArray::kCapacity)
                     .arg(count)
                     .arg(count - TPartArray::kCapacity);
    return false;
  }
  for (std::size_t i = 0; i < rows.size() && i < ticked.size(); ++i) {
    if (!ticked[i] || RosterRowBusy(rows[i])) continue;
    const RosterRow& r = rows[i];
    TPartTable m;
    // Taken before the add, so Index runs 1, 2, 3 without gaps even where busy rows were passed
    // over.
    m.Index = picked.count() + 1;
    m.MemberNo = r.memberNo;
    m.MemberName = r.name;
    m.AgeClass = r.ageClass;
    m.SkillClass = r.skillClass;
    m.Area = r.area;
    m.TeamName = r.teamName;
    m.TeamNo = r.teamNo;
    m.SiteName = r.siteName;
    m.DispatchStatus = r.status;
    picked.add(m);
  }
  return true;
}
