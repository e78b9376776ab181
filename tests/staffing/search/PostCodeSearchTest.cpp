// The address search: pick rules as tables, searching both post-code tables, the
// direct look-up, TxZipCode without and with its dialog.

#include "staffing/search/PostCodeSearch.h"

#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/xEdit.h"
#include "staffing/search/ZipSeek.h"
#include "tests/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Tests the address search from the inside out: the rules that split a post-code row into two
// address lines, the search over real tables, and TxZipCode, which joins the two directly or
// through its dialog. The fixture writes a small road table and lot table, and the expected orders
// and counts depend on those rows. A dialog blocks its caller, so its key strokes are queued
// before the call that opens it.
PostCodeRow road(const char* zip, const char* sido, const char* gugun, const char* dong, const char* dname,
                 const char* dr, const char* bname) {
  PostCodeRow r;
  r.zipCode = zip;
  r.sido = QString::fromUtf8(sido);
  r.gugun = QString::fromUtf8(gugun);
  r.dong = QString::fromUtf8(dong);
  r.dname = QString::fromUtf8(dname);
  r.dr = QString::fromUtf8(dr);
  r.bname = QString::fromUtf8(bname);
  // The same for every row made here, so RoadRows can check one area code for all its cases.
  r.ddd = "02";
  return r;
}

TEST(PostCodePick, RoadRows) {
  struct C {
    PostCodeRow row;
    const char *a1, *a2;
  };
  // In the last case the region, district and dong take 25 bytes with their blanks, and seven more
  // syllables make 39. The next would end at byte 41, so it moves to address 2 with the rest of
  // the road name and its blank, in front of the two blanks and the bracket.
  const C cases[] = {
      {road("135-080", "서울특별시", "강남구", "역삼동", "역삼로", "한빛빌딩", "역삼동"), "서울특별시 강남구 역삼동 역삼로 ",
       "  (역삼동,한빛빌딩)"},
      {road("135-080", "서울특별시", "강남구", "", "역삼로", "", ""), "서울특별시 강남구 역삼로 ", ""},
      {road("135-080", "서울특별시", "강남구", "", "역삼로", "한빛빌딩", ""), "서울특별시 강남구 역삼로 ", "  (한빛빌딩)"},
      {road("135-080", "서울특별시", "강남구", "역삼동", "역삼로", "", "역삼동"), "서울특별시 강남구 역삼동 역삼로 ",
       "  (역삼동)"},
      // longer than the 40-byte field: cut there, the rest in front of address 2
      {road("135-080", "서울특별시", "강남구", "역삼동", "아주아주긴이름의도로명", "", "역삼동"),
       "서울특별시 강남구 역삼동 아주아주긴이름", "의도로명   (역삼동)"},
  };
  for (const C& c : cases) {
    const PostCodePick p = PickRoadRow(c.row);
    EXPECT_TRUE(p.roadName);
    EXPECT_EQ(p.address1, QString::fromUtf8(c.a1));
    // The limit is in bytes, and a Korean syllable takes two of them, so counting characters would
    // let lines through that are too long for the field.
    EXPECT_LE(ByteLength(p.address1), 40);
    EXPECT_EQ(p.address2, QString::fromUtf8(c.a2));
    EXPECT_EQ(p.postCode, "135-080");
    EXPECT_EQ(p.areaCode, "02");
  }
}

TEST(PostCodePick, LotRows) {
  PostCodeRow longRow;
  longRow.zipCode = "641-010";
  longRow.sido = QStringLiteral("경상남도");
  longRow.gugun = QStringLiteral("창원시 의창구");
  longRow.dong = QStringLiteral("아주아주긴이름의행정동");
  longRow.ddd = "055";
  // Without the district the line is only 16 bytes long, so nothing is left over and the detail
  // goes into address 2 as it was given.
  PostCodeRow shortRow = longRow;
  shortRow.gugun = QString();
  shortRow.dong = QStringLiteral("중앙동");
  struct C {
    const PostCodeRow* row;
    const char *detail, *a1, *a2;
  };
  const C cases[] = {
      {&shortRow, "1-2 3층", "경상남도 중앙동 ", "1-2 3층"},
      // 46 bytes: 39 stay (the 40th would split "행"), the rest starts address 2
      {&longRow, "1-2", "경상남도 창원시 의창구 아주아주긴이름의", "행정동 1-2"},
      // picked again with the detail the first pick gave: nothing repeated
      {&longRow, "행정동 1-2", "경상남도 창원시 의창구 아주아주긴이름의", "행정동 1-2"},
      // a detail holding the rest elsewhere keeps every byte of its own
      {&longRow, "1-2 행정동 ", "경상남도 창원시 의창구 아주아주긴이름의", "행정동 1-2 행정동 "},
      {&longRow, "", "경상남도 창원시 의창구 아주아주긴이름의", "행정동 "},
  };
  for (const C& c : cases) {
    const PostCodePick p = PickLotRow(*c.row, QString::fromUtf8(c.detail));
    EXPECT_FALSE(p.roadName);
    EXPECT_EQ(p.address1, QString::fromUtf8(c.a1)) << c.detail;
    EXPECT_EQ(p.address2, QString::fromUtf8(c.a2)) << c.detail;
    EXPECT_EQ(p.areaCode, "055");
  }
}

