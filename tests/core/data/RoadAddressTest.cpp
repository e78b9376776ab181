// Lot-number to road-name conversion: the words of an address, the conversion as a
// table of cases against province tables written here, and fitting a long line 1.

#include "core/data/RoadAddress.h"

#include "core/data/TableCatalog.h"
#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "tests/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

struct Row {
  const char *etc, *sido, *gugun, *dname, *kbon, *kbu, *dong, *kname, *zip;
};

void writeProvince(const QString& program, const char* code, const std::vector<Row>& rows) {
  QDir().mkpath(program + "/ZIPCODE");
  const xbase::TableDef def = catalog::provinceTable(code);
  auto t = xbase::Table::create((program + "/ZIPCODE/" + QString::fromStdString(def.fileName)).toStdString(),
                                def.fields);
  xbase::Cursor c(t);
  for (const Row& r : rows) {
    c.append();
    const std::pair<const char*, const char*> values[] = {{"ETC", r.etc},   {"SIDO", r.sido}, {"GUGUN", r.gugun},
                                                          {"DNAME", r.dname}, {"KBON", r.kbon}, {"KBU", r.kbu},
                                                          {"DONG", r.dong}, {"KNAME", r.kname}, {"ZIPCODE", r.zip}};
    for (const auto& [field, value] : values) c.setString(field, cp949::encode(QString::fromUtf8(value)).toStdString());
    c.unlockRecord();
  }
}

const char kLongRoad[] = "아주아주긴이름을가진도로명길";  // 28 bytes

class RoadAddress : public ::testing::Test {
 protected:
  void SetUp() override {
    paths::setProgramFolder(program.path());
    writeProvince(program.path(), "SW",
                  {{"강남구 역삼동 123 4", "서울특별시", "강남구", "역삼로", "12", "0", "역삼동", "", "135080"},
                   {"강남구 역삼동 123 45", "서울특별시", "강남구", "논현로", "7", "3", "역삼동", "한빛빌딩", "135081"},
                   {"강남구 역삼동 200 0", "서울특별시", "강남구", "언주로", "300", "0", "역삼동", "", "135082"},
                   {"강남구 역삼동 77", "서울특별시", "강남구", "선릉로", "5", "", "역삼동", "", "135083"},
                   {"강남구 역삼동 300", "서울특별시", "강남구", "봉은사로", "1", "0", "역삼동", "", "13508"},
                   {"강남구 역삼동 400 1", "서울특별시", "강남구", kLongRoad, "123", "45", "역삼동", "", "135084"},
                   {"강남구 역삼동 어딘가 먼 곳 123 4", "서울특별시", "강남구", "먼길", "9", "0", "역삼동", "", "135085"},
                   {"강남구 대치동 100 0", "서울특별시", "강남구", "도곡로", "50", "0", "대치동", "선경", "135270"},
                   {"강남구 대치동 316 0", "서울특별시", "강남구", "삼성로", "212", "0", "대치동", "은마", "135280"}});
    writeProvince(program.path(), "CB",
                  {{"청주시 상당구 용암동 10 0", "충청북도", "청주시 상당구", "용암로", "10", "0", "용암동", "",
                    "360170"}});
  }
  void TearDown() override { paths::setProgramFolder({}); }
  TempDir program;
};

struct Case {
  const char* address;
  bool ok;
  const char* line1;
  const char* line2;
  const char* postCode;
};

class RoadAddressCases : public RoadAddress, public ::testing::WithParamInterface<Case> {};

