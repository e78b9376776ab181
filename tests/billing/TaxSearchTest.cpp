// The quick search of tax documents as a table of cases over real tables.

#include "billing/tax/TaxSearch.h"
#include "tests/billing/TaxFixture.h"

using namespace taxtest;

namespace {

// Checks the quick search in its two stages: BuildTaxSearch turns the typed text and a field
// number into a query, and RunTaxSearch applies it to the header table and reports one chosen
// record, several, or a message. SearchOffice saves four documents with overlapping names, codes
// and dates and keeps their record numbers, so a case can point at the document it expects. A
// search moves the cursor and can leave a filter on the list, so tests reset that state or rely on
// it deliberately.
struct SearchOffice : TaxTables {
  std::uint32_t a, b, c, d;
  SearchOffice() {
    TaxDocumentInput one = NewDocument("1000-00001", {}, QStringLiteral("한빛건설(주)"));
    one.businessNo = "123-45-67891";
    one.partyCode = "123";
    one.issueDate = "2026.03.02";
    a = save(one);
    TaxDocumentInput two = NewDocument("1000-00002", {}, QStringLiteral("대성 산업"));
    two.businessNo = "214-86-93121";
    two.partyCode = "77";
    two.issueDate = "2026.03.14";
    b = save(two);
    // The quotes in this name are what a typed quote has to match; the filter must take them as
    // text and not as the end of its literal.
    TaxDocumentInput three = NewDocument("1000-00003", {}, QStringLiteral("대성\"따옴표\"상사"));
    three.businessNo = "305-81-74629";
    three.partyCode = "1230";
    three.issueDate = "2026.04.14";
    c = save(three);
    // OR and $ also have a meaning in filter expressions, so finding this name by "$1" shows that
    // typed text is matched as data.
    TaxDocumentInput four = NewDocument("A-1", {}, QStringLiteral("OR상회 $1"));
    four.businessNo = "000-55-66666";
    four.partyCode = "";
    four.issueDate = "2026.04.01";
    d = save(four);
  }
};

}  // namespace

TEST(TaxSearch, QueriesFromTheTypedText) {
  // Field 0 looks in the key KVTAX65 with dashes and spaces dropped: "56-7 89" becomes 56789,
  // which occurs in 123-45-67891 once that is written as 1234567891.
  const TaxSearchQuery a = BuildTaxSearch(QStringLiteral("56-7 89"), 0);
  EXPECT_EQ(a.kind, TaxSearchQuery::Kind::Filter);
  EXPECT_EQ(a.condition, "\"56789\" $ KVTAX65");
  // A leading slash asks for a party code. The code is padded on the left to ten characters, so
  // 123 gets seven spaces and is compared as a whole key.
  const TaxSearchQuery b = BuildTaxSearch(QStringLiteral(" /123 "), 0);
  EXPECT_EQ(b.kind, TaxSearchQuery::Kind::PartyCode);
  EXPECT_EQ(b.partyKey, "       123");
  const TaxSearchQuery c = BuildTaxSearch(QStringLiteral("2026.03"), 1);
  EXPECT_EQ(c.condition, "\"2026.03\" $ KVTAX02");
  // In the date field a "-" is kept.
  EXPECT_EQ(BuildTaxSearch(QStringLiteral("03-14"), 1).condition, "\"03-14\" $ KVTAX02");
  // Quotes are doubled inside the literal.
  EXPECT_EQ(BuildTaxSearch(QStringLiteral("a\"b"), 0).condition, "\"a\"\"b\" $ KVTAX65");
  EXPECT_EQ(BuildTaxSearch(QStringLiteral("   "), 0).message, QStringLiteral("찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요"));
  // Nothing is left once the dashes and spaces are dropped, so this counts as empty just like a
  // blank entry.
  EXPECT_EQ(BuildTaxSearch(QStringLiteral("- -"), 0).kind, TaxSearchQuery::Kind::Empty);
  EXPECT_EQ(BuildTaxSearch(QStringLiteral("/"), 0).kind, TaxSearchQuery::Kind::Empty);
  EXPECT_TRUE(BuildTaxSearch(QStringLiteral("/"), 0).message.contains(QStringLiteral("업체번호")));
  // Eleven digits cannot fit the ten-character key, so the refusal already comes from building the
  // query, before a table is searched.
  EXPECT_EQ(BuildTaxSearch(QStringLiteral("/12345678901"), 0).message,
            QStringLiteral("업체번호가 없습니다. 찾을 자료를 다시 입력하세요"));
  // CP949 has no code for this character, and the message has to quote it so that the user sees
  // what was refused.
  EXPECT_TRUE(BuildTaxSearch(QStringLiteral("☕"), 0).message.contains(QStringLiteral("☕")));
}

