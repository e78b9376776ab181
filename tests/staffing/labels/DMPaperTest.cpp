/*
 * Checks the table of 22 label papers and the settings kept for them in KVDM.INI. Tests that use
 * the file first create a ProgramFolder, then write the file as text or through the save
 * functions, and load it again through a new IniFile. They cover the defaults used when the file
 * or a value is absent, a full round trip, a save that fails, and numbers outside their range.
 * Margins and font sizes are held as text, so they are compared as strings.
 */
#include "staffing/labels/DMPaper.h"

#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "tests/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// Asked for on every call and not stored, since each test that uses the file has its own
// ProgramFolder. The round trip reads the same file as LOG/KVDM.INI inside it.
QString kvdm() { return KVDMIniPath(); }

// Replaces the whole file, in CP949 with CRLF line ends. A failed open ends only this helper; the
// calling test runs on with the failure recorded.
void writeIni(const QString& text) {
  QFile f(kvdm());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(cp949::encode(QString(text).replace("\n", "\r\n")));
}
}  // namespace

TEST(DMPaper, TheTwentyTwoLayouts) {
  const auto& layouts = DMLayouts();
  // Paper numbers start at 1 and the index at 0, so layouts[10] is paper 11. The size is asserted
  // first because the lines below index up to 21.
  ASSERT_EQ(layouts.size(), 22u);
  EXPECT_STREQ(layouts[0].code, "L25");
  EXPECT_EQ(QString::fromUtf8(layouts[0].item), QStringLiteral(" 1. 가로 2 x 세로 5    라벨용지 ( 2 x 5 )"));
  EXPECT_EQ(QString::fromUtf8(layouts[10].item), QStringLiteral("11. 가로 3 x 세로 10   라벨용지 ( 3 x 10 )"));
  EXPECT_STREQ(layouts[10].code, "L3A");
  EXPECT_EQ(layouts[10].columns, 3);
  EXPECT_EQ(layouts[10].rows, 10);
  EXPECT_EQ(QString::fromUtf8(layouts[21].item), QStringLiteral("22. 엽    서 ( 1 x 1 )"));
  int senders = 0, gaps = 0;
  for (const DMLayout& l : layouts) {
    // The flags are bools and add up as 0 or 1.
    senders += l.senderBlock;
    gaps += l.paperGap;
  }
  EXPECT_EQ(senders, 6);  // D21 D31 FRE MID LET TIN
  EXPECT_EQ(gaps, 2);     // the wrappers D21 and D31
}

TEST(DMPaper, MissingFileGivesTheDefaults) {
  ProgramFolder home;
  const std::vector<TPaperData> papers = LoadPapers(IniFile(kvdm()));
  ASSERT_EQ(papers.size(), 22u);
  const TPaperData& d21 = papers[11];
  EXPECT_EQ(d21.Code, "D21");
  EXPECT_TRUE(d21.SenderBlock);
  EXPECT_TRUE(d21.PaperGap);
  EXPECT_EQ(d21.RowMargin, "-2");
  EXPECT_EQ(d21.ColMargin, "-2");
  EXPECT_EQ(d21.TopMargin, "0");
  EXPECT_EQ(d21.FromIs, QStringLiteral(" 보냄"));
  EXPECT_EQ(d21.ToIs, QStringLiteral(" 귀하"));
  EXPECT_EQ(d21.AirOk, "N");
  EXPECT_EQ(d21.FontName[T1], QStringLiteral("굴림체"));
  EXPECT_EQ(d21.FontSize[T1], "10");
  EXPECT_EQ(d21.FontSize[T4], "12");
  EXPECT_EQ(d21.FontSize[F4], "12");
  EXPECT_EQ(d21.FontSize[F3], "10");
  EXPECT_EQ(ReadPaperNo(IniFile(kvdm())), 1);
  const TDMInformation s = LoadSender(IniFile(kvdm()));
  // An unset sender loads as visible placeholders, not as empty strings.
  EXPECT_EQ(s.UserAddr1, "_");
  EXPECT_EQ(s.UserCall, "_");
  EXPECT_EQ(s.UserTele, "02-xxx-xxxx");
}

