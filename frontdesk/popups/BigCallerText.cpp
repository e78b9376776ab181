/*
 * Takes the caller's lines out of a description, joins them into the centre text, and turns the
 * stored settings into values a window can use. ReadBigSettings replaces unusable values with
 * those of a default-built BigSettings but knows nothing of a screen. PlaceBigWindow then fits the
 * place and size to one, so it has to run after the reading. The functions share no state and work
 * from their arguments, except BigSettingsPath, which also creates the folder it names.
 */
#include "frontdesk/popups/BigCallerText.h"

#include "core/lib/IniFile.h"
#include "core/lib/NumberText.h"
#include "core/lib/Paths.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("BIG");

QString yesNo(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }

// An unusable size gives the fallback, not the nearest limit: with a fallback of 28, "201" and "0"
// both become 28.
int fontSize(const QString& text, int fallback) {
  const int size = StrToIntLenient(text);
  return size < kBigFontMin || size > kBigFontMax ? fallback : size;
}

QString fontName(const QString& text, const QString& fallback) {
  const QString name = text.trimmed();
  return name.isEmpty() ? fallback : name;
}

// Has a lower limit only; a size too large for the screen is left to PlaceBigWindow. A height of
// "100" under the minimum of 150 becomes the fallback 600, not 150.
int size(const QString& text, int minimum, int fallback) {
  const int value = StrToIntLenient(text);
  return value < minimum ? fallback : value;
}

}  // namespace

// The first place where the label occurs counts, at the start of a line or not. With the label
// "고객정보", "고객정보 : 10:30\r\n..." gives "1030": the colons inside the value go too.
QString DescriptionValue(const QString& description, const QString& label) {
  const int at = description.indexOf(label);
  if (at < 0) return {};
  QString value = description.mid(at + label.size());
  const int end = value.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
  if (end >= 0) value.truncate(end);
  value.remove(QLatin1Char(':'));
  return TrimText(value);
}

QString CallerNameLine(const QString& description) {
  // The first label present decides, even when nothing stands behind it: an empty "고객성명" line
  // gives an empty name and the later labels are not tried.
  for (const QString& label : {QStringLiteral("고객성명"), QStringLiteral("업 체 명"), QStringLiteral("고 객 명")})
    if (description.contains(label)) return DescriptionValue(description, label);
  return {};
}

QString CallerInfoLine(const QString& description) { return DescriptionValue(description, QStringLiteral("고객정보")); }

QString ComposeCallerText(const QString& callText, const QString& infoLine, const QString& address, bool withInfo,
                          bool withAddress) {
  QString text = callText;
  // An empty infoLine still adds its line break, so the box leaves a blank line when the caller
  // has no information.
  if (withInfo) text += QStringLiteral("\r\n") + infoLine;
  if (withAddress) text += QStringLiteral("\r\n") + TrimText(address);
  else text.prepend(QStringLiteral("\r\n"));
  return text;
}

QString BigSettingsPath() {
  const QString log = paths::resolvePath(GetDataFolder(), QStringLiteral("LOG"));
  paths::ensureFolder(log);
  return paths::resolvePath(log, QStringLiteral("KVCALLER.INI"));
}

BigSettings ReadBigSettings(const QString& iniPath) {
  const IniFile ini(iniPath);
  const BigSettings d;
  BigSettings s;
  // Exactly "Y" switches a box on; a missing key, "y" or other text leaves it off.
  auto flag = [&](const char* key) { return ini.readString(kSection, QString::fromLatin1(key), "N") == "Y"; };
  s.INF = flag("INF");
  s.ADR = flag("ADR");
  s.TIM = flag("TIM");
  s.PIC = flag("PIC");
  s.FNameTop = fontName(ini.readString(kSection, "FNameTop", d.FNameTop), d.FNameTop);
  // The text "28" stands in for a missing key, d.FSizeTop for a stored size out of range.
  s.FSizeTop = fontSize(ini.readString(kSection, "FSizeTop", "28"), d.FSizeTop);
  s.FNameCenter = fontName(ini.readString(kSection, "FNameCenter", d.FNameCenter), d.FNameCenter);
  s.FSizeCenter = fontSize(ini.readString(kSection, "FSizeCenter", "36"), d.FSizeCenter);
  // The place is taken as stored, negative or far off, because which screen it must fit is not
  // known here.
  s.FormTop = StrToIntLenient(ini.readString(kSection, "FormTop", "10"));
  s.FormLeft = StrToIntLenient(ini.readString(kSection, "FormLeft", "10"));
  s.FormHeight = size(ini.readString(kSection, "FormHeight", "600"), kBigMinHeight, d.FormHeight);
  s.FormWidth = size(ini.readString(kSection, "FormWidth", "800"), kBigMinWidth, d.FormWidth);
  return s;
}

bool WriteBigSettings(const QString& iniPath, const BigSettings& s) {
  IniFile ini(iniPath);
  return settings::writeEntriesChecked(
      ini, {IniEntry::text(kSection, "INF", yesNo(s.INF)), IniEntry::text(kSection, "ADR", yesNo(s.ADR)),
            IniEntry::text(kSection, "TIM", yesNo(s.TIM)), IniEntry::text(kSection, "PIC", yesNo(s.PIC)),
            IniEntry::text(kSection, "FNameTop", s.FNameTop), IniEntry::number(kSection, "FSizeTop", s.FSizeTop),
            IniEntry::text(kSection, "FNameCenter", s.FNameCenter),
            IniEntry::number(kSection, "FSizeCenter", s.FSizeCenter), IniEntry::number(kSection, "FormTop", s.FormTop),
            IniEntry::number(kSection, "FormLeft", s.FormLeft), IniEntry::number(kSection, "FormHeight", s.FormHeight),
            IniEntry::number(kSection, "FormWidth", s.FormWidth)});
}

BigGeometry PlaceBigWindow(BigGeometry g, const QRect& screen) {
  // Sizes first: larger than the screen, the screen's.
  g.height = std::min(g.height, screen.height());
  g.width = std::min(g.width, screen.width());
  // Then the place: the whole window on the screen (a place kept by a workstation
  // with a wider or taller screen, or below 0, comes back onto this one).
  const qint64 maxTop = qint64(screen.top()) + screen.height() - g.height;
  // Summed in 64 bits so that large screen offsets cannot overflow. With a screen from 0 to 1920
  // and a window 800 wide maxLeft is 1120: a stored left of 3000 becomes 1120 and -50 becomes 0.
  const qint64 maxLeft = qint64(screen.left()) + screen.width() - g.width;
  // std::clamp needs its lower bound not above the upper one; cutting the sizes to the screen
  // first guarantees that.
  g.top = int(std::clamp<qint64>(g.top, screen.top(), maxTop));
  g.left = int(std::clamp<qint64>(g.left, screen.left(), maxLeft));
  return g;
}
