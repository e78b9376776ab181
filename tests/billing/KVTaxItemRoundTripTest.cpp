// The tax-document editor stores what it shows: a document opened and saved without a
// change is, header and lines, the document it was byte for byte, apart from the search
// key every save builds; a value typed into each box is what the box shows when the
// document is opened again.

#include "billing/tax/KVTaxItem.h"
#include "core/lib/Clock.h"
#include "core/ui/xEdit.h"
#include "tests/StoredRecord.h"
#include "tests/billing/TaxEditorFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

using namespace taxtest;
using storedrecord::Bytes;
using storedrecord::cp949Left;
using storedrecord::cp949Right;

namespace {

// The header's search key is rebuilt by every save from the number, the business
// number and the trade name.
const std::set<std::string> kSetBySave = {"KVTAX65"};

// Both readers open a cursor of their own on the shared table, so reading a record for a
// comparison does not move the fixture's cursor, whose position tells the editor which document to
// open.
struct RoundTrip : EditorFixture {
  // The live lines of a number, in code order.
  std::vector<Bytes> linesOf(const std::string& number) {
    // The number is compared in its stored form, so a shorter one must come padded to the field's
    // width. "2026-00012" fills the ten characters exactly.
    std::vector<Bytes> out;
    xbase::Cursor c(lines.sharedTable());
    c.setOrder("KVTAXB01");
    for (c.first(); !c.eof(); c.next())
      if (c.getString("KVTAXB01") == number) out.push_back(storedrecord::read(c));
    return out;
  }
  Bytes headerAt(std::uint32_t recno) {
    xbase::Cursor c(header.sharedTable());
    c.go(recno);
    return storedrecord::read(c);
  }
};

// A document with every header field filled at its full width; `right` chooses how
// the numbers are aligned (the program's right alignment, or another DBF tool's left).
Bytes fullHeader(bool right) {
  // Both forms are twelve characters wide. "10300" gets seven spaces in front when aligned right
  // and seven behind when aligned left.
  const auto money = [right](const char* digits) {
    return right ? cp949Right(QString::fromLatin1(digits), 12) : cp949Left(QString::fromLatin1(digits), 12);
  };
  // The totals must agree with the lines below, or a save that computes them again would change
  // the record: 300 + 10,000 = 10,300 supply, 30 + 1,000 = 1,030 VAT, together 11,330. The balance
  // is 11,330 + 5,000 - 2,000 = 14,330.
  return {
      {"KVTAX01", cp949Left(QStringLiteral("2026-00012"), 10)},
      {"KVTAX02", "2026.03.10"},
      {"KVTAX03", right ? cp949Right(QStringLiteral("123"), 10) : cp949Left(QStringLiteral("123"), 10)},
      {"KVTAX04", "123-45-67891"},
      {"KVTAX05", cp949Left(QStringLiteral("한빛종합건설주식회사본점"), 26)},
      {"KVTAX06", cp949Left(QStringLiteral("김영수대표이사"), 16)},
      {"KVTAX07", cp949Left(QStringLiteral("서울특별시 강남구 테헤란로 백오십이"), 40)},
      {"KVTAX08", cp949Left(QStringLiteral("강남파이낸스센터 이십층 이공일호실"), 40)},
      {"KVTAX09", cp949Left(QStringLiteral("건설업및인력공급업종"), 32)},
      {"KVTAX10", cp949Left(QStringLiteral("일용직인력파견및용역"), 32)},
      // Lines: 100 x 3 = 300 (VAT 30) and 11,000 with VAT included (VAT 1,000).
      {"KVTAX13", money("10300")},
      {"KVTAX14", money("1030")},
      {"KVTAX15", money("11330")},
      {"KVTAX16", money("5000")},
      {"KVTAX17", money("2000")},
      {"KVTAX18", money("14330")},
      {"KVTAX19", cp949Left(QStringLiteral("기타사항하나는마흔두바이트까지채운다"), 42)},
      {"KVTAX20", cp949Left(QStringLiteral("A기타사항둘은홀수바이트로시작한다"), 42)},
      {"KVTAX21", cp949Left(QStringLiteral("청구"), 4)},
      {"KVTAX22", "P"},
      {"KVTAX23", cp949Left(QStringLiteral("현금"), 4)},
      {"KVTAX24", cp949Left(QStringLiteral("담당자이름은열다섯글자까지입니다"), 30)},
      {"KVTAX25", cp949Left(QStringLiteral("010-1234-5678"), 20)},
      {"KVTAX26", cp949Left(QStringLiteral("tax.office@example.co.kr"), 40)},
      {"KVTAX27", cp949Left(QStringLiteral("전송결과"), 30)},
      {"KVTAX28", cp949Left(QStringLiteral("KEY-2026-0001"), 24)},
      {"KVTAX29", cp949Left(QStringLiteral("연동예정"), 8)},
      {"KVTAX34", "123-45-67891"},
      {"KVTAX65", cp949Left(QStringLiteral("oldkey"), 48)},
      {"KVTAX99", "SEL1"},
  };
}

// The second line is marked as including VAT: of its 11,000 the VAT is 11,000 / 11 = 1,000. The
// line keeps the full 11,000 in KVTAXB08, while the header counts 10,000 of it as supply.
std::vector<Bytes> fullLines(bool right) {
  const auto money = [right](const char* digits) {
    return right ? cp949Right(QString::fromLatin1(digits), 12) : cp949Left(QString::fromLatin1(digits), 12);
  };
  // The same number in the same width stands in the header, and this is what ties the lines to it.
  const std::string number = cp949Left(QStringLiteral("2026-00012"), 10);
  // The first name fills its 20 bytes with ten Hangul syllables of two bytes each. The second
  // begins with a one-byte letter, so nine syllables end at byte 19 and the field's limit falls in
  // the middle of the tenth.
  return {
      {{"KVTAXB01", number},
       {"KVTAXB02", "1"},
       {"KVTAXB03", "2026.03.09"},
       {"KVTAXB04", cp949Left(QStringLiteral("철근콘크리트공사일식"), 20)},
       {"KVTAXB05", cp949Left(QStringLiteral("규격여섯자리"), 12)},
       {"KVTAXB06", money("100")},
       {"KVTAXB07", money("3")},
       {"KVTAXB08", money("300")},
       {"KVTAXB09", "N"},
       {"KVTAXB10", money("30")},
       {"KVTAXB11", cp949Left(QStringLiteral("식당"), 6)}},
      {{"KVTAXB01", number},
       {"KVTAXB02", "2"},
       {"KVTAXB03", "2026.03.10"},
       {"KVTAXB04", cp949Left(QStringLiteral("A인력파견용역비일체포함"), 20)},
       {"KVTAXB05", cp949Left(QStringLiteral("EA-12345678"), 12)},
       {"KVTAXB06", money("11000")},
       {"KVTAXB07", money("1")},
       {"KVTAXB08", money("11000")},
       {"KVTAXB09", "Y"},
       {"KVTAXB10", money("1000")},
       {"KVTAXB11", cp949Left(QStringLiteral("EA"), 6)}},
  };
}

// The record is stored directly, bypassing the editor, then opened and saved through it and
// compared field by field. Both alignments are tried because an editor that tidied the numbers
// would pass with its own alignment and fail with the other.
TEST(TaxEditorRoundTrip, ADocumentSavedWithoutAChangeIsTheDocumentItWas) {
  struct Case {
    const char* name;
    bool right;
    const char* kind;   // KVTAX22: "P" management number, "C" company number
    const char* label;  // what the party code's label then reads
  };
  for (const Case& c : {Case{"numbers right-aligned as the program stores them", true, "P", "관리번호"},
                        Case{"numbers left-aligned as another DBF tool stores them", false, "C", "업체번호"}}) {
    SCOPED_TRACE(c.name);
    RoundTrip f;
    for (const Bytes& line : fullLines(c.right)) storedrecord::append(f.lines, line);
    Bytes header = fullHeader(c.right);
    // The kind goes in before the record is stored, so one header serves both cases.
    header["KVTAX22"] = c.kind;
    const std::uint32_t recno = storedrecord::append(f.header, header);
    // The starting point is read back from the table and not taken from the map, so both sides of
    // the comparison have passed through the same reading.
    const Bytes before = f.headerAt(recno);
    const std::vector<Bytes> linesBefore = f.linesOf(before.at("KVTAX01"));
    // Should the lines be missing, the comparison below would run over an empty list and prove
    // nothing.
    ASSERT_EQ(linesBefore.size(), 2u);

    // The editor opens the document on which the header cursor stands.
    f.header.cursor().go(recno);
    auto e = f.open(QStringLiteral("수정"));
    // The box shows the bare number for either alignment, yet the save has to put back the
    // alignment it found.
    EXPECT_EQ(e->xEditKVTax03->Text(), "123");
    EXPECT_EQ(e->StaticTextKVTax03->text(), QString::fromUtf8(c.label));
    ASSERT_TRUE(e->SaveClick()) << f.prompts->lastText().toStdString();

    const Bytes after = f.headerAt(recno);
    // KVTAX65 is left out here because a save changes it on purpose. It is checked on its own just
    // below.
    EXPECT_EQ(storedrecord::differences(before, after, kSetBySave), std::vector<std::string>{})
        << storedrecord::joined(storedrecord::differences(before, after, kSetBySave));
    const QString tradeName = cp949::decode(QByteArray::fromStdString(before.at("KVTAX05"))).trimmed();
    // The record started with "oldkey", so this matches only if the save really built the key
    // again.
    EXPECT_EQ(cp949::decode(QByteArray::fromStdString(after.at("KVTAX65"))).trimmed(),
              taxdoc::SearchKey(QStringLiteral("2026-00012"), QStringLiteral("123-45-67891"), tradeName));
    const std::vector<Bytes> linesAfter = f.linesOf(before.at("KVTAX01"));
    // The count comes first, since the loop indexes both lists and a lost line would be read past
    // the end.
    ASSERT_EQ(linesAfter.size(), linesBefore.size());
    for (std::size_t k = 0; k < linesBefore.size(); ++k)
      EXPECT_EQ(storedrecord::differences(linesBefore[k], linesAfter[k]), std::vector<std::string>{})
          << "line " << k + 1 << storedrecord::joined(storedrecord::differences(linesBefore[k], linesAfter[k]));
  }
}

// The test notes what the boxes show just before the save, destroys the editor, opens the stored
// document in a new one and compares box by box. What was typed is not compared, because the boxes
// may show it in another form, such as a date typed as bare digits.
TEST(TaxEditorRoundTrip, WhatIsTypedIntoEachBoxIsShownWhenTheDocumentIsOpenedAgain) {
  RoundTrip f;
  auto e = f.open(QStringLiteral("신규"));
  using storedrecord::type;
  type(e->xEditKVTax01, "T-0001");
  type(e->xEditKVTax02, "20260313");
  type(e->xEditKVTax03, "77");
  type(e->xEditKVTax04, "2208162517");
  type(e->xEditKVTax05, QStringLiteral("상호를 한글로"));
  type(e->xEditKVTax06, QStringLiteral("대표자"));
  type(e->xEditKVTax07, QStringLiteral("주소 첫 줄"));
  type(e->xEditKVTax08, QStringLiteral("주소 둘째 줄"));
  type(e->xEditKVTax09, QStringLiteral("업태"));
  type(e->xEditKVTax10, QStringLiteral("종목"));
  type(e->xEditKVTax19, QStringLiteral("기타 하나"));
  type(e->xEditKVTax20, QStringLiteral("기타 둘"));
  type(e->xEditKVTax24, QStringLiteral("담당자"));
  type(e->xEditKVTax25, "010-2222-3333");
  type(e->xEditKVTax26, "a@b.kr");
  type(e->xEditKVTax16, "700");
  type(e->xEditKVTax17, "200");
  e->ComboBoxKVTax21->setCurrentText(QStringLiteral("영수"));
  e->ComboBoxKVTax23->setCurrentText(QStringLiteral("어음"));
  e->ComboBoxKVTax29->setCurrentText(QStringLiteral("발행안함"));
  // Rows counts from 0, while the boxes' object names count from 01.
  TFormKVTaxItem::Row& r = e->Rows[0];
  type(r.date, "20260312");
  type(r.name, QStringLiteral("품목 하나"));
  type(r.spec, QStringLiteral("규격"));
  type(r.price, "1500");
  type(r.qty, "4");
  type(r.unit, QStringLiteral("개"));
  r.inc->setChecked(true);
  // This row gets a name and a price but no date, which sets up the exception in the comparison
  // below.
  TFormKVTaxItem::Row& second = e->Rows[1];
  type(second.name, QStringLiteral("품목 둘"));
  type(second.price, "250");

  // What the boxes show as the save begins.
  std::vector<std::pair<QString, QString>> shown;
  // Names and texts are copied because the boxes are gone after e.reset(). A box without a name
  // could not be found again in the second editor and is passed over.
  for (TxEdit* box : e->findChildren<TxEdit*>())
    if (!box->objectName().isEmpty()) shown.push_back({box->objectName(), storedrecord::seen(box)});
  const QString kind21 = e->ComboBoxKVTax21->currentText(), kind23 = e->ComboBoxKVTax23->currentText(),
                kind29 = e->ComboBoxKVTax29->currentText();
  ASSERT_TRUE(e->SaveClick()) << f.prompts->lastText().toStdString();
  // The save leaves the cursor on the new document, which is the simplest way to learn its record
  // number.
  const std::uint32_t recno = f.header.cursor().recno();
  e.reset();

  // The cursor is set explicitly so that the second editor does not depend on where the first one
  // left it.
  f.header.cursor().go(recno);
  auto again = f.open(QStringLiteral("수정"));
  for (const auto& [name, text] : shown) {
    auto* box = again->findChild<TxEdit*>(name);
    ASSERT_NE(box, nullptr) << name.toStdString();
    // A row's date left empty takes the issue date when saved (the line carries a date).
    if (name == QLatin1String("xEditDate02")) {
      // The issue date typed above as 20260313 is expected here, where the box was empty before
      // the save.
      EXPECT_EQ(box->Text(), "2026.03.13");
      continue;
    }
    EXPECT_EQ(storedrecord::seen(box).toStdString(), text.toStdString()) << name.toStdString();
  }
  // The combo boxes are not TxEdit and so are missing from the loop above. They are compared one
  // by one.
  EXPECT_EQ(again->ComboBoxKVTax21->currentText(), kind21);
  EXPECT_EQ(again->ComboBoxKVTax23->currentText(), kind23);
  EXPECT_EQ(again->ComboBoxKVTax29->currentText(), kind29);
  EXPECT_TRUE(again->Rows[0].inc->isChecked());
  EXPECT_FALSE(again->Rows[1].inc->isChecked());
  // The party code is stored right-aligned in ten characters: eight spaces and "77".
  EXPECT_EQ(f.headerText(recno, "KVTAX03"), "        77");
}

}  // namespace
