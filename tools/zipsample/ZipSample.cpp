/*
 * Builds four post-code tables from one fixed list of districts, deriving roads, buildings and
 * codes by arithmetic, so the same input gives the same rows. Two tables come from the district
 * list alone. The two province tables also take lot numbers read from the member table, which are
 * matched to a district, split into table and key, and collected per table before anything is
 * written. One writer handles each table, encodes the values as CP949 and notes the outcome in a
 * shared report, so a failure in one table does not stop the next.
 */
#include "tools/zipsample/ZipSample.h"

#include "core/data/RoadAddress.h"
#include "core/data/TableCatalog.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <functional>
#include <map>

namespace {

// The code below relies on the form of these values: zip is "NNN-NNN", since zipVariant cuts it at
// six characters, and sido must be spelled as member addresses begin, since districtOf compares it
// literally.
struct District {
  const char* zip;       // lot-number post code of the dong
  const char* sido;      // as the demo office writes it
  const char* sidoLong;  // as the road-name tables write it
  const char* gugun;
  const char* dong;
  const char* ddd;
};

// The districts of the demo office.
const District kDistricts[] = {
    {"135-080", "서울", "서울특별시", "강남구", "역삼동", "02"},
    {"135-090", "서울", "서울특별시", "강남구", "삼성동", "02"},
    {"137-070", "서울", "서울특별시", "서초구", "서초동", "02"},
    {"138-240", "서울", "서울특별시", "송파구", "신천동", "02"},
    {"121-210", "서울", "서울특별시", "마포구", "서교동", "02"},
    {"150-010", "서울", "서울특별시", "영등포구", "여의도동", "02"},
    {"152-050", "서울", "서울특별시", "구로구", "구로동", "02"},
    {"143-200", "서울", "서울특별시", "광진구", "구의동", "02"},
    {"442-190", "경기", "경기도", "수원시 팔달구", "인계동", "031"},
    {"463-400", "경기", "경기도", "성남시 분당구", "정자동", "031"},
    {"411-410", "경기", "경기도", "고양시 일산서구", "대화동", "031"},
    {"448-160", "경기", "경기도", "용인시 수지구", "풍덕천동", "031"},
    {"420-010", "경기", "경기도", "부천시 원미구", "중동", "032"},
    {"431-060", "경기", "경기도", "안양시 동안구", "관양동", "031"},
};

QString u(const char* s) { return QString::fromUtf8(s); }

// "역삼동" -> "역삼": the stem the invented road names are made from.
QString stemOf(const District& d) {
  QString dong = u(d.dong);
  // The size check keeps a name that is only "동" from becoming an empty stem.
  if (dong.size() > 1 && dong.endsWith(QStringLiteral("동"))) dong.chop(1);
  return dong;
}

// The invented roads of a district.
QStringList roadsOf(const District& d) {
  const QString stem = stemOf(d);
  return {stem + QStringLiteral("중앙로"), stem + QStringLiteral("샘길"), stem + QStringLiteral("꽃길")};
}

QString zipDigits(const District& d) { return u(d.zip).remove(QLatin1Char('-')); }
// The district's code with its last digit replaced.
QString zipVariant(const District& d, int last) { return u(d.zip).left(6) + QString::number(last % 10); }

using Fields = std::map<std::string, QString>;

// Holds the report by reference, so the report must outlive the writer.
class Writer {
 public:
  Writer(const QString& folder, ZipSampleReport& report) : folder_(folder), report_(report) {}

  // Creates the table (unless it exists) and appends the rows.
  void write(const xbase::TableDef& def, const std::function<void(std::vector<Fields>&)>& rows) {
    const QString name = QString::fromStdString(def.fileName);
    const QString path = paths::resolvePath(folder_, name);
    if (QFileInfo::exists(path)) {
      report_.skipped << name;
      return;
    }
    try {
      std::vector<Fields> all;
      rows(all);
      auto table = xbase::Table::create(path.toStdString(), def.fields);
      xbase::Cursor c(table);
      for (const Fields& row : all) {
        c.append();
        for (const auto& [field, value] : row) {
          // The encoded bytes need a named variable because the string_view passed on does not own
          // them.
          const QByteArray bytes = cp949::encode(value);
          c.setString(field, std::string_view(bytes.constData(), std::size_t(bytes.size())));
        }
        c.unlockRecord();
      }
      table->flush();
      report_.created << QStringLiteral("%1: %2 rows").arg(name).arg(all.size());
    } catch (const std::exception& e) {
      report_.failed << QStringLiteral("%1: %2").arg(name, QString::fromUtf8(e.what()));
    }
  }

