/*
 * Checks how one record becomes the five lines of an address label, and how the sender's lines and
 * the spread post code are formed. Each row of a case table names a field map, the paper options
 * to switch on and address 1 or 2. The row goes through BuildPostData and then LabelLines, and the
 * five lines are compared in order. Field values come from a fixed record in memory through a
 * reader function, so no table is opened.
 */
#include "staffing/labels/DMLabel.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// One record, its fields as the table gives them (blanks kept).
const QMap<QString, QString> kRecord = {
    {"NAME", QStringLiteral("홍길동    ")},  {"POST", "123-456"},
    {"A1", QStringLiteral("서울시 중구 ")},  {"A2", QStringLiteral("1층")},
    {"INFO", QStringLiteral("(주)한빛")},    {"NO", "        12"},
    {"COMP", QStringLiteral("한빛상사")},    {"DEPT", QStringLiteral("총무부")},
    {"TITLE", QStringLiteral("과장")},       {"CONTACT", QStringLiteral("김담당")},
    {"CHIEF", QStringLiteral("이대표")},     {"P2", "06236"},
    {"B1", QStringLiteral("서울시 강남구")}, {"B2", QStringLiteral("2층")},
};

// Takes the place of a table lookup and also guards the caller: a name that kRecord lacks, the
// empty name included, fails the test. BuildPostData therefore has to pass over a field that the
// map leaves unset instead of reading it.
DMFieldReader reader() {
  return [](const QString& field) {
    EXPECT_TRUE(kRecord.contains(field)) << field.toStdString();
    return kRecord.value(field);
  };
}

// The site ledger's fields: no title, representative or second address.
DMFieldMap ledger() {
  DMFieldMap f;
  f.PostCodeField = "POST";
  f.Address1Field = "A1";
  f.Address2Field = "A2";
  f.NameField = "NAME";
  f.InfoField = "INFO";
  f.NumberField = "NO";
  return f;
}

// Leaves the representative and the contact person unset. Cases that need them extend a copy,
// because a representative changes both the name line and what the second address shows.
DMFieldMap everything() {
  DMFieldMap f = ledger();
  f.CompanyField = "COMP";
  f.DepartmentField = "DEPT";
  f.TitleField = "TITLE";
  f.SecondPostCodeField = "P2";
  f.SecondAddress1Field = "B1";
  f.SecondAddress2Field = "B2";
  return f;
}

// The expected lines run from top to bottom: address 1, address 2, workplace, name, spread post
// code. Option 8 gives them a different order.
struct Case {
  const char* what;
  DMFieldMap fields;
  QStringList options;  // TPaperData members set to "Y" by name
  int address;
  DMLabelLines expected;
};

// Options not listed keep the defaults of paper 1. A digit outside the chain gives nullptr and is
// passed over silently, so a mistyped option would test the plain paper.
TPaperData paperWith(const QStringList& options) {
  TPaperData p = DefaultPaper(1);
  for (const QString& o : options) {
    QString* flag = o == "1"   ? &p.SeqOk
                    : o == "4" ? &p.ReveOk
                    : o == "5" ? &p.DamdangOk
                    : o == "6" ? &p.ChanInfoOk
                    : o == "7" ? &p.InfoOk
                    : o == "8" ? &p.AirOk
                               : nullptr;
    if (flag) *flag = "Y";
  }
  return p;
}

}  // namespace

