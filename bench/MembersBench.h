#pragma once
// The parts of bench_members that live in files of their own.

#include <QString>

// The member register over `members` members already in <folder>\PJP.DBF: makes the
// order history and the register's other tables, then measures moves from member to
// member beside the history filter. Prints its figures.
void RunRegisterBenchmark(const QString& folder, int members, bool small);