// Only the form counts: three digits, a dash, three digits. "000-000" passes whether or not such a
// code exists, and a leading blank fails, so a caller has to trim the text first.
TEST(PostCodePick, CompletePostCodes) {
  for (const char* good : {"135-080", "000-000"}) EXPECT_TRUE(IsCompletePostCode(good)) << good;
  for (const char* bad : {"135080", "135-08", "13-5080", "135-08a", " 135-080", "-", ""})
    EXPECT_FALSE(IsCompletePostCode(bad)) << bad;
}

// Post-code tables in <program>\ZIPCODE: a few named rows and, for the 1,000-row
// limit, filler rows 900-000 onwards.
class PostCodes : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir().mkpath(env.home.file("ZIPCODE"));
    // The order of the rows matters, as the first one becomes record 1, which a test below checks.
    // With the filler the table has 1,103 rows, more than one search returns.
    writeTable(catalog::roadPostcodeTable(),
               {{"135-080", "서울특별시 강남구 역삼동 역삼로 12 (한빛빌딩)", "서울특별시", "강남구", "역삼동", "역삼로", "한빛빌딩",
                 "역삼동", "02"},
                {"135-081", "서울특별시 강남구 역삼동 논현로 7", "서울특별시", "강남구", "역삼동", "논현로", "", "역삼동", "02"},
                {"137-070", "서울특별시 서초구 서초동 서초대로 1 \"큰\"빌딩", "서울특별시", "서초구", "서초동", "서초대로",
                 "\"큰\"빌딩", "서초동", "02"}},
               1100);
    // Without filler, a listing of the whole lot table has exactly two rows, which the dialog test
    // counts.
    writeTable(catalog::lotPostcodeTable(),
               {{"135-080", "서울 강남구 역삼동", "서울", "강남구", "역삼동", "", "", "", "02"},
                {"641-010", "경상남도 창원시 의창구 아주아주긴이름의행정동", "경상남도", "창원시 의창구", "아주아주긴이름의행정동",
                 "", "", "", "055"}},
               0);
  }
  void writeTable(const xbase::TableDef& def, const std::vector<std::array<const char*, 9>>& rows, int filler) {
    auto t = xbase::Table::create(env.home.file("ZIPCODE/" + QString::fromStdString(def.fileName)).toStdString(),
                                  def.fields);
    xbase::Cursor c(t);
    const char* fields[] = {"ZIPCODE", "ETC", "SIDO", "GUGUN", "DONG", "DNAME", "DR", "BNAME", "DDD"};
    auto put = [&](const char* field, const QString& value) {
      // One list of nine field names serves both tables; a name that the table does not have is
      // passed over. The text is stored as CP949 bytes.
      if (t->fieldIndex(field) >= 0) c.setString(field, cp949::encode(value).toStdString());
    };
    for (const auto& r : rows) {
      c.append();
      for (int i = 0; i < 9; ++i) put(fields[i], QString::fromUtf8(r[std::size_t(i)]));
      c.unlockRecord();
    }
    for (int i = 0; i < filler; ++i) {
      c.append();
      // Row 0 gives "900-000" and row 1099 gives "901-099". The codes rise without repeating and
      // sort behind the named rows, so those stay first in code order.
      put("ZIPCODE", QStringLiteral("9%1-%2").arg(i / 1000, 2, 10, QLatin1Char('0')).arg(i % 1000, 3, 10, QLatin1Char('0')));
      put("ETC", QStringLiteral("채움 %1").arg(i));
      c.unlockRecord();
    }
  }
  TestEnvironment env;
};

