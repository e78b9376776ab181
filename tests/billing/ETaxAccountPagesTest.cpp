// The account pages' plain logic and the settings file.

#include "billing/etax/ETaxAccountPages.h"
#include "core/lib/IniFile.h"

#include <QFileInfo>
#include "tests/billing/ETaxFixture.h"

using namespace etaxtest;

namespace {

// Tests the check of the member boxes, the balance and membership texts, and the loading and
// saving of the electronic-invoice settings. Full() gives boxes that pass the check, so a message
// that comes back belongs to the boxes a case has changed. The balance test sets balance and
// prices on the fake service before each ReadBalance, since that call takes a fresh picture of
// both. The settings test builds up one ini file in a temporary folder step by step, so each load
// there depends on the writes before it.
ETaxAccountBoxes Full() {
  ETaxAccountBoxes b;
  b.NO = "123-45-67890";
  b.COMP = "퀴벨";
  b.NAME = "김대표";
  b.POST = "135-080";
  b.ADDR1 = "서울 강남";
  b.UP = "서비스";
  b.JONG = "인력공급";
  b.TEL1 = "02-555-0101";
  b.CONTACT = "이담당";
  b.JUMIN = "800101-1234567";
  b.MOBILE = "010-2000-0001";
  b.EMAIL = "a@b.kr";
  b.ID = "office";
  b.PW = "pw1234";
  return b;
}

}  // namespace

// Length is measured in CP949 bytes, not characters: "퀴벨" and "퀴1" both have two characters, but a
// Hangul syllable takes two bytes, so the first counts four and passes while the second counts
// three and fails.
TEST(ETaxAccountPages, FieldCheckCountsBytesAndStopsAtTheFirstFailure) {
  EXPECT_EQ(CheckMemberFields(Full()), "");
  struct Case {
    const char* what;
    std::function<void(ETaxAccountBoxes&)> change;
    // An empty message means that the changed boxes still pass.
    QString message;
  };
  const std::vector<Case> cases{
      {"two syllables pass, one and a digit fail", [](ETaxAccountBoxes& b) { b.COMP = "퀴1"; }, "오류: 업체명"},
      {"blank post code after four good boxes", [](ETaxAccountBoxes& b) { b.POST = "   -   "; }, "오류: 우편번호"},
      {"six-character post code", [](ETaxAccountBoxes& b) { b.POST = "135080"; }, "오류: 우편번호"},
      {"blanks do not count", [](ETaxAccountBoxes& b) { b.NAME = " 김  "; }, "오류: 대표자명"},
      {"the first failing box wins", [](ETaxAccountBoxes& b) { b.NO = ""; b.PW = ""; }, "오류: 사업자등록번호"},
      {"password last", [](ETaxAccountBoxes& b) { b.PW = "abc"; }, "오류: 패스워드"},
      {"ID", [](ETaxAccountBoxes& b) { b.ID = "ab"; }, "오류: 아이다"},
      {"second address and telephone are not tested", [](ETaxAccountBoxes& b) { b.ADDR2 = ""; b.TEL2 = ""; }, ""},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one case's broken box from answering for the next.
    ETaxAccountBoxes b = Full();
    c.change(b);
    EXPECT_EQ(CheckMemberFields(b), c.message) << c.what;
  }
  // The dashes drop out of both numbers, so 123-45-67890 becomes ten digits. Full() sets no grade;
  // MemberFromBoxes supplies it.
  const ETaxMember m = MemberFromBoxes(Full());
  EXPECT_EQ(m.CorpNum, "1234567890");
  EXPECT_EQ(m.JuminNum, "8001011234567");
  EXPECT_EQ(m.Grade, "담당자");
}

