// TSGSet from [SGS] of <program>\LOG\KVTYPE.INI.

#include "billing/tax/TaxSettings.h"
#include "core/lib/Cp949.h"
#include "tests/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

// Loads settings from a KVTYPE.INI in a program folder made for the test and checks the slots
// together with the problem list that LoadSettings returns. A missing file or key gives the
// default silently, while a value that fails its check gives the default and one problem entry.
// vatOn and vatRate are computed from the loaded slots, so they show what a caller ends up with
// after such a fallback. The folder object has to exist before LoadSettings runs.
TEST(TaxSettings, MissingFileGivesTheRegisterDefaults) {
  ProgramFolder folder;
  TSGSet s;
  s.Text[15] = QStringLiteral("stale");
  // A leftover value that LoadSettings has to reset; it must read 0 afterwards.
  s.Number = 7;
  EXPECT_TRUE(taxdoc::LoadSettings(s).isEmpty());
  // The LOG folder is made first.
  EXPECT_TRUE(QDir(folder.home.file("LOG")).exists());
  EXPECT_EQ(s[TSGSet::SGS_SFORM], "1");
  EXPECT_EQ(s[TSGSet::SGS_GFORM], "1");
  EXPECT_EQ(s[TSGSet::SGS_BUGAPER], "10");
  EXPECT_EQ(s[TSGSet::SGS_SLINEOK], "Y");
  EXPECT_EQ(s[TSGSet::SGS_BUGAOK], "Y");
  EXPECT_EQ(s[TSGSet::SGS_DANOK], "Y");
  EXPECT_EQ(s[TSGSet::SGS_DETOK], "Y");
  EXPECT_EQ(s[TSGSet::SGS_ORGDAN], "N");
  EXPECT_EQ(s[TSGSet::SGS_FRNO], "000-00-00000");
  EXPECT_EQ(s[TSGSet::SGS_FRCOMP], QStringLiteral("좋은회사(주)"));
  EXPECT_EQ(s[TSGSet::SGS_FRNAME], SampleSupplierName());
  EXPECT_EQ(s[TSGSet::SGS_FRADDR1], SampleSupplierAddress());
  EXPECT_EQ(s[TSGSet::SGS_FRADDR2], "_");
  EXPECT_EQ(s[TSGSet::SGS_FRTEL1], "010-");
  EXPECT_EQ(s[TSGSet::SGS_GMISMODE], "0");
  EXPECT_EQ(s[TSGSet::SGS_SLINE], "_");
  // Spare slots stay empty, the integer 0.
  for (TSGSet::Slot spare : {TSGSet::Spare16, TSGSet::Spare32, TSGSet::Spare35, TSGSet::Spare42, TSGSet::Spare48})
    EXPECT_TRUE(s[spare].isEmpty());
  EXPECT_EQ(s.Number, 0);
  EXPECT_TRUE(s.vatOn());
  EXPECT_EQ(s.vatRate(), 10);
  // Every key has its slot, in slot order, once.
  int last = -1;
  for (const SgsKeyInfo& k : SgsKeys()) {
    // Strictly greater, so a slot listed twice fails as well as one out of order. Starting from -1
    // lets slot 0 come first.
    EXPECT_GT(int(k.slot), last) << k.key;
    last = int(k.slot);
  }
  EXPECT_EQ(SgsKeys().size(), 36u);
}

