/*
 * Loads and saves the cash-receipt keys of one INI section for two kinds of caller. Each function
 * opens the settings file anew, so no state is kept between calls. Both loaders start from a
 * default-constructed struct and let the file override it; the save collects its entries first and
 * hands them over in a single call.
 */
#include "billing/cash/CashSettings.h"

#include "core/lib/IniFile.h"
#include "core/lib/Settings.h"

#include <vector>

namespace {

const QString kSection = QStringLiteral("ECASH");

IniFile settingsFile() { return IniFile(settings::programLogFile(QStringLiteral("KVTYPE.INI"))); }

}  // namespace

TECashSet LoadECashSettings() {
  const IniFile ini = settingsFile();
  TECashSet s;
  s.CForm = ini.readString(kSection, QStringLiteral("CFORM"), s.CForm);
  // Stored as text: only a capital "Y" switches it on, and a missing key reads as "N".
  s.Pr1On = ini.readString(kSection, QStringLiteral("PR1ON"), QStringLiteral("N")) == QLatin1String("Y");
  s.P1Name = ini.readString(kSection, QStringLiteral("P1Name"), s.P1Name);
  s.P1Port = ini.readString(kSection, QStringLiteral("P1Port"), s.P1Port);
  s.P1Baud = ini.readString(kSection, QStringLiteral("P1Baud"), s.P1Baud);
  return s;
}

ECashDialogValues LoadECashDialogValues() {
  const IniFile ini = settingsFile();
  ECashDialogValues v;
  // The field's present content is passed as the default, so a missing key leaves the struct's
  // initial value in place.
  auto read = [&](const char* key, QString& value) { value = ini.readString(kSection, QLatin1String(key), value); };
  read("CFORM", v.CForm);
  v.Pr1On = ini.readString(kSection, QStringLiteral("PR1ON"), QStringLiteral("N")) == QLatin1String("Y");
  read("P1Name", v.P1Name);
  read("P1Port", v.P1Port);
  read("P1Baud", v.P1Baud);
  read("CPUM", v.CPum);
  read("FRNO", v.FrNo);
  read("FRCOMP", v.FrComp);
  read("FRNAME", v.FrName);
  read("FRADDR1", v.FrAddr1);
  read("FRADDR2", v.FrAddr2);
  read("FRUP", v.FrUp);
  read("FRJONG", v.FrJong);
  read("FRTEL1", v.FrTel1);
  read("FRTEL2", v.FrTel2);
  return v;
}

bool SaveECashDialogValues(const ECashDialogValues& v) {
  IniFile ini = settingsFile();
  auto e = [](const char* key, const QString& value) { return IniEntry::text(kSection, QLatin1String(key), value); };
  // The key texts must match those read in LoadECashDialogValues; a key added to one list only
  // would be lost or never filled.
  const std::vector<IniEntry> entries = {
      e("CFORM", v.CForm),     e("PR1ON", v.Pr1On ? QStringLiteral("Y") : QStringLiteral("N")),
      e("P1Name", v.P1Name),   e("P1Port", v.P1Port),
      e("P1Baud", v.P1Baud),   e("CPUM", v.CPum),
      e("FRNO", v.FrNo),       e("FRCOMP", v.FrComp),
      e("FRNAME", v.FrName),   e("FRADDR1", v.FrAddr1),
      e("FRADDR2", v.FrAddr2), e("FRUP", v.FrUp),
      e("FRJONG", v.FrJong),   e("FRTEL1", v.FrTel1),
      e("FRTEL2", v.FrTel2)};
  return settings::writeEntriesChecked(ini, entries);
}