TEST_P(RoadAddressCases, Converts) {
  const Case& c = GetParam();
  QString line1 = "unchanged1", line2 = "unchanged2", post = "unchanged3";
  const bool ok = ConvertToRoadAddress(program.path(), QString::fromUtf8(c.address), line1, line2, post);
  ASSERT_EQ(ok, c.ok) << c.address;
  if (c.ok) {
    EXPECT_EQ(line1, QString::fromUtf8(c.line1)) << c.address;
    EXPECT_EQ(line2, QString::fromUtf8(c.line2)) << c.address;
    EXPECT_EQ(post, QString::fromUtf8(c.postCode)) << c.address;
  } else {
    // Outputs are written only on success.
    EXPECT_EQ(line1, "unchanged1");
    EXPECT_EQ(line2, "unchanged2");
    EXPECT_EQ(post, "unchanged3");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RoadAddressCases,
    ::testing::Values(
        // main and sub-number joined by "-", then building and unit; KBU "0" has no "-" part
        Case{"서울 강남구 역삼동 123-4 301호", true, "서울특별시 강남구 역삼로 12", "301호 (역삼동)", "135-080"},
        Case{"서울 강남구 역삼동 123-45 한빛빌딩 5층", true, "서울특별시 강남구 논현로 7-3",
             "한빛빌딩 5층 (역삼동,한빛빌딩)", "135-081"},
        // no sub-number before more text: the key ends in " 0"
        Case{"서울 강남구 역삼동 200 2층", true, "서울특별시 강남구 언주로 300", "2층 (역삼동)", "135-082"},
        // "번지" read as a blank, also right after the lot number and at the end
        Case{"서울 강남구 역삼동 200번지 2층", true, "서울특별시 강남구 언주로 300", "2층 (역삼동)", "135-082"},
        Case{"서울 강남구 역삼동 200번지", true, "서울특별시 강남구 언주로 300", " (역삼동)", "135-082"},
        // the lot number at the very end without "-": the key ends with the main number
        Case{"서울 강남구 역삼동 77", true, "서울특별시 강남구 선릉로 5", " (역삼동)", "135-083"},
        // a numbered dong loses its digits; several blanks count as one
        Case{"서울 강남구 역삼1동 123-4 301호", true, "서울특별시 강남구 역삼로 12", "301호 (역삼동)", "135-080"},
        Case{"서울  강남구   역삼동 123-4  301호", true, "서울특별시 강남구 역삼로 12", "301호 (역삼동)", "135-080"},
        // a key found only as the prefix of another is not that key (7 is not 77, 123-6 not 123-45)
        Case{"서울 강남구 역삼동 7", false, "", "", ""}, Case{"서울 강남구 역삼동 12-3", false, "", "", ""},
        Case{"서울 강남구 역삼동 123-6", false, "", "", ""},
        // long and short province names select the same table
        Case{"충북 청주시 상당구 용암동 10 101호", true, "충청북도 청주시 상당구 용암로 10", "101호 (용암동)",
             "360-170"},
        Case{"충청북도 청주시 상당구 용암동 10 101호", true, "충청북도 청주시 상당구 용암로 10", "101호 (용암동)",
             "360-170"},
        // an apartment without lot number: the first row of the dong whose building holds its name
        Case{"서울 강남구 대치동 은마아파트 12동 345호", true, "서울특별시 강남구 삼성로 212",
             " 12동 345호 (대치동,은마)", "135-280"},
        Case{"서울 강남구 대치동 없는아파트 1동", false, "", "", ""},
        // the lot number in the seventh word: no words past the eighth are read
        Case{"서울 강남구 역삼동 어딘가 먼 곳 123-4 301호", true, "서울특별시 강남구 먼길 9", " (역삼동)", "135-085"},
        // a row whose post code is not six digits converts nothing
        Case{"서울 강남구 역삼동 300", false, "", "", ""},
        // a line 1 over 40 bytes is cut there and its end starts line 2
        Case{"서울 강남구 역삼동 400-1 5층", true, "서울특별시 강남구 아주아주긴이름을가진도", "로명길 123-45 5층 (역삼동)",
             "135-084"},
        // no known province
        Case{"평양 중구 1-1", false, "", "", ""}, Case{"", false, "", "", ""}));

TEST_F(RoadAddress, AMissingProvinceTableIsTheEnginesError) {
  QString a, b, c;
  EXPECT_THROW(ConvertToRoadAddress(program.path(), QStringLiteral("부산 해운대구 우동 1-1"), a, b, c), xbase::Error);
  EXPECT_TRUE(a.isEmpty());
}

TEST(RoadAddressWords, SplitsAsTheTablesAreKeyed) {
  struct W {
    const char *address, *table, *key, *detail, *prefix, *building;
  };
  const W cases[] = {
      {"서울 강남구 역삼동 123-4 301호", "ZIPSW", "강남구 역삼동 123 4", "301호", "강남구 역삼동", "123-4"},
      {"경기 수원시 팔달구 인계동 12-3 가동 101호", "ZIPGG", "수원시 팔달구 인계동 12 3", "가동 101호",
       "수원시 팔달구", "인계동"},
      {"전라남도 목포시 용해동 5", "ZIPJN", "목포시 용해동 5", "", "목포시 용해동", "5"},
      {"서울 a b c d e f 9", "ZIPSW", "a b c d e f 9", "", "a b", "c"},
      {"제주 서귀포시 1-2-3", "ZIPJJ", "서귀포시  2-3", "", "서귀포시 1-2-3", ""},
      {"뉴욕 1", "", "1", "", "1 ", ""},
  };
  for (const W& w : cases) {
    const LotAddressParts p = SplitLotAddress(QString::fromUtf8(w.address));
    EXPECT_EQ(p.table, QString::fromUtf8(w.table)) << w.address;
    EXPECT_EQ(p.key, QString::fromUtf8(w.key)) << w.address;
    EXPECT_EQ(p.detail, QString::fromUtf8(w.detail)) << w.address;
    EXPECT_EQ(p.prefix, QString::fromUtf8(w.prefix)) << w.address;
    EXPECT_EQ(p.building, QString::fromUtf8(w.building)) << w.address;
  }
}

TEST(RoadAddressFit, CutsLineOneAtFortyBytesWithoutSplittingACharacter) {
  // 46 bytes: the 40th byte is the first half of "행", so 39 bytes stay.
  const QString line1 = QStringLiteral("경상남도 창원시 의창구 아주아주긴이름의행정동 ");
  ASSERT_EQ(ByteLength(line1), 46);
  const AddressLines a = FitAddressLine1(line1, QStringLiteral("1-2"));
  EXPECT_EQ(a.line1, QStringLiteral("경상남도 창원시 의창구 아주아주긴이름의"));
  EXPECT_EQ(ByteLength(a.line1), 39);
  EXPECT_EQ(a.line2, QStringLiteral("행정동 1-2"));
  // Fitted again with the line 2 it gave: nothing is repeated.
  const AddressLines again = FitAddressLine1(line1, a.line2);
  EXPECT_EQ(again.line2, QStringLiteral("행정동 1-2"));
  // A line 2 that merely holds the rest somewhere loses nothing of its start.
  const AddressLines inside = FitAddressLine1(line1, QStringLiteral("1-2 행정동 "));
  EXPECT_EQ(inside.line2, QStringLiteral("행정동 1-2 행정동 "));
  // A rest that does not end in a blank is kept apart from line 2.
  const AddressLines road = FitAddressLine1(QStringLiteral("서울특별시 강남구 아주아주긴이름을가진도로명길 12"), QStringLiteral("5층"));
  EXPECT_EQ(road.line2, QStringLiteral("로명길 12 5층"));
  EXPECT_EQ(FitAddressLine1(QStringLiteral("서울 강남구"), QStringLiteral("x")).line2, QStringLiteral("x"));
}

}  // namespace
