/*
 * Loads the caller-ID settings into one CallerSettings object and derives line names, button
 * captions and device settings from it. The constructor fills in the default line names first, and
 * LoadCallerSettings() hands those same names to its reads as defaults, so a missing key keeps its
 * name. The deriving methods look only at the loaded copy, so a later change in the file shows
 * after the next load.
 */
#include "frontdesk/settings/CallerSettings.h"

#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "core/lib/Settings.h"

namespace {

QString defaultLineName(int port, int line) { return QStringLiteral("회선%1x%2").arg(port).arg(line); }

}  // namespace

CallerSettings::CallerSettings() {
  for (int p = 1; p <= 5; ++p)
    for (int l = 1; l <= 5; ++l) CIDN[p - 1][l - 1] = defaultLineName(p, l);
  for (int i = 6; i <= 20; ++i) CIDX[i] = QStringLiteral("회선%1").arg(i, 2, 10, QLatin1Char('0'));
}

QString CallerSettings::lineName(int port, int index, const QString& lineText) const {
  // The ranges are tested from the highest down, so neither array is reached with an index it
  // lacks: with port 2, index 21 gives "회선2x21" without a lookup, index 13 reads CIDX[13] and
  // index 3 reads CIDN[1][2].
  if (index >= 21) return QStringLiteral("회선%1x%2").arg(port).arg(index, 2, 10, QLatin1Char('0'));
  if (index >= 6) return CIDX[index];
  if (index >= 1) return port >= 1 && port <= 5 ? CIDN[port - 1][index - 1] : defaultLineName(port, index);
  return lineText;
}

QString CallerSettings::newCustomerACaption() const {
  return ChkNA ? QStringLiteral(" ") + FLDNA.left(5) + QStringLiteral("[F2]") : QStringLiteral(" 신규A[F2]");
}

QString CallerSettings::newCustomerBCaption() const {
  return ChkNB ? QStringLiteral(" ") + FLDNB.left(5) + QStringLiteral("[F3]") : QStringLiteral(" 신규B[F3]");
}

CallerDeviceSettings CallerSettings::deviceSettings() const {
  CallerDeviceSettings d;
  d.model = CIDIS;
  for (int i = 0; i < 5; ++i) d.portUsed[i] = CIDP[i];
  d.mosOn = MOSON;
  return d;
}

QString CallerSettingsFile() { return settings::programLogFile(QStringLiteral("KVCALLER.INI")); }

CallerSettings LoadCallerSettings() {
  CallerSettings s;
  const IniFile ini(CallerSettingsFile());
  const QString set = QStringLiteral("SET");
  auto text = [&](const char* key, const QString& def) { return ini.readString(set, QString::fromLatin1(key), def); };
  // The default goes through the same comparison as a stored value, so a missing key gives def,
  // while a stored "y" or "1" counts as off.
  auto flag = [&](const char* key, bool def) {
    return text(key, def ? QStringLiteral("Y") : QStringLiteral("N")) == QLatin1String("Y");
  };
  s.SCRON = flag("SCRON", true);
  s.AUTGO = flag("AUTGO", false);
  s.NOBAL = flag("NOBAL", false);
  s.NOLEN = flag("NOLEN", false);
  s.SPMON = flag("SPMON", false);
  s.CIDSH = flag("CIDSH", true);
  s.BIGON = flag("BIGON", false);
  s.MEMON = flag("MEMON", false);
  s.MEMGO = flag("MEMGO", false);
  s.COLON = flag("COLON", true);
  s.ENTON = flag("ENTON", true);
  s.DAYON = flag("DAYON", false);
  s.TIMON = flag("TIMON", false);
  s.CLPON = flag("CLPON", false);
  s.TOPON = flag("TOPON", true);
  s.MOSON = flag("MOSON", false);
  s.COPON = flag("COPON", false);
  s.ADDNO = text("ADDNO", QStringLiteral("N"));
  s.CIDIS = text("CIDIS", QStringLiteral("3"));
  s.OKCALL = flag("OKCALL", false);
  s.MYCALL = text("MYCALL", QStringLiteral("010-"));
  for (int p = 1; p <= 5; ++p) {
    // Without a stored key only COM1 counts as used.
    s.CIDP[p - 1] = ini.readString(set, QStringLiteral("CIDP%1").arg(p), p == 1 ? "Y" : "N") == QLatin1String("Y");
    for (int l = 1; l <= 5; ++l)
      s.CIDN[p - 1][l - 1] = ini.readString(set, QStringLiteral("CIDN%1%2").arg(p).arg(l), s.CIDN[p - 1][l - 1]);
  }
  for (int i = 6; i <= 20; ++i)
    s.CIDX[i] = ini.readString(set, QStringLiteral("CIDx%1").arg(i, 2, 10, QLatin1Char('0')), s.CIDX[i]);
  s.SCRIS = text("SCRIS", QStringLiteral("1"));
  s.MEMOFF = flag("MEMOFF", false);
  s.LINIS = text("LINIS", QStringLiteral("11"));
  s.FLDNA = text("FLDNA", QStringLiteral("신규A"));
  s.FLDNB = text("FLDNB", QStringLiteral("신규B"));
  s.ChkNA = flag("ChkNA", false);
  s.ChkNB = flag("ChkNB", false);
  return s;
}