// Every setting of every paper and PAPERNO survive a save and a load, in one rewrite
// that keeps the file's other sections.
TEST(DMPaper, KVDMIniRoundTrip) {
  ProgramFolder home;
  // These two sections are not written by SavePapers; their values are checked after the save to
  // show that the rewrite kept them.
  writeIni("[DMINFO]\nUserAddr1=서울 중구\n[DMPRINT]\nORIENTATIONS=0\n");
  std::vector<TPaperData> papers = LoadPapers(IniFile(kvdm()));
  TPaperData& l3a = papers[10];
  // The margins of this paper all differ, so a value stored under another margin's key would show
  // up as a mismatch.
  l3a.TopMargin = "5";
  l3a.LeftMargin = "-3";
  l3a.RowMargin = "1";
  l3a.ColMargin = "0";
  l3a.CRowMargin = "2";
  l3a.NameColMargin = "4";
  l3a.PostColMargin = "6";
  l3a.ToIs = QStringLiteral("님");
  l3a.SeqOk = "Y";
  l3a.AirOk = "Y";
  l3a.FontName[T3] = QStringLiteral("바탕체");
  l3a.FontSize[T3] = "14";
  papers[11].PColMargin = "3";
  papers[11].SendOk = "Y";
  papers[11].FromIs = QStringLiteral("드림");
  IniFile ini(kvdm());
  // 11 is a paper number, not an index: it means L3A, which is papers[10].
  ASSERT_TRUE(SavePapers(ini, papers, 11));

  const std::vector<TPaperData> back = LoadPapers(IniFile(kvdm()));
  for (std::size_t i = 0; i < papers.size(); ++i) {
    SCOPED_TRACE(papers[i].Code.toStdString());
    const TPaperData& a = papers[i];
    const TPaperData& b = back[i];
    EXPECT_EQ(b.Code, a.Code);
    // The list is kept by hand: a new setting in TPaperData is compared only once its member is
    // added here.
    for (auto field : {&TPaperData::TopMargin, &TPaperData::LeftMargin, &TPaperData::RowMargin, &TPaperData::ColMargin,
                       &TPaperData::CRowMargin, &TPaperData::PColMargin, &TPaperData::SeqOk, &TPaperData::SendOk,
                       &TPaperData::ReveOk, &TPaperData::CompOk, &TPaperData::DamdangOk, &TPaperData::ChanInfoOk,
                       &TPaperData::InfoOk, &TPaperData::AirOk, &TPaperData::NameColMargin, &TPaperData::PostColMargin})
      EXPECT_EQ(b.*field, a.*field);
    EXPECT_EQ(b.FontName, a.FontName);
    EXPECT_EQ(b.FontSize, a.FontSize);
    // Values are trimmed when read, as the Windows profile functions do.
    EXPECT_EQ(b.ToIs, a.ToIs.trimmed());
    // A default such as " 보냄" comes back without its leading blank, so comparing it untrimmed
    // would fail.
    EXPECT_EQ(b.FromIs, a.FromIs.trimmed());
  }
  EXPECT_EQ(ReadPaperNo(IniFile(kvdm())), 11);
  EXPECT_EQ(LoadSender(IniFile(kvdm())).UserAddr1, QStringLiteral("서울 중구"));
  EXPECT_EQ(LoadPrintSettings(IniFile(kvdm()), 1).Orientations, 0);
  const QString text = cp949::decode(home.home.read("LOG/KVDM.INI"));
  EXPECT_TRUE(text.contains(QStringLiteral("[L3A]\r\nTOPMARGIN=5\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("FONTNAMET3=바탕체\r\nFONTSIZET3=14\r\n")));
  // A section that was appended instead of rewritten would be counted twice.
  EXPECT_EQ(text.count(QStringLiteral("[TIN]")), 1);
}

TEST(DMPaper, SaveThatCannotBeWrittenReportsIt) {
  ProgramFolder home;
  // Nobody can create a folder under /proc, not even root, so the write fails whichever user runs
  // the tests.
  IniFile nowhere("/proc/no-such-folder/KVDM.INI");
  EXPECT_FALSE(SavePapers(nowhere, LoadPapers(nowhere), 1));
  EXPECT_FALSE(SaveSender(nowhere, TDMInformation{}));
  EXPECT_FALSE(SavePrintSettings(nowhere, DMPrintSettings{}));
}

TEST(DMPaper, PaperNumberAndPrinterIndexOutOfRange) {
  ProgramFolder home;
  struct Case {
    QString paperNo;
    int expected;
  };
  // Valid numbers are 1 to 22; anything else, text and an empty value included, falls back to
  // paper 1. Blanks around a number do no harm.
  for (const Case& c :
       {Case{"22", 22}, Case{"0", 1}, Case{"23", 1}, Case{"-4", 1}, Case{"abc", 1}, Case{"", 1}, Case{" 7 ", 7}}) {
    writeIni("[SET]\nPAPERNO=" + c.paperNo + "\n");
    EXPECT_EQ(ReadPaperNo(IniFile(kvdm())), c.expected) << c.paperNo.toStdString();
  }
  struct PrinterCase {
    QString index;
    int printers;
    int expected;
  };
  // An index is valid from 0 to one less than the number of printers, so with one printer "1"
  // already gives -1, meaning none chosen.
  for (const PrinterCase& c : {PrinterCase{"-1", 1, -1}, PrinterCase{"0", 1, 0}, PrinterCase{"1", 1, -1},
                               PrinterCase{"2", 3, 2}, PrinterCase{"-2", 3, -1}, PrinterCase{"x", 3, -1}}) {
    writeIni("[DMPRINT]\nPRINTERINDEX=" + c.index + "\nORIENTATIONS=2\n");
    const DMPrintSettings s = LoadPrintSettings(IniFile(kvdm()), c.printers);
    EXPECT_EQ(s.PrinterIndex, c.expected) << c.index.toStdString();
    EXPECT_TRUE(s.landscape());
  }
}

TEST(DMPaper, SenderKeysWrittenInTheirCaseAndReadInAny) {
  ProgramFolder home;
  TDMInformation s;
  s.UserAddr1 = QStringLiteral("서울특별시 중구 세종대로 110");
  s.UserAddr2 = QStringLiteral("한국빌딩 3층");
  s.UserAddr3 = QStringLiteral("(주)보내는회사");
  s.UserCall = "04524";
  s.UserTele = "02-123-4567";
  IniFile ini(kvdm());
  ASSERT_TRUE(SaveSender(ini, s));
  const QString text = cp949::decode(home.home.read("LOG/KVDM.INI"));
  // The comparison is case-sensitive, so a save that wrote the keys in capitals would fail here.
  EXPECT_TRUE(text.contains("UserAddr1=")) << text.toStdString();
  EXPECT_TRUE(text.contains("UserTele=02-123-4567"));
  const TDMInformation back = LoadSender(IniFile(kvdm()));
  EXPECT_EQ(back.UserAddr1, s.UserAddr1);
  EXPECT_EQ(back.UserAddr2, s.UserAddr2);
  EXPECT_EQ(back.UserAddr3, s.UserAddr3);
  EXPECT_EQ(back.UserCall, s.UserCall);
  EXPECT_EQ(back.UserTele, s.UserTele);
}