TEST(TaxSettings, StoredValuesWinAndKeysIgnoreCase) {
  ProgramFolder folder;
  // The file is read as CP949, so the Korean name must be written in that encoding to come back
  // unchanged.
  folder.home.write("LOG/KVTYPE.INI", cp949::encode(QStringLiteral(
                                          "[sgs]\r\nsgs_frcomp=주식회사 큰나무\r\nSGS_GTRMOK=Y\r\nSGS_BUGAPER=5\r\n"
                                          "SGS_SFORM=5\r\nSGS_ORGDAN=y\r\nSGS_FRADDR2=\r\n")));
  TSGSet s;
  EXPECT_TRUE(taxdoc::LoadSettings(s).isEmpty());
  EXPECT_EQ(s[TSGSet::SGS_FRCOMP], QStringLiteral("주식회사 큰나무"));
  EXPECT_EQ(s[TSGSet::SGS_GTrmOK], "Y");
  EXPECT_EQ(s[TSGSet::SGS_SFORM], "5");
  // The stored value is a small y; it is accepted and comes back as a capital, so callers can
  // compare with "Y" alone.
  EXPECT_EQ(s[TSGSet::SGS_ORGDAN], "Y");
  // For a free text, a key with nothing after it is a value of its own and does not turn into the
  // default "_".
  EXPECT_EQ(s[TSGSet::SGS_FRADDR2], "");
  EXPECT_EQ(s.vatRate(), 5);
}

TEST(TaxSettings, GarbageIsReadAsTheDefaultAndNamed) {
  ProgramFolder folder;
  folder.home.write("LOG/KVTYPE.INI",
                    "[SGS]\r\nSGS_BUGAPER=abc\r\nSGS_BUGAOK=maybe\r\nSGS_SFORM=7\r\nSGS_GMISMODE=5\r\n"
                    "SGS_GFORM=\r\nSGS_DETOK=N\r\nSGS_NEWDAN=1\r\n");
  TSGSet s;
  const QStringList problems = taxdoc::LoadSettings(s);
  EXPECT_EQ(s[TSGSet::SGS_BUGAPER], "10");
  EXPECT_EQ(s[TSGSet::SGS_BUGAOK], "Y");
  EXPECT_EQ(s[TSGSet::SGS_SFORM], "1");
  EXPECT_EQ(s[TSGSet::SGS_GMISMODE], "0");
  EXPECT_EQ(s[TSGSet::SGS_GFORM], "1");
  EXPECT_EQ(s[TSGSet::SGS_NEWDAN], "N");
  EXPECT_EQ(s[TSGSet::SGS_DETOK], "N");  // a good value stays
  // Seven keys are in the file and only SGS_DETOK is good. The empty SGS_GFORM counts as a
  // problem, because a form needs a number. The assert also guards the index on the next line.
  ASSERT_EQ(problems.size(), 6);
  // The list does not follow the file: SGS_SFORM is the third key there but comes first here.
  EXPECT_EQ(problems[0], QStringLiteral("SGS_SFORM = \"7\" → \"1\""));
  EXPECT_TRUE(problems.join(' ').contains(QStringLiteral("SGS_BUGAPER = \"abc\"")));
  const QString message = taxdoc::SettingsProblemMessage(problems);
  EXPECT_TRUE(message.contains(QStringLiteral("기본값으로 읽었습니다")));
  EXPECT_TRUE(message.contains(QStringLiteral("SGS_GMISMODE = \"5\"")));
}

TEST(TaxSettings, RateOfThreeDigitsOrNegativeIsGarbage) {
  ProgramFolder folder;
  // One text each for a third digit, a sign, a decimal point and a blank; all of them must fall
  // back to 10.
  for (const char* rate : {"100", "-5", "1.5", " "}) {
    folder.home.write("LOG/KVTYPE.INI", QByteArray("[SGS]\r\nSGS_BUGAPER=") + rate + "\r\n");
    TSGSet s;
    const QStringList problems = taxdoc::LoadSettings(s);
    EXPECT_EQ(s.vatRate(), 10) << rate;
    EXPECT_EQ(problems.size(), 1) << rate;
  }
  folder.home.write("LOG/KVTYPE.INI", "[SGS]\r\nSGS_BUGAOK=N\r\nSGS_BUGAPER=10\r\n");
  TSGSet off;
  taxdoc::LoadSettings(off);
  EXPECT_FALSE(off.vatOn());
  // Switching the tax off wins over a valid stored rate: the file says 10, but vatRate gives 0.
  EXPECT_EQ(off.vatRate(), 0);
}
