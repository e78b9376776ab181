#pragma once
// Telephone numbers as the office writes them.
// Texts are measured as described in core/lib/TextHelpers.h.

#include <QString>

// The digits of the text with dashes; d = the digits, n = their count:
// - n <= 8: the text unchanged;
// - n = 9 beginning "01": 3-3-3 digits ("011-234-5678" style);
// - beginning "02" (Seoul): "02  -" then 3 (n = 9) or 4 digits, "-", 4 digits; the
//   area code is padded to four characters with two blanks;
// - beginning "01" (mobile): 3-3-4 for n = 10, 3-4-4 from 11;
// - any other area code: 3 digits (4 from n = 12), " -", 3 (n <= 10) or 4 digits, "-",
//   the rest; a three-digit area code is padded to four characters with one blank.
// Digits beyond the pattern are dropped for "01" and "02" numbers.
QString FormatPhoneNumber(const QString& text);

// Splits a mobile number off a text. The prefixes "010-", "011-", "016-", "017-",
// "018-" and "019-" are looked up in that order and the last of them found wins. The
// number is that prefix and the blanks, "-" and digits that follow it, up to 15
// characters. rest is the text with every occurrence of the number removed, from its
// first digit on, trimmed. No prefix: rest is the text and number is empty.
void SplitMobileNumber(const QString& text, QString& rest, QString& number);

// True when a telephone box's text holds no number: blank, or only what an empty box
// leaves and what a new record puts in before anything is typed: blanks and the
// mask's "-" ("    -", "  -   -"), with at most the mobile prefix "01" before them
// ("01 -", "01"). Earlier saves stored such marks; they count as no number.
bool IsEmptyPhoneMark(const QString& text);
// The text a telephone box stores and a list shows: empty for IsEmptyPhoneMark, else
// the text as it is.
QString PhoneBoxValue(const QString& text);
