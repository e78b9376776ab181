#pragma once
// What the caller-ID settings window edits in [SET] of <program>\LOG\KVCALLER.INI,
// read with the window's own defaults (which differ from those of the caller-ID log
// window's reading, CallerSettings.h: model "7" and no port here, "3" and COM1
// there, for example). Saving writes every key in one rewrite of the file, so the
// file holds either all the new values or none of them.
//
// Flags are "Y" when on, "N" otherwise; a stored flag is on only when it is exactly
// "Y". The model (CIDIS) is one of "4", "5", "7", "8", "9"; any other stored value
// reads as "7". SCRIS reads "2" or "1", LINIS "11" or "06".

#include <QString>
#include <QStringList>

struct CallerSetValues {
  // Page 1.
  bool CIDNO = false;   // caller display not used
  bool CIDSH = true;    // calls of other workstations shown
  bool SCRON = true;    // restore the screen on a call
  bool AUTGO = false;   // auto-close offer
  bool BIGON = false;   // big pop-up
  bool DDDNO = true;    // numbers looked up without their area code
  bool CurGo = false;   // the newest of several customers with the same number
  bool TOPON = false;   // the last caller on the main bar
  // Page 2.
  bool PRTON = false, ADDNO = false, CLPON = false, MOSON = false, COPON = false, MEMON = false, MEMGO = false;
  bool COLON = true, ENTON = true, TIMON = false, DAYON = false;
  // Page 3.
  QString CIDIS = QStringLiteral("7");
  // Page 4: CIDP1 ... CIDP5 and the line names CIDN<port><line>.
  bool CIDP[5] = {false, false, false, false, false};
  QString CIDN[5][5];
  // Page 7.
  bool NOBAL = false, NOLEN = false, SPMON = true;
  // Page 8.
  bool OKCALL = false;
  QString MYCALL = QStringLiteral("010-");
  // Page 9.
  bool CHKNA = false, CHKNB = false;
  QString FLDNA = QStringLiteral("신규A");
  QString FLDNB = QStringLiteral("신규B");
  QString SCRIS = QStringLiteral("1");
  bool MEMOFF = false;
  QString LINIS = QStringLiteral("11");

  CallerSetValues();
};

// Byte limits of the texts (CP949 bytes).
constexpr int kLineNameBytes = 14;    // line names, CIDN and CIDx
constexpr int kButtonWordBytes = 8;   // FLDNA, FLDNB
constexpr int kMobileNumberBytes = 14;  // MYCALL

// The models of page 3, in the order of its buttons.
QStringList CallerModels();

CallerSetValues ReadCallerSetValues(const QString& iniPath);
// Empty when the values can be stored; otherwise the message for the user naming
// the first field that cannot: a text with characters that have no CP949 form (the
// characters named), a text beyond its byte limit, or the away notice switched on
// with a number that is not a mobile number. field receives the key (e.g. "MYCALL").
QString CheckCallerSetValues(const CallerSetValues& values, QString* field = nullptr);
// Writes every key in one rewrite (in the order the settings have always been
// written). False when the file cannot be written: it is then as it was and
// LastSettingsWriteError() says why.
bool WriteCallerSetValues(const CallerSetValues& values, const QString& iniPath);

// The names of lines 6 to 20 (CIDx06 ... CIDx20), index 0 for line 6.
QStringList ReadCallerPortNames(const QString& iniPath);
// Empty when every name can be stored, else the message (field: the key).
QString CheckCallerPortNames(const QStringList& names, QString* field = nullptr);
bool WriteCallerPortNames(const QStringList& names, const QString& iniPath);

// A mobile number: 010, 011, 016, 017, 018 or 019 and then 7 or 8 digits, blanks
// and "-" allowed anywhere.
bool IsMobileNumber(const QString& text);
