/*
 * Reads the [SGS] section into a TSGSet, driven by one table of keys. makeKeys gives each key its
 * slot, defaults and kind of value; LoadSettings walks that table, checks each value with
 * acceptable and puts the default in place of a bad one. It returns a line for each replaced
 * value, which SettingsProblemMessage wraps into the text for the user. vatRate works on the
 * loaded record alone and does not read the file.
 */
#include "billing/tax/TaxSettings.h"

#include "core/lib/IniFile.h"
#include "core/lib/Settings.h"

namespace {

const QString kSection = QStringLiteral("SGS");

SgsKeyInfo text(TSGSet::Slot slot, const char* key, const char* reg, const char* dialog) {
  // The literals are taken as UTF-8, so this source must stay saved in that encoding or the Korean
  // defaults come out garbled.
  return {slot, key, QString::fromUtf8(reg), QString::fromUtf8(dialog), SgsValueKind::Text, {}};
}
SgsKeyInfo yesNo(TSGSet::Slot slot, const char* key, const char* reg, const char* dialog) {
  return {slot, key, QString::fromUtf8(reg), QString::fromUtf8(dialog), SgsValueKind::YesNo, {}};
}
// Unlike the two helpers above, this takes one default for both the register and the dialog; it
// should be among the choices, since LoadSettings does not check defaults.
SgsKeyInfo choice(TSGSet::Slot slot, const char* key, const char* def, QStringList choices) {
  return {slot, key, QString::fromUtf8(def), QString::fromUtf8(def), SgsValueKind::Choice, std::move(choices)};
}

// A new key needs its slot in TSGSet and a row here; LoadSettings then picks it up without further
// change.
std::vector<SgsKeyInfo> makeKeys() {
  using S = TSGSet;
  std::vector<SgsKeyInfo> k = {
      text(S::SGS_FRNO, "SGS_FRNO", "000-00-00000", "000-00-00000"),
      text(S::SGS_FRNOJONG, "SGS_FRNOJONG", "000-00-00000", "000-00-00000"),
      text(S::SGS_FRCOMP, "SGS_FRCOMP", "좋은회사(주)", "업체명"),
      text(S::SGS_FRNAME, "SGS_FRNAME", "", "대표자명"),
      text(S::SGS_FRADDR1, "SGS_FRADDR1", "", "주소(행정구역)"),
      text(S::SGS_FRADDR2, "SGS_FRADDR2", "_", "주소(상세주소)"),
      text(S::SGS_FRUP, "SGS_FRUP", "서비스", "업태"),
      text(S::SGS_FRJONG, "SGS_FRJONG", "소프트웨어개발", "종목"),
      text(S::SGS_FRCONTACT, "SGS_FRCONTACT", "담당자명", "담당자명"),
      text(S::SGS_FRMOBILE, "SGS_FRMOBILE", "휴대폰", "휴대폰"),
      text(S::SGS_FREMAIL, "SGS_FREMAIL", "이메일주소", "이메일주소"),
      yesNo(S::SGS_HANName, "SGS_HANName", "Y", "Y"),
      yesNo(S::SGS_HANSpec, "SGS_HANSpec", "Y", "Y"),
      choice(S::SGS_SFORM, "SGS_SFORM", "1", {"1", "2", "3", "4", "5"}),
      choice(S::SGS_GFORM, "SGS_GFORM", "1", {"1", "2", "3", "4"}),
      yesNo(S::SGS_NODANS, "SGS_NODANS", "N", "N"),
      yesNo(S::SGS_ZEROHIDE, "SGS_ZEROHIDE", "N", "N"),
      yesNo(S::SGS_ZEROBUGA, "SGS_ZEROBUGA", "N", "N"),
      yesNo(S::SGS_ORGDAN, "SGS_ORGDAN", "N", "N"),
      yesNo(S::SGS_NEWDAN, "SGS_NEWDAN", "N", "N"),
      yesNo(S::SGS_GDATE, "SGS_GDATE", "N", "N"),
      yesNo(S::SGS_DANOK, "SGS_DANOK", "Y", "Y"),
      yesNo(S::SGS_SEQOK, "SGS_SEQOK", "N", "N"),
      yesNo(S::SGS_SLINEOK, "SGS_SLINEOK", "Y", "N"),
      text(S::SGS_SLINE, "SGS_SLINE", "_", "하단여백"),
      yesNo(S::SGS_GLINEOK, "SGS_GLINEOK", "N", "N"),
      text(S::SGS_GLINE, "SGS_GLINE", "_", "하단여백"),
      yesNo(S::SGS_BUGAOK, "SGS_BUGAOK", "Y", "Y"),
      {S::SGS_BUGAPER, "SGS_BUGAPER", "10", "10", SgsValueKind::Rate, {}},
      yesNo(S::SGS_ChangeNo, "SGS_ChangeNo", "N", "N"),
      yesNo(S::SGS_DETOK, "SGS_DETOK", "Y", "Y"),
      text(S::SGS_FRTEL1, "SGS_FRTEL1", "010-", "전화번호1"),
      choice(S::SGS_GMISMODE, "SGS_GMISMODE", "0", {"0", "1", "2"}),
      yesNo(S::SGS_GSPCOK, "SGS_GSPCOK", "N", "N"),
      yesNo(S::SGS_SSPCOK, "SGS_SSPCOK", "N", "N"),
      yesNo(S::SGS_GTrmOK, "SGS_GTrmOK", "N", "N"),
  };
  // For these two slots the register default comes from the sample functions and overrides the
  // table row. The dialog default stays as the row gives it.
  for (SgsKeyInfo& info : k) {
    if (info.slot == S::SGS_FRNAME) info.registerDefault = SampleSupplierName();
    if (info.slot == S::SGS_FRADDR1) info.registerDefault = SampleSupplierAddress();
  }
  return k;
}

bool acceptable(const SgsKeyInfo& info, const QString& value) {
  switch (info.kind) {
    case SgsValueKind::Text:
      return true;
    case SgsValueKind::YesNo:
      return value == QLatin1String("Y") || value == QLatin1String("N");
    case SgsValueKind::Rate: {
      // One or two digits means 0 to 99: "7" and "07" pass, "100" fails by its length and "-5" by
      // its sign.
      if (value.isEmpty() || value.size() > 2) return false;
      for (QChar c : value)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
      return true;
    }
    case SgsValueKind::Choice:
      // The match is exact, so "1 " with a trailing blank is refused.
      return info.choices.contains(value);
  }
  // Reached only by a kind outside the enumerators; it is kept out of the switch so that the
  // compiler can still warn about a missing case.
  return false;
}

}  // namespace

