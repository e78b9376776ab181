/*
 * Checks the consultation register's filter expressions in two ways. The first test compares the
 * text built for views, customers, telephones and searches with the expected string. The second
 * writes entries with blank, partial and shared numbers into a table and runs the built filters on
 * it, so that the text also has to select the right records. Both matter: an expression can read
 * correctly and still match entries that merely lack the same number.
 */
#include "frontdesk/consultation/ConsultationFilters.h"
#include "frontdesk/consultation/ViewRows.h"
#include "tests/frontdesk/consultation/ConsultationFixture.h"

namespace {

using namespace consultation;

TEST(ConsultationFilters, TextsOfTheViewsAndSearches) {
  struct Case {
    const char* name;
    QString got;
    QString want;
  };
  // A part with nothing to look for is left out, and when no part remains the filter is an empty
  // string. A quote inside a value is doubled, so A"1 becomes "A""1" and the value cannot end its
  // own literal. A view's filter is joined with .and. even when its count is 0.
  const Case cases[] = {
      {"finished", finishedFilter(), QStringLiteral("KVFRONT77 = \"완료\"")},
      {"in progress", inProgressFilter(), QStringLiteral("KVFRONT77 <> \"완료\"")},
      {"customer padded as shown", sameCustomerFilter(QStringLiteral("    P00123")),
       QStringLiteral("\"    P00123\" = KVFRONT10")},
      {"customer with a quote", sameCustomerFilter(QStringLiteral("A\"1")), QStringLiteral("\"A\"\"1\" = KVFRONT10")},
      {"customer blank", sameCustomerFilter(QStringLiteral("          ")), QString()},
      {"both telephones", sameTelephoneFilter(QStringLiteral("02  -555-0147"), QStringLiteral("010-5550-2468")),
       QStringLiteral("( \"02  -555-0147\" = KVFRONT05 ) .or. ( \"010-5550-2468\" = KVFRONT12 )")},
      {"mobile only \"01\": the telephone alone",
       sameTelephoneFilter(QStringLiteral("02  -555-0147"), QStringLiteral("01 -          ")),
       QStringLiteral("( \"02  -555-0147\" = KVFRONT05 )")},
      {"blank telephone: the mobile alone", sameTelephoneFilter(QStringLiteral("    -         "), QStringLiteral("010-5550-2468")),
       QStringLiteral("( \"010-5550-2468\" = KVFRONT12 )")},
      {"neither", sameTelephoneFilter(QString(), QStringLiteral("01")), QString()},
      {"a quote in a telephone", sameTelephoneFilter(QStringLiteral("02\" .or. .T. \"555"), QString()),
       QStringLiteral("( \"02\"\" .or. .T. \"\"555\" = KVFRONT05 )")},
      {"seek 1 drops blanks and dashes", seekFilter(1, QStringLiteral("5550-24"), 0, QString()),
       QStringLiteral("\"555024\" $ KVFRONT65")},
      {"seek 2 trimmed", seekFilter(2, QStringLiteral(" 2024.03 "), 0, QString()), QStringLiteral("\"2024.03\" $ KVFRONT01")},
      {"seek 3 blanks removed", seekFilter(3, QStringLiteral("팀 장"), 0, QString()), QStringLiteral("\"팀장\" $ KVFRONT03")},
      {"seek 4 memo", seekFilter(4, QStringLiteral("안전 화"), 0, QString()), QStringLiteral("\"안전화\" $ KVFRONT88")},
      {"seek in the finished view", seekFilter(1, QStringLiteral("홍"), 5, finishedFilter()),
       QStringLiteral("\"홍\" $ KVFRONT65 .and. KVFRONT77 = \"완료\"")},
      {"seek in a view that found nothing", seekFilter(1, QStringLiteral("홍"), 0, inProgressFilter()),
       QStringLiteral("\"홍\" $ KVFRONT65 .and. KVFRONT77 <> \"완료\"")},
      {"seek blank", seekFilter(1, QStringLiteral("   "), 0, QString()), QString()},
      {"seek with a quote", seekFilter(3, QStringLiteral("a\"b"), 0, QString()), QStringLiteral("\"a\"\"b\" $ KVFRONT03")},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
  // Blanks do not count towards the length: " 123" and "45 " bring five digits and are too short,
  // while "1234" and "567" bring seven and pass.
  EXPECT_TRUE(telephoneTooShort(QStringLiteral(" 123"), QStringLiteral("45 ")));
  EXPECT_FALSE(telephoneTooShort(QStringLiteral("1234"), QStringLiteral("567")));
}

class SameNumberView : public ConsultationTest {
 protected:
  // The records a filter shows, in record order.
  std::vector<quint32> shown(const QString& filter) {
    // The table is opened anew for each call, so the rows come from what add() has stored. The
    // filter is encoded as CP949 before it reaches the engine.
    DataSet t;
    OpenConsultationTable(home.path(), t, false);
    return CollectViewRows(t.sharedTable(), 0, cp949::encode(filter).toStdString());
  }
};

TEST_F(SameNumberView, EntriesLackingANumberAreNotTheSameNumber) {
  // Everything but the two numbers and the customer is the same in each entry, so only these can
  // decide a match.
  auto phones = [](const QString& tel, const QString& mob, const QString& customer = {}) {
    Consult c = entry("2026.03.01", "09:00", "a", "x");
    c.fields[5] = tel;
    c.fields[12] = mob;
    c.fields[10] = customer;
    return c;
  };
  // The numbers at the right count from 1, the result from 0: entry 4 is r[3].
  const auto r = add({phones("02  -555-0147", "01"),            // 1
                      phones("", "01"),                         // 2 no number at all
                      phones("", "010-5550-2468"),              // 3
                      phones("02  -555-0147", "010-1111-2222"),  // 4
                      phones("", "01", "    P00123"),           // 5
                      phones("031 -222-3333", "", "    P00123"),  // 6
                      phones("", "", "A\"1")});                 // 7
  // The telephone of 1 finds 1 and 4, never 2 (which only shares the bare "01").
  EXPECT_EQ(shown(sameTelephoneFilter(QStringLiteral("02  -555-0147"), QStringLiteral("01"))),
            (std::vector<quint32>{r[0], r[3]}));
  // The empty telephone must drop out of the filter; compared as a value, it could match entries
  // 2, 5 and 7, which have none either.
  EXPECT_EQ(shown(sameTelephoneFilter(QStringLiteral(""), QStringLiteral("010-5550-2468"))),
            (std::vector<quint32>{r[2]}));
  EXPECT_EQ(shown(sameCustomerFilter(QStringLiteral("    P00123"))), (std::vector<quint32>{r[4], r[5]}));
  // The doubled quote in the expression has to be read back as one, or the stored A"1 would not be
  // found.
  EXPECT_EQ(shown(sameCustomerFilter(QStringLiteral("A\"1"))), (std::vector<quint32>{r[6]}));
}

}  // namespace