TEST_F(PostCodes, SearchesByCodeOrByAnyPartOfTheAddress) {
  DataSet zip;
  OpenRoadPostcodeTable(env.home.path(), zip, false);
  auto codes = [](const std::vector<PostCodeRow>& rows) {
    QStringList out;
    for (const PostCodeRow& r : rows) out << r.zipCode;
    return out;
  };
  // A code search does not stop at the codes that begin with the text. It starts at the first one
  // and goes on in code order until the limit is reached, so 137-070 fills the third place.
  EXPECT_EQ(codes(SearchPostCodes(zip, true, QStringLiteral("135"), 3)), (QStringList{"135-080", "135-081", "137-070"}));
  EXPECT_EQ(codes(SearchPostCodes(zip, true, QStringLiteral("135-081"), 2)), (QStringList{"135-081", "137-070"}));
  // Six digits without the dash are sought as typed: the first code at or after them.
  EXPECT_EQ(codes(SearchPostCodes(zip, true, QStringLiteral("135080"), 1)), QStringList{"137-070"});
  // 135-081 comes first in spite of its higher code and later record, because 논현로 sorts before 역삼로
  // in the address text.
  EXPECT_EQ(codes(SearchPostCodes(zip, true, QStringLiteral("역삼동"))), (QStringList{"135-081", "135-080"}));
  // Quotation marks are matched like other characters. They find the building that has them in its
  // name, and the text in the next check, shaped like a filter expression, finds no row.
  EXPECT_EQ(codes(SearchPostCodes(zip, true, QStringLiteral("\"큰\""))), QStringList{"137-070"});
  EXPECT_TRUE(SearchPostCodes(zip, true, QStringLiteral("\" $ ETC .OR. \"")).empty());
  // An empty text lists the first 1,000 rows in post-code order; more matches than
  // 1,000 list the first 1,000.
  const auto first = SearchPostCodes(zip, true, QString());
  ASSERT_EQ(first.size(), 1000u);
  EXPECT_EQ(first[0].zipCode, "135-080");
  const auto filler = SearchPostCodes(zip, true, QStringLiteral("채움"));
  ASSERT_EQ(filler.size(), 1000u);
  EXPECT_EQ(filler[0].etc, QStringLiteral("채움 0"));
  const PostCodeRow row = SearchPostCodes(zip, true, QStringLiteral("한빛"))[0];
  // The hit keeps the number of its record in the table, and this row was the first one appended.
  EXPECT_EQ(row.recno, 1u);
  EXPECT_EQ(row.dr, QStringLiteral("한빛빌딩"));
  EXPECT_EQ(row.bname, QStringLiteral("역삼동"));
}

TEST_F(PostCodes, ACompleteCodeIsLookedUpWithoutTheDialog) {
  TxZipCode zip;
  // Shows that a successful look-up replaces what the object held before.
  zip.Address2 = "untouched";
  // The blanks around the code are taken off before it is judged complete.
  ASSERT_TRUE(zip.SearchPostCode(QStringLiteral(" 641-010 "), false, QStringLiteral("1-2")));
  EXPECT_FALSE(zip.RoadName);
  EXPECT_EQ(zip.PostCode, "641-010");
  EXPECT_EQ(zip.Address1, QStringLiteral("경상남도 창원시 의창구 아주아주긴이름의"));
  EXPECT_EQ(zip.Address2, QStringLiteral("행정동 1-2"));
  EXPECT_EQ(zip.AreaCode, "055");
  // The same object is used again, so every result of the lot look-up has to be replaced, RoadName
  // included.
  ASSERT_TRUE(zip.SearchPostCode(QStringLiteral("135-080"), true, QStringLiteral("3층")));
  EXPECT_TRUE(zip.RoadName);
  EXPECT_EQ(zip.Address1, QStringLiteral("서울특별시 강남구 역삼동 역삼로 "));
  // A direct road look-up keeps the caller's detail; a road row picked in the dialog puts the
  // bracketed names there instead.
  EXPECT_EQ(zip.Address2, QStringLiteral("3층"));

  TxZipCode none;
  none.PostCode = "before";
  // A complete code that is not in the table returns false and leaves the old results alone,
  // without opening the dialog or asking anything.
  EXPECT_FALSE(none.SearchPostCode(QStringLiteral("999-999"), true, QString()));
  EXPECT_EQ(none.PostCode, "before");
  EXPECT_TRUE(env.prompts->asked.empty());
}

