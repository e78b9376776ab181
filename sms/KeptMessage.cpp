/*
 * Keeps a message and its options in files of the program's log folder, in two layouts. One puts
 * the memo whole into an INI entry and a text file, the other spreads it over numbered INI keys
 * closed by an end marker. Both write the title to the same SENDHEAD entry, so the last writer's
 * title is the one read back. The options kept by section live in an INI file of their own.
 */
#include "sms/KeptMessage.h"

#include "core/lib/Cp949.h"
#include "core/lib/FileReplace.h"
#include "core/lib/IniFile.h"
#include "core/lib/MemoText.h"
#include "core/lib/Settings.h"

#include <QFile>

namespace {
QString iniPath() { return settings::programLogFile(QStringLiteral("KVSMSMSG.INI")); }
QString textPath() { return settings::programLogFile(QStringLiteral("KVSMSMSG.TXT")); }
}  // namespace

// The memo comes from the text file, not from SENDMESS, and is filled whatever UserSave says.
KeptMessage LoadKeptMessage() {
  KeptMessage k;
  const IniFile ini(iniPath());
  k.save = ini.readString("SMS", "UserSave", "N") == QLatin1String("Y");
  k.close = ini.readString("SMS", "UserDown", "N") == QLatin1String("Y");
  k.title = ini.readString("SMS", "SENDHEAD", "_");
  QFile f(textPath());
  if (f.open(QIODevice::ReadOnly)) k.memo = MemoLines(cp949::decode(f.readAll())).join(QStringLiteral("\r\n"));
  return k;
}

bool StoreKeptMessage(const KeptMessage& kept) {
  IniFile ini(iniPath());
  bool ok = settings::writeEntriesChecked(
      ini, {IniEntry::text("SMS", "UserSave", kept.save ? "Y" : "N"), IniEntry::text("SMS", "UserDown", kept.close ? "Y" : "N"),
            IniEntry::text("SMS", "SENDMESS", kept.memo), IniEntry::text("SMS", "SENDHEAD", kept.title)});
  if (kept.save) {
    QByteArray bytes;
    for (const QString& line : MemoLines(kept.memo)) bytes += cp949::encode(line) + "\r\n";
    // The write stands before "&& ok" so that the text file is still attempted when the INI file
    // failed.
    ok = filereplace::write(textPath(), bytes) && ok;  // in place on a file server
  }
  return ok;
}

namespace {
QString stringIniPath() { return settings::programLogFile(QStringLiteral("KVSTRING.INI")); }
QString lineKey(int n) { return QStringLiteral("SENDMESS%1").arg(n, 3, 10, QLatin1Char('0')); }
}  // namespace

NumberedKeptMessage LoadNumberedKeptMessage(const QString& endMarker) {
  NumberedKeptMessage k;
  const IniFile ini(iniPath());
  QStringList lines;
  for (int i = 0; i < kKeptMessageLines; ++i) {
    // A missing key reads as the end marker, so the loop also stops where nothing was ever stored.
    const QString value = ini.readString("SMS", lineKey(i), endMarker);
    // Stored lines begin with "/", so a memo line "KTJ" is kept as "/KTJ" and is not taken for the
    // marker. An empty line is kept as "/" and comes back empty.
    if (value.left(3) == endMarker.left(3)) break;
    lines << value.mid(1);
  }
  k.memo = lines.join(QStringLiteral("\r\n"));
  k.title = ini.readString("SMS", "SENDHEAD", "_");
  return k;
}

bool StoreNumberedKeptMessage(const QString& endMarker, const QString& memo, const QString& title) {
  IniFile ini(iniPath());
  const QStringList lines = MemoLines(memo).mid(0, kKeptMessageLines);
  std::vector<IniEntry> entries;
  entries.reserve(size_t(lines.size()) + 2);
  for (int i = 0; i < lines.size(); ++i) entries.push_back(IniEntry::text("SMS", lineKey(i), QLatin1Char('/') + lines[i]));
  // The marker hides what a longer, earlier message left behind: after five old lines and two new
  // ones it sits under 002, and 003 and 004 are not read. With 250 lines it goes under 250, which
  // the loader does not reach.
  entries.push_back(IniEntry::text("SMS", lineKey(int(lines.size())), endMarker));
  entries.push_back(IniEntry::text("SMS", "SENDHEAD", title));
  return settings::writeEntriesChecked(ini, entries);
}

KeptOptions LoadKeptOptions(const QString& section) {
  KeptOptions o;
  o.save = ReadStringSetting(section, QStringLiteral("UserSave"), QStringLiteral("N")) == QLatin1String("Y");
  o.close = ReadStringSetting(section, QStringLiteral("UserDown"), QStringLiteral("N")) == QLatin1String("Y");
  return o;
}

bool StoreKeptOptions(const QString& section, const KeptOptions& options) {
  IniFile ini(stringIniPath());
  return settings::writeEntriesChecked(ini, {IniEntry::text(section, "UserSave", options.save ? "Y" : "N"),
                                             IniEntry::text(section, "UserDown", options.close ? "Y" : "N")});
}

QString ReadStringSettingAsWritten(const QString& section, const QString& key, const QString& defaultValue) {
  return IniFile(stringIniPath()).readString(section, key, defaultValue);
}
