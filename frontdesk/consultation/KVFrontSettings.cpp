/*
 * Reads and writes two settings of the consultation register in one INI section. Nothing is
 * cached: each call makes its own IniFile through file(). The writers pass on the result of
 * settings::writeChecked().
 */
#include "frontdesk/consultation/KVFrontSettings.h"

#include "core/lib/IniFile.h"
#include "core/lib/NumberText.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"

#include <algorithm>

namespace frontsettings {

namespace {
const QString kSection = QStringLiteral("KVFRONT");
}

IniFile file() { return IniFile(settings::programLogFile(QStringLiteral("KVFRONT.INI"))); }

QString reportForm() { return file().readString(kSection, QStringLiteral("RFORM"), QStringLiteral("1")); }

bool writeReportForm(const QString& form) {
  IniFile ini = file();
  return settings::writeChecked(ini, kSection, QStringLiteral("RFORM"), form);
}

int windowWidth() {
  // Limits apply after parsing: a stored 800 comes back as 1022, 2000 as 1154.
  const int width = StrToIntLenient(TrimText(file().readString(kSection, QStringLiteral("WIDTH"), QStringLiteral("1022"))));
  return std::clamp(width, kMinWidth, kMaxWidth);
}

// Stores the width as given; the limits are applied on reading.
bool writeWindowWidth(int width) {
  IniFile ini = file();
  return settings::writeChecked(ini, kSection, QStringLiteral("WIDTH"), QString::number(width));
}

}  // namespace frontsettings
