/*
 * Looks up settings in INI files and derives the data folder, the user's rights and the window
 * colour from them. The program's own LOG folder names the data folder, whose LOG folder in turn
 * decides whether the single rights count at all. Each call makes its own IniFile and resolves its
 * paths again, so no setting is kept here. The one piece of shared state is the last write error,
 * which writeChecked and writeEntriesChecked set or clear.
 */
#include "core/lib/Settings.h"

#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "core/lib/TextHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

#include <array>

namespace {

QString& lastWriteError() {
  static QString error;
  return error;
}

// Only the ASCII letters a-z; Hangul and every other character stay as they are.
QString upperAscii(QString text) {
  for (QChar& c : text)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
  return text;
}

bool isDir(const QString& path) { return QFileInfo(path).isDir(); }

// Resolved on each call, so a file that exists in another letter case is the one used.
QString programIni(const QString& name) { return paths::resolvePath(paths::programFolder(), "LOG\\" + name); }

// <program>\LOG, created when missing (a failure leaves every read at its default).
QString ensureProgramLog() {
  const QString log = ProgramLogFolder();
  if (!paths::ensureFolder(log)) qWarning("settings: cannot create %s", qPrintable(log));
  return log;
}

// A drive letter has no meaning here: "C:\KVDATA" is the folder /KVDATA.
QString withoutDrive(const QString& folder) {
  if (folder.size() >= 2 && folder[1] == QLatin1Char(':') && folder[0].isLetter()) {
    QString rest = folder.mid(2);
    // "C:KVDATA" gives /KVDATA as well, and a bare "C:" gives "/", so a path that had a drive
    // letter comes out absolute.
    return rest.startsWith('/') ? rest : "/" + rest;
  }
  return folder;
}

constexpr std::array<quint32, 12> kColorTable = {0xB8EBCA, 0xB7D0D7, 0xD1E2EF, 0x9BE8E0, 0xBBCDEA, 0x9CE2F1,
                                                 0x82DFCC, 0xF0DFC4, 0xF4DBE9, 0xB7DBCB, 0xDED1C5, 0xCFD3BE};
constexpr quint32 kFixedGrey = 0xEBEBEB;
constexpr int kWhite = 0xFFFFFF;

}  // namespace

QString GetDataFolder() {
  const QString program = paths::programFolder();
  // Without LOG there is no stored folder to read; unlike ReadStringSetting, this lookup does not
  // create it.
  if (!isDir(ProgramLogFolder())) return program;
  const QString stored = IniFile(programIni("KVUSER.INI")).readString("SERVER", "ServerName", program);
  if (IsBlank(stored)) return program;
  QString folder = withoutDrive(paths::fromStoredFolder(stored));
  if (folder.isEmpty()) return program;
  // Made absolute first because the lookup below starts at the root: KVDATA with the program in
  // /opt/app becomes /opt/app/KVDATA.
  if (!folder.startsWith('/')) folder = program + "/" + folder;
  // Match the existing folders without regard to case; a folder that does not
  // exist is returned as given, and the caller reports it.
  const QString resolved = paths::resolvePath(QStringLiteral("/"), folder);
  return isDir(resolved) ? resolved : folder;
}

QString ProgramLogFolder() { return paths::resolvePath(paths::programFolder(), "LOG"); }

QString DataLogFolder() { return paths::resolvePath(GetDataFolder(), "LOG"); }

bool IsAutoSaveMode() {
  if (!isDir(ProgramLogFolder())) return true;
  return IniFile(programIni("KVUSER.INI")).readString("SERVER", "AutoSaveMode", "1") != QLatin1String("0");
}

bool RightsUnused() {
  const QString log = DataLogFolder();
  if (!isDir(log)) return true;
  const QString path = paths::resolvePath(log, "KVUSER.INI");
  // Compared as stored, without upper-casing: "y" is not "Y", and the single rights then apply.
  return IniFile(path).readString("PASS", "PassNoUse", "Y") == QLatin1String("Y");
}

namespace {
bool hasRight(const char* key) {
  // The single key is read only when rights are in use. ReadStringSetting upper-cases the value,
  // so "n" withholds the right too.
  return RightsUnused() || ReadStringSetting("PASS", QLatin1String(key), "Y") != QLatin1String("N");
}
}  // namespace

