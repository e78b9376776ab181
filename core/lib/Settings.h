#pragma once
// Folders, settings stores and user rights of the program.
//
// <program>\LOG\ holds the per-workstation settings, <data>\LOG\ the few settings
// that all workstations share. Every operation goes through IniFile, which reads a
// file again whenever it changed on disk.

#include <QString>

#include <vector>
#include <QtGlobal>

// The data folder: [SERVER] ServerName of <program>\LOG\KVUSER.INI (read only when
// <program>\LOG exists); blank or missing gives the program folder. Letter case is
// kept (Linux paths are case-sensitive); no trailing slash. A Windows path has its
// backslashes made slashes and its drive letter dropped ("C:\KVDATA" is /KVDATA); a
// relative path is taken under the program folder; an existing folder is matched
// without regard to case, a folder that does not exist is returned as given (the
// caller reports it).
QString GetDataFolder();
// <program>\LOG\ and <data>\LOG\ folders (resolved, not created).
QString ProgramLogFolder();
QString DataLogFolder();

// False only when [SERVER] AutoSaveMode of <program>\LOG\KVUSER.INI is exactly "0".
bool IsAutoSaveMode();
// True when [PASS] PassNoUse of <data>\LOG\KVUSER.INI is exactly "Y" (the default,
// also when <data>\LOG is missing). Otherwise each right is allowed unless its key
// of [PASS] in KVSTRING.INI (ADD, REP, DEL, PRT, SUP) reads "N" (values upper-cased).
bool RightsUnused();
bool HasAddRight();
bool HasEditRight();
bool HasDeleteRight();
bool HasPrintRight();
bool HasSetupRight();
// [PASS] ID of KVSTRING.INI, default "BRIVOK".
QString ReadUserId();

// [section] key of <program>\LOG\KVSTRING.INI (LOG created when missing). A blank
// default becomes "_"; the value comes back with a-z upper-cased; key "SORT" never
// comes back as "0" (it gives "1").
QString ReadStringSetting(const QString& section, const QString& key, const QString& defaultValue);
// The write functions return true as their callers expect, also when the file could
// not be written (the file is then left as it was); LastSettingsWriteError() tells.
// Line breaks in a string value are stored as blanks.
bool WriteStringSetting(const QString& section, const QString& key, const QString& value);

// [SET] key of <program>\LOG\KVFOUND.INI; default (and unreadable value) 0.
int ReadDialogOption(const QString& key);
bool WriteDialogOption(const QString& key, int value);

// Background colour of windows as a Windows colour value 0x00BBGGRR, from [COLOR] of
// <program>\LOG\KVCOLOR.INI: ColorMode "3" (default) ColorUser (default white); "2"
// the next of twelve fixed colours (the index is written back to Color); any other
// mode light grey 0xEBEBEB.
quint32 ReadFormColor();

// Empty when the latest settings write succeeded; otherwise a message naming the
// file that could not be written.
QString LastSettingsWriteError();

class IniFile;
struct IniEntry;
namespace settings {
// <program>\LOG\<name> (LOG created when missing), resolved without regard to case.
QString programLogFile(const QString& name);
// Writes through ini and records the outcome for LastSettingsWriteError().
bool writeChecked(IniFile& ini, const QString& section, const QString& key, const QString& value);
// Writes every entry in one rewrite of the file (all or nothing) and records the
// outcome for LastSettingsWriteError().
bool writeEntriesChecked(IniFile& ini, const std::vector<IniEntry>& entries);
}  // namespace settings