int TSGSet::vatRate() const {
  if (!vatOn()) return 0;
  const QString& rate = Text[std::size_t(SGS_BUGAPER)];
  bool ok = false;
  const int r = rate.trimmed().toInt(&ok);
  // The record is a plain struct that can be filled without LoadSettings, so the range is tested
  // again here. Text that is no number, or one outside 0 to 99, gives 10; a rate of 0 is valid and
  // stays 0.
  return ok && r >= 0 && r <= 99 ? r : 10;
}

const std::vector<SgsKeyInfo>& SgsKeys() {
  // Built at the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<SgsKeyInfo> keys = makeKeys();
  return keys;
}

QString SampleSupplierName() { return QStringLiteral("홍길동"); }
QString SampleSupplierAddress() { return QStringLiteral("서울특별시 중구 세종대로 110"); }

QString taxdoc::TaxSettingsFile() { return settings::programLogFile(QStringLiteral("KVTYPE.INI")); }

QStringList taxdoc::LoadSettings(TSGSet& settings) {
  // Clears the record first, so that spare slots and Number keep nothing from an earlier load.
  settings = TSGSet{};
  QStringList problems;
  IniFile ini(TaxSettingsFile());
  for (const SgsKeyInfo& info : SgsKeys()) {
    const QString key = QString::fromLatin1(info.key);
    // A missing key is normal and takes its default silently; only a value that is present but not
    // acceptable is reported.
    if (!ini.hasKey(kSection, key)) {
      settings[info.slot] = info.registerDefault;
      continue;
    }
    QString value = ini.readString(kSection, key, info.registerDefault);
    // Lower-case "y" and "n" are taken as valid and stored in upper case, because isYes compares
    // with "Y" exactly.
    if (info.kind == SgsValueKind::YesNo && (value == QLatin1String("y") || value == QLatin1String("n")))
      value = value.toUpper();
    if (!acceptable(info, value)) {
      // Gives a line such as SGS_BUGAPER = "abc" → "10". Passing the three texts in one arg call
      // keeps a "%3" inside the file's value from being replaced.
      problems << QStringLiteral("%1 = \"%2\" → \"%3\"").arg(key, value, info.registerDefault);
      value = info.registerDefault;
    }
    settings[info.slot] = value;
  }
  return problems;
}

QString taxdoc::SettingsProblemMessage(const QStringList& problems) {
  // The text is built even for an empty list, so the caller has to test the list before showing
  // it.
  return QStringLiteral("세금계산서 환경설정(LOG\\KVTYPE.INI [SGS])에 잘못된 값이 있어\r기본값으로 읽었습니다.\r\r") +
         problems.join(QLatin1Char('\r')) + QStringLiteral("\r\r{ 환경설정 }에서 다시 저장하십시오.");
}
