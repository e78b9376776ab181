/*
 * Reads and writes one print form's settings, each form having its own section in a shared INI
 * file. load and save list the same keys by hand, so a new setting needs a line in both or it is
 * lost between runs.
 */
#include "core/print/PrintSettings.h"

#include "core/lib/IniFile.h"
#include "core/lib/Settings.h"

QString PrintSettings::iniPath() { return settings::programLogFile(QStringLiteral("KVPRINT.INI")); }

PrintSettings PrintSettings::load(const QString& formName) {
  const IniFile ini(iniPath());
  const QString& s = formName;
  // A fresh object carries the defaults, and each field is passed as its own fallback, so a form
  // without a section loads as plain defaults.
  PrintSettings p;
  p.lpi = ini.readInt(s, "LPI", p.lpi);
  p.cpi = ini.readString(s, "CPI", p.cpi);
  p.fontSize = ini.readInt(s, "FONTSIZE", p.fontSize);
  p.fontName = ini.readString(s, "FONTNAME", p.fontName);
  p.copies = ini.readInt(s, "DUPEPAGE", p.copies);
  p.leftMargin = ini.readInt(s, "LEFTMARGIN", p.leftMargin);
  p.leftFine = ini.readInt(s, "LEFTMISE", p.leftFine);
  p.topMargin = ini.readInt(s, "TOPMARGIN", p.topMargin);
  p.topFine = ini.readInt(s, "TOPMISE", p.topFine);
  p.bottomMargin = ini.readInt(s, "BOTTOMMARGIN", p.bottomMargin);
  p.orientation = ini.readInt(s, "ORIENTATIONS", p.orientation);
  p.printerIndex = ini.readInt(s, "PRINTERINDEX", p.printerIndex);
  p.loopMenu = ini.readString(s, "LOOPMENU", p.loopMenu);
  p.fontBold = ini.readString(s, "FONTBOLD", p.fontBold);
  p.targetMode = ini.readString(s, "TARGETMODE", p.targetMode);
  return p;
}

bool PrintSettings::save(const QString& formName) const {
  IniFile ini(iniPath());
  const QString& s = formName;
  bool ok = true;
  // The write stands before && ok, so the remaining keys are still tried after one fails, while
  // ok, once false, stays false.
  auto put = [&](const char* key, const QString& value) { ok = settings::writeChecked(ini, s, key, value) && ok; };
  put("LPI", QString::number(lpi));
  put("CPI", cpi);
  put("FONTSIZE", QString::number(fontSize));
  put("FONTNAME", fontName);
  put("DUPEPAGE", QString::number(copies));
  put("LEFTMARGIN", QString::number(leftMargin));
  put("LEFTMISE", QString::number(leftFine));
  put("TOPMARGIN", QString::number(topMargin));
  put("TOPMISE", QString::number(topFine));
  put("BOTTOMMARGIN", QString::number(bottomMargin));
  put("ORIENTATIONS", QString::number(orientation));
  put("PRINTERINDEX", QString::number(printerIndex));
  put("LOOPMENU", loopMenu);
  put("FONTBOLD", fontBold);
  put("TARGETMODE", targetMode);
  return ok;
}
