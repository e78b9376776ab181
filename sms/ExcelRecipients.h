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
// A number a send would refuse (IsRecipientNumber: letters, blanks, too few or too
// many digits) is named in the notes and never becomes an entry.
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

struct ExcelRecipientRead {
  bool ok = false;
  QString failure;              // why the file could not be read (Korean)
  std::vector<ExcelSlot> Slots;
  int leftOut = 0;              // rows past the 69,999th
  QStringList notes;            // for the user, one paragraph each
};

constexpr int kExcelNameBytes = 255;

ExcelRecipientRead ReadExcelRecipients(const QString& path);

// The recipient block made of the slots; skipped: the slots whose number holds no
// digit (rows without a number, a header row), counted in *withoutNumber, and the
// numbers a send would refuse, counted in *refused.
SmsRecipients RecipientsFromSlots(const std::vector<ExcelSlot>& rows, int* withoutNumber = nullptr,
                                  int* refused = nullptr);
