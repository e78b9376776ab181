/*
 * Converts a lot-number address into a road-name address by looking it up in the DBF table of its
 * province. ConvertToRoadAddress has SplitLotAddress cut the text into two sets of words, seeks
 * the lot key on the ETC tag and, if no row matches, scans the rows of the district and dong for a
 * building name. The row found stays current in the cursor, and buildResult reads its fields from
 * there. The caller's outputs are written only in buildResult, after the post code has been
 * checked, so a failed conversion leaves them alone.
 */
#include "core/data/RoadAddress.h"

#include "core/data/DataSet.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/MemoText.h"
#include "core/lib/TextHelpers.h"

#include <array>

namespace {

// Pairs a leading name with its table. No listed prefix is the start of another, so at most one
// can match an address.
struct Province {
  const char* prefix;
  const char* table;
};

// Tested in this order; several provinces have a short and a long name.
constexpr std::array<Province, 22> kProvinces{{
    {"서울", "ZIPSW"},     {"부산", "ZIPBS"},     {"대구", "ZIPDG"},     {"인천", "ZIPIC"},
    {"광주", "ZIPKJ"},     {"대전", "ZIPDJ"},     {"울산", "ZIPUS"},     {"경기", "ZIPGG"},
    {"강원", "ZIPKW"},     {"충북", "ZIPCB"},     {"충청북도", "ZIPCB"}, {"충남", "ZIPCN"},
    {"충청남도", "ZIPCN"}, {"전북", "ZIPJB"},     {"전라북도", "ZIPJB"}, {"전남", "ZIPJN"},
    {"전라남도", "ZIPJN"}, {"경북", "ZIPKB"},     {"경상북도", "ZIPKB"}, {"경남", "ZIPKN"},
    {"경상남도", "ZIPKN"}, {"제주", "ZIPJJ"},
}};

// Words read by each pass. In the first pass a lot number takes two of them, main and sub; what
// follows the eighth is dropped.
constexpr int kTokens = 8;
// Counted in bytes, not characters: a Hangul syllable takes two bytes in CP949.
constexpr int kLineWidth = 40;

bool isBlankChar(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

void skipBlanks(QString& text) {
  int i = 0;
  while (i < text.size() && isBlankChar(text[i])) ++i;
  text.remove(0, i);
}

// The next word of text up to its first blank (dropped); text keeps the rest.
QString takeWord(QString& text) {
  skipBlanks(text);
  const int blank = text.indexOf(QLatin1Char(' '));
  QString word = blank < 0 ? text : text.left(blank);
  text = blank < 0 ? QString() : text.mid(blank + 1);
  return word;
}

bool startsWithDigit(const QString& s) { return !s.isEmpty() && s[0] >= QLatin1Char('0') && s[0] <= QLatin1Char('9'); }

// T1 … T8 of the first pass (index 0 unused; missing tokens are empty).
std::array<QString, kTokens + 3> lotTokens(const QString& address) {
  // The lot number is cut into two tokens: "123-4 301호" gives "123", "4" and "301호". The three
  // extra places cover the unused index 0 and let SplitLotAddress read t[n + 2] when n is 8.
  std::array<QString, kTokens + 3> t;
  QString work = TrimText(address);
  work.replace(QStringLiteral("번지"), QStringLiteral(" "));
  bool lotTaken = false;
  int n = 0;
  for (skipBlanks(work); !work.isEmpty() && n < kTokens; skipBlanks(work)) {
    // Only the first word that begins with a digit is split; a later "101-1203" stays one token.
    if (!lotTaken && startsWithDigit(work)) {
      lotTaken = true;
      const int dash = work.indexOf(QLatin1Char('-'));
      const int blank = work.indexOf(QLatin1Char(' '));
      // A dash behind the first blank belongs to a later word: in "123 5-6" the lot is 123 without
      // a sub-number.
      if (dash >= 0 && (blank < 0 || dash <= blank)) {
        t[std::size_t(++n)] = work.left(dash);
        work = work.mid(dash + 1);
      } else if (blank >= 0) {
        // No sub-number: it becomes 0.
        t[std::size_t(++n)] = work.left(blank);
        work = QStringLiteral("0") + work.mid(blank);
      } else {
        t[std::size_t(++n)] = work;
        work.clear();
      }
      continue;
    }
    t[std::size_t(++n)] = takeWord(work);
  }
  return t;
}

QString trimmedField(DataSet& table, const char* field) { return TrimText(table.text(field)); }

bool sixDigits(const QString& s) { return s.size() == 6 && IsAllDigits(s); }

// The result from the current province row; false when its post code is unusable.
bool buildResult(DataSet& table, const QString& detail, QString& line1, QString& line2, QString& postCode) {
  const QString zip = trimmedField(table, "ZIPCODE");
  if (!sixDigits(zip)) return false;
  QString road = trimmedField(table, "SIDO") + " " + trimmedField(table, "GUGUN") + " " +
                 trimmedField(table, "DNAME") + " " + trimmedField(table, "KBON");
  const QString sub = trimmedField(table, "KBU");
  // KBON 12 with KBU 3 gives "12-3"; an empty or zero KBU leaves "12".
  if (!sub.isEmpty() && sub != QLatin1String("0")) road += "-" + sub;
  QString dong = trimmedField(table, "DONG");
  const QString building = trimmedField(table, "KNAME");
  if (!building.isEmpty()) dong += "," + building;
  const AddressLines fitted = FitAddressLine1(road, detail + " (" + dong + ")", kLineWidth);
  line1 = fitted.line1;
  line2 = fitted.line2;
  postCode = zip.left(3) + "-" + zip.mid(3, 3);
  return true;
}

// Keys are compared with ETC byte by byte, so the words are encoded to CP949 before a seek or
// prefix test.
std::string bytesOf(const QString& text) {
  const QByteArray b = cp949::encode(text);
  return std::string(b.constData(), std::size_t(b.size()));
}

}  // namespace

QString ProvinceTableOf(const QString& address) {
  // A prefix test is enough: "서울특별시 강남구" matches "서울".
  const QString a = TrimText(address);
  for (const Province& p : kProvinces)
    if (a.startsWith(QString::fromUtf8(p.prefix))) return QString::fromLatin1(p.table);
  return QString();
}

LotAddressParts SplitLotAddress(const QString& address) {
  LotAddressParts parts;
  parts.table = ProvinceTableOf(address);

  auto t = lotTokens(address);
  // A token whose digits are just "0" stays whole, since lotTokens puts a "0" here when the lot is
  // the second word and has no sub-number. Other digits are dropped, so "역삼1동" becomes "역삼동".
  if (DigitsOnly(t[3]) != QLatin1String("0")) {
    QString plain;
    for (const QChar c : t[3])
      if (!c.isDigit()) plain += c;
    t[3] = plain;
  }
  // Place of the main lot number, with the sub-number right after it. For "서울 강남구 역삼동 123-4 301호"
  // n is 4, the key takes tokens 2 to 5, "강남구 역삼동 123 4", and the detail starts at token 6. If no
  // token begins with a digit, 4 stays.
  int n = 4;
  for (int i = 2; i <= kTokens; ++i)
    if (startsWithDigit(t[std::size_t(i)])) {
      n = i;
      break;
    }
  QString key;
  for (int i = 2; i <= n + 1; ++i) key += t[std::size_t(i)] + " ";
  parts.key = TrimText(key);
  QString detail = t[std::size_t(n + 2)];
  for (int i = n + 3; i <= kTokens; ++i)
    if (!t[std::size_t(i)].isEmpty()) detail += " " + t[std::size_t(i)];
  parts.detail = detail;

  // Second pass: words at blanks only, "아파트" removed.
  QString work = TrimText(address);
  work.remove(QStringLiteral("아파트"));
  std::array<QString, kTokens + 1> w;
  // takeWord returns an empty word once the text has run out, so a short address leaves the later
  // places empty.
  for (int i = 1; i <= kTokens; ++i) w[std::size_t(i)] = takeWord(work);
  parts.prefix = TrimText(w[2]) + " " + TrimText(w[3]);
  parts.building = w[4];
  for (int i = 5; i <= kTokens; ++i)
    if (!w[std::size_t(i)].isEmpty()) parts.flatDetail += " " + w[std::size_t(i)];
  return parts;
}

QString RoadAddressNotConvertedMessage() {
  return QStringLiteral("입력한 주소를 도로명주소로 바꾸지 못했습니다.\r\r주소(시도, 시군구, 읍면동, 번지)를 확인하십시오. "
                        "주소는 입력한 대로 두고 도로명 표시는 하지 않습니다.");
}

bool ConvertToRoadAddress(const QString& programFolder, const QString& address, QString& line1, QString& line2,
                          QString& postCode) {
  const LotAddressParts parts = SplitLotAddress(address);
  if (parts.table.isEmpty()) return false;

  DataSet table;
  table.setTableName(parts.table + ".DBF");
  OpenProvinceTable(programFolder, table, false, false);
  xbase::Cursor& c = table.cursor();
  // Both passes need this order: rows with the same leading ETC bytes stand together, so the first
  // row without them ends the scan.
  c.setOrder("ETC");

  // First pass: the row whose key is exactly ours, or ours followed by a blank.
  if (!parts.key.isEmpty()) {
    const std::string key = bytesOf(parts.key);
    for (bool found = c.seek(key, true); found && !c.eof(); c.next()) {
      const std::string etc = c.getTrimmed("ETC");
      if (etc.compare(0, key.size(), key) != 0) break;
      // For the key "강남구 역삼동 123 4" the row "강남구 역삼동 123 45" passes the prefix test but is skipped
      // here. The first real match decides: if its post code is unusable, the second pass is not
      // tried.
      if (etc.size() == key.size() || etc[key.size()] == ' ')
        return buildResult(table, parts.detail, line1, line2, postCode);
    }
  }

  // Second pass: the first row of the district and dong whose building name holds
  // the apartment's name.
  if (parts.building.isEmpty()) return false;
  const std::string prefix = bytesOf(parts.prefix);
  const QString name = parts.building;
  // The seek's result is not needed, because the prefix test in the loop rejects a row that is not
  // ours.
  c.seek(prefix, true);
  for (; !c.eof(); c.next()) {
    const std::string etc = c.getTrimmed("ETC");
    if (etc.compare(0, prefix.size(), prefix) != 0) return false;
    // A longer dong name with the same beginning is passed over, not taken as the end, because
    // rows of our dong may still follow.
    if (etc.size() > prefix.size() && etc[prefix.size()] != ' ') continue;
    if (trimmedField(table, "KNAME").contains(name))
      return buildResult(table, parts.flatDetail, line1, line2, postCode);
  }
  return false;
}

AddressLines FitAddressLine1(const QString& line1, const QString& line2, int width) {
  if (ByteLength(line1) <= width) return {line1, line2};
  const WidthSplit split = SplitAtWidth(line1, 1, width);
  const QString& rest = split.rest;
  if (rest.isEmpty() || line2.startsWith(rest)) return {split.head, line2};
  // The rest and line 2 stay two words ("…12" and "5층", not "…125층").
  const bool apart = rest.endsWith(QLatin1Char(' ')) || line2.isEmpty() || line2.startsWith(QLatin1Char(' '));
  return {split.head, rest + (apart ? QString() : QStringLiteral(" ")) + line2};
}
