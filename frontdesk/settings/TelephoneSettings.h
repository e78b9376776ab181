#pragma once
// The stored log-ins of the telephone companies' caller-ID services: sections [KT]
// and [LGCEN] of <program>\LOG\KVUSER.INI. The caller-ID log window reads them when
// it reads its settings; the caller-ID settings window edits them. IDs and
// passwords are kept in the stored form of StoredLogin.h.

#include <QString>

#include <array>

// The state of one LG U+ line.
struct TLGCen {
  bool InUse = false;     // the line is used
  bool LoggedIn = false;  // its last log-in succeeded
  QString StatusText;     // text of the last log-in result
  QString LineNumber;     // the line's telephone number as stored: its log-in ID
  QString Extension;      // extension number
  QString LinePassword;   // the line's password as stored
  QString PartyNumber;    // formatted number of the other party
  bool Ringing = false;   // a ring event arrived; not yet connected or ended
  bool Connected = false;
  QString IsDial;         // ISDIAL of the last ring event ("0": incoming)
  bool OnHold = false;
  bool Recording = false;
};

constexpr int kLgLineCount = 9;

struct LgLineLogin {
  bool inUse = false;       // US<nn> "Y"
  QString lineNumber;       // ID<nn>, lowered (default "_" reads "^")
  QString password;         // PW<nn>, lowered
  QString forwardTarget;    // FT<nn>, as stored (default "_")
  QString forwardStart;     // FD<nn> "YYYYMMDDHH", as stored (default "_")
  int forwardMode = 0;      // FW<nn>: 0 해제, 1 무조건, 2 무응답, 3 통화중, 4 동시링
};

struct TelephoneLogins {
  bool ktUsed = false;   // [KT] UserOK "Y"
  QString ktUserId;      // [KT] UserID, lowered
  QString ktPassword;    // [KT] UserPW, lowered
  bool lgUsed = false;   // [LGCEN] UserOK "Y"
  int lgDialLine = 0;    // [LGCEN] LINE: dialling goes out on line LINE + 1
  std::array<LgLineLogin, kLgLineCount> lines;  // lines 1 ... 9
};

// Key of line 1 ... 9: prefix + the line with two digits ("US01").
QString LgLineKey(const QString& prefix, int line);

// <program>\LOG\KVUSER.INI
QString TelephoneLoginsFile();
TelephoneLogins ReadTelephoneLogins(const QString& iniPath = TelephoneLoginsFile());
// Writes every key of both sections in one rewrite of the file; false when the file
// cannot be written (it is then as it was, and LastSettingsWriteError() says why).
bool WriteTelephoneLogins(const TelephoneLogins& logins, const QString& iniPath = TelephoneLoginsFile());
