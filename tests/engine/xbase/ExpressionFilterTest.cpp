// The filter texts the registers, lists and searches of the system build, run
// against small records of their tables. Each case lists which of the sample
// records pass ('1') and which do not ('0').

#include "engine/xbase/Expression.h"
#include "tests/engine/xbase/ExpressionTestRecords.h"

#include <gtest/gtest.h>

namespace xbase {
namespace {

using testing::cp;
using testing::RecordBuilder;

// run() compares the two patterns as whole strings, so passes needs exactly one character per
// record, in the order of the records. Adding a record to a table means adding a character to each
// of its cases, or they fail on length alone.
struct FilterCase {
  std::string filter;  // UTF-8
  std::string passes;  // one character per sample record
};

// Compiles each filter once against the table's fields and runs that one expression over the
// records in order. The answers are gathered into one string and compared at the end, so a failure
// shows the whole pattern, such as "101" against "100", and not just the first wrong record. memo
// may stay null for a table without memo fields; the consultation test passes a reader because two
// of its filters search KVFRONT88.
void run(const std::vector<FieldDef>& fields, const std::vector<std::vector<unsigned char>>& records,
         const std::vector<FilterCase>& cases, const MemoReader* memo = nullptr) {
  for (const FilterCase& c : cases) {
    // The cases share the one EXPECT_EQ below, so its line number alone would not tell which
    // filter failed. The trace prints the text as typed in UTF-8, before its conversion.
    SCOPED_TRACE(c.filter);
    // The records hold CP949 bytes, so the filter must be converted too, or its Korean literals
    // would never equal the stored text.
    const Expression e = Expression::compile(cp(c.filter), fields);
    std::string got;
    // Record numbers start at 1, the vector index at 0.
    for (std::size_t i = 0; i < records.size(); ++i)
      got += e.test(testing::ref(records[i], static_cast<std::uint32_t>(i + 1), memo)) ? '1' : '0';
    EXPECT_EQ(got, c.passes);
  }
}

// Width counts bytes, not characters: a Korean character takes two in CP949 and three in UTF-8.
// resize() would also cut a longer text, even through the middle of a character, so width must be
// at least the size of the text.
std::string padRight(std::string cp949, std::size_t width) {
  cp949.resize(width, ' ');
  return cp949;
}

TEST(SystemFilters, ConsultationRegister) {
  // The widths matter to the literals below. KVFRONT05 and KVFRONT12 are 14 bytes wide, so
  // "02-555-1234" is written with three trailing blanks and "010-1111-2222" with one to fill the
  // field.
  const std::vector<FieldDef> f = {
      {"KVFRONT01", FieldType::Character, 10, 0}, {"KVFRONT03", FieldType::Character, 10, 0},
      {"KVFRONT04", FieldType::Character, 30, 0}, {"KVFRONT05", FieldType::Character, 14, 0},
      {"KVFRONT06", FieldType::Character, 40, 0}, {"KVFRONT07", FieldType::Character, 10, 0},
      {"KVFRONT09", FieldType::Character, 10, 0}, {"KVFRONT10", FieldType::Character, 10, 0},
      {"KVFRONT11", FieldType::Character, 40, 0}, {"KVFRONT12", FieldType::Character, 14, 0},
      {"KVFRONT65", FieldType::Character, 99, 0}, {"KVFRONT77", FieldType::Character, 4, 0},
      {"KVFRONT88", FieldType::Memo, 10, 0},
  };
  RecordBuilder rb(f);
  testing::FakeMemos memos;
  // The numbers given here are the ones the records store in KVFRONT88. The second record leaves
  // that field blank, which reads as an empty memo, so a search for a word in it fails without an
  // error.
  memos.add(1, "계약 갱신 문의\r\n다시 전화 요망");
  memos.add(2, "보험료 환급");
  // A field that is not named stays blank. The third record has no KVFRONT07, and a blank sorts
  // before "2024.01.01", so a date range on that field leaves the record out.
  const std::vector<std::vector<unsigned char>> records = {
      rb.bytes({{"KVFRONT01", "2024.01.05"}, {"KVFRONT03", "팀장"}, {"KVFRONT04", "김철수"},
                {"KVFRONT05", "02-555-1234"}, {"KVFRONT06", "보험 가입 상담"}, {"KVFRONT07", "2024.01.06"},
                {"KVFRONT09", "이과장"}, {"KVFRONT10", "       123"}, {"KVFRONT12", "010-5550-2468"},
                {"KVFRONT65", "김철수보험가입상담025551234,01055502468"}, {"KVFRONT77", "완료"},
                {"KVFRONT88", "1"}}),
      rb.bytes({{"KVFRONT01", "2024.02.10"}, {"KVFRONT03", "사원"}, {"KVFRONT04", "박영희"},
                {"KVFRONT05", "031-777-8888"}, {"KVFRONT06", "요금 문의"}, {"KVFRONT10", "       456"},
                {"KVFRONT12", "010-1111-2222"}, {"KVFRONT65", "박영희요금문의0317778888,01011112222"}}),
      rb.bytes({{"KVFRONT01", "2024.01.31"}, {"KVFRONT03", "팀장"}, {"KVFRONT06", "보험 해지"},
                {"KVFRONT10", "       123"}, {"KVFRONT11", "재방문"}, {"KVFRONT65", "보험해지,"},
                {"KVFRONT77", "완료"}, {"KVFRONT88", "2"}}),
  };
  // With the literal on the left, as in "       123" = KVFRONT10, the field is the right side and
  // all its ten bytes are compared, so the leading blanks must be written out. "555024" is found
  // in the first KVFRONT65 because 01055502468 runs on without dashes. An empty needle is found in
  // each record, even where KVFRONT11 is blank, so a search criterion left empty does not narrow
  // the selection. The memo search for "보험" passes only the third record, whose memo 2 holds that
  // word; the first has it in KVFRONT06 but not in its memo.
  run(f, records,
      {
          {R"(KVFRONT77 = "완료")", "101"},
          {R"(KVFRONT77 <> "완료")", "010"},
          {R"("       123" = KVFRONT10)", "101"},
          {R"(( "02-555-1234   " = KVFRONT05 ) .or. ( "010-1111-2222 " = KVFRONT12 ))", "110"},
          {R"("555024" $ KVFRONT65)", "100"},
          {R"("555024" $ KVFRONT65 .and. KVFRONT77 = "완료")", "100"},
          {R"("2024.01" $ KVFRONT01)", "101"},
          {R"("팀장" $ KVFRONT03)", "101"},
          {R"("갱신" $ KVFRONT88)", "100"},
          {R"("보험" $ KVFRONT88 .and. KVFRONT77 = "완료")", "001"},
          {".T.", "111"},
          {R"( ( KVFRONT01 >= "2024.01.01" ) .and. ( KVFRONT01 <= "2024.01.31") .and. ( "보험" $ KVFRONT06 ))",
           "101"},
          {R"( ( KVFRONT03 = "팀장" ))", "101"},
          {R"( ( "김" $ KVFRONT04 ) .and. ( "555" $ KVFRONT05 ))", "100"},
          {R"( ( "" $ KVFRONT11 ))", "111"},
          {R"( ( "방문" $ KVFRONT11 ) .and. ( "" $ KVFRONT06 ))", "001"},
          {R"( ( KVFRONT07 >= "2024.01.01" ) .and. ( KVFRONT07 <= "2024.01.31") .and. ( KVFRONT09 = "이과장" ))",
           "100"},
      },
      &memos);
}

TEST(SystemFilters, SiteLedgerAndQuickSearch) {
  // KVM05 holds right-aligned numbers as text. The left padding makes byte order agree with number
  // order; without it "3" would sort after "20".
  const std::vector<FieldDef> f = {
      {"KVM05", FieldType::Character, 10, 0}, {"KVM07", FieldType::Character, 10, 0},
      {"PJS11", FieldType::Character, 32, 0}, {"KVM32", FieldType::Character, 40, 0},
      {"KVM33", FieldType::Character, 50, 0}, {"PJS21", FieldType::Character, 8, 0},
      {"PJS41", FieldType::Character, 6, 0},  {"PJS42", FieldType::Character, 1, 0},
      {"KVM39", FieldType::Character, 1, 0},  {"KVM55", FieldType::Character, 140, 0},
      {"KVM66", FieldType::Character, 80, 0}, {"KVM99", FieldType::Character, 4, 0},
  };
  RecordBuilder rb(f);
  // The third record is flagged as deleted but otherwise filled like the others, so that the cases
  // can show whether a filter looks at the flag. It also shares the phone number 01012345678 with
  // the first record.
  const std::vector<std::vector<unsigned char>> records = {
      rb.bytes({{"KVM05", "         1"}, {"KVM07", "2024.03.01"}, {"PJS11", "야간 작업"},
                {"KVM32", "서울 강남구 역삼동"}, {"KVM33", "123-4 오가빌딩"}, {"PJS21", "일반수납"},
                {"PJS41", "강남"}, {"PJS42", "A"}, {"KVM39", "2"},
                {"KVM55", "2024.03.01,현대건설,0255512345,01012345678"}, {"KVM66", "서울강남구역삼동123-4오가빌딩"},
                {"KVM99", "0420"}}),
      rb.bytes({{"KVM05", "        20"}, {"KVM07", "2024.04.15"}, {"KVM32", "경기 성남시"},
                {"KVM33", "분당구 육가로 5"}, {"PJS21", "자동이체"}, {"PJS41", "성남"}, {"PJS42", "B"},
                {"KVM39", "0"}, {"KVM55", "2024.04.15,ABC건설,0317778888"}, {"KVM66", "경기성남시분당구육가로5"},
                {"KVM99", "0420"}}),
      rb.bytes({{"KVM05", "        21"}, {"KVM07", "2024.05.01"}, {"KVM39", "0"},
                {"KVM55", "2024.05.01,삼성,01012345678"}, {"KVM99", "1111"}},
               /*deleted=*/true),
  };
  // The range on KVM05 stops at "        20", which keeps 1 and 20 and drops 21. A filter does not
  // skip deleted records by itself: KVM39 = "0" gives "011", with the deleted third record among
  // the hits. Only a written !deleted() drops it, which is why the search for 01012345678 gives
  // "100" although two records hold the number. The last two filters also check that doubled
  // blanks and extra brackets around a condition change nothing.
  run(f, records,
      {
          {R"( ( KVM05 >= "         1" ) .and. ( KVM05 <= "        20"))", "110"},
          {R"( ( KVM07 >= "2024.04.01" ) .and. ( KVM07 <= "2024.12.31"))", "011"},
          // "오가" holds the bytes of "육" across its two characters
          {R"(( "육" $ KVM33 ))", "010"},
          {R"( ( ( "강남" $ KVM32 ) .or. ( "강남" $ KVM33 ) ))", "100"},
          {R"( ( KVM39 <> "0" ))", "100"},
          {R"( ( KVM39 = "0" ))", "011"},
          {R"( ( PJS21 = "일반수납" ))", "100"},
          {R"( ( PJS41 = "성남" ) .and. ( PJS42 = "B" ))", "010"},
          {R"( ( "" $ PJS11 ))", "111"},
          {R"( ( "야간" $ PJS11 ))", "100"},
          {R"("0255512345" $ KVM55)", "100"},
          {R"(( "ABC" $ KVM55 ))", "010"},
          {R"(( "오가" $ KVM66 ))", "100"},
          {R"("01012345678" $ KVM55 .and. !deleted())", "100"},
          {R"(KVM99 = "0420")", "110"},
          {R"(KVM99 = "0420" .and.  ( KVM39 = "0" ))", "010"},
          {R"(( "2024" $ KVM55 ) .and. (  ( KVM39 = "0" ) ))", "011"},
      });
}

TEST(SystemFilters, TaxDocumentRegisterListsAndPendingSends) {
  const std::vector<FieldDef> f = {
      {"KVTAX01", FieldType::Character, 10, 0}, {"KVTAX02", FieldType::Character, 10, 0},
      {"KVTAX04", FieldType::Character, 12, 0}, {"KVTAX05", FieldType::Character, 26, 0},
      {"KVTAX21", FieldType::Character, 4, 0},  {"KVTAX27", FieldType::Character, 30, 0},
      {"KVTAX29", FieldType::Character, 8, 0},  {"KVTAX65", FieldType::Character, 48, 0},
      {"KVTAX99", FieldType::Character, 4, 0},
  };
  RecordBuilder rb(f);
  // The first and third records have the same KVTAX04, but only the first has a KVTAX65. Searching
  // that field for 1234567890 therefore gives "100", while comparing KVTAX04 gives "101".
  const std::vector<std::vector<unsigned char>> records = {
      rb.bytes({{"KVTAX01", "  24030001"}, {"KVTAX02", "2024.03.05"}, {"KVTAX04", "123-45-67890"},
                {"KVTAX05", "오가상사"}, {"KVTAX21", "청구"}, {"KVTAX27", "성공: 전송완료"}, {"KVTAX29", "연동예정"},
                {"KVTAX65", "24030001,1234567890,오가상사"}, {"KVTAX99", "0000"}}),
      rb.bytes({{"KVTAX01", "  24030002"}, {"KVTAX02", "2024.03.31"}, {"KVTAX04", "222-33-44444"},
                {"KVTAX05", "It's \"Q\" 상회"}, {"KVTAX21", "제외"}, {"KVTAX27", "실패"}, {"KVTAX29", "수정예정"},
                {"KVTAX99", "7777"}}),
      rb.bytes({{"KVTAX01", "  24040001"}, {"KVTAX02", "2024.04.01"}, {"KVTAX04", "123-45-67890"},
                {"KVTAX05", "오가상사"}, {"KVTAX21", "영수"}, {"KVTAX29", "연동완료"}, {"KVTAX99", "7777"}}),
  };
  // The text is padded while still in UTF-8 because run() converts the finished filter as a whole.
  // It has 15 bytes here and gets 13 blanks to reach 28; conversion shrinks it to 13 bytes, and
  // with the 13 blanks it fills the 26 bytes of KVTAX05 exactly.
  const std::string company = padRight("It's \"Q\" 상회", 26 + 2);  // UTF-8 "상회" is 2 bytes longer than in CP949
  std::string quoted = company;
  // Doubles each apostrophe, since the name is put between single quotes below; the double quotes
  // in it can stay as they are. insert() pushes the found apostrophe one place on, so p must move
  // by two to pass the pair. A step of one would find the same apostrophe again and never end.
  for (std::size_t p = 0; (p = quoted.find('\'', p)) != std::string::npos; p += 2) quoted.insert(p, 1, '\'');
  // Dates are compared as text, so the bounds need not be real days: everything after "2024.03.00"
  // and before "2024.03.32" is March, including the 31st. substr(KVTAX27,1,4) takes four bytes,
  // which are two Korean characters, and so matches "성공: 전송완료" by its first word. The third record
  // has a blank KVTAX27, which counts as different from "성공" and passes the <> form. The second
  // would pass it too, but is already dropped by its KVTAX21.
  run(f, records,
      {
          {R"(KVTAX02 = "2024.03.05")", "100"},
          {R"(( KVTAX02 > "2024.03.00" ) .and. ( KVTAX02 < "2024.03.32" ))", "110"},
          {R"(( KVTAX02 >= "2024.03.05" ) .and. ( KVTAX02 <= "2024.04.01" ))", "111"},
          {R"(( KVTAX02 >= "2024.03.05" ) .and. ( KVTAX02 < "2024.04.01" ))", "110"},
          {R"(( KVTAX02 > "2024.03.00" ) .and. ( KVTAX02 < "2024.03.32" ) .and. ( KVTAX21 = "제외" ))", "010"},
          {R"(( KVTAX02 >= "2024.03.01" ) .and. ( KVTAX02 <= "2024.12.31" ) .and. ( KVTAX21 <> "제외" ))", "101"},
          {R"(( KVTAX21 <> "제외" ))", "101"},
          {R"(( KVTAX21 <> "제외" ) .and. ( KVTAX02 = "2024.03.05" ))", "100"},
          {R"(( KVTAX21 <> "제외" ) .and. ( substr(KVTAX02,1,7) = "2024.03" ))", "100"},
          {R"(( KVTAX21 <> "제외" ) .and. ( KVTAX02 >= "2024.03.01" .and. KVTAX02 <= "2024.12.31" ) .and. ( substr(KVTAX27,1,4) = "성공" ))",
           "100"},
          {R"(( KVTAX21 <> "제외" ) .and. ( KVTAX02 >= "2024.03.01" .and. KVTAX02 <= "2024.12.31" ) .and. ( substr(KVTAX27,1,4) <> "성공" ))",
           "001"},
          // .AND. binds tighter than .OR.: the selection narrows only the second state
          {R"(( KVTAX29 = "연동예정" ) .or. ( KVTAX29 = "수정예정" ) .and. ( KVTAX99 = "7777" ))", "110"},
          {R"(( KVTAX29 = "연동예정" ) .or. ( KVTAX29 = "수정예정" ) .and. ( ( KVTAX21 <> "제외" ) ))", "100"},
          {R"(( KVTAX04 ="123-45-67890" ))", "101"},
          {R"(KVTAX29="연동완료")", "001"},
          {R"("1234567890" $ KVTAX65)", "100"},
          {R"("2024.03" $ KVTAX02)", "110"},
          {R"(( KVTAX02 >= "2024.03.01" ) .and. ( KVTAX02 <= "2024.03.31" ) .and. ( KVTAX05 = ')" + quoted + "')",
           "010"},
          {R"(KVTAX99 = "7777" .and. ( KVTAX21 <> "제외" ))", "001"},
      });
}

TEST(SystemFilters, CallLogYearAndCallerHistory) {
  const std::vector<FieldDef> f = {{"CIDDATE", FieldType::Character, 10, 0},
                                   {"CIDSERI", FieldType::Character, 10, 0},
                                   {"CIDMODE", FieldType::Character, 1, 0}};
  RecordBuilder rb(f);
  // The third record has no CIDSERI, which gives the comparison with an empty text something to
  // find.
  const std::vector<std::vector<unsigned char>> records = {
      rb.bytes({{"CIDDATE", "2024.05.01"}, {"CIDSERI", "       123"}, {"CIDMODE", "S"}}),
      rb.bytes({{"CIDDATE", "2023.12.31"}, {"CIDSERI", "       123"}, {"CIDMODE", "P"}}),
      rb.bytes({{"CIDDATE", "2024.07.07"}, {"CIDMODE", "N"}}),
  };
  // The field stands on the right here, so its full ten bytes decide and the literal is padded
  // with blanks at its end. "123" becomes "123" and seven blanks, which differs from the stored "
  // 123". An empty literal becomes ten blanks and equals only a blank field, hence "001". Written
  // the other way round, CIDSERI = "" would match all three records.
  run(f, records,
      {
          {R"(( CIDDATE >= "2024.01.01" .and. CIDDATE <= "2024.12.31" ))", "101"},
          {R"(( "       123" = CIDSERI ) .and. ( "S" = CIDMODE ) )", "100"},
          {R"(( "       123" = CIDSERI ) .and. ( "P" = CIDMODE ) )", "010"},
          // a number given without its stored left padding does not match
          {R"(( "123" = CIDSERI ) .and. ( "S" = CIDMODE ) )", "000"},
          {R"(( "" = CIDSERI ) .and. ( "N" = CIDMODE ) )", "001"},
      });
}

TEST(SystemFilters, CashReceiptReportsAndApprovals) {
  const std::vector<FieldDef> f = {
      {"KVEC01", FieldType::Character, 10, 0}, {"KVEC04", FieldType::Character, 20, 0},
      {"KVEC10", FieldType::Character, 8, 0},  {"KVEC14", FieldType::Character, 10, 0},
      {"KVEC17", FieldType::Character, 20, 0}, {"KVEC65", FieldType::Character, 70, 0},
      {"KVEC99", FieldType::Character, 4, 0},
  };
  RecordBuilder rb(f);
  // The three KVEC10 values share their first four bytes and differ in the last four, so only a
  // comparison of the whole eight-byte text tells them apart.
  const std::vector<std::vector<unsigned char>> records = {
      rb.bytes({{"KVEC01", "2024.03.05"}, {"KVEC04", "010-1234-5678"}, {"KVEC10", "승인완료"},
                {"KVEC14", "       123"}, {"KVEC17", "인건비"}, {"KVEC65", "2024.03.05,홍길동,01012345678"},
                {"KVEC99", "1234"}}),
      rb.bytes({{"KVEC01", "2024.03.20"}, {"KVEC10", "승인취소"}, {"KVEC14", "       456"}, {"KVEC99", "1234"}}),
      rb.bytes({{"KVEC01", "2024.04.02"}, {"KVEC10", "승인실패"}, {"KVEC14", "       123"}, {"KVEC99", "0000"}}),
  };
  // Some texts here stand in single quotes and are padded to the width of their field;
  // "010-1234-5678" has 13 bytes and takes seven blanks to fill KVEC04. The two <> conditions
  // joined by .and. leave just the one state that is neither of the named ones, hence "001".
  run(f, records,
      {
          {R"(KVEC01 = "2024.03.05")", "100"},
          {R"(( KVEC01 > "2024.03.00" ) .and. ( KVEC01 < "2024.03.32" ) .and. ( KVEC10 = "승인완료" ))", "100"},
          {R"(( KVEC01 >= "2024.03.01" ) .and. ( KVEC01 <= "2024.04.30" ) .and. ( KVEC10 <> "승인완료" ))", "011"},
          {R"(( KVEC01 >= "2024.03.01" ) .and. ( KVEC01 <= "2024.03.31" ) .and. ( KVEC04 = '010-1234-5678       '))",
           "100"},
          {R"(( KVEC01 >= "2024.03.01" ) .and. ( KVEC01 <= "2024.04.30" ) .and. ( KVEC17 = '인건비              '))",
           "100"},
          {R"(( KVEC01 >= "2024.03.01" ) .and. ( KVEC01 <= "2024.04.30" ) .and. ( KVEC14 = '       123'))", "101"},
          {R"(( KVEC14 ="       123" ))", "101"},
          {R"(( KVEC10 <> "승인완료" ) .and. ( KVEC10 <> "승인취소" ))", "001"},
          {R"(( KVEC10 <> "승인완료" ) .and. ( KVEC10 <> "승인취소" ) .and. ( KVEC99 = "0000" ))", "001"},
          {R"("01012345678" $ KVEC65)", "100"},
          {R"("2024.03" $ KVEC01)", "110"},
      });
}

TEST(SystemFilters, HistoriesRostersAndAddressSearch) {
  const std::vector<FieldDef> f = {
      {"PJG00", FieldType::Character, 10, 0},  {"PJPS02", FieldType::Character, 10, 0},
      {"PJSS02", FieldType::Character, 10, 0}, {"PJP51", FieldType::Character, 14, 0},
      {"KVTAXB01", FieldType::Character, 10, 0}, {"ETC", FieldType::Character, 60, 0},
  };
  RecordBuilder rb(f);
  // The values are chosen to be near misses: "12" is the start of "1234", "1" the start of "10"
  // and "1팀" the start of "1팀장".
  const std::vector<std::vector<unsigned char>> records = {
      rb.bytes({{"PJG00", "2024.05.01"}, {"PJPS02", "      1234"}, {"PJSS02", "         1"}, {"PJP51", "1팀"},
                {"KVTAXB01", "24030001"}, {"ETC", "강남구 역삼동 123 4"}}),
      rb.bytes({{"PJG00", "2024.05.02"}, {"PJPS02", "        12"}, {"PJSS02", "        10"}, {"PJP51", "1팀장"},
                {"KVTAXB01", "24030002"}, {"ETC", "성남시 분당구 정자동 5"}}),
  };
  // Right-aligned numbers are safe from prefix matches because the literal fills the field: "
  // 1" does not match "        10". PJP51 is left-aligned, so there the trailing blanks have to be
  // written out to shut out the longer "1팀장". The last search shows that a needle may run across a
  // blank and end inside a word.
  run(f, records,
      {
          {R"(PJG00 = "2024.05.01")", "10"},
          {R"(PJPS02 = "      1234")", "10"},
          {R"(PJSS02 = "         1")", "10"},
          {R"(PJP51 = "1팀")", "11"},  // = with EXACT off: a prefix matches
          {R"(PJP51 = "1팀           ")", "10"},
          {R"(PJP51 = "")", "11"},
          {R"(KVTAXB01 = "24030001  ")", "10"},
          {R"("역삼동" $ ETC)", "10"},
          {R"("분당구 정자" $ ETC)", "01"},
      });
}

// equalsText answers "field = text" as the compiled filter does: the right side's
// length decides, a blank-padded field equals its trimmed text, a shorter field is
// padded, an empty right side matches everything.
TEST(SystemFilters, EqualsTextAnswersAsTheFilter) {
  // A six-byte and a two-byte field, so that the same texts are tried both shorter and longer than
  // the field.
  const std::vector<FieldDef> f = {{"PJD04", FieldType::Character, 6, 0}, {"SHORT", FieldType::Character, 2, 0}};
  const RecordBuilder b(f);
  const char* const values[] = {"완료", "완료중", "취소", "접수", "", "완", "완료 "};
  // "완료   x" has eight bytes in CP949, more than either field holds. It forces the padding of the
  // left side and must still fail on its last letter.
  const char* const texts[] = {"완료", "완", "", "완료  ", "완료   x", "취소", " "};
  for (const char* field : {"PJD04", "SHORT"}) {
    for (const char* value : values) {
      // SHORT holds two bytes, so only the empty value and "완" fit. The size is taken after
      // conversion, because "완" has three bytes in UTF-8.
      if (std::string(field) == "SHORT" && cp(value).size() > 2) continue;
      const std::vector<unsigned char> record = b.bytes({{field, value}});
      // Byte 0 of a record is the delete flag. PJD04 follows at 1 with six bytes, which puts SHORT
      // at 7. These numbers must change with the field list above.
      const std::size_t at = std::string(field) == "PJD04" ? 1 : 7;
      const std::string_view bytes(reinterpret_cast<const char*>(record.data()) + at, std::string(field) == "PJD04" ? 6 : 2);
      for (const char* text : texts) {
        SCOPED_TRACE(std::string(field) + " holding \"" + value + "\" = \"" + text + "\"");
        // The text is converted before literal() quotes it, so the expression is already in CP949
        // and must not go through cp() a second time.
        const Expression e = Expression::compile(std::string(field) + " = " + literal(cp(text)), f);
        EXPECT_EQ(equalsText(bytes, cp(text)), e.test(testing::ref(record, 1)));
      }
    }
  }
  // The loop only shows that the two ways agree. These two lines fix the answers themselves, one
  // match and one miss.
  EXPECT_TRUE(equalsText(padRight(cp("완료"), 6), cp("완료")));
  EXPECT_FALSE(equalsText(padRight(cp("접수"), 6), cp("완료")));
}

}  // namespace
}  // namespace xbase
