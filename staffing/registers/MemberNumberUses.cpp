#include "staffing/registers/MemberNumberUses.h"

#include "core/data/FieldKey.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableOpeners.h"
#include "engine/xbase/Cursor.h"

#include <QByteArray>

#include <functional>

namespace {

using Opener = void (*)(const QString&, DataSet&, bool, bool);

// Opens the table unless it is open; false when it does not exist (looked for again
// next time).
bool openOnce(DataSet& table, Opener open, const QString& folder, const char* order) {
  if (table.isOpen()) return true;
  try {
    open(folder, table, false, false);
  } catch (const xbase::Error& e) {
    table.close();
    if (e.kind() == xbase::Error::Kind::NotFound) return false;
    throw;
  }
  if (order) table.cursor().setOrder(order);
  return true;
}

std::string keyOf(const QByteArray& form) { return std::string(form.constData(), std::size_t(form.size())); }

}  // namespace

MemberNumberUses::MemberNumberUses(const QString& folder) : folder_(folder) {}

void MemberNumberUses::reset(const QString& folder) {
  attendance_.close();
  lines_.close();
  calls_.close();
  attendanceMark_ = xbase::ChangeMark{};
  attendanceMember_ = xbase::Field{};
  width_ = 0;
  rowNumbers_.clear();
  live_.clear();
  uses_.clear();
  folder_ = folder;
}

QStringList MemberNumberUses::leftovers(const QString& number) {
  QStringList out;
  const QList<QByteArray> forms = NumberKeyForms(number);
  if (forms.isEmpty()) return out;
  long attended = 0, lines = 0, calls = 0;
  for (const QByteArray& f : forms) attended += attendanceUses(keyOf(f));
  for (const QByteArray& f : forms) lines += linesWith(keyOf(f), false);
  for (const QByteArray& f : forms) calls += memberCallsWith(keyOf(f));
  if (attended > 0) out << QStringLiteral("출근부 %1건").arg(attended);
  if (lines > 0) out << QStringLiteral("오더 멤버내역 %1건").arg(lines);
  if (calls > 0) out << QStringLiteral("수신내역 %1건").arg(calls);
  return out;
}

bool MemberNumberUses::named(const std::string& key) { return attendanceUses(key) > 0 || linesWith(key, true) > 0; }

long MemberNumberUses::attendanceUses(const std::string& key) {
  refreshAttendance();
  const auto it = uses_.find(key);
  return it == uses_.end() ? 0 : it->second;
}

namespace {

// Rows of the tag whose key begins with the number key, counted where counts() says
// so; firstOnly: is there one.
long rowsUnder(DataSet& table, const char* tag, const std::string& key, bool firstOnly,
               const std::function<bool()>& counts = {}) {
  xbase::Cursor& c = table.cursor();
  long n = 0;
  for (bool on = c.seek(key, false); on && !c.eof(); c.next()) {
    if (c.getString(tag).compare(0, key.size(), key) != 0) break;
    if (counts && !counts()) continue;
    ++n;
    if (firstOnly) break;
  }
  return n;
}

}  // namespace

long MemberNumberUses::linesWith(const std::string& key, bool firstOnly) {
  if (!openOnce(lines_, OpenOrderLineTable, folder_, "PJH21")) return 0;
  return rowsUnder(lines_, "PJH21", key, firstOnly);
}

// Calls linked to a member (CIDMODE "P") under the number.
long MemberNumberUses::memberCallsWith(const std::string& key) {
  if (!openOnce(calls_, OpenCallLogTable, folder_, "CIDSERI")) return 0;
  return rowsUnder(calls_, "CIDSERI", key, false, [this] { return calls_.trimmed("CIDMODE") == QLatin1String("P"); });
}

// Brings the kept numbers up to what the table holds now: the rows changed since the
// last look and the rows added since are read again; everything when the change
// marks cannot tell (the first look, an index built anew, too many changes).
void MemberNumberUses::refreshAttendance() {
  if (!attendance_.isOpen()) {
    if (!openOnce(attendance_, OpenAttendanceTable, folder_, nullptr)) return;
    attendanceMark_ = xbase::ChangeMark{};
    attendanceMember_ = attendance_.table().field("PJG01");
    width_ = std::size_t(attendanceMember_.width());
  }
  std::vector<std::uint32_t> changed;
  xbase::ChangeMark now;
  const bool known = attendance_.table().changesSince(attendanceMark_, changed, now);
  if (known && changed.empty() && now.count == attendanceMark_.count) {
    attendanceMark_ = now;
    return;
  }
  xbase::Cursor c(attendance_.sharedTable());
  c.setOrder(0);
  if (!known || now.count < attendanceMark_.count) {
    readAttendance(c);
  } else {
    for (std::uint32_t r : changed) {
      c.go(r);
      if (c.eof()) dropAttendance(r);
      else takeAttendance(c);
    }
    // go() shows deleted records too (take() tells them); next() walks past them.
    if (now.count > attendanceMark_.count)
      for (c.go(attendanceMark_.count + 1); !c.eof(); c.next()) takeAttendance(c);
  }
  attendanceMark_ = now;
}

void MemberNumberUses::readAttendance(xbase::Cursor& c) {
  rowNumbers_.clear();
  live_.clear();
  uses_.clear();
  for (c.first(); !c.eof(); c.next()) takeAttendance(c);
}

void MemberNumberUses::takeAttendance(xbase::Cursor& c) {
  const std::uint32_t recno = c.recno();
  if (recno == 0) return;
  dropAttendance(recno);
  if (c.deleted()) return;
  if (live_.size() < recno) {
    live_.resize(recno, false);
    rowNumbers_.resize(std::size_t(recno) * width_, ' ');
  }
  std::string number(c.view(attendanceMember_));
  number.resize(width_, ' ');
  rowNumbers_.replace(std::size_t(recno - 1) * width_, width_, number);
  live_[recno - 1] = true;
  ++uses_[number];
}

void MemberNumberUses::dropAttendance(std::uint32_t recno) {
  if (recno == 0 || recno > live_.size() || !live_[recno - 1]) return;
  live_[recno - 1] = false;
  const std::string number = rowNumbers_.substr(std::size_t(recno - 1) * width_, width_);
  const auto it = uses_.find(number);
  if (it != uses_.end() && --it->second <= 0) uses_.erase(it);
}
