#pragma once
// The caller-ID settings: [SET] of <program>\LOG\KVCALLER.INI, written by the
// caller-ID settings window and read by the caller-ID log window. A flag is on when
// its value is exactly "Y".

#include "frontdesk/devices/CallerDeviceHost.h"

#include <QString>

struct CallerSettings {
  bool SCRON = true;    // a live call restores the program and shows the log window
  bool AUTGO = false;   // offer the auto-close confirmation on a live call of a known caller
  bool NOBAL = false;   // a call without a number (empty or "?") is not recorded
  bool NOLEN = false;   // a number of 1 or 2 characters is not recorded
  bool SPMON = false;   // a number of 1 to 7 characters is described as "스팸"
  bool CIDSH = true;    // calls of other workstations are shown as live calls
  bool BIGON = false;   // big caller pop-up on a live call
  bool MEMON = false;   // the memo pane is in use
  bool MEMGO = false;   // a new memo line goes to the top
  bool COLON = true;    // a live call switches the pane's text colour
  bool ENTON = true;    // Enter opens the caller's record
  bool DAYON = false;   // the call's date goes with the record commands
  bool TIMON = false;   // a copied call is stamped with the current date and time
  bool CLPON = false;   // every number shown goes to the clipboard
  bool TOPON = true;    // the main bar's button shows the last live call
  bool MOSON = false;   // device model 7 stamps live calls with the PC's time
  bool COPON = false;   // double-click and the big pop-up use 신규B
  QString ADDNO = QStringLiteral("N");   // area-code option handed to the lookup
  QString CIDIS = QStringLiteral("3");   // device model
  bool OKCALL = false;                   // absence notifier on
  QString MYCALL = QStringLiteral("010-");  // mobile number of the absence notice
  bool CIDP[5] = {true, false, false, false, false};  // COM1 ... COM5 used
  QString CIDN[5][5];   // CIDN<port><line>: name of line 1-5 of port 1-5
  QString CIDX[21];     // CIDx06 ... CIDx20: names of lines 6-20 (index 6..20)
  QString SCRIS = QStringLiteral("1");   // "2" narrow layout, anything else wide
  bool MEMOFF = false;                   // pane area collapsed
  QString LINIS = QStringLiteral("11");  // "11" tall grid, else short; "06" also a lower window
  QString FLDNA = QStringLiteral("신규A");
  QString FLDNB = QStringLiteral("신규B");
  bool ChkNA = false;
  bool ChkNB = false;

  CallerSettings();

  // Name of a line: index 21 and above "회선<port>x<index, 2 digits>", 6-20 the
  // CIDx names, 1-5 the CIDN name of the port (ports outside 1-5 get the default
  // pattern), 0 (or below) the line text the call source gave.
  QString lineName(int port, int index, const QString& lineText) const;
  // Captions of the two new-customer buttons: " 신규A[F2]" or " " + the first five
  // bytes of FLDNA (never half a character) + "[F2]"; the same for 신규B and F3.
  QString newCustomerACaption() const;
  QString newCustomerBCaption() const;

  CallerDeviceSettings deviceSettings() const;
};

// <program>\LOG\KVCALLER.INI (LOG created when missing).
QString CallerSettingsFile();
// Reads every [SET] key (missing keys give their defaults).
CallerSettings LoadCallerSettings();
