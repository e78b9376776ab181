#pragma once
// TSGSet: the settings of tax invoices and transaction statements, [SGS] of
// <program>\LOG\KVTYPE.INI. The register loads it when shown (and again after the
// settings dialog saved) and hands a copy to each consumer: the editor, the prints and
// the electronic tax-invoice window. Nobody writes the copy back.
//
// A plain record of 48 text slots and one integer slot; each used slot holds the value
// of the [SGS] key it is named after (yes/no values "Y"/"N"); spare slots stay empty.
//
//   TSGSet s;
//   QStringList problems = LoadSettings(s);      // the register shows them
//   if (s.isYes(TSGSet::SGS_BUGAOK)) ... s[TSGSet::SGS_BUGAPER] ...

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

struct TSGSet {
  // Slot n of the record is index n - 1.
  enum Slot : int {
    SGS_FRNO = 0,        // supplier's business number "999-99-99999"
    SGS_FRNOJONG = 1,    // supplier's sub-workplace number
    SGS_FRCOMP = 2,      // trade name
    SGS_FRNAME = 3,      // representative
    SGS_FRADDR1 = 4,     // address, first line
    SGS_FRADDR2 = 5,     // address, second line
    SGS_FRUP = 6,        // business type
    SGS_FRJONG = 7,      // business item
    SGS_FRCONTACT = 8,   // contact person
    SGS_FRMOBILE = 9,    // mobile number
    SGS_FREMAIL = 10,    // e-mail address
    SGS_HANName = 11,    // item boxes start in Hangul input
    SGS_HANSpec = 12,    // specification boxes start in Hangul input
    SGS_SFORM = 13,      // tax-invoice form "1".."5"
    SGS_GFORM = 14,      // statement form "1".."4"
    Spare16 = 15,
    SGS_NODANS = 16,     // never print unit price and quantity
    SGS_ZEROHIDE = 17,   // unit price, quantity 0 printed blank
    SGS_ZEROBUGA = 18,   // supply amount, VAT 0 printed blank
    SGS_ORGDAN = 19,     // unit price = supply / quantity (VAT-inclusive lines)
    SGS_NEWDAN = 20,     // unit price = (supply + VAT) / quantity
    SGS_GDATE = 21,      // statement: line date beside item and specification
    SGS_DANOK = 22,      // tax invoice: item + specification in the item box
    SGS_SEQOK = 23,      // tax invoice: document number not printed
    SGS_SLINEOK = 24,    // tax invoice: bottom line printed
    SGS_SLINE = 25,      // its text
    SGS_GLINEOK = 26,    // statement: bottom line printed
    SGS_GLINE = 27,      // its text
    SGS_BUGAOK = 28,     // VAT is computed ("N": every line's VAT is 0)
    SGS_BUGAPER = 29,    // VAT rate in percent, two digits
    SGS_ChangeNo = 30,   // a stored document's number cannot be changed
    Spare32 = 31,
    SGS_DETOK = 32,      // tax invoice: every line ("Y") or the first and a count ("N")
    SGS_FRTEL1 = 33,     // supplier's telephone number
    Spare35 = 34, Spare36 = 35, Spare37 = 36, Spare38 = 37,
    Spare39 = 38, Spare40 = 39, Spare41 = 40, Spare42 = 41,
    SGS_GMISMODE = 42,   // statement: previous balance printed "0", "1", "2"
    SGS_GSPCOK = 43,     // statement: "이하여백" in the empty rows
    SGS_SSPCOK = 44,     // tax invoice: "이하여백" in the empty rows
    SGS_GTrmOK = 45,     // statement: item and specification printed close together
    Spare47 = 46, Spare48 = 47,
  };
  static constexpr int kTextSlots = 48;

  std::array<QString, kTextSlots> Text;
  int Number = 0;  // slot 49 (spare)

  const QString& operator[](Slot s) const { return Text[std::size_t(s)]; }
  QString& operator[](Slot s) { return Text[std::size_t(s)]; }
  bool isYes(Slot s) const { return Text[std::size_t(s)] == QLatin1String("Y"); }

  // SGS_BUGAOK "Y": the rate of SGS_BUGAPER (0..99); otherwise 0 (no VAT).
  int vatRate() const;
  bool vatOn() const { return isYes(SGS_BUGAOK); }
};

// How a key is checked when read.
enum class SgsValueKind {
  Text,     // anything
  YesNo,    // "Y" or "N"
  Rate,     // one or two digits
  Choice,   // one of the texts in `choices`
};

// One [SGS] key: its slot, its name, the value the register falls back to and the
// value the settings dialog shows for a missing key.
struct SgsKeyInfo {
  TSGSet::Slot slot;
  const char* key;
  QString registerDefault;
  QString dialogDefault;
  SgsValueKind kind = SgsValueKind::Text;
  QStringList choices;
};
// Every key with a slot, in slot order.
const std::vector<SgsKeyInfo>& SgsKeys();

// Placeholders of the sample supplier the register falls back to while the office
// has not entered its own (SGS_FRNAME, SGS_FRADDR1).
QString SampleSupplierName();
QString SampleSupplierAddress();

namespace taxdoc {

// <program>\LOG\KVTYPE.INI (LOG created when missing).
QString TaxSettingsFile();

// Fills the record from [SGS] with the register's defaults; spare slots empty, the
// integer 0. A yes/no key, the rate or a form choice holding something else is read as
// its default; the returned lines name each such key ("SGS_BUGAPER = \"abc\"").
QStringList LoadSettings(TSGSet& settings);

// The message the register shows for the lines LoadSettings returned.
QString SettingsProblemMessage(const QStringList& problems);

}  // namespace taxdoc