 private:
  QString folder_;
  ZipSampleReport& report_;
};

// Addresses of every second member of the data folder (line 1 + " " + line 2).
QStringList memberAddresses(const QString& dataFolder) {
  QStringList out;
  if (dataFolder.isEmpty()) return out;
  const QString path = paths::resolvePath(dataFolder, QStringLiteral("PJP.DBF"));
  if (!QFileInfo::exists(path)) return out;
  auto table = xbase::Table::open(path.toStdString(), xbase::OpenMode::Shared);
  xbase::Cursor c(table);
  int n = 0;
  for (c.first(); !c.eof(); c.next()) {
    // The counter goes up before the skip, so records 0, 2, 4 and so on in cursor order are kept.
    if (n++ % 2 != 0) continue;
    auto text = [&](const char* field) {
      const std::string b = c.getString(field);
      return TrimText(cp949::decode(QByteArray(b.data(), qsizetype(b.size()))));
    };
    out << text("PJP32") + " " + text("PJP33");
  }
  return out;
}

// Matches on the leading "sido gugun dong " text and returns a pointer into the static list, or
// null. The trailing space demands a complete dong name, so "서울 강남구 역삼동 12" matches but "서울 강남구
// 역삼1동 12" does not.
const District* districtOf(const QString& address) {
  for (const District& d : kDistricts)
    if (address.startsWith(u(d.sido) + " " + u(d.gugun) + " " + u(d.dong) + " ")) return &d;
  return nullptr;
}

// A province row for a lot key "… main sub" of a district.
Fields provinceRow(const District& d, const QString& key) {
  const QStringList words = key.split(QLatin1Char(' '));
  const int main = words.size() >= 2 ? words[words.size() - 2].toInt() : 0;
  const int sub = words.size() >= 1 ? words.last().toInt() : 0;
  const QStringList roads = roadsOf(d);
  Fields f;
  f["ETC"] = key;
  f["SIDO"] = u(d.sidoLong);
  f["GUGUN"] = u(d.gugun);
  f["DNAME"] = roads[main % roads.size()];
  // For non-negative lot numbers this stays within 10 to 299.
  f["KBON"] = QString::number(main * 7 % 290 + 10);
  // When main is divisible by 3, a non-negative sub gives 1 to 9, so "0" is left to mean no sub
  // number.
  f["KBU"] = main % 3 == 0 ? QString::number(sub % 9 + 1) : QStringLiteral("0");
  f["DONG"] = u(d.dong);
  f["KNAME"] = main % 4 == 0 ? stemOf(d) + QStringLiteral("빌라") : QString();
  f["ZIPCODE"] = zipDigits(d);
  return f;
}

}  // namespace

