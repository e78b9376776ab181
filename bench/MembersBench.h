#pragma once
// The parts of bench_members that live in files of their own.

#include <QString>

#include <vector>

// The member register's tables beside the `members` members already in <folder>\PJP.DBF:
// the order history (1,000,000 rows, a tenth when small) and the register's other
// tables, with their tags built.
void MakeRegisterTables(const QString& folder, int members, bool small);

// In a fresh process: the register shown at its first member, then moved from member
// to member, and the history filter of a few members; states through bench::roundDone
// the median move, the worst move, the median filter pass and the showing (ms).
int RunRegisterRound(const QString& folder, int members, bool small);

// Prints the figures of that round.
void ReportRegisterRound(const std::vector<double>& round);
