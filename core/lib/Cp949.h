#pragma once
// Code page 949 (Unified Hangul Code) text on disk and on the wire.
//
// The UI works in QString; files, tables, devices and services carry CP949 bytes.
// Widths are counted in CP949 bytes (a Hangul syllable counts 2) and a cut never
// splits a two-byte character. A lead byte is 0x81..0xFE; its trail byte may be an
// ASCII letter, so never test "is this byte a letter" on raw CP949 text. Where
// characters begin and end is the engine's rule (engine/xbase/Cp949Text.h).

#include <QByteArray>
#include <QString>

namespace cp949 {

QByteArray encode(const QString& text);        // characters with no CP949 form become '?'
QString decode(const QByteArray& bytes);       // invalid bytes become U+FFFD
bool canEncode(const QString& text);           // every character has a CP949 form
// The characters of text that have no CP949 form, each once, in order of first
// appearance, joined by separator (a surrogate pair counts as one character).
QString unencodable(const QString& text, const QString& separator = {});
int byteLength(const QString& text);           // length of the encoded text in bytes

// True when byte i of bytes starts a two-byte character (walks from the start).
bool isLeadByteAt(const QByteArray& bytes, int i);
// The largest n <= width such that the first n bytes end on a character boundary.
int boundaryAtOrBefore(const QByteArray& bytes, int width);

// Cuts text to at most width CP949 bytes without splitting a character.
QString leftBytes(const QString& text, int width);

}  // namespace cp949
