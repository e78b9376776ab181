#pragma once
// The office's account at the electronic tax-invoice service and the service's
// addresses: <data folder>\LOG\KVETAX.INI.
//
//   [HOST]  URL   the web service's endpoint ("http://host/TI.asmx"); blank: no service
//           FTP   the attachment upload host, "host" or "host:port" (port 9030 by default)
//   [ETAX]  MODE, NO, COMP, NAME, POST, ADDR1, ADDR2, UP, JONG, CONTACT, JUMIN, TEL1,
//           TEL2, MOBILE, EMAIL, ID, PW (the account), FILE, ETC1, ETC2 (options)
//
//   ETaxAccount a = LoadETaxAccount(dataFolder);
//   if (!a.problem.isEmpty()) MessageOk(a.problem);

#include <QString>

struct ETaxAccount {
  QString MODE = "NO", NO = "000-00-00000", COMP = "회사명", NAME = "대표자명", POST = "000-000";
  QString ADDR1 = "행정주소", ADDR2 = "상세주소", UP = "업태", JONG = "종목", CONTACT = "담당자명";
  QString JUMIN = "000000-0000000", TEL1 = "대표전화1", TEL2 = "대표전화2", MOBILE = "휴대폰";
  QString EMAIL = "이메일주소", ID = "ABCD", PW = "8062", FILE = "N", ETC1 = "N", ETC2 = "N";
  QString url;      // [HOST] URL
  QString ftpHost;  // [HOST] FTP
  // What is wrong with the file for sending documents (empty when nothing is): no
  // file, no [HOST] section, a business number that is not ten digits.
  QString problem;

  bool member() const { return MODE == QLatin1String("OK"); }
  bool attach() const { return FILE == QLatin1String("Y"); }
  // NO without "-" (ten digits when valid).
  QString corpNum() const;
};

inline constexpr int kETaxFtpPort = 9030;
inline constexpr char kETaxIni[] = "LOG\\KVETAX.INI";

// The settings file's path (its folder LOG created when missing).
QString ETaxIniPath(const QString& dataFolder);
// Reads the file: NO trimmed and without "-"; ID, PW, COMP, NAME, ADDR1, ADDR2, UP,
// JONG, CONTACT, TEL1, MOBILE and EMAIL trimmed; the others as read.
ETaxAccount LoadETaxAccount(const QString& dataFolder);

// The membership data as the boxes give it; mode "OK" is written only when asked.
struct ETaxAccountBoxes {
  QString NO, COMP, NAME, POST, ADDR1, ADDR2, UP, JONG, TEL1, TEL2, CONTACT, JUMIN, MOBILE, EMAIL, ID, PW;
};
// Writes [ETAX] in one rewrite (all or nothing); false when the file cannot be written.
bool SaveETaxAccount(const QString& dataFolder, const ETaxAccountBoxes& boxes, bool memberOk);
bool SaveETaxOptions(const QString& dataFolder, bool file, bool etc1, bool etc2);
