#pragma once
// Folders, settings stores and user rights of the program.
//
// <program>\LOG\ holds the per-workstation settings, <data>\LOG\ the few settings
// that all workstations share. Every operation opens its INI file, reads or writes
// and closes it again; nothing is cached.

#include <QString>
#include <QtGlobal>

// The data folder: [SERVER] ServerName of <program>\LOG\KVUSER.INI (read only when
// <program>\LOG exists); blank or missing gives the program folder. Letter case is
// kept (Linux paths are case-sensitive); no trailing slash.
QString GetDataFolder();
// <program>\LOG\ and <data>\LOG\ folders (resolved, not created).
QString ProgramLogFolder();
QString DataLogFolder();

bool IsAutoSaveMode();
bool RightsUnused();
bool HasAddRight();
bool HasEditRight();
bool HasDeleteRight();
bool HasPrintRight();
bool HasSetupRight();
QString ReadUserId();

QString ReadStringSetting(const QString& section, const QString& key, const QString& defaultValue);
bool WriteStringSetting(const QString& section, const QString& key, const QString& value);
int ReadDialogOption(const QString& key);
bool WriteDialogOption(const QString& key, int value);

// Background colour of windows as a Windows colour value 0x00BBGGRR.
quint32 ReadFormColor();
