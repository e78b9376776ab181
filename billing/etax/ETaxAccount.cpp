/*
 * Reads and writes the office's e-tax account in one INI file whose path is worked out afresh on
 * each call, so nothing is cached between a load and a save. Loading starts from the placeholder
 * values of ETaxAccount, overlays what the file holds, normalises it and records at most one
 * problem. Saving is split into account data and options, and neither half writes the other's
 * keys.
 */
#include "billing/etax/ETaxAccount.h"

#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"

namespace {
const QString kSection = QStringLiteral("ETAX");
}

QString ETaxAccount::corpNum() const { return QString(NO).remove(QLatin1Char('-')).trimmed(); }

QString ETaxIniPath(const QString& dataFolder) {
  return paths::resolvePath(dataFolder, QString::fromLatin1(kETaxIni), true);
}

ETaxAccount LoadETaxAccount(const QString& dataFolder) {
  ETaxAccount a;
  const IniFile ini(ETaxIniPath(dataFolder));
  // The field's initial value goes in as the fallback, so a key absent from the file leaves the
  // placeholder, such as "회사명" for COMP.
  auto read = [&](const char* key, QString& value) { value = ini.readString(kSection, key, value); };
  read("MODE", a.MODE);
  read("NO", a.NO);
  read("COMP", a.COMP);
  read("NAME", a.NAME);
  read("POST", a.POST);
  read("ADDR1", a.ADDR1);
  read("ADDR2", a.ADDR2);
  read("UP", a.UP);
  read("JONG", a.JONG);
  read("CONTACT", a.CONTACT);
  read("JUMIN", a.JUMIN);
  read("TEL1", a.TEL1);
  read("TEL2", a.TEL2);
  read("MOBILE", a.MOBILE);
  read("EMAIL", a.EMAIL);
  read("ID", a.ID);
  read("PW", a.PW);
  read("FILE", a.FILE);
  read("ETC1", a.ETC1);
  read("ETC2", a.ETC2);
  a.NO = a.NO.trimmed().remove(QLatin1Char('-'));
  for (QString* s : {&a.ID, &a.PW, &a.COMP, &a.NAME, &a.ADDR1, &a.ADDR2, &a.UP, &a.JONG, &a.CONTACT, &a.TEL1,
                     &a.MOBILE, &a.EMAIL})
    *s = s->trimmed();
  a.url = ini.readString(QStringLiteral("HOST"), QStringLiteral("URL")).trimmed();
  a.ftpHost = ini.readString(QStringLiteral("HOST"), QStringLiteral("FTP")).trimmed();
  // Ten characters, each an ASCII digit: QChar::isDigit alone would also accept digits of other
  // scripts, such as full-width ones. "123-45-67890" has become "1234567890" above and passes.
  bool digits = a.NO.size() == 10;
  for (QChar c : a.NO) digits = digits && c.isDigit() && c.unicode() < 128;
  // The first match wins, so a missing file is reported as such and not as a missing address. The
  // account is returned filled in either way.
  if (!ini.exists())
    a.problem = QStringLiteral("전자세금계산서 설정파일이 없습니다: ") + ini.path();
  else if (!ini.hasSection(QStringLiteral("HOST")) || a.url.isEmpty())
    a.problem = QStringLiteral("전자세금계산서 서비스 주소가 설정되지 않았습니다 ([HOST] URL): ") + ini.path();
  else if (!digits)
    a.problem = QStringLiteral("공급자 사업자등록번호가 10자리 숫자가 아닙니다: ") + a.NO;
  return a;
}

bool SaveETaxAccount(const QString& dataFolder, const ETaxAccountBoxes& b, bool memberOk) {
  std::vector<IniEntry> e;
  if (memberOk) e.push_back(IniEntry::text(kSection, "MODE", "OK"));
  const QList<QPair<const char*, QString>> keys{
      {"NO", b.NO},       {"COMP", b.COMP},     {"NAME", b.NAME},       {"POST", b.POST},   {"ADDR1", b.ADDR1},
      {"ADDR2", b.ADDR2}, {"UP", b.UP},         {"JONG", b.JONG},       {"TEL1", b.TEL1},   {"TEL2", b.TEL2},
      {"CONTACT", b.CONTACT}, {"JUMIN", b.JUMIN}, {"MOBILE", b.MOBILE}, {"EMAIL", b.EMAIL}, {"ID", b.ID},
      {"PW", b.PW}};
  for (const auto& [k, v] : keys) e.push_back(IniEntry::text(kSection, k, v));
  IniFile ini(ETaxIniPath(dataFolder));
  return ini.writeEntries(e);
}

bool SaveETaxOptions(const QString& dataFolder, bool file, bool etc1, bool etc2) {
  auto yn = [](bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); };
  IniFile ini(ETaxIniPath(dataFolder));
  return ini.writeEntries({IniEntry::text(kSection, "FILE", yn(file)), IniEntry::text(kSection, "ETC1", yn(etc1)),
                           IniEntry::text(kSection, "ETC2", yn(etc2))});
}
