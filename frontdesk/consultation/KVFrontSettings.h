#pragma once
// Settings of the consultation register kept in <program>\LOG\KVFRONT.INI:
// [KVFRONT] RFORM (the register report's print form, "1" or "2"), WIDTH (the
// register's width in pixels) and, in the same section (names compare without regard
// to case), the keys of the multi-condition dialog (KVFrontScope.h).

#include <QString>

class IniFile;

namespace frontsettings {

constexpr int kMinWidth = 1022;
constexpr int kMaxWidth = 1154;

// <program>\LOG\KVFRONT.INI (LOG created when missing).
IniFile file();

// RFORM, default "1".
QString reportForm();
bool writeReportForm(const QString& form);

// WIDTH read as a number (trimmed, leniently; default 1022), clamped to 1022 ... 1154.
int windowWidth();
bool writeWindowWidth(int width);

}  // namespace frontsettings
