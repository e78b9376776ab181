/*
 * Loads the telephone log-ins from an INI file and stores them again. ReadTelephoneLogins and
 * WriteTelephoneLogins spell out the same sections and keys separately, so a key changed in one
 * must change in the other. IDs and passwords pass through the raised byte form of StoredLogin,
 * while switches, forwarding numbers, starts and modes are kept as plain text or numbers.
 */
#include "frontdesk/settings/TelephoneSettings.h"

#include "core/lib/IniFile.h"
#include "core/lib/Settings.h"
#include "frontdesk/settings/StoredLogin.h"

#include <vector>

namespace {

const QString kKt = QStringLiteral("KT");
const QString kLg = QStringLiteral("LGCEN");
const QString kBlank = QStringLiteral("_");

bool isYes(const IniFile& ini, const QString& section, const QString& key, const QString& def) {
  // The match is exact, so a lower-case "y" reads as off, and so do both defaults in use, "0" and
  // "N".
  return ini.readString(section, key, def) == QLatin1String("Y");
}

QString yesNo(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }

}  // namespace

QString LgLineKey(const QString& prefix, int line) {
  return prefix + QStringLiteral("%1").arg(line, 2, 10, QLatin1Char('0'));
}

QString TelephoneLoginsFile() { return settings::programLogFile(QStringLiteral("KVUSER.INI")); }

TelephoneLogins ReadTelephoneLogins(const QString& iniPath) {
  const IniFile ini(iniPath);
  TelephoneLogins l;
  l.ktUsed = isYes(ini, kKt, QStringLiteral("UserOK"), QStringLiteral("0"));
  l.ktUserId = ReadStoredLogin(ini, kKt, QStringLiteral("UserID"));
  l.ktPassword = ReadStoredLogin(ini, kKt, QStringLiteral("UserPW"));
  l.lgUsed = isYes(ini, kLg, QStringLiteral("UserOK"), QStringLiteral("N"));
  l.lgDialLine = ini.readInt(kLg, QStringLiteral("LINE"), 0);
  for (int k = 1; k <= kLgLineCount; ++k) {
    LgLineLogin& line = l.lines[std::size_t(k - 1)];
    line.inUse = isYes(ini, kLg, LgLineKey(QStringLiteral("US"), k), QStringLiteral("N"));
    line.lineNumber = ReadStoredLogin(ini, kLg, LgLineKey(QStringLiteral("ID"), k));
    line.password = ReadStoredLogin(ini, kLg, LgLineKey(QStringLiteral("PW"), k));
    // A missing number or start reads as "_", which PlanLgForward takes as no number and as the
    // current hour.
    line.forwardTarget = ini.readString(kLg, LgLineKey(QStringLiteral("FT"), k), kBlank);
    line.forwardStart = ini.readString(kLg, LgLineKey(QStringLiteral("FD"), k), kBlank);
    // The default 0 is the index of "해제", so a line without a stored mode has forwarding off.
    line.forwardMode = ini.readInt(kLg, LgLineKey(QStringLiteral("FW"), k), 0);
  }
  return l;
}

bool WriteTelephoneLogins(const TelephoneLogins& l, const QString& iniPath) {
  // Both sections in one rewrite of the file: all of the keys or none.
  std::vector<IniEntry> e;
  auto text = [&](const QString& section, const QString& key, const QString& value) {
    e.push_back(IniEntry::text(section, key, value));
  };
  auto login = [&](const QString& section, const QString& key, const QString& value) {
    // Encoding writes "?" for a character without a CP949 form and reports nothing;
    // CheckTelephoneLogins is what finds such characters, so it has to run before this.
    e.push_back(IniEntry::rawBytes(section, key, EncodeStoredLogin(value)));
  };
  text(kKt, QStringLiteral("UserOK"), yesNo(l.ktUsed));
  login(kKt, QStringLiteral("UserID"), l.ktUserId);
  login(kKt, QStringLiteral("UserPW"), l.ktPassword);
  text(kLg, QStringLiteral("UserOK"), yesNo(l.lgUsed));
  e.push_back(IniEntry::number(kLg, QStringLiteral("LINE"), l.lgDialLine));
  for (int k = 1; k <= kLgLineCount; ++k) {
    const LgLineLogin& line = l.lines[std::size_t(k - 1)];
    text(kLg, LgLineKey(QStringLiteral("US"), k), yesNo(line.inUse));
    login(kLg, LgLineKey(QStringLiteral("ID"), k), line.lineNumber);
    login(kLg, LgLineKey(QStringLiteral("PW"), k), line.password);
    text(kLg, LgLineKey(QStringLiteral("FT"), k), line.forwardTarget);
    text(kLg, LgLineKey(QStringLiteral("FD"), k), line.forwardStart);
    e.push_back(IniEntry::number(kLg, LgLineKey(QStringLiteral("FW"), k), line.forwardMode));
  }
  IniFile ini(iniPath);
  return settings::writeEntriesChecked(ini, e);
}