ZipSampleReport WriteZipSample(const QString& programFolder, const QString& dataFolder) {
  ZipSampleReport report;
  const QString folder = paths::resolvePath(programFolder, QStringLiteral("ZIPCODE"));
  // mkpath also succeeds when the folder is already there, so only a real failure ends the run
  // before any table is tried.
  if (!QDir().mkpath(folder)) {
    report.failed << QStringLiteral("ZIPCODE: %1 폴더를 만들 수 없습니다").arg(folder);
    return report;
  }
  Writer writer(folder, report);

  writer.write(catalog::roadPostcodeTable(), [](std::vector<Fields>& rows) {
    for (const District& d : kDistricts) {
      const QStringList roads = roadsOf(d);
      // Each district gets three rows with building numbers 10, 27 and 44 and codes ending in 1, 2
      // and 3; only the first row names a building, which is then also appended to ETC in
      // brackets.
      for (int k = 0; k < roads.size(); ++k) {
        const QString building = k == 0 ? stemOf(d) + QStringLiteral("타워") : QString();
        const int number = 10 + 17 * k;
        Fields f;
        f["ZIPCODE"] = zipVariant(d, k + 1);
        f["ETC"] = u(d.sidoLong) + " " + u(d.gugun) + " " + u(d.dong) + " " + roads[k] + " " + QString::number(number) +
                   (building.isEmpty() ? QString() : " (" + building + ")");
        f["SIDO"] = u(d.sidoLong);
        f["GUGUN"] = u(d.gugun);
        f["DONG"] = u(d.dong);
        f["DNAME"] = roads[k];
        f["DR"] = building;
        f["BNAME"] = u(d.dong);
        f["DDD"] = u(d.ddd);
        rows.push_back(f);
      }
    }
  });

  writer.write(catalog::lotPostcodeTable(), [](std::vector<Fields>& rows) {
    for (const District& d : kDistricts) {
      // The second row is an invented numbered dong, such as "역삼1동" beside "역삼동". Its code ends in
      // 9, which keeps it apart from the district's own code and from the road rows' 1 to 3.
      for (int k = 0; k < 2; ++k) {
        const QString dong = k == 0 ? u(d.dong) : stemOf(d) + QStringLiteral("1동");
        Fields f;
        f["ZIPCODE"] = k == 0 ? u(d.zip) : zipVariant(d, 9);
        f["ETC"] = u(d.sido) + " " + u(d.gugun) + " " + dong;
        f["SIDO"] = u(d.sido);
        f["GUGUN"] = u(d.gugun);
        f["DONG"] = dong;
        f["DDD"] = u(d.ddd);
        rows.push_back(f);
      }
    }
  });

  // Province rows: the lot numbers of demo members, and one apartment per Seoul dong.
  std::map<QString, std::vector<Fields>> byTable;
  QSet<QString> keys;
  QStringList addresses;
  try {
    // If reading fails, addresses stays empty and the province tables are still written with the
    // apartment rows, while the report carries the failure.
    addresses = memberAddresses(dataFolder);
  } catch (const std::exception& e) {
    report.failed << QStringLiteral("PJP.DBF: %1").arg(QString::fromUtf8(e.what()));
  }
  for (const QString& address : addresses) {
    const District* d = districtOf(address);
    const LotAddressParts parts = SplitLotAddress(address);
    // Members outside the listed districts or without a usable lot key are passed over, and
    // members sharing a lot give one row, because the set remembers table and key together.
    if (!d || parts.table.isEmpty() || parts.key.isEmpty() || keys.contains(parts.table + parts.key)) continue;
    keys.insert(parts.table + parts.key);
    byTable[parts.table].push_back(provinceRow(*d, parts.key));
  }
  for (const District& d : kDistricts) {
    // Every district whose sido is not "서울" goes to ZIPGG, so a district from a third province
    // would need a table choice here and its code in the loop below.
    const QString table = QString::fromUtf8(d.sido) == QStringLiteral("서울") ? "ZIPSW" : "ZIPGG";
    // Lot 500 0 would get a "빌라" name from provinceRow, as 500 is divisible by 4, so KNAME is
    // replaced afterwards.
    Fields apartment = provinceRow(d, u(d.gugun) + " " + u(d.dong) + " 500 0");
    apartment["KNAME"] = stemOf(d) + QStringLiteral("푸른마을");
    byTable[table].push_back(apartment);
  }
  for (const char* code : {"SW", "GG"}) {
    // Only rows collected under "ZIPSW" and "ZIPGG" are written. The lambda may capture this local
    // by reference because write calls it before returning.
    const std::vector<Fields> rows = byTable[QStringLiteral("ZIP") + QLatin1String(code)];
    writer.write(catalog::provinceTable(code), [&rows](std::vector<Fields>& out) { out = rows; });
  }
  return report;
}