TEST_F(PostCodes, WithoutTheRoadTableTheUserIsToldToInstallIt) {
  // The index goes with the table, and the lot table stays in place.
  QFile::remove(env.home.file("ZIPCODE/ZIPCODE.DBF"));
  QFile::remove(env.home.file("ZIPCODE/ZIPCODE.NSX"));
  TxZipCode zip;
  EXPECT_FALSE(zip.SearchAddress(QStringLiteral("역삼"), QString(), true));
  EXPECT_FALSE(zip.SearchPostCode(QStringLiteral("135-080"), true, QString()));
  // Two identical messages, one from each way into the search.
  EXPECT_EQ(env.prompts->texts("ok"),
            QStringList(2, QStringLiteral("자료실에서 전국도로명주소 우편번호를 다운받아 설치하셔야 합니다")));
  EXPECT_TRUE(zip.PostCode.isEmpty());
}

// Runs f on the dialog once it is shown modally.
void whenShown(const std::function<void(TFormZipSeek&)>& f) {
  // The timer fires only when an event loop runs, which here is the dialog's own. Call this before
  // the search, and let f close the dialog, or the search never returns. The function is captured
  // by value because the caller's temporary is gone by then.
  QTimer::singleShot(0, [f] {
    auto* d = qobject_cast<TFormZipSeek*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    f(*d);
  });
}

TEST_F(PostCodes, TheDialogSearchesAndPicks) {
  whenShown([](TFormZipSeek& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral(" 주소찾기"));
    EXPECT_TRUE(d.roadPage());
    // The initial search ran: two rows hold "역삼동".
    EXPECT_EQ(d.rowCount(), 2);
    // The rows stand as 135-081, 135-080, so one step down from the first reaches the code
    // expected below.
    QTest::keyClick(d.Grid, Qt::Key_Down);
    QTest::keyClick(d.Grid, Qt::Key_Return);
  });
  TxZipCode zip;
  ASSERT_TRUE(zip.SearchAddress(QStringLiteral(" 역삼동 "), QStringLiteral("5층"), true));
  EXPECT_TRUE(zip.RoadName);
  EXPECT_EQ(zip.PostCode, "135-080");
  EXPECT_EQ(zip.Address2, QStringLiteral("  (역삼동,한빛빌딩)"));  // the road pick ignores the detail

  whenShown([](TFormZipSeek& d) {
    EXPECT_FALSE(d.roadPage());
    // A bare "-" starts no search, so the grid is empty until a key asks for one.
    EXPECT_EQ(d.rowCount(), 0);
    // F5 refuses a blank text with a message, while Enter accepts it and lists the table.
    QTest::keyClick(d.xEditData, Qt::Key_F5);
    EXPECT_EQ(d.LabelMsg->text(), QStringLiteral("공백으로는 검색이 안됩니다"));
    QTest::keyClick(d.xEditData, Qt::Key_Return);  // Enter with a blank box lists in code order
    EXPECT_EQ(d.rowCount(), 2);
    EXPECT_EQ(d.rows()[1].zipCode, "641-010");
    // Row 1 is the long lot address, and F12 picks the current row just as Enter does in the grid.
    d.Grid->setCurrentIndex(d.Grid->model()->index(1, 1));
    QTest::keyClick(d.Grid, Qt::Key_F12);
  });
  TxZipCode lot;
  // A post code that is not complete opens the dialog; address 2 is the caller's
  // detail behind the end of line 1 that did not fit.
  ASSERT_TRUE(lot.SearchPostCode(QStringLiteral("-"), false, QStringLiteral("7-7")));
  EXPECT_EQ(lot.Address1, QStringLiteral("경상남도 창원시 의창구 아주아주긴이름의"));
  EXPECT_EQ(lot.Address2, QStringLiteral("행정동 7-7"));

  whenShown([](TFormZipSeek& d) {
    EXPECT_EQ(d.xEditData->Text(), QStringLiteral("137"));
    // The text is no complete code, so it becomes the dialog's first search. 135-080 lies before
    // "137", which leaves one row.
    ASSERT_EQ(d.rowCount(), 1);  // the first lot code at or after "137"
    EXPECT_EQ(d.rows()[0].zipCode, "641-010");
    QTest::keyClick(d.Grid, Qt::Key_Escape);
  });
  TxZipCode cancelled;
  cancelled.PostCode = "before";
  // Escape makes the call return false, and the post code from before is kept.
  EXPECT_FALSE(cancelled.SearchPostCode(QStringLiteral("137"), false, QString()));
  EXPECT_EQ(cancelled.PostCode, "before");
}

}  // namespace
