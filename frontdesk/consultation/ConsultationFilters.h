#pragma once
// The filter expressions of the consultation register and its quick search.
// Every text that comes from the user or from a record enters an expression only
// through filterLiteral(), so a quote or an operator in it stays text.

#include <QString>

namespace consultation {

// The text as an xBase text literal (in double quotes, a " inside doubled).
QString filterLiteral(const QString& text);

// The status views.
QString finishedFilter();    // KVFRONT77 = "완료"
QString inProgressFilter();  // KVFRONT77 <> "완료"

// "Same customer number": the customer-number box's text as shown (blank-padded to
// 10) = KVFRONT10. Empty when the text is blank.
QString sameCustomerFilter(const QString& customerNumber);

// Whether a telephone or mobile box holds a number to look for: not when its digits
// are none at all, or only the "01" a new entry starts the mobile box with.
bool phoneTakesPart(const QString& phone);
// "Same telephone": ( "<telephone>" = KVFRONT05 ) .or. ( "<mobile>" = KVFRONT12 ) with
// the boxes' texts as shown; a box without a number (phoneTakesPart) takes no part,
// since its text would match every entry lacking that number. Empty when neither
// box takes part.
QString sameTelephoneFilter(const QString& telephone, const QString& mobile);
// True when telephone + mobile, without the blanks and dashes of their boxes' masks,
// is too short to look for (6 characters or fewer).
bool telephoneTooShort(const QString& telephone, const QString& mobile);

// Quick search: item 1 customer information + telephone + title (KVFRONT65, blanks
// and "-" removed from the text), 2 consultation date (KVFRONT01, trimmed), 3
// consultant (KVFRONT03, blanks removed), 4 consultation text (KVFRONT88, blanks
// removed). The caller's view filter, when it has one (or its count is not 0),
// follows after " .and. ". Empty when the trimmed text is empty or the item is unknown.
QString seekFilter(int item, const QString& text, int callerFilterCount, const QString& callerFilter);

}  // namespace consultation
