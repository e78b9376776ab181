/*
 * Holds the fixed table of paper layouts and moves their settings, the sender and the printer
 * choice between memory and the INI file. Loading starts from defaults and lets stored values
 * replace them, so a missing key leaves a usable setting. Saving gathers a whole group of entries
 * first and hands them over in one call. eachSetting() is the single list of a paper's keys,
 * shared by LoadPapers() and SavePapers(), so what is written is also what is read back.
 */
#include "staffing/labels/DMPaper.h"

#include "core/lib/IniFile.h"
#include "core/lib/Settings.h"

namespace {

// Sections that do not belong to a layout. The layouts use their codes as section names, so a new
// code must differ from these.
const QString kSet = QStringLiteral("SET");
const QString kPrint = QStringLiteral("DMPRINT");
const QString kInfo = QStringLiteral("DMINFO");

// The stored strings of a paper with their keys, in the file's order.
template <typename Paper, typename Visit>
void eachSetting(Paper& p, Visit visit) {
  // A key renamed here no longer finds the values already stored under the old name. A new setting
  // needs a line here to be both loaded and saved.
  visit("TOPMARGIN", p.TopMargin);
  visit("LEFTMARGIN", p.LeftMargin);
  visit("ROWMARGIN", p.RowMargin);
  visit("COLMARGIN", p.ColMargin);
  visit("CROWMARGIN", p.CRowMargin);
  visit("PCOLMARGIN", p.PColMargin);
  visit("FROMIS", p.FromIs);
  visit("TOIS", p.ToIs);
  visit("SEQOK", p.SeqOk);
  visit("SENDOK", p.SendOk);
  visit("REVEOK", p.ReveOk);
  visit("COMPOK", p.CompOk);
  visit("DAMDANGOK", p.DamdangOk);
  visit("CHANINFOOK", p.ChanInfoOk);
  visit("INFOOK", p.InfoOk);
  visit("AIROK", p.AirOk);
  visit("NAMECOLMARGIN", p.NameColMargin);
  visit("POSTCOLMARGIN", p.PostColMargin);
  // Gives two keys for each printed line, such as FONTNAMET1 and FONTSIZET1. The key bytes are
  // temporary and gone after the call, so a visitor must copy them, as both callers do by making a
  // QString.
  for (int line = 0; line < kDMLineCount; ++line) {
    const QByteArray key = DMLineKey(line).toLatin1();
    visit(QByteArray("FONTNAME" + key).constData(), p.FontName[static_cast<std::size_t>(line)]);
    visit(QByteArray("FONTSIZE" + key).constData(), p.FontSize[static_cast<std::size_t>(line)]);
  }
}

// A whole number in the text, or the fallback.
int strictInt(const QString& text, int fallback) {
  // The whole text must be a number, apart from blanks around it: " 12 " gives 12, while "12mm"
  // and an empty text give the fallback.
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok ? v : fallback;
}

}  // namespace

QString DMLineKey(int line) {
  static const char* const keys[kDMLineCount] = {"T1", "T2", "T3", "T4", "F1", "F2", "F3", "F4"};
  // A line outside the enum gives an empty key instead of reading past the table. The names must
  // stay in the order of DMLine.
  return line >= 0 && line < kDMLineCount ? QString::fromLatin1(keys[line]) : QString();
}

