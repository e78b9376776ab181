#include "frontdesk/settings/CallerSetValues.h"

#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "core/lib/Settings.h"

#include <vector>

namespace {

const QString kSet = QStringLiteral("SET");

QString yesNo(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }

QString lineKey(int port, int line) { return QStringLiteral("CIDN%1%2").arg(port).arg(line); }
QString extraLineKey(int line) { return QStringLiteral("CIDx%1").arg(line, 2, 10, QLatin1Char('0')); }
QString defaultExtraName(int line) { return QStringLiteral("회선%1").arg(line, 2, 10, QLatin1Char('0')); }

// The message for a text that cannot be stored, or empty.
QString checkText(const QString& label, const QString& text, int maxBytes) {
  // Characters the code page can't hold are reported before the length, since a byte count means
  // little while they are in the text.
  const QString bad = cp949::unencodable(text);
  if (!bad.isEmpty())
    return QStringLiteral("%1에 저장할 수 없는 문자가 있습니다: %2\r이 문자를 지우고 다시 저장하세요.").arg(label, bad);
  // The limit is in CP949 bytes, not characters: "회선1x1" has 5 characters but takes 7 bytes.
  const int bytes = cp949::byteLength(text);
  if (bytes > maxBytes)
    return QStringLiteral("%1이(가) 너무 깁니다 (%2바이트, 한글은 2바이트). %3바이트까지 저장할 수 있습니다.")
        .arg(label)
        .arg(bytes)
        .arg(maxBytes);
  return {};
}

// Runs a series of text checks and keeps the first failure. Callers can list their checks without
// looking at the results, then read message once at the end; empty means that all passed.
struct Check {
  QString* field;
  QString message;
  bool operator()(const QString& key, const QString& label, const QString& text, int maxBytes) {
    // After a failure later texts are not examined, so message and *field keep describing the same
    // entry.
    if (!message.isEmpty()) return false;
    message = checkText(label, text, maxBytes);
    if (message.isEmpty()) return true;
    if (field) *field = key;
    return false;
  }
};

}  // namespace

CallerSetValues::CallerSetValues() {
  for (int p = 1; p <= 5; ++p)
    for (int l = 1; l <= 5; ++l) CIDN[p - 1][l - 1] = QStringLiteral("회선%1x%2").arg(p).arg(l);
}

// The values accepted for CIDIS; reading and writing both turn anything else into "7".
QStringList CallerModels() {
  return {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("9")};
}