TEST(DMLabel, AddresseeAndLabelLines) {
  DMFieldMap withContact = ledger();
  withContact.ContactNameField = "CONTACT";
  // With both people set, the representative wins and loses the title; option 5 turns to the
  // contact person and brings the title back.
  DMFieldMap withChief = everything();
  withChief.ChiefNameField = "CHIEF";
  withChief.ContactNameField = "CONTACT";
  const QString post = "1 2 3 - 4 5 6";
  const std::vector<Case> cases = {
      {"plain",
       ledger(),
       {},
       1,
       {QStringLiteral("서울시 중구"), QStringLiteral("1층"), "", QStringLiteral("홍길동  귀하"), post}},
      {"1: management number",
       ledger(),
       {"1"},
       1,
       {QStringLiteral("서울시 중구"), QStringLiteral("1층"), "", QStringLiteral("홍길동 ( 12 )   귀하"), post}},
      {"title before the name",
       everything(),
       {},
       1,
       {QStringLiteral("서울시 중구"), QStringLiteral("1층"), QStringLiteral("한빛상사 총무부"),
        QStringLiteral("과장 홍길동  귀하"), post}},
      {"4: name before title",
       everything(),
       {"4"},
       1,
       {QStringLiteral("서울시 중구"), QStringLiteral("1층"), QStringLiteral("한빛상사 총무부"),
        QStringLiteral("홍길동 과장  귀하"), post}},
      {"5: contact person",
       withContact,
       {"5"},
       1,
       {QStringLiteral("서울시 중구"), QStringLiteral("1층"), "", QStringLiteral("김담당  귀하"), post}},
      {"representative drops the title",
       withChief,
       {},
       1,
       {QStringLiteral("서울시 중구"), QStringLiteral("1층"), QStringLiteral("한빛상사 총무부"),
        QStringLiteral("이대표  귀하"), post}},
      {"5 with a representative: contact and title",
       withChief,
       {"5"},
       1,
       {QStringLiteral("서울시 중구"), QStringLiteral("1층"), QStringLiteral("한빛상사 총무부"),
        QStringLiteral("과장 김담당  귀하"), post}},
      {"6: information instead of the name",
       ledger(),
       {"6"},
       1,
       {QStringLiteral("서울시 중구"), QStringLiteral("1층"), "", QStringLiteral("(주)한빛  귀하"), post}},
      {"7: information before the name",
       ledger(),
       {"7"},
       1,
       {QStringLiteral("서울시 중구"), QStringLiteral("1층"), "", QStringLiteral("(주)한빛 홍길동  귀하"), post}},
      {"7 and 1",
       ledger(),
       {"7", "1"},
       1,
       {QStringLiteral("서울시 중구"), QStringLiteral("1층"), "", QStringLiteral("(주)한빛 홍길동 ( 12 )   귀하"),
        post}},
      {"8: American style",
       ledger(),
       {"8"},
       1,
       {QStringLiteral("홍길동  귀하"), QStringLiteral("1층"), QStringLiteral("서울시 중구 123-456"), "", ""}},
      {"8 and 4 with a title",
       everything(),
       {"8", "4"},
       1,
       {QStringLiteral("홍길동 과장  귀하"), QStringLiteral("1층"), QStringLiteral("서울시 중구 123-456"), "", ""}},
      {"second address \"2\"",
       everything(),
       {},
       2,
       {QStringLiteral("서울시 강남구"), QStringLiteral("2층"), "", QStringLiteral("홍길동  귀하"), "0 6 2 3 6"}},
      {"second address with a representative keeps the workplace",
       withChief,
       {},
       2,
       {QStringLiteral("서울시 강남구"), QStringLiteral("2층"), QStringLiteral("한빛상사 총무부"),
        QStringLiteral("이대표  귀하"), "0 6 2 3 6"}},
      {"second address, American style",
       everything(),
       {"8"},
       2,
       {QStringLiteral("홍길동  귀하"), QStringLiteral("2층"), QStringLiteral("서울시 강남구 06236"), "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TPaperData paper = paperWith(c.options);
    const DMLabelLines lines = LabelLines(BuildPostData(reader(), c.fields, paper, c.address), paper);
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(lines[static_cast<std::size_t>(i)], c.expected[static_cast<std::size_t>(i)]) << "line " << i + 1;
  }
}

TEST(DMLabel, HonorificFromThePaper) {
  TPaperData paper = DefaultPaper(1);
  // Without a leading blank in ToIs, only the one blank that is put between name and honorific
  // remains.
  paper.ToIs = QStringLiteral("님");
  const DMLabelLines lines = LabelLines(BuildPostData(reader(), ledger(), paper, 1), paper);
  EXPECT_EQ(lines[3], QStringLiteral("홍길동 님"));
}

TEST(DMLabel, SpreadPostCode) {
  // The hyphen is spread like a digit, so 7 characters become 13.
  EXPECT_EQ(SpreadPostCode("123-456"), "1 2 3 - 4 5 6");
  EXPECT_EQ(SpreadPostCode(" 06236 "), "0 6 2 3 6");
  EXPECT_EQ(SpreadPostCode("123-4567"), "1 2 3 - 4 5 6");  // characters 1 to 7
  EXPECT_EQ(SpreadPostCode(""), "");
}

TEST(DMLabel, SenderLines) {
  TDMInformation s;
  s.UserAddr1 = QStringLiteral("서울 중구");
  s.UserAddr2 = QStringLiteral("3층");
  s.UserAddr3 = QStringLiteral("보내는회사");
  s.UserCall = "04524";
  TPaperData paper = DefaultPaper(14);
  DMSenderLines l = SenderLines(s, paper);
  EXPECT_EQ(l.Line1, QStringLiteral("서울 중구"));
  EXPECT_EQ(l.Line3, QStringLiteral("보내는회사"));
  EXPECT_EQ(l.PostCode, "04524");
  paper.AirOk = "Y";
  l = SenderLines(s, paper);
  EXPECT_EQ(l.Line1, "04524");
  EXPECT_EQ(l.Line2, QStringLiteral("3층"));
  EXPECT_EQ(l.Line3, QStringLiteral("서울 중구 보내는회사"));
  EXPECT_TRUE(l.PostCode.isEmpty());
}