const std::array<DMLayout, kDMPaperCount>& DMLayouts() {
  // The position in this table is the paper number less one, and PAPERNO stores that number, so
  // inserting or reordering rows would make a saved choice point to another paper. The code names
  // the paper's section, so changing it would leave that paper's stored settings behind.
  static const std::array<DMLayout, kDMPaperCount> layouts = {{
      {" 1. 가로 2 x 세로 5    라벨용지 ( 2 x 5 )", "L25", 2, 5, false, false},
      {" 2. 가로 2 x 세로 6    라벨용지 ( 2 x 6 )", "L26", 2, 6, false, false},
      {" 3. 가로 2 x 세로 7    라벨용지 ( 2 x 7 )", "L27", 2, 7, false, false},
      {" 4. 가로 2 x 세로 8    라벨용지 ( 2 x 8 )", "L28", 2, 8, false, false},
      {" 5. 가로 2 x 세로 9    라벨용지 ( 2 x 9 )", "L29", 2, 9, false, false},
      {" 6. 가로 3 x 세로 5    라벨용지 ( 3 x 5 )", "L35", 3, 5, false, false},
      {" 7. 가로 3 x 세로 6    라벨용지 ( 3 x 6 )", "L36", 3, 6, false, false},
      {" 8. 가로 3 x 세로 7    라벨용지 ( 3 x 7 )", "L37", 3, 7, false, false},
      {" 9. 가로 3 x 세로 8    라벨용지 ( 3 x 8 )", "L38", 3, 8, false, false},
      {"10. 가로 3 x 세로 9    라벨용지 ( 3 x 9 )", "L39", 3, 9, false, false},
      {"11. 가로 3 x 세로 10   라벨용지 ( 3 x 10 )", "L3A", 3, 10, false, false},
      {"12. 띠    지 ( 2 x 1 )", "D21", 2, 1, true, true},
      {"13. 띠    지 ( 3 x 1 )", "D31", 3, 1, true, true},
      {"14. 대 봉 투 ( 1 x 1 )", "FRE", 1, 1, true, false},
      {"15. 대 봉 투 ( 1 x 2 )", "B12", 1, 2, false, false},
      {"16. 대 봉 투 ( 1 x 3 )", "B13", 1, 3, false, false},
      {"17. 대 봉 투 ( 1 x 4 )", "B14", 1, 4, false, false},
      {"18. 대 봉 투 ( 1 x 6 )", "B16", 1, 6, false, false},
      {"19. 중 봉 투 ( 2 x 3 )", "B23", 2, 3, false, false},
      {"20. 중 봉 투 ( 1 x 1 )", "MID", 1, 1, true, false},
      {"21. 소 봉 투 ( 1 x 1 )", "LET", 1, 1, true, false},
      {"22. 엽    서 ( 1 x 1 )", "TIN", 1, 1, true, false},
  }};
  return layouts;
}

TPaperData DefaultPaper(int n) {
  // A number outside 1 to 22 falls back to the first layout, so the index is always within the
  // table: 22 reads entry 21, while 0 and 23 read entry 0.
  const DMLayout& l = DMLayouts()[static_cast<std::size_t>(n >= 1 && n <= kDMPaperCount ? n - 1 : 0)];
  TPaperData p;
  p.Code = QString::fromLatin1(l.code);
  p.Columns = l.columns;
  p.Rows = l.rows;
  p.SenderBlock = l.senderBlock;
  p.PaperGap = l.paperGap;
  for (int line = 0; line < kDMLineCount; ++line) {
    p.FontName[static_cast<std::size_t>(line)] = QStringLiteral("굴림체");
    // Both post code lines start at 12 points, the others at 10.
    p.FontSize[static_cast<std::size_t>(line)] = line == T4 || line == F4 ? QStringLiteral("12") : QStringLiteral("10");
  }
  return p;
}

std::vector<TPaperData> LoadPapers(const IniFile& ini) {
  std::vector<TPaperData> papers;
  papers.reserve(kDMPaperCount);
  for (int n = 1; n <= kDMPaperCount; ++n) {
    // The default value already in each field is passed as the fallback of its own read. Columns,
    // rows and the two layout flags are not among the settings, so they come from the table
    // whatever the file says.
    TPaperData p = DefaultPaper(n);
    eachSetting(
        p, [&](const char* key, QString& value) { value = ini.readString(p.Code, QString::fromLatin1(key), value); });
    // Papers are added in table order, so layout n is at index n - 1.
    papers.push_back(p);
  }
  return papers;
}

