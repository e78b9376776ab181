#pragma once
// Text helpers for fixed-width lines: padding, centring, blanks, cutting, replacing.
//
// How texts are measured (the same for NumberText.h, PhoneNumbers.h, BusinessNo.h and
// MemoText.h):
// - Texts are QString; lengths, widths and positions count the bytes of the text's
//   code page 949 form (core/lib/Cp949.h): an ASCII character is 1 byte, a Hangul
//   syllable (and every other CP949 character) 2. A character with no CP949 form is
//   written as '?' and counts 1.
// - Positions are 1-based.
// - A cut never splits a character. Where a cut falls inside a two-byte character
//   the cut is made before it; where the result must have a given width (padding,
//   fixed-width copies) the byte left over becomes a blank, so the width in bytes is
//   kept.
// - "Trimmed" removes leading and trailing blanks and control characters (every
//   character up to U+0020); "blank" is IsBlank.

#include <QChar>
#include <QString>
#include <QtGlobal>
#include <type_traits>

// Blanks and control characters removed from both ends / the end / the start.
QString TrimText(const QString& text);
QString TrimRightText(const QString& text);
QString TrimLeftText(const QString& text);

// n blanks (none for n <= 0).
QString Spaces(int n);
// The text n times (empty for n <= 0).
QString RepeatText(const QString& text, int n);

// True when the trimmed text is empty or the text is exactly the empty date mask
// "    .  .  ".
bool IsBlank(const QString& text);

// Bytes of the text's CP949 form.
int ByteLength(const QString& text);

// n := (width - length) / 2, truncated toward zero; n > 0 gives n blanks, the text and
// n blanks (so an odd difference gives one byte less than the width); otherwise the
// text unchanged.
QString CenterText(const QString& text, int width);

// The text filled on the right (PadRight) or the left (PadLeft) with the fill
// character to width bytes; the fill character 0 means a blank. A text longer than
// the width is cut to its first width bytes (not the last); a two-byte character cut
// in half by that becomes a blank at the end.
QString PadRight(const QString& text, int width, QChar fill = QLatin1Char(' '));
QString PadLeft(const QString& text, int width, QChar fill = QLatin1Char(' '));

// The decimal text of the value filled on the left to width bytes. With the fill
// character '0' a negative value keeps its "-" in front of the zeros (-5 to width 4
// gives "-005"); other fill characters go in front of the "-" ("  -5").
QString IntToStrPad(qint64 value, int width, QChar fill = QLatin1Char(' '));

// count bytes from byte position start (1-based; below 1 counts as 1), the text first
// filled with blanks when it is too short, so the result is always count bytes wide;
// count 0 gives the rest of the text from start (empty when start lies past the end).
QString CopyPadded(const QString& text, int start, int count);

// Every occurrence of oldText, matched without regard to the case of the letters
// a-z (other characters match exactly), replaced by newText, left to right, never
// rescanning replaced text. An empty oldText replaces nothing.
QString ReplaceAll(const QString& text, const QString& oldText, const QString& newText);

// The digits 0-9 of the text in order, "0" when there are none. With keepSign, "-"
// is put in front when the trimmed text begins with "-" and some digit is not 0.
QString DigitsOnly(const QString& text, bool keepSign = false);

// The word followed by the Korean particle that fits it: withFinal after a syllable
// that ends in a consonant ("공급가액은"), withoutFinal after one that does not
// ("부가세는"); after any other character both, as withFinal(withoutFinal) ("ABC은(는)").
QString WithParticle(const QString& word, const QString& withFinal, const QString& withoutFinal);

// True when every character is a digit 0-9 (also for an empty text).
bool IsAllDigits(const QString& text);

constexpr qint64 MaxInteger(qint64 a, qint64 b) { return a > b ? a : b; }

// a when the condition holds, otherwise b. Two string literals give a const char*.
template <typename A, typename B>
std::common_type_t<std::decay_t<const A&>, std::decay_t<const B&>> IIF(bool condition, const A& a, const B& b) {
  if (condition) return a;
  return b;
}
