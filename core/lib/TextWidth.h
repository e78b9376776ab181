#pragma once
// CP949 widths of the characters of a QString, for the text helpers that count,
// cut and pad in bytes while working on whole characters.
//
// A character takes 1 byte when it is ASCII or has no CP949 form (it is written as
// '?'), 2 bytes otherwise. A surrogate pair is one character.

#include <QList>
#include <QString>
#include <QStringView>

namespace textwidth {

// One character of a text: where it starts (QChar index), how many QChars it
// spans (1, or 2 for a surrogate pair) and its width in CP949 bytes.
struct Cell {
  qsizetype index;
  qsizetype size;
  int width;
};

int ofCodePoint(char32_t cp);
QList<Cell> cells(QStringView text);

// The characters whose bytes lie within bytes [from, from + count) of the text's
// CP949 form (from is 0-based). A two-byte character cut by either end of the range
// is left out, or, with blankHalves, replaced by a blank so that the result keeps
// the width of the range (as far as the text reaches).
QString sliceBytes(const QString& text, int from, int count, bool blankHalves);

}  // namespace textwidth