int ReadPaperNo(const IniFile& ini) {
  // "7" selects layout 7; "0", "23" and "abc" all give 1.
  const int n = strictInt(ini.readString(kSet, QStringLiteral("PAPERNO"), QStringLiteral("1")), 1);
  return n >= 1 && n <= kDMPaperCount ? n : 1;
}

bool SavePapers(IniFile& ini, const std::vector<TPaperData>& papers, int paperNo) {
  std::vector<IniEntry> entries;
  // Each paper has 34 entries, 18 single settings and a font name and size for 8 lines; with
  // PAPERNO, 22 papers make 749.
  entries.reserve(papers.size() * 34 + 1);
  for (const TPaperData& p : papers) {
    // The visitor takes a changeable QString&, which a const paper cannot supply, so a copy is
    // visited.
    TPaperData copy = p;
    eachSetting(copy, [&](const char* key, QString& value) {
      entries.push_back(IniEntry::text(p.Code, QString::fromLatin1(key), value));
    });
  }
  // The current paper goes into the same write as the settings, so the two are not stored apart.
  entries.push_back(IniEntry::number(kSet, QStringLiteral("PAPERNO"), paperNo));
  return settings::writeEntriesChecked(ini, entries);
}

TDMInformation LoadSender(const IniFile& ini) {
  TDMInformation s;
  // The keys are read in capitals while SaveSender() writes them in mixed case, so the pair relies
  // on key lookup that ignores case.
  s.UserAddr1 = ini.readString(kInfo, QStringLiteral("USERADDR1"), s.UserAddr1);
  s.UserAddr2 = ini.readString(kInfo, QStringLiteral("USERADDR2"), s.UserAddr2);
  s.UserAddr3 = ini.readString(kInfo, QStringLiteral("USERADDR3"), s.UserAddr3);
  s.UserCall = ini.readString(kInfo, QStringLiteral("USERCALL"), s.UserCall);
  s.UserTele = ini.readString(kInfo, QStringLiteral("USERTELE"), s.UserTele);
  return s;
}

bool SaveSender(IniFile& ini, const TDMInformation& s) {
  return settings::writeEntriesChecked(ini, {
                                                IniEntry::text(kInfo, QStringLiteral("UserAddr1"), s.UserAddr1),
                                                IniEntry::text(kInfo, QStringLiteral("UserAddr2"), s.UserAddr2),
                                                IniEntry::text(kInfo, QStringLiteral("UserAddr3"), s.UserAddr3),
                                                IniEntry::text(kInfo, QStringLiteral("UserCall"), s.UserCall),
                                                IniEntry::text(kInfo, QStringLiteral("UserTele"), s.UserTele),
                                            });
}

DMPrintSettings LoadPrintSettings(const IniFile& ini, int printerCount) {
  DMPrintSettings s;
  s.Orientations = strictInt(ini.readString(kPrint, QStringLiteral("ORIENTATIONS"), QStringLiteral("1")), 1);
  s.PrinterIndex = strictInt(ini.readString(kPrint, QStringLiteral("PRINTERINDEX"), QStringLiteral("-1")), -1);
  // The list of printers may have shrunk since the index was saved: with 3 printers, 0 to 2 are
  // kept and 3 becomes -1.
  if (s.PrinterIndex < -1 || s.PrinterIndex >= printerCount) s.PrinterIndex = -1;
  return s;
}

// Stores the index as given; the range is checked on loading, against the printers present then.
bool SavePrintSettings(IniFile& ini, const DMPrintSettings& s) {
  return settings::writeEntriesChecked(ini,
                                       {
                                           IniEntry::number(kPrint, QStringLiteral("ORIENTATIONS"), s.Orientations),
                                           IniEntry::number(kPrint, QStringLiteral("PRINTERINDEX"), s.PrinterIndex),
                                       });
}

QString KVDMIniPath() { return settings::programLogFile(QStringLiteral("KVDM.INI")); }
