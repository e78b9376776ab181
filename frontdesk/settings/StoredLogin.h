#pragma once
// The stored form of the telephone services' user IDs and passwords in
// LOG\KVUSER.INI ([KT] UserID/UserPW, [LGCEN] IDnn/PWnn).
//
// The text is written as its CP949 bytes, each raised by one, and read back by
// lowering each byte by one. Files written by earlier installations rely on this
// form, so it stays; it hides the text from a casual glance and nothing more: it is
// no protection, anyone can read it back.
//
// Bytes:
// - CP949 never uses the byte 0xFF, so raising never wraps. A trail byte 0xFE
//   (the second byte of many Hangul syllables) is stored as 0xFF, which is no CP949
//   byte at all: the stored value is therefore read and written as bytes
//   (IniFile::readBytes/writeBytes), never as text, so that it comes back whole.
//   An editor shows such a value as garbage; the line structure of the file is
//   unharmed (no stored byte is CR, LF or NUL).
// - Control characters (below 0x20) cannot be typed into the ID and password boxes
//   and a raised tab would become a line break: they are left out when encoding.
//   Stored bytes 0x00..0x20 cannot have come from the encoder; decoding drops them.
// - Characters without a CP949 form are written as '?'.
// - The INI reader drops a pair of matching quotes around a value (as the profile
//   functions do): a raised value that begins and ends with the same quote (an ID
//   such as !abc!) is written inside one more pair of that quote, so that it reads
//   back as it was, here and in the older readers.

#include <QByteArray>
#include <QString>

class IniFile;

// The stored bytes of text, and text from stored bytes.
QByteArray EncodeStoredLogin(const QString& text);
QString DecodeStoredLogin(const QByteArray& stored);

// Reads a stored login; a missing key reads as the default, which is lowered too
// (the default "_" therefore reads as "^").
QString ReadStoredLogin(const IniFile& ini, const QString& section, const QString& key,
                        const QString& storedDefault = QStringLiteral("_"));
// Writes text in the stored form; false when the file cannot be written.
bool WriteStoredLogin(IniFile& ini, const QString& section, const QString& key, const QString& text);
