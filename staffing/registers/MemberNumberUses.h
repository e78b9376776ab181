#pragma once
// Rows of a data folder's other tables that still name a member number: attendance
// rows (PJG.DBF, field PJG01), order lines (PJH.DBF, tag PJH21) and calls linked to a
// member (KVCIDT.DBF, tag CIDSERI with CIDMODE "P"). Deleting a member keeps such
// rows, so a new member given the number would take them over: the proposal of a new
// number passes over such numbers and a number typed by hand is asked about first.
//
// The tables stay open from the first question on, and the attendance rows' numbers
// are kept and brought up to date from the table's change marks (rows other
// processes added, changed or deleted since are read again), so that a question costs
// a few seeks, not a pass over the attendance. A table that does not exist names
// none; it is looked for again at the next question. Engine errors other than a
// missing table are thrown (xbase::Error).
//
//   MemberNumberUses uses(folder);
//   if (uses.named(RegisterKeyBytes(proposed))) ...
//   QStringList rows = uses.leftovers(typed);   // "출근부 2건", ...

#include "core/data/DataSet.h"
#include "engine/xbase/Table.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class MemberNumberUses {
 public:
  explicit MemberNumberUses(const QString& folder = {});
  MemberNumberUses(const MemberNumberUses&) = delete;
  MemberNumberUses& operator=(const MemberNumberUses&) = delete;

  // Closes the tables and forgets what was read; later questions are about folder.
  void reset(const QString& folder);

  // What rows still name the number (stored right- or left-aligned), as "출근부 2건",
  // "오더 멤버내역 1건", "수신내역 1건" in that order; empty when none does.
  QStringList leftovers(const QString& number);
  // True when an attendance row or an order line holds exactly this key (the
  // register's 10-character form).
  bool named(const std::string& key);

 private:
  void refreshAttendance();
  void readAttendance(xbase::Cursor& c);
  void takeAttendance(xbase::Cursor& c);
  void dropAttendance(std::uint32_t recno);
  long attendanceUses(const std::string& key);
  long linesWith(const std::string& key, bool firstOnly);
  long memberCallsWith(const std::string& key);

  QString folder_;
  DataSet attendance_, lines_, calls_;
  xbase::ChangeMark attendanceMark_;
  xbase::Field attendanceMember_;
  // By record number - 1: the PJG01 bytes of each row (width bytes each) and whether
  // the row is live (read and not deleted); and how many live rows hold each number.
  std::size_t width_ = 0;
  std::string rowNumbers_;
  std::vector<bool> live_;
  std::unordered_map<std::string, long> uses_;
};