CallerSetValues ReadCallerSetValues(const QString& iniPath) {
  CallerSetValues v;
  const IniFile ini(iniPath);
  auto text = [&](const QString& key, const QString& def) { return ini.readString(kSet, key, def); };
  // The default applies only when the key is missing. A stored value other than a capital "Y"
  // means off, so "y" turns off even a flag whose default is on.
  auto flag = [&](const char* key, bool def) { return text(QString::fromLatin1(key), yesNo(def)) == QLatin1String("Y"); };
  v.CIDNO = flag("CIDNO", false);
  v.CIDSH = flag("CIDSH", true);
  v.SCRON = flag("SCRON", true);
  v.AUTGO = flag("AUTGO", false);
  v.BIGON = flag("BIGON", false);
  v.DDDNO = flag("DDDNO", true);
  v.CurGo = flag("CurGo", false);
  v.TOPON = flag("TOPON", false);
  v.PRTON = flag("PRTON", false);
  v.ADDNO = flag("ADDNO", false);
  v.CLPON = flag("CLPON", false);
  v.MOSON = flag("MOSON", false);
  v.COPON = flag("COPON", false);
  v.MEMON = flag("MEMON", false);
  v.MEMGO = flag("MEMGO", false);
  v.COLON = flag("COLON", true);
  v.ENTON = flag("ENTON", true);
  v.TIMON = flag("TIMON", false);
  v.DAYON = flag("DAYON", false);
  const QString model = text(QStringLiteral("CIDIS"), QStringLiteral("7"));
  v.CIDIS = CallerModels().contains(model) ? model : QStringLiteral("7");
  for (int p = 1; p <= 5; ++p) {
    v.CIDP[p - 1] = text(QStringLiteral("CIDP%1").arg(p), QStringLiteral("N")) == QLatin1String("Y");
    // The default passed in is the name the constructor has just put in the same cell.
    for (int l = 1; l <= 5; ++l) v.CIDN[p - 1][l - 1] = text(lineKey(p, l), v.CIDN[p - 1][l - 1]);
  }
  v.NOBAL = flag("NOBAL", false);
  v.NOLEN = flag("NOLEN", false);
  v.SPMON = flag("SPMON", true);
  v.OKCALL = flag("OKCALL", false);
  v.MYCALL = text(QStringLiteral("MYCALL"), QStringLiteral("010-"));
  v.CHKNA = flag("CHKNA", false);
  v.CHKNB = flag("CHKNB", false);
  v.FLDNA = text(QStringLiteral("FLDNA"), QStringLiteral("신규A"));
  v.FLDNB = text(QStringLiteral("FLDNB"), QStringLiteral("신규B"));
  v.SCRIS = text(QStringLiteral("SCRIS"), QStringLiteral("1")) == QLatin1String("2") ? QStringLiteral("2")
                                                                                      : QStringLiteral("1");
  v.MEMOFF = flag("MEMOFF", false);
  // A missing key gives "11", but a stored value other than "11" becomes "06". SCRIS above works
  // the same way with "2" and "1", except that its missing key gives "1".
  v.LINIS = text(QStringLiteral("LINIS"), QStringLiteral("11")) == QLatin1String("11") ? QStringLiteral("11")
                                                                                        : QStringLiteral("06");
  return v;
}

// Returns the message for the first problem, or an empty string; *field, when given, is set only
// on a problem. CIDIS, SCRIS and LINIS are not checked here because writing forces them to a known
// value.
QString CheckCallerSetValues(const CallerSetValues& v, QString* field) {
  Check check{field, {}};
  for (int p = 1; p <= 5; ++p)
    for (int l = 1; l <= 5; ++l)
      check(lineKey(p, l), QStringLiteral("COM%1 회선(%2)의 회선구분").arg(p).arg(l), v.CIDN[p - 1][l - 1],
            kLineNameBytes);
  check(QStringLiteral("MYCALL"), QStringLiteral("외출중 알림의 휴대폰번호"), v.MYCALL, kMobileNumberBytes);
  check(QStringLiteral("FLDNA"), QStringLiteral("신규A 단축키의 표시내용"), v.FLDNA, kButtonWordBytes);
  check(QStringLiteral("FLDNB"), QStringLiteral("신규B 단축키의 표시내용"), v.FLDNB, kButtonWordBytes);
  if (!check.message.isEmpty()) return check.message;
  // The number matters only while OKCALL is on. The default "010-" therefore passes with it off
  // and is refused with it on, having just 3 digits.
  if (v.OKCALL && !IsMobileNumber(v.MYCALL)) {
    if (field) *field = QStringLiteral("MYCALL");
    return QStringLiteral("외출중 알림을 받을 휴대폰번호가 올바르지 않습니다: %1\r"
                          "010-1234-5678 처럼 휴대폰번호를 입력하세요.")
        .arg(v.MYCALL.trimmed().isEmpty() ? QStringLiteral("(없음)") : v.MYCALL.trimmed());
  }
  return {};
}

