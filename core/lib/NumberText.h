#pragma once
// Numbers read from typed text and written for screens and documents.
// Texts are measured as described in core/lib/TextHelpers.h. Money is 64-bit.

#include <QString>
#include <QtGlobal>

// Reads a typed number without ever failing: a blank text gives 0; the trimmed text
// is read up to its first "."; its first character counts when it is "-" or a digit,
// after that only the digits count (so "9,250.4" gives 9250, "1-2" 12, "a12" 12,
// "--5" -5, a lone "-" 0). A value beyond the result's range is clamped to its
// largest (or, negative, its smallest) value.
qint32 StrToIntLenient(const QString& text);
qint64 StrToInt64Lenient(const QString& text);

// Every "," removed, then read as a decimal number with "." as the decimal point
// (blanks around it allowed); 0 when that fails.
double StrToFloatLenient(const QString& text);

// Formats a value by a simple mask.
// - A mask containing ",999" groups digits from the right: the value's digits (none
//   counts as "0") fill the mask's "9" positions from the right; ",", "." and "-" of
//   the mask are copied while digits remain, other mask characters are skipped.
//   Digits beyond the mask are kept, grouped by three with "," (7654321 with
//   "999,999" gives "7,654,321"), their leading zeros dropped. "-" is put in front
//   when the trimmed value begins with "-" and the digits are not all 0. The result is
//   right-aligned with blanks to the mask's length (wider when the digits need it).
// - Any other mask is filled from the left: each "9" takes the value's next
//   character; ".", "-" and ":" are written and skip the same character in the value
//   when it stands there; other mask characters are skipped. Filling stops when the
//   mask or the value runs out; an empty mask or value gives an empty text
//   ("20240105" or "2024.01.05" with "9999.99.99" give "2024.01.05").
QString FormatByMask(const QString& value, const QString& mask);

// The next management number: the trimmed code with its trailing run of digits
// increased by one, written with leading zeros to the run's width, or one digit wider
// when it outgrows it (A0099 -> A0100, 0999 -> 1000, X9 -> X10); runs of any length.
// A blank code gives "1". A code without trailing digits gets "1" appended; when the
// code had no blanks around it, its first character is dropped so that its length
// stays ("ABC" -> "BC1").
QString IncrementCode(const QString& code);

// The amount in Korean numerals as printed on tax invoices: 10 -> 십, 11 -> 십일,
// 10000 -> 일만, 3050200 -> 삼백오만이백, 1000000000 -> 일십억, 0 -> 영, -5 -> -오.
// "일" is left out before 십, 백 and 천 below 억 only. Groups of four digits take
// 만, 억, 조 (10^12) and 경 (10^16), so every 64-bit amount reads right.
QString AmountToHangul(qint64 amount);

// An amount with its digits grouped by three with "," and "-" in front when negative
// ("-1,234,567", 0 gives "0"); every 64-bit value, its smallest too.
QString GroupThousands(qint64 value);

// The VAT share of a VAT-inclusive amount: amount - round(amount / 11 * 10 + 0.5),
// halves to even, computed exactly (11000 gives 1000, 1000 gives 90).
qint64 TaxOfTotal(qint64 amount);

// A number written by a display pattern of the labels and message boxes:
// "###,###,##0", "###,###.##", "###,###", "##,###,###", "###,###.#0" and the like.
// "#" is an optional digit, "0" a digit always written, "," anywhere before the
// point groups the whole integer part by three, "." is the decimal point.
// - The value is rounded to as many decimals as the pattern has places after the
//   point, halves away from zero (18.245 with ".##" gives 18.25).
// - Integer digits: every digit is written (digits beyond the pattern too); leading
//   zeros are dropped down to as many digits as the pattern has from its first "0"
//   before the point, so a zero integer part disappears when there is no "0" there.
// - Decimals: trailing zeros are dropped down to the place of the last "0" after the
//   point; no decimals left means no point.
// - "-" in front of a negative value that does not round to zero.
// So 0 with "###,###" gives an empty text, with "###,###,##0" "0"; 18.5 with
// "###,###.##" "18.5" and with "###,###.#0" "18.50"; 0.5 with "###,###.#0" ".50".
QString FormatNumberPattern(double value, const QString& pattern);
