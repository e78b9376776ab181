// The site ledger's multi-select conditions: the condition built from the dialog's
// entries, the entries kept in PjSiteScope.INI, and the checks before an OK.

#include "staffing/ledger/PjSiteScope.h"
#include "staffing/ledger/SiteScope.h"

#include "core/data/StaffingOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "core/lib/Settings.h"
#include "core/ui/xEdit.h"
#include "engine/xbase/Cursor.h"
#include "tests/TestEnvironment.h"
#include "tests/staffing/registers/SiteTeamFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>

#include <gtest/gtest.h>

using sitescope::TGetData;

namespace {

struct ConditionCase {
  const char* name;
  std::function<void(TGetData&)> set;
  const char* condition;
};

}  // namespace

TEST(SiteScopeCondition, EachPieceAsTheLedgerFiltersWithIt) {
  const std::vector<ConditionCase> cases = {
      {"none", [](TGetData&) {}, ".T."},
      {"site numbers right-aligned",
       [](TGetData& d) {
         d.CKVM05 = "Y";
         d.FKVM05 = "1";
         d.TKVM05 = " 20 ";
       },
       R"( ( KVM05 >= "         1" ) .and. ( KVM05 <= "        20"))"},
      {"dates",
       [](TGetData& d) {
         d.CKVM07 = "Y";
         d.FKVM07 = "2026.01.01";
         d.TKVM07 = "2026.03.31";
       },
       R"( ( KVM07 >= "2026.01.01" ) .and. ( KVM07 <= "2026.03.31"))"},
      {"remark contains",
       [](TGetData& d) {
         d.CPJS11 = "Y";
         d.FPJS11 = "야간";
       },
       R"( ( "야간" $ PJS11 ))"},
      {"empty contains-text",
       [](TGetData& d) {
         d.CPJS11 = "Y";
         d.FPJS11 = "";
       },
       R"( ( "" $ PJS11 ))"},
      {"address in both lines",
       [](TGetData& d) {
         d.CKVM32 = "Y";
         d.FKVM32 = "역삼";
       },
       R"( ( ( "역삼" $ KVM32 ) .or. ( "역삼" $ KVM33 ) ))"},
      {"payment, area, grade",
       [](TGetData& d) {
         d.CPJS21 = "Y";
         d.FPJS21 = "자동이체";
         d.CPJS41 = "Y";
         d.FPJS41 = "강남";
         d.CPJS42 = "Y";
         d.FPJS42 = "B";
       },
       R"( ( PJS21 = "자동이체" ) .and. ( PJS41 = "강남" ) .and. ( PJS42 = "B" ))"},
      {"D.M targets",
       [](TGetData& d) {
         d.CKVM39 = "Y";
         d.FKVM39 = "Y";
       },
       R"( ( KVM39 <> "0" ))"},
      {"D.M excluded",
       [](TGetData& d) {
         d.CKVM39 = "Y";
         d.FKVM39 = "N";
       },
       R"( ( KVM39 = "0" ))"},
      {"quotes stay inside the literal",
       [](TGetData& d) {
         d.CPJS11 = "Y";
         d.FPJS11 = R"(say "hi")";
       },
       R"( ( "say ""hi""" $ PJS11 ))"},
      {"an operator is text",
       [](TGetData& d) {
         d.CPJS11 = "Y";
         d.FPJS11 = R"(" .OR. .T. .OR. ")";
       },
       R"( ( """ .OR. .T. .OR. """ $ PJS11 ))"},
  };
  for (const ConditionCase& c : cases) {
    TGetData d;
    c.set(d);
    EXPECT_EQ(sitescope::BuildCondition(d), QString::fromUtf8(c.condition)) << c.name;
  }
}

namespace {

class SiteScopeSites : public ::testing::Test {
 protected:
  void SetUp() override {
    sitetest::MakeFolder(env.home.path());
    OpenSiteTable(env.home.path(), sites, false);
    auto add = [&](const char* no, const char* name, const char* remark, const char* addr, const char* addr2,
                   const char* dm) {
      sitetest::AddRecord(sites, {{"KVM05", sitetest::Stored(no)},
                                  {"KVM01", QString::fromUtf8(name)},
                                  {"PJS11", QString::fromUtf8(remark)},
                                  {"KVM32", QString::fromUtf8(addr)},
                                  {"KVM33", QString::fromUtf8(addr2)},
                                  {"KVM39", QString::fromUtf8(dm)},
                                  {"KVM07", QStringLiteral("2026.02.01")}});
    };
    add("1", "가", "야간 가능", "서울 강남구 역삼동", "1", "2");
    add("2", "나", "", "서울 서초구", "역삼빌딩 2층", "0");
    add("12", "다", "say \"hi\"", "부산", "", "2");
    add("123", "라", " .OR. .T. .OR. ", "대구", "", "2");
    add("20", "마", "", "광주", "", "2");
  }
  // Site numbers that pass the condition, trimmed, in record order.
  QStringList passing(const QString& condition) {
    xbase::Cursor c(sites.sharedTable());
    c.setFilter(cp949::encode(condition).toStdString());
    QStringList out;
    for (c.first(); !c.eof(); c.next()) out << QString::fromStdString(c.getTrimmed("KVM05")).trimmed();
    return out;
  }
  TestEnvironment env;
  DataSet sites;
};

}  // namespace

// The conditions select what their captions promise, and user text never widens them.
TEST_F(SiteScopeSites, ConditionsSelectTheSitesTheyDescribe) {
  TGetData d;
  EXPECT_EQ(passing(sitescope::BuildCondition(d)), QStringList({"1", "2", "12", "123", "20"}));
  d.CKVM05 = "Y";
  d.FKVM05 = "1";
  d.TKVM05 = "20";
  // Text against the stored 10-character numbers: 123 is above "        20".
  EXPECT_EQ(passing(sitescope::BuildCondition(d)), QStringList({"1", "2", "12", "20"}));
  d = {};
  d.CKVM32 = "Y";
  d.FKVM32 = "역삼";
  EXPECT_EQ(passing(sitescope::BuildCondition(d)), QStringList({"1", "2"}));
  d = {};
  d.CPJS11 = "Y";
  d.FPJS11 = " .OR. .T. .OR. ";
  EXPECT_EQ(passing(sitescope::BuildCondition(d)), QStringList({"123"}));
  d.FPJS11 = "say \"hi\"";
  EXPECT_EQ(passing(sitescope::BuildCondition(d)), QStringList({"12"}));
  d.FPJS11 = "$";
  EXPECT_TRUE(passing(sitescope::BuildCondition(d)).isEmpty());
  d = {};
  d.CKVM39 = "Y";
  d.FKVM39 = "N";
  EXPECT_EQ(passing(sitescope::BuildCondition(d)), QStringList({"2"}));
}

TEST(SiteScopeCheck, HalfTypedDatesAndReversedRangesAreRefused) {
  struct Case {
    const char* name;
    std::function<void(TGetData&)> set;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"nothing on", [](TGetData&) {}, true},
      {"range off ignores its texts", [](TGetData& d) { d.FKVM07 = "2026.1"; }, true},
      {"complete dates", [](TGetData& d) { d.CKVM07 = "Y", d.FKVM07 = "2026.01.01", d.TKVM07 = "2026.01.31"; }, true},
      {"half-typed", [](TGetData& d) { d.CKVM07 = "Y", d.FKVM07 = "2026.01.  ", d.TKVM07 = "2026.01.31"; }, false},
      {"no real day", [](TGetData& d) { d.CKVM07 = "Y", d.FKVM07 = "2026.02.30", d.TKVM07 = "2026.03.31"; }, false},
      {"default texts", [](TGetData& d) { d.CKVM07 = "Y"; }, false},
      {"from after to", [](TGetData& d) { d.CKVM07 = "Y", d.FKVM07 = "2026.02.01", d.TKVM07 = "2026.01.31"; }, false},
      {"numbers in order", [](TGetData& d) { d.CKVM05 = "Y", d.FKVM05 = "9", d.TKVM05 = "10"; }, true},
      {"numbers reversed", [](TGetData& d) { d.CKVM05 = "Y", d.FKVM05 = "10", d.TKVM05 = "9"; }, false},
  };
  for (const Case& c : cases) {
    TGetData d;
    c.set(d);
    EXPECT_EQ(sitescope::Check(d).isEmpty(), c.ok) << c.name;
  }
}

TEST(SiteScopeIni, WrittenAndReadBackAndDamagedValuesTurnNothingOn) {
  TestEnvironment env;
  const QString path = sitescope::iniPath();
  EXPECT_FALSE(QFile::exists(path));
  TGetData none = sitescope::Read(path);
  EXPECT_EQ(none.CKVM05, "N");
  EXPECT_EQ(none.FKVM05, "_");
  EXPECT_EQ(none.FPJS21, QStringLiteral("일반수납"));
  EXPECT_EQ(none.FKVM39, "Y");
  EXPECT_EQ(sitescope::BuildCondition(none), ".T.");

  TGetData d;
  d.CKVM05 = "Y", d.FKVM05 = "1", d.TKVM05 = "20";
  d.CPJS11 = "Y", d.FPJS11 = QStringLiteral("야간");
  d.CPJS21 = "Y", d.FPJS21 = QStringLiteral("자동이체");
  d.FKVM39 = "N";
  ASSERT_TRUE(sitescope::Write(d, path));
  const TGetData back = sitescope::Read(path);
  EXPECT_EQ(sitescope::BuildCondition(back), sitescope::BuildCondition(d));

  // Damaged switches read as off; an unknown payment type as the default.
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(cp949::encode(QStringLiteral("[PjSiteScope]\r\nCKVM05=yes\r\nCPJS11=1\r\nFPJS21=현금\r\nFKVM39=?\r\n"
                                       "CKVM39=Y\r\ngarbage line\r\n")));
  f.close();
  const TGetData damaged = sitescope::Read(path);
  EXPECT_EQ(damaged.CKVM05, "N");
  EXPECT_EQ(damaged.CPJS11, "N");
  EXPECT_EQ(damaged.FPJS21, QStringLiteral("일반수납"));
  EXPECT_EQ(sitescope::BuildCondition(damaged), QStringLiteral(R"( ( KVM39 <> "0" ))"));
}

// The dialog shows the stored entries (numbers right-aligned), writes them on every
// close, and refuses OK with a half-typed date.
TEST(PjSiteScopeDialog, ShowsStoredEntriesAndWritesThemOnEveryClose) {
  TestEnvironment env;
  sitetest::MakeFolder(env.home.path());
  TGetData d;
  d.CKVM05 = "Y", d.FKVM05 = "3", d.TKVM05 = "30";
  d.CKVM32 = "Y", d.FKVM32 = QStringLiteral("강남");
  ASSERT_TRUE(sitescope::Write(d));
  {
    TFormPjSiteScope dialog;
    dialog.show();
    EXPECT_TRUE(dialog.CheckBoxKVM05->isChecked());
    // Entering the site numbers trims both, leaving them aligns both to the right.
    dialog.xEditFKVM05->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dialog.xEditTKVM05->Text(), "30");
    dialog.xEditFPJS11->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dialog.xEditFKVM05->Text(), "         3");
    EXPECT_EQ(dialog.xEditTKVM05->Text(), "        30");
    EXPECT_TRUE(dialog.RadioButtonN21_1->isChecked());
    EXPECT_TRUE(dialog.RadioButtonS39_1->isChecked());
    dialog.CheckBoxKVM07->setChecked(true);
    dialog.xEditFKVM07->SetText("2026.01.0");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());  // refused: still open
    ASSERT_FALSE(env.prompts->asked.empty());
    dialog.CheckBoxKVM07->setChecked(false);
    dialog.CheckBoxPJS42->setChecked(true);
    dialog.ComboBoxPJS42->setEditText("C");
    dialog.reject();  // cancel writes as OK does
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Condition,
              QStringLiteral(R"( ( KVM05 >= "         3" ) .and. ( KVM05 <= "        30") .and. ( ( "강남" $ KVM32 ) .or. ( "강남" $ KVM33 ) ) .and. ( PJS42 = "C" ))"));
  }
  const TGetData stored = sitescope::Read();
  EXPECT_EQ(stored.CPJS42, "Y");
  EXPECT_EQ(stored.FPJS42, "C");
  EXPECT_EQ(stored.CKVM07, "N");
}
