#include "sms/KeptMessage.h"

#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "core/lib/MemoText.h"
#include "core/lib/Settings.h"

#include <QFile>
#include <QSaveFile>

namespace {
QString iniPath() { return settings::programLogFile(QStringLiteral("KVSMSMSG.INI")); }
QString textPath() { return settings::programLogFile(QStringLiteral("KVSMSMSG.TXT")); }
}  // namespace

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
    QSaveFile f(textPath());
    QByteArray bytes;
    for (const QString& line : MemoLines(kept.memo)) bytes += cp949::encode(line) + "\r\n";
    ok = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit() && ok;
  }
  return ok;
}
