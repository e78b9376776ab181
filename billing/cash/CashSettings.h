#pragma once
// The cash-receipt settings of a workstation: <program>\LOG\KVTYPE.INI, section
// [ECASH] (the same file holds the tax documents' [SGS]).
//
// Two readers with different defaults for missing keys, as their users expect:
// the receipt printing reads the printer keys into TECashSet (CFORM "0", PR1ON off,
// P1Name "SRP350", P1Port "COM4", P1Baud "9600"); the settings dialog reads all
// fifteen keys into ECashDialogValues (CFORM "1", P1Port "COM1", the issuer
// placeholders) and writes all fifteen in one rewrite of the file.

#include <QString>

struct TECashSet {
  QString CForm = QStringLiteral("0");
  bool Pr1On = false;
  QString P1Name = QStringLiteral("SRP350");
  QString P1Port = QStringLiteral("COM4");
  QString P1Baud = QStringLiteral("9600");
};

TECashSet LoadECashSettings();

struct ECashDialogValues {
  QString CForm = QStringLiteral("1");
  bool Pr1On = false;
  QString P1Name = QStringLiteral("SRP350");
  QString P1Port = QStringLiteral("COM1");
  QString P1Baud = QStringLiteral("9600");
  QString CPum = QStringLiteral("품목");
  QString FrNo = QStringLiteral("000-00-00000");
  QString FrComp = QStringLiteral("업체명");
  QString FrName = QStringLiteral("대표자명");
  QString FrAddr1 = QStringLiteral("주소(행정구역)");
  QString FrAddr2 = QStringLiteral("주소(상세주소)");
  QString FrUp = QStringLiteral("업태");
  QString FrJong = QStringLiteral("종목");
  QString FrTel1 = QStringLiteral("전화번호1");
  QString FrTel2 = QStringLiteral("전화번호2");
};

ECashDialogValues LoadECashDialogValues();
// All fifteen keys in one rewrite; false (file unchanged, LastSettingsWriteError()
// tells why) when it could not be written.
bool SaveECashDialogValues(const ECashDialogValues& values);