TEST(TaxSearch, SearchesAsATable) {
  SearchOffice t;
  struct Case {
    // A1 finds the document numbered A-1 because the dash is not in the key, and 1000 finds the
    // other three by their document numbers.
    const char* typed;
    int field;
    TaxSearchResult::Kind kind;
    // A pointer to member, so the table names the expected document and t supplies its record
    // number.
    std::uint32_t SearchOffice::*chosen;  // for Chosen
    std::uint32_t count;
    // Compared exactly, so an empty text requires that a chosen result carries no message.
    const char* message;
  } cases[] = {
      {"56-7 89", 0, TaxSearchResult::Kind::Chosen, &SearchOffice::a, 1, ""},
      {"/123", 0, TaxSearchResult::Kind::Chosen, &SearchOffice::a, 1, ""},
      {"/1230", 0, TaxSearchResult::Kind::Chosen, &SearchOffice::c, 1, ""},
      {"/999", 0, TaxSearchResult::Kind::Message, nullptr, 0, "업체번호가 없습니다. 찾을 자료를 다시 입력하세요"},
      {"대성", 0, TaxSearchResult::Kind::Several, nullptr, 2, "해당자료가 2개 존재합니다."},
      {"대성산업", 0, TaxSearchResult::Kind::Chosen, &SearchOffice::b, 1, ""},
      {"\"따옴표\"", 0, TaxSearchResult::Kind::Chosen, &SearchOffice::c, 1, ""},
      {"\"", 0, TaxSearchResult::Kind::Chosen, &SearchOffice::c, 1, ""},
      {"$1", 0, TaxSearchResult::Kind::Chosen, &SearchOffice::d, 1, ""},
      {".OR.", 0, TaxSearchResult::Kind::Message, nullptr, 0, "해당자료가 없습니다. 찾을 자료를 다시 입력하세요"},
      {"\" .OR. \"\" $ \"", 0, TaxSearchResult::Kind::Message, nullptr, 0, "해당자료가 없습니다. 찾을 자료를 다시 입력하세요"},
      {"A1", 0, TaxSearchResult::Kind::Chosen, &SearchOffice::d, 1, ""},
      {"1000", 0, TaxSearchResult::Kind::Several, nullptr, 3, "해당자료가 3개 존재합니다."},
      {"2026.03", 1, TaxSearchResult::Kind::Several, nullptr, 2, "해당자료가 2개 존재합니다."},
      {"04.14", 1, TaxSearchResult::Kind::Chosen, &SearchOffice::c, 1, ""},
      {"2027", 1, TaxSearchResult::Kind::Message, nullptr, 0, "해당자료가 없습니다. 찾을 자료를 다시 입력하세요"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A search with several hits leaves the list narrowed to them, so each case has to start again
    // from the full table.
    t.header.cursor().clearFilter();
    t.header.cursor().setOrder("KVTAX01");
    const TaxSearchResult r = RunTaxSearch(t.header, BuildTaxSearch(QString::fromUtf8(c.typed), c.field), {});
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    if (c.kind == TaxSearchResult::Kind::Chosen) {
      EXPECT_EQ(r.recno, t.*(c.chosen));
      // Reporting the record number is not enough: the cursor itself must stand on the chosen
      // record.
      EXPECT_EQ(t.header.cursor().recno(), t.*(c.chosen));
    }
    if (c.kind != TaxSearchResult::Kind::Message) EXPECT_EQ(r.count, c.count);
  }
}

TEST(TaxSearch, NotFoundKeepsTheListAndARangeLimitsTheSearch) {
  SearchOffice t;
  // Several found: the list is narrowed to them.
  RunTaxSearch(t.header, BuildTaxSearch(QStringLiteral("대성"), 0), {});
  // Both 대성 산업 and 대성"따옴표"상사 contain the text, hence two.
  EXPECT_EQ(t.header.cursor().filteredCount(), 2u);
  // "/999" and a text found nowhere keep that list.
  RunTaxSearch(t.header, BuildTaxSearch(QStringLiteral("/999"), 0), {});
  EXPECT_EQ(t.header.cursor().filteredCount(), 2u);
  RunTaxSearch(t.header, BuildTaxSearch(QStringLiteral("없는회사"), 0), {});
  EXPECT_EQ(t.header.cursor().filteredCount(), 2u);

  // With the register's range (April) only April's documents are found.
  t.header.cursor().clearFilter();
  // The range is a filter expression as well. It compares the first seven characters of the date,
  // so 2026.04.14 passes and 2026.03.14 does not, which leaves one of the two 대성 documents.
  const std::string april = "( substr(KVTAX02,1,7) = \"2026.04\" )";
  const TaxSearchResult r = RunTaxSearch(t.header, BuildTaxSearch(QStringLiteral("대성"), 0), april);
  EXPECT_EQ(r.kind, TaxSearchResult::Kind::Chosen);
  EXPECT_EQ(r.recno, t.c);
  // Party code 123 exists, but its document is dated 2026.03.02, so the range has to hold for the
  // code lookup too.
  EXPECT_EQ(RunTaxSearch(t.header, BuildTaxSearch(QStringLiteral("/123"), 0), april).kind,
            TaxSearchResult::Kind::Message);
  EXPECT_EQ(RunTaxSearch(t.header, BuildTaxSearch(QStringLiteral("/1230"), 0), april).recno, t.c);
}
