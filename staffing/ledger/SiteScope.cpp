/*
 * Moves the multi-select's choices between an INI section, a TGetData and an xBase filter text.
 * Read and Write use the same key names, so what one stores the other finds again. BuildCondition
 * does not test its input: Check has to pass first, or a reversed range becomes a condition that
 * no record can meet. Both pad site numbers through SiteNumberText, so the range that was checked
 * is the range that is searched.
 */
#include "staffing/ledger/SiteScope.h"

#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Expression.h"

#include <QDate>
#include <QRegularExpression>

#include <vector>

namespace sitescope {
namespace {

const QString kSection = QStringLiteral("PjSiteScope");
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

// The user's text as an xBase literal (CP949 bytes in, the literal read back).
QString lit(const QString& text) { return cp949::decode(QByteArray::fromStdString(xbase::literal(cp949::encode(text).toStdString()))); }

// Blanks and case are forgiven, so " y " counts as "Y"; other text, an empty value included, gives
// dflt.
QString onOff(const QString& stored, const QString& dflt) {
  const QString v = stored.trimmed().toUpper();
  if (v == kYes || v == kNo) return v;
  return dflt;
}

bool on(const QString& c) { return c == kYes; }

// The pattern runs first because the cuts at 0, 5 and 8 rely on its fixed positions. QDate then
// refuses days that do not exist: 2026.02.30 has the right shape but fails.
bool completeDate(const QString& text) {
  static const QRegularExpression shape(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$"));
  if (!shape.match(text).hasMatch()) return false;
  return QDate(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt()).isValid();
}

}  // namespace

QString iniPath() { return settings::programLogFile(QStringLiteral("PjSiteScope.INI")); }

TGetData Read(const QString& path) {
  IniFile ini(path);
  TGetData d;
  auto s = [&](const char* key, const QString& dflt) { return ini.readString(kSection, QLatin1String(key), dflt); };
  d.CKVM05 = onOff(s("CKVM05", kNo), kNo);
  // The member's own initial value serves as the default, so the defaults of the text fields stay
  // in TGetData alone.
  d.FKVM05 = s("FKVM05", d.FKVM05);
  d.TKVM05 = s("TKVM05", d.TKVM05);
  d.CKVM07 = onOff(s("CKVM07", kNo), kNo);
  d.FKVM07 = s("FKVM07", d.FKVM07);
  d.TKVM07 = s("TKVM07", d.TKVM07);
  d.CPJS11 = onOff(s("CPJS11", kNo), kNo);
  d.FPJS11 = s("FPJS11", d.FPJS11);
  d.CKVM32 = onOff(s("CKVM32", kNo), kNo);
  d.FKVM32 = s("FKVM32", d.FKVM32);
  d.CPJS21 = onOff(s("CPJS21", kNo), kNo);
  d.FPJS21 = s("FPJS21", d.FPJS21) == QStringLiteral("자동이체") ? QStringLiteral("자동이체") : QStringLiteral("일반수납");
  d.CPJS41 = onOff(s("CPJS41", kNo), kNo);
  d.FPJS41 = s("FPJS41", d.FPJS41);
  d.CPJS42 = onOff(s("CPJS42", kNo), kNo);
  d.FPJS42 = s("FPJS42", d.FPJS42);
  d.CKVM39 = onOff(s("CKVM39", kNo), kNo);
  d.FKVM39 = onOff(s("FKVM39", kYes), kYes);
  return d;
}

bool Write(const TGetData& d, const QString& path) {
  IniFile ini(path);
  std::vector<IniEntry> e;
  auto add = [&](const char* key, const QString& value) { e.push_back(IniEntry::text(kSection, QLatin1String(key), value)); };
  add("CKVM05", d.CKVM05);
  add("FKVM05", d.FKVM05);
  add("TKVM05", d.TKVM05);
  add("CKVM07", d.CKVM07);
  add("FKVM07", d.FKVM07);
  add("TKVM07", d.TKVM07);
  add("CPJS11", d.CPJS11);
  add("FPJS11", d.FPJS11);
  add("CKVM32", d.CKVM32);
  add("FKVM32", d.FKVM32);
  add("CPJS21", d.CPJS21);
  add("FPJS21", d.FPJS21);
  add("CPJS41", d.CPJS41);
  add("FPJS41", d.FPJS41);
  add("CPJS42", d.CPJS42);
  add("FPJS42", d.FPJS42);
  add("CKVM39", d.CKVM39);
  add("FKVM39", d.FKVM39);
  return settings::writeEntriesChecked(ini, e);
}

// The padding makes text comparison follow the size of the number: "99" and "123" typed as they
// are would sort the wrong way round, but with leading blanks 99 comes before 123.
QString SiteNumberText(const QString& typed) { return PadLeft(TrimText(typed), 10); }

QString BuildCondition(const TGetData& d) {
  QString t = QStringLiteral(".T.");
  auto range = [&](const char* field, const QString& from, const QString& to) {
    // The three texts go in with a single arg call, which fills the markers in one pass; with
    // chained calls a "%2" typed by the user would be taken for a marker.
    t += QStringLiteral(" .and. ( %1 >= %2 ) .and. ( %1 <= %3)").arg(QLatin1String(field), lit(from), lit(to));
  };
  if (on(d.CKVM05)) range("KVM05", SiteNumberText(d.FKVM05), SiteNumberText(d.TKVM05));
  if (on(d.CKVM07)) range("KVM07", d.FKVM07, d.TKVM07);
  if (on(d.CPJS11)) t += QStringLiteral(" .and. ( %1 $ PJS11 )").arg(lit(d.FPJS11));
  if (on(d.CKVM32)) {
    const QString x = lit(d.FKVM32);
    // Both %1 markers take the same literal, so the text is looked for in either field. The outer
    // brackets keep the .or. from reaching the conditions joined before and after it.
    t += QStringLiteral(" .and. ( ( %1 $ KVM32 ) .or. ( %1 $ KVM33 ) )").arg(x);
  }
  if (on(d.CPJS21)) t += QStringLiteral(" .and. ( PJS21 = %1 )").arg(lit(d.FPJS21));
  if (on(d.CPJS41)) t += QStringLiteral(" .and. ( PJS41 = %1 )").arg(lit(d.FPJS41));
  if (on(d.CPJS42)) t += QStringLiteral(" .and. ( PJS42 = %1 )").arg(lit(d.FPJS42));
  if (on(d.CKVM39)) t += d.FKVM39 == kYes ? QStringLiteral(" .and. ( KVM39 <> \"0\" )") : QStringLiteral(" .and. ( KVM39 = \"0\" )");
  // More than the 3 characters of ".T." means that a condition was added. Cutting 9 characters
  // removes ".T. .and.", so the text then begins with the blank before the first bracket.
  if (t.size() > 3) t = t.mid(9);
  return t;
}

QString Check(const TGetData& d) {
  if (on(d.CKVM05) && SiteNumberText(d.FKVM05) > SiteNumberText(d.TKVM05))
    return QStringLiteral("현장번호의 시작번호가 끝번호보다 큽니다.\r\r현장번호의 범위를 다시 입력하십시오.");
  if (on(d.CKVM07)) {
    if (!completeDate(d.FKVM07) || !completeDate(d.TKVM07))
      return QStringLiteral(
          "등록일자를 끝까지 바르게 입력하십시오.\r\r예: 2026.01.31 (년 4자리, 월 2자리, 일 2자리)");
    // Comparing as text gives date order only because both dates have just passed completeDate:
    // year first and fixed widths, so 2026.01.31 sorts before 2026.02.01.
    if (d.FKVM07 > d.TKVM07)
      return QStringLiteral("등록일자의 시작일이 끝날짜보다 늦습니다.\r\r등록일자의 범위를 다시 입력하십시오.");
  }
  return {};
}

}  // namespace sitescope
