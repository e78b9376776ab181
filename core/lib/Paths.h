#pragma once
// Folders of the program and resolution of Windows-style relative paths.
//
// Paths in settings and in the registers are written Windows-style (LOG\KVUSER.INI,
// MEMO\PJP-0001.TXT). On Linux every such path goes through resolvePath(): it splits
// on '\' and '/', matches each existing component case-insensitively and keeps the
// given spelling for components that do not exist yet.

#include <QString>
#include <QStringList>

namespace paths {

// The program folder: $QUORVELA_HOME when set, else the executable's folder.
// Returned without a trailing slash.
QString programFolder();
// Overrides the program folder (tests); an empty text restores the default.
void setProgramFolder(const QString& folder);

// Resolves relative (Windows or POSIX spelling) under base. An absolute relative
// (starting with '/' or a drive letter) is resolved from the root instead.
// With createFolders, every missing folder on the way (not the last component)
// is created with the spelling given.
QString resolvePath(const QString& base, const QString& relative, bool createFolders = false);

// The entry of the folder dir named like the first of names that it holds: spelled as
// given, or else in another case (among such entries the first in code order, as
// resolvePath takes them). Empty when none is there. The folder is read at most once,
// and only when a name is not there as spelled.
QString firstEntry(const QString& dir, const QStringList& names);

// Joins base and a Windows-style path and resolves it: resolvePath(base, relative).
inline QString under(const QString& base, const QString& relative) { return resolvePath(base, relative); }

// Converts a stored folder value (POSIX path, or a Windows path whose backslashes
// become slashes) into a local path without resolving it; never changes letter case.
QString fromStoredFolder(const QString& stored);

// Creates folder (and its parents) when missing; false when that fails.
bool ensureFolder(const QString& folder);

}  // namespace paths