TEST(ETaxAccountPages, BalanceAndCountsWithErrorAndZeroAnswers) {
  ETaxRun t;
  t.fake.setBalance(10000);
  t.fake.setPrices(100, 20);
  ETaxBalanceView v = ReadBalance(*t.service, kCorp);
  EXPECT_EQ(v.cash.trimmed(), "10,000 ( 원 )");
  EXPECT_EQ(v.dan1.trimmed(), "100 ( 세금계산서 )");
  // The counts are the balance divided by a price, rounded down: 10000 / 100 = 100, 10000 / 20 =
  // 500, and for both together 10000 / 120 = 83.
  EXPECT_EQ(v.cnt1->trimmed(), "100 ( 세금계산서만 전송시 )");
  EXPECT_EQ(v.cnt2->trimmed(), "500 ( 문자메시지만 전송시 )");
  EXPECT_EQ(v.cnt3->trimmed(), "83 ( 세금계산서+문자메시지 동시전송시 )");

  t.fake.setBalance(0);
  v = ReadBalance(*t.service, kCorp);
  // With nothing to spend the counts are left out altogether, not shown as 0.
  EXPECT_FALSE(v.cnt1 || v.cnt2 || v.cnt3);

  // An error code for the text-message price: shown with its text, the other price
  // still shown, and no division by a sum that is not a price.
  t.fake.setBalance(10000);
  t.fake.setPrices(100, -26001);
  v = ReadBalance(*t.service, kCorp);
  EXPECT_EQ(v.dan2, "-26001 : " + ETaxFakeServer::ErrorText(-26001));
  EXPECT_EQ(v.dan1.trimmed(), "100 ( 세금계산서 )");
  EXPECT_TRUE(v.cnt1.has_value());
  EXPECT_FALSE(v.cnt2.has_value());
  EXPECT_FALSE(v.cnt3.has_value());
  // The same the other way round: one bad price is enough to drop the combined count.
  t.fake.setPrices(-26001, 20);
  v = ReadBalance(*t.service, kCorp);
  EXPECT_FALSE(v.cnt3.has_value());

  // A balance beyond 32 bits.
  t.fake.setBalance(5'000'000'000);
  // The fake keeps its last prices, so good ones are put back first.
  t.fake.setPrices(100, 20);
  v = ReadBalance(*t.service, kCorp);
  EXPECT_EQ(v.cash.trimmed(), "5,000,000,000 ( 원 )");

  ETaxFakeScript drop;
  drop.kind = ETaxFakeScript::Drop;
  // A lost connection is reported in failure, unlike an error code, which takes the place of the
  // price it belongs to.
  t.fake.script("GetChargeUnitCost", drop);
  v = ReadBalance(*t.service, kCorp);
  EXPECT_FALSE(v.failure.isEmpty());
}

TEST(ETaxAccountPages, MembershipAndCertificateTexts) {
  EXPECT_TRUE(MembershipCheckText(1).startsWith("이미 가입하셨습니다"));
  EXPECT_EQ(MembershipCheckText(-1), "휴/폐업 상태입니다");
  EXPECT_EQ(MembershipCheckText(-2), "가입하셨다가 탈퇴하셨습니다");
  EXPECT_TRUE(MembershipCheckText(0).endsWith("[ 신규회원가입 ]을 하시면 됩니다(0)"));
  // The blanks around the answer are trimmed before it is compared with the code.
  EXPECT_EQ(CertificateText("  -31100 "), "등록된 인증서가 없습니다");
  EXPECT_EQ(CertificateText("2027-01-31"), "2027-01-31");
}

TEST(ETaxAccountSettings, DefaultsTrimmingAndProblems) {
  TempDir dir;
  // Without an ini file the load still returns usable defaults, names a problem and creates the
  // LOG folder.
  ETaxAccount missing = LoadETaxAccount(dir.path());
  EXPECT_EQ(missing.ID, "ABCD");
  EXPECT_EQ(missing.PW, "8062");
  EXPECT_EQ(missing.NO, "0000000000");
  EXPECT_FALSE(missing.problem.isEmpty());
  EXPECT_TRUE(QFileInfo(dir.path() + "/LOG").isDir());

  IniFile ini(ETaxIniPath(dir.path()));
  ASSERT_TRUE(ini.writeEntries({IniEntry::text("ETAX", "NO", " 123-45-6789 "), IniEntry::text("ETAX", "ID", " office ")}));
  // Two things are wrong here, no host and a nine-digit number; the host is the one reported.
  ETaxAccount noHost = LoadETaxAccount(dir.path());
  EXPECT_TRUE(noHost.problem.contains("[HOST]")) << noHost.problem.toStdString();
  ASSERT_TRUE(ini.writeString("HOST", "URL", "http://127.0.0.1:1/TI.asmx"));
  ETaxAccount shortNo = LoadETaxAccount(dir.path());
  EXPECT_TRUE(shortNo.problem.contains("10자리")) << shortNo.problem.toStdString();
  EXPECT_EQ(shortNo.NO, "123456789");
  EXPECT_EQ(shortNo.ID, "office");
  ASSERT_TRUE(ini.writeString("ETAX", "NO", "123-45-67890"));
  EXPECT_EQ(LoadETaxAccount(dir.path()).problem, "");

  ETaxAccountBoxes b = Full();
  b.PW = " 공백 포함 ";
  ASSERT_TRUE(SaveETaxAccount(dir.path(), b, false));
  EXPECT_EQ(LoadETaxAccount(dir.path()).MODE, "NO");
  ASSERT_TRUE(SaveETaxAccount(dir.path(), b, true));
  const ETaxAccount saved = LoadETaxAccount(dir.path());
  EXPECT_EQ(saved.MODE, "OK");
  EXPECT_EQ(saved.COMP, "퀴벨");
  ASSERT_TRUE(SaveETaxOptions(dir.path(), true, false, true));
  const ETaxAccount opts = LoadETaxAccount(dir.path());
  EXPECT_EQ(opts.FILE, "Y");
  EXPECT_EQ(opts.ETC1, "N");
  EXPECT_EQ(opts.ETC2, "Y");
  // Neither kind of save touches the service address written earlier.
  EXPECT_EQ(opts.url, "http://127.0.0.1:1/TI.asmx");
}
