#pragma once
// The 22 paper layouts of the D.M address labels and their settings in
// <program>\LOG\KVDM.INI:
//   [SET]      PAPERNO                      current layout 1..22 (anything else: 1)
//   [DMPRINT]  ORIENTATIONS, PRINTERINDEX   1 portrait, other values landscape; the
//                                           printer's index in printing::printerNames(),
//                                           -1 (and anything out of range) the default
//   [DMINFO]   UserAddr1..3, UserCall, UserTele   the sender
//   [L25] ... [TIN]                         one section per layout (TPaperData)
// Each group of keys is written in one rewrite of the file (all or nothing).

#include <QString>

#include <array>
#include <vector>

class IniFile;

// The printed lines whose font the user chooses: the addressee's address 1, address 2,
// name and post code, and the sender's lines 1 to 3 and post code.
enum DMLine { T1 = 0, T2, T3, T4, F1, F2, F3, F4, kDMLineCount };
QString DMLineKey(int line);  // "T1" ... "F4"

// A layout as the program fixes it.
struct DMLayout {
  const char* item;  // the paper list's text (UTF-8)
  const char* code;  // section name
  int columns;
  int rows;
  bool senderBlock;  // the paper carries a sender block
  bool paperGap;     // columns are separated by the gap between papers
};
inline constexpr int kDMPaperCount = 22;
const std::array<DMLayout, kDMPaperCount>& DMLayouts();

// One layout with its settings. Margins, gaps and offsets are whole millimetres kept as
// typed (read leniently when used); options are "Y" when on.
struct TPaperData {
  QString Code;
  int Columns = 1;
  int Rows = 1;
  bool SenderBlock = false;
  bool PaperGap = false;

  QString TopMargin = QStringLiteral("0");      // 상단여백
  QString LeftMargin = QStringLiteral("0");     // 좌측여백
  QString RowMargin = QStringLiteral("-2");     // 라벨간의 상하여백
  QString ColMargin = QStringLiteral("-2");     // 라벨간의 좌우여백
  QString CRowMargin = QStringLiteral("0");     // 글자간의 상하여백
  QString PColMargin = QStringLiteral("0");     // 용지간의 좌우여백
  QString FromIs = QStringLiteral(" 보냄");     // 발신자 호칭
  QString ToIs = QStringLiteral(" 귀하");       // 수신자 호칭
  QString SeqOk = QStringLiteral("N");          // 1. management number
  QString SendOk = QStringLiteral("N");         // 2. sender
  QString ReveOk = QStringLiteral("N");         // 4. name before title
  QString CompOk = QStringLiteral("N");         // 3. workplace and department (kept only)
  QString DamdangOk = QStringLiteral("N");      // 5. contact person instead of representative
  QString ChanInfoOk = QStringLiteral("N");     // 6. customer information instead of the name
  QString InfoOk = QStringLiteral("N");         // 7. customer information before the name
  QString AirOk = QStringLiteral("N");          // 8. American-style address
  QString NameColMargin = QStringLiteral("0");  // 고객성명 좌측여백
  QString PostColMargin = QStringLiteral("0");  // 우편번호 좌측여백
  std::array<QString, kDMLineCount> FontName;   // "굴림체"
  std::array<QString, kDMLineCount> FontSize;   // "10"; T4 and F4 "12"

  static bool on(const QString& flag) { return flag.trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0; }
};

// Layout n (1..22) with the default settings.
TPaperData DefaultPaper(int n);
// The 22 layouts with their sections of the file read over the defaults.
std::vector<TPaperData> LoadPapers(const IniFile& ini);
// [SET] PAPERNO, 1 when missing or outside 1..22.
int ReadPaperNo(const IniFile& ini);
// Every paper's section and PAPERNO, in one rewrite. False (file unchanged) when it
// cannot be written; LastSettingsWriteError() tells.
bool SavePapers(IniFile& ini, const std::vector<TPaperData>& papers, int paperNo);

// The sender of [DMINFO].
struct TDMInformation {
  QString UserAddr1 = QStringLiteral("_");
  QString UserAddr2 = QStringLiteral("_");
  QString UserAddr3 = QStringLiteral("_");
  QString UserCall = QStringLiteral("_");
  QString UserTele = QStringLiteral("02-xxx-xxxx");
};
TDMInformation LoadSender(const IniFile& ini);
bool SaveSender(IniFile& ini, const TDMInformation& sender);

// [DMPRINT].
struct DMPrintSettings {
  int Orientations = 1;   // 1 portrait, other values landscape
  int PrinterIndex = -1;  // -1 the default printer
  bool landscape() const { return Orientations != 1; }
};
// PRINTERINDEX outside -1..printerCount-1 (or not a number) becomes -1.
DMPrintSettings LoadPrintSettings(const IniFile& ini, int printerCount);
bool SavePrintSettings(IniFile& ini, const DMPrintSettings& settings);

// <program>\LOG\KVDM.INI (LOG created when missing).
QString KVDMIniPath();
