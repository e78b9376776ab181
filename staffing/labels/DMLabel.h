#pragma once
// What one D.M label says: the addressee read from a record, the five label lines, and
// the sender's lines.

#include "staffing/labels/DMPaper.h"

#include <QString>

#include <array>
#include <functional>

class DataSet;

// The record fields the opening window names for the labels (empty: not set).
struct DMFieldMap {
  QString MailFlagField;  // "0" no label, "1" main address, "2" second, "3" both
  QString PostCodeField;
  QString Address1Field;
  QString Address2Field;
  QString CompanyField;     // optional
  QString DepartmentField;  // optional
  QString TitleField;       // optional
  QString NameField;
  QString InfoField;            // optional: customer information
  QString SecondPostCodeField;  // optional; when set the D.M values "2" and "3" take effect
  QString SecondAddress1Field;
  QString SecondAddress2Field;
  QString NumberField;       // management number
  QString ChiefNameField;    // optional: representative
  QString ContactNameField;  // optional: contact person

  bool SecondAddressOn() const { return !SecondPostCodeField.trimmed().isEmpty(); }
};

// One addressee.
struct TPostData {
  QString Address1;
  QString Address2;
  QString Company;
  QString Department;
  QString Title;
  QString Name;
  QString PostCode;  // spread out ("1 2 3 - 4 5 6") unless the address is American-style
};

// A field's text of the record being labelled (blanks kept; an unset field is never asked).
using DMFieldReader = std::function<QString(const QString& field)>;
DMFieldReader ReadCurrentRecord(DataSet& table);

// The post code's first seven characters joined by single blanks.
QString SpreadPostCode(const QString& postCode);

// The addressee of a label, from the main address (address 1) or the second (2).
TPostData BuildPostData(const DMFieldReader& read, const DMFieldMap& fields, const TPaperData& paper, int address);

// The five lines of a label (line 4 and 5 empty with the American-style address).
using DMLabelLines = std::array<QString, 5>;
DMLabelLines LabelLines(const TPostData& post, const TPaperData& paper);

// The sender's lines as printed: lines 1 to 3 and the post code (empty with the
// American-style address, which puts the post code in line 1).
struct DMSenderLines {
  QString Line1, Line2, Line3, PostCode;
};
DMSenderLines SenderLines(const TDMInformation& sender, const TPaperData& paper);