// All entries are gathered first and handed over in one call, whose result is returned. The keys
// must match those in ReadCallerSetValues, so a new setting needs a line in both functions.
bool WriteCallerSetValues(const CallerSetValues& v, const QString& iniPath) {
  std::vector<IniEntry> e;
  auto put = [&](const QString& key, const QString& value) { e.push_back(IniEntry::text(kSet, key, value)); };
  auto putFlag = [&](const char* key, bool on) { put(QString::fromLatin1(key), yesNo(on)); };
  put(QStringLiteral("CIDIS"), CallerModels().contains(v.CIDIS) ? v.CIDIS : QStringLiteral("7"));
  putFlag("CIDSH", v.CIDSH);
  putFlag("SCRON", v.SCRON);
  putFlag("AUTGO", v.AUTGO);
  putFlag("BIGON", v.BIGON);
  putFlag("MEMON", v.MEMON);
  putFlag("MEMGO", v.MEMGO);
  putFlag("COLON", v.COLON);
  putFlag("ENTON", v.ENTON);
  putFlag("DAYON", v.DAYON);
  putFlag("TIMON", v.TIMON);
  putFlag("CIDNO", v.CIDNO);
  putFlag("DDDNO", v.DDDNO);
  putFlag("CurGo", v.CurGo);
  putFlag("TOPON", v.TOPON);
  putFlag("NOBAL", v.NOBAL);
  putFlag("NOLEN", v.NOLEN);
  putFlag("SPMON", v.SPMON);
  for (int p = 1; p <= 5; ++p) put(QStringLiteral("CIDP%1").arg(p), yesNo(v.CIDP[p - 1]));
  for (int p = 1; p <= 5; ++p)
    for (int l = 1; l <= 5; ++l) put(lineKey(p, l), v.CIDN[p - 1][l - 1]);
  putFlag("OKCALL", v.OKCALL);
  put(QStringLiteral("MYCALL"), v.MYCALL);
  putFlag("PRTON", v.PRTON);
  putFlag("ADDNO", v.ADDNO);
  putFlag("CLPON", v.CLPON);
  putFlag("MOSON", v.MOSON);
  putFlag("COPON", v.COPON);
  putFlag("CHKNA", v.CHKNA);
  putFlag("CHKNB", v.CHKNB);
  put(QStringLiteral("FLDNA"), v.FLDNA);
  put(QStringLiteral("FLDNB"), v.FLDNB);
  put(QStringLiteral("SCRIS"), v.SCRIS == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1"));
  put(QStringLiteral("LINIS"), v.LINIS == QLatin1String("11") ? QStringLiteral("11") : QStringLiteral("06"));
  putFlag("MEMOFF", v.MEMOFF);
  IniFile ini(iniPath);
  return settings::writeEntriesChecked(ini, e);
}

QStringList ReadCallerPortNames(const QString& iniPath) {
  const IniFile ini(iniPath);
  QStringList names;
  for (int line = 6; line <= 20; ++line) names << ini.readString(kSet, extraLineKey(line), defaultExtraName(line));
  return names;
}

QString CheckCallerPortNames(const QStringList& names, QString* field) {
  Check check{field, {}};
  for (int line = 6; line <= 20 && line - 6 < names.size(); ++line)
    check(extraLineKey(line), QStringLiteral("회선(%1)의 회선구분").arg(line), names[line - 6], kLineNameBytes);
  return check.message;
}

bool WriteCallerPortNames(const QStringList& names, const QString& iniPath) {
  std::vector<IniEntry> e;
  // Lines beyond the end of a short list get no entry, so nothing is handed over for their keys.
  for (int line = 6; line <= 20 && line - 6 < names.size(); ++line)
    e.push_back(IniEntry::text(kSet, extraLineKey(line), names[line - 6]));
  IniFile ini(iniPath);
  return settings::writeEntriesChecked(ini, e);
}

// Blanks and hyphens are skipped, then the length and prefix decide: "010-1234-5678" leaves 11
// digits starting with "010" and passes. An empty text has no digits and fails.
bool IsMobileNumber(const QString& text) {
  QString digits;
  for (QChar c : text) {
    if (c == QLatin1Char(' ') || c == QLatin1Char('-')) continue;
    // Compared with the ASCII digits only, so full-width digits and a leading "+" are refused.
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    digits += c;
  }
  if (digits.size() != 10 && digits.size() != 11) return false;
  static const QStringList prefixes = {"010", "011", "016", "017", "018", "019"};
  return prefixes.contains(digits.left(3));
}

