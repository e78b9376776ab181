#pragma once
// The print settings of one print form: section <form name> of
// <program>\LOG\KVPRINT.INI (LOG created when missing).

#include <QString>

struct PrintSettings {
  int lpi = 8;                 // LPI: lines per inch
  QString cpi = "12";          // CPI: characters per inch (text)
  int fontSize = 7;            // FONTSIZE: points
  QString fontName = QStringLiteral("굴림체");  // FONTNAME
  int copies = 1;              // DUPEPAGE
  int leftMargin = 2;          // LEFTMARGIN: columns
  int leftFine = 0;            // LEFTMISE: dots
  int topMargin = 2;           // TOPMARGIN: lines
  int topFine = 0;             // TOPMISE: dots
  int bottomMargin = 0;        // BOTTOMMARGIN: lines
  int orientation = 1;         // ORIENTATIONS: 1 portrait, any other value landscape
  int printerIndex = -1;       // PRINTERINDEX: -1 the default printer
  QString loopMenu = "N";      // LOOPMENU: "Y"/"N"
  QString fontBold = "N";      // FONTBOLD: "Y"/"N"
  QString targetMode = QStringLiteral("처음부터");  // TARGETMODE: range

  bool landscape() const { return orientation != 1; }

  // The settings file.
  static QString iniPath();
  // Reads the section (missing keys keep the defaults above).
  static PrintSettings load(const QString& formName);
  // Writes all fifteen keys. False when the file could not be written.
  bool save(const QString& formName) const;
};