bool HasAddRight() { return hasRight("ADD"); }
bool HasEditRight() { return hasRight("REP"); }
bool HasDeleteRight() { return hasRight("DEL"); }
bool HasPrintRight() { return hasRight("PRT"); }
bool HasSetupRight() { return hasRight("SUP"); }

QString ReadUserId() { return ReadStringSetting("PASS", "ID", "BRIVOK"); }

QString ReadStringSetting(const QString& section, const QString& key, const QString& defaultValue) {
  const QString def = IsBlank(defaultValue) ? QStringLiteral("_") : defaultValue;
  ensureProgramLog();
  // The default is upper-cased along with stored values, so a caller passing "abc" gets "ABC" for
  // a missing key.
  const QString value = upperAscii(IniFile(programIni("KVSTRING.INI")).readString(section, key, def));
  if (key == QLatin1String("SORT") && value == QLatin1String("0")) return QStringLiteral("1");
  return value;
}

bool WriteStringSetting(const QString& section, const QString& key, const QString& value) {
  ensureProgramLog();
  IniFile ini(programIni("KVSTRING.INI"));
  // The result is dropped here; LastSettingsWriteError() holds the outcome only until the next
  // checked write replaces it.
  settings::writeChecked(ini, section, key, value);
  return true;
}

int ReadDialogOption(const QString& key) {
  ensureProgramLog();
  return IniFile(programIni("KVFOUND.INI")).readInt("SET", key, 0);
}

bool WriteDialogOption(const QString& key, int value) {
  ensureProgramLog();
  IniFile ini(programIni("KVFOUND.INI"));
  settings::writeChecked(ini, "SET", key, QString::number(value));
  return true;
}

quint32 ReadFormColor() {
  ensureProgramLog();
  IniFile ini(programIni("KVCOLOR.INI"));
  const int index = ini.readInt("COLOR", "Color", 0);
  const QString mode = ini.readString("COLOR", "ColorMode", "3");
  const int user = ini.readInt("COLOR", "ColorUser", kWhite);
  if (mode == QLatin1String("2")) {
    // The next colour of the table, round-robin; any stored index outside 0..11
    // starts the table again (and cannot overflow the addition).
    const int next = (index >= 0 && index < 12) ? index + 1 : 1;
    // Each call in this mode moves on by one, so a caller that needs a steady colour must keep the
    // result. When the write fails the colour is still returned, and the next call gives it again.
    settings::writeChecked(ini, "COLOR", "Color", QString::number(next));
    // next counts from one, the table from zero: a stored 0 gives 1 and the first colour, 11 gives
    // 12 and the last, and 12 starts again at 1.
    return kColorTable[static_cast<size_t>(next - 1)];
  }
  if (mode == QLatin1String("3")) return static_cast<quint32>(user);
  return kFixedGrey;
}

QString LastSettingsWriteError() { return lastWriteError(); }

namespace settings {

QString programLogFile(const QString& name) {
  ensureProgramLog();
  return programIni(name);
}

bool writeChecked(IniFile& ini, const QString& section, const QString& key, const QString& value) {
  if (ini.writeString(section, key, value)) {
    // Clearing on success keeps a message from an earlier failed write from being taken for this
    // one.
    lastWriteError().clear();
    return true;
  }
  lastWriteError() = QStringLiteral("설정을 저장할 수 없습니다: %1").arg(QDir::toNativeSeparators(ini.path()));
  qWarning("settings: cannot write [%s] %s to %s", qPrintable(section), qPrintable(key), qPrintable(ini.path()));
  return false;
}

// Sets or clears the same error text as writeChecked, but once for the whole list; the message
// names the file, not the keys.
bool writeEntriesChecked(IniFile& ini, const std::vector<IniEntry>& entries) {
  if (ini.writeEntries(entries)) {
    lastWriteError().clear();
    return true;
  }
  lastWriteError() = QStringLiteral("설정을 저장할 수 없습니다: %1").arg(QDir::toNativeSeparators(ini.path()));
  qWarning("settings: cannot write %d keys to %s", static_cast<int>(entries.size()), qPrintable(ini.path()));
  return false;
}

}  // namespace settings
