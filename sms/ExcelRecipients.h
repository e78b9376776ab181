#pragma once
// Recipient lists from workbooks (.xlsx and .xls, through core/print/WorkbookReader):
// column A of the active sheet's used range holds mobile numbers, column B names.
//
// Row k of the used range becomes slot k: the number trimmed, the name as it stands
// cut to 255 bytes. At most 69,999 rows are taken; the rest are counted. What was
// read in an unusual way is told in notes for the user: rows left out, cells of
// formulas without a stored result (read empty), names cut or holding characters
// that have no CP949 form.
//
// A number a send would refuse (IsRecipientNumber: letters, blanks, not a Korean
// telephone number) never becomes an entry; every one is named with its row in one
// note (the first kNamedNumbers of them when there are more; leftOutNumbers holds
// them all). A number cell that lost its leading 0 (1055550010) is named as such.
//
// The slots then become a recipient block: every slot with a number a send takes is
// an entry in slot order; of a number that occurs k times the first k - 1
// are marked "*" (counted in Duplicates) and the last is sent. Repeats are found
// through a hash. Key and Date of the entries are empty.

#include "sms/SmsRecipients.h"

#include <QString>
#include <QStringList>

#include <vector>

struct ExcelSlot {
  QString Phone;
  QString Name;
};

// A number of the sheet that no entry is made of.
struct ExcelLeftOutNumber {
  int row = 0;            // the sheet's row
  QString text;           // column A as read
  bool lostZero = false;  // a number that lost its leading 0
};

struct ExcelRecipientRead {
  bool ok = false;
  QString failure;              // why the file could not be read (Korean)
  std::vector<ExcelSlot> Slots;
  int leftOut = 0;              // rows past the 69,999th
  std::vector<ExcelLeftOutNumber> leftOutNumbers;  // in row order
  QStringList notes;            // for the user, one paragraph each
};

constexpr int kExcelNameBytes = 255;
// The most rows a note names one by one; the rest are counted.
constexpr int kNamedNumbers = 100;

// The list of every number left out, one line each ("2행\t010-12AB-5678\t..."), for
// a file the user can read when the note could not name them all.
QString LeftOutNumbersText(const std::vector<ExcelLeftOutNumber>& numbers);

ExcelRecipientRead ReadExcelRecipients(const QString& path);

// The recipient block made of the slots; skipped: the slots whose number holds no
// digit (rows without a number, a header row), counted in *withoutNumber, and the
// numbers a send would refuse, counted in *refused.
SmsRecipients RecipientsFromSlots(const std::vector<ExcelSlot>& rows, int* withoutNumber = nullptr,
                                  int* refused = nullptr);
