// The consultation register stores what it shows: an entry opened for a change and
// saved without one is the entry it was, byte for byte, apart from the two fields every
// save sets; a value typed into each box is the value the box shows when the entry is
// opened again.

#include "frontdesk/consultation/KVFront.h"

#include "core/data/SearchText.h"
#include "core/ui/xEdit.h"
#include "frontdesk/consultation/ConsultationListModel.h"
#include "tests/StoredRecord.h"
#include "tests/frontdesk/consultation/ConsultationFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>

namespace {

using storedrecord::Bytes;
using storedrecord::cp949Left;
using storedrecord::cp949Right;

// Fields every save writes whatever the boxes show.
const std::set<std::string> kSetBySave = {
    "KVFRONT65",  // the search text, rebuilt from the boxes by every save
    "KVFRONT99",  // "good", the mark of a save in the register
};

class KVFrontRoundTripTest : public ConsultationWindowTest {
 public:
  Bytes stored(quint32 recno) {
    DataSet t;
    OpenConsultationTable(home.path(), t, false);
    return storedrecord::read(t, recno);
  }
  quint32 store(const Bytes& fields) {
    DataSet t;
    OpenConsultationTable(home.path(), t, false);
    return storedrecord::append(t, fields);
  }
};

// An entry with every field filled at its full width; the variants change what another
// program may have stored differently.
Bytes fullEntry() {
  return {
      {"KVFRONT01", "2026.03.04"},
      {"KVFRONT02", "09:05"},
      {"KVFRONT03", cp949Left(QStringLiteral("김수한무거"), 10)},
      {"KVFRONT04", cp949Left(QStringLiteral("가나다라마바사아자차카타파하가"), 30)},
      {"KVFRONT05", "02  -1234-5678"},
      {"KVFRONT06", cp949Left(QStringLiteral("상담제목은스무글자까지들어가는긴제목이다"), 40)},
      {"KVFRONT07", "2026.03.05"},
      {"KVFRONT08", "14:30"},
      {"KVFRONT09", cp949Left(QStringLiteral("박처리자님"), 10)},
      {"KVFRONT10", cp949Right(QStringLiteral("12345"), 10)},
      {"KVFRONT11", cp949Left(QStringLiteral("기타사항하나에는한글이스무자가들어갑니다"), 40)},
      {"KVFRONT12", cp949Left(QStringLiteral("010-1234-5678"), 14)},
      {"KVFRONT13", cp949Left(QStringLiteral("A기타사항둘에는홀수바이트의글자가섞였다"), 40)},
      {"KVFRONT14", cp949Left(QStringLiteral("기타사항셋"), 40)},
      {"KVFRONT15", cp949Left(QStringLiteral("기타사항넷 다섯 여섯"), 40)},
      {"KVFRONT16", cp949Left(QStringLiteral("마지막기타사항다섯번째상자입니다끝끝끝끝"), 40)},
      {"KVFRONT65", cp949Left(QStringLiteral("예전방식의검색어"), 99)},
      {"KVFRONT77", cp949Left(QStringLiteral("완료"), 4)},
      {"KVFRONT88", cp949::encode(QStringLiteral("첫 줄의 상담 내용\r\n둘째 줄: 다시 전화 요청\r\n")).toStdString()},
      {"KVFRONT99", "    "},
  };
}

Bytes with(Bytes b, const std::map<std::string, std::string>& changes) {
  for (const auto& [k, v] : changes) b[k] = v;
  return b;
}

TEST_F(KVFrontRoundTripTest, AnEntrySavedWithoutAChangeIsTheEntryItWas) {
  struct Case {
    const char* name;
    Bytes entry;
  };
  const Case cases[] = {
      {"every field filled", fullEntry()},
      {"customer number left-aligned by another program",
       with(fullEntry(), {{"KVFRONT10", cp949Left(QStringLiteral("12345"), 10)}})},
      {"in progress, dates, times and telephones blank",
       with(fullEntry(), {{"KVFRONT05", std::string(14, ' ')},
                          {"KVFRONT07", std::string(10, ' ')},
                          {"KVFRONT08", std::string(5, ' ')},
                          {"KVFRONT12", std::string(14, ' ')},
                          {"KVFRONT77", std::string(4, ' ')},
                          {"KVFRONT88", ""}})},
      {"a memo another program wrote with line feeds only",
       with(fullEntry(), {{"KVFRONT88", cp949::encode(QStringLiteral("첫 줄\n둘째 줄\n")).toStdString()}})},
      {"a mobile number and a Seoul number at their full width",
       with(fullEntry(), {{"KVFRONT05", "0312-5555-6666"}, {"KVFRONT12", "011-12345-6789"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const quint32 recno = store(c.entry);
    const Bytes before = stored(recno);
    TFormKVFront& win = open();
    ASSERT_TRUE(win.goToRecord(recno));
    win.EditClick();
    ASSERT_EQ(win.mode(), QStringLiteral("자료수정"));
    win.SaveClick();
    EXPECT_EQ(win.mode(), QStringLiteral("자료조회")) << prompts->lastText().toStdString();
    const Bytes after = stored(recno);
    EXPECT_EQ(storedrecord::differences(before, after, kSetBySave), std::vector<std::string>{})
        << storedrecord::joined(storedrecord::differences(before, after, kSetBySave));
    // The two fields a save sets, as it sets them.
    EXPECT_EQ(after.at("KVFRONT99"), "good");
    const auto text = [&after](const char* f) { return cp949::decode(QByteArray::fromStdString(after.at(f))); };
    EXPECT_EQ(text("KVFRONT65").trimmed(),
              ConsultationSearchText(text("KVFRONT04"), text("KVFRONT06"), text("KVFRONT05"), text("KVFRONT12")));
    w->close();
  }
}

TEST_F(KVFrontRoundTripTest, WhatIsTypedIntoEachBoxIsShownWhenTheEntryIsOpenedAgain) {
  struct Typed {
    int box;
    QString keys;
  };
  struct Case {
    const char* name;
    std::vector<Typed> typed;
    std::map<int, QString> stored;  // fields expected as stored (trimmed)
    bool change = false;             // typed over a stored entry (F3) instead of a new one (F2)
  };
  const Case cases[] = {
      {"every box typed",
       {{1, "20260311"},
        {2, "0815"},
        {3, QStringLiteral("이상담자")},
        {4, QStringLiteral("고객정보를 한글로 적는다")},
        {5, "0212345678"},
        {6, QStringLiteral("일자리 문의")},
        {7, "20260312"},
        {8, "1745"},
        {9, QStringLiteral("최처리")},
        {11, QStringLiteral("기타 하나")},
        {12, "01098765432"},
        {13, QStringLiteral("기타 둘")},
        {14, QStringLiteral("기타 셋")},
        {15, QStringLiteral("기타 넷")},
        {16, QStringLiteral("기타 다섯")}},
       {{1, "2026.03.11"}, {2, "08:15"}, {5, "02  -1234-5678"}, {7, "2026.03.12"}, {12, "010-9876-5432"}}},
      {"telephone, mobile and processing boxes left empty",
       {{1, "20260311"}, {2, "0815"}, {4, QStringLiteral("전화 없는 고객")}, {5, ""}, {7, ""}, {8, ""}, {12, ""}},
       {{5, ""}, {7, ""}, {8, ""}, {12, ""}}},
      // The processor emptied first: a processor left with an empty processing date
      // would date the processing today.
      {"a stored entry changed in every kind of box",
       {{9, ""},
        {1, "20260401"}, {2, "1310"}, {4, QStringLiteral("바뀐 고객")}, {5, "0319998888"}, {7, ""}, {8, ""},
        {12, "01055554444"}, {13, QStringLiteral("바뀐 기타")}},
       {{1, "2026.04.01"}, {2, "13:10"}, {5, "031 -999-8888"}, {7, ""}, {8, ""}, {9, ""}, {12, "010-5555-4444"},
        {10, "12345"}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const quint32 stored = c.change ? store(fullEntry()) : 0;
    TFormKVFront& win = open();
    if (c.change) {
      ASSERT_TRUE(win.goToRecord(stored));
      win.EditClick();
      win.Memo88->clear();
    } else {
      win.NewClick();
    }
    for (const Typed& t : c.typed) storedrecord::type(win.xEditKVFront[t.box], t.keys);
    win.Memo88->setFocus();
    storedrecord::typeKeys(win.Memo88, QStringLiteral("상담 내용"));
    win.CheckBox_KVFront77->setChecked(true);
    std::map<int, QString> shown;
    std::set<int> masked;
    for (int n = 1; n <= 16; ++n) {
      shown[n] = win.xEditKVFront[n]->Text();
      if (win.xEditKVFront[n]->hasEditFormat()) masked.insert(n);
    }
    win.SaveClick();
    ASSERT_EQ(win.mode(), QStringLiteral("자료조회")) << prompts->lastText().toStdString();
    const quint32 recno = win.currentRecno();
    ASSERT_GT(recno, 0u);
    if (c.change) EXPECT_EQ(recno, stored);

    TFormKVFront& again = open();
    ASSERT_TRUE(again.goToRecord(recno));
    for (const Typed& t : c.typed)
      EXPECT_EQ(again.xEditKVFront[t.box]->Text(), shown[t.box]) << "box " << t.box;
    EXPECT_EQ(again.Memo88->toPlainText(), QStringLiteral("상담 내용"));
    EXPECT_TRUE(again.CheckBox_KVFront77->isChecked());
    for (const auto& [n, value] : c.stored) EXPECT_EQ(field(recno, n), value) << "field " << n;
    // Typed text stored as typed.
    for (const Typed& t : c.typed)
      if (!masked.count(t.box))
        EXPECT_EQ(field(recno, t.box), t.keys.trimmed()) << "field " << t.box;
  }
}

}  // namespace
