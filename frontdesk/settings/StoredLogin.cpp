/*
 * Converts log-in text to its stored bytes and back, and reads or writes such values in an INI
 * file. Both directions shift single bytes of the CP949 form, so a two-byte syllable has each of
 * its bytes shifted.
 */
#include "frontdesk/settings/StoredLogin.h"

#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"

QByteArray EncodeStoredLogin(const QString& text) {
  QString typed;
  typed.reserve(text.size());
  for (QChar c : text)
    if (c.unicode() >= 0x20) typed += c;
  QByteArray bytes = cp949::encode(typed);
  // The text "A1" is 0x41 0x31 in CP949 and goes out as 0x42 0x32, which an editor shows as "B2".
  for (char& b : bytes) b = static_cast<char>(static_cast<unsigned char>(b) + 1);  // never 0xFF + 1
  return bytes;
}

QString DecodeStoredLogin(const QByteArray& stored) {
  QByteArray bytes;
  bytes.reserve(stored.size());
  for (char c : stored) {
    const auto b = static_cast<unsigned char>(c);
    if (b > 0x20) bytes += static_cast<char>(b - 1);
  }
  return cp949::decode(bytes);
}

QString ReadStoredLogin(const IniFile& ini, const QString& section, const QString& key,
                        const QString& storedDefault) {
  return DecodeStoredLogin(ini.readBytes(section, key, cp949::encode(storedDefault)));
}

bool WriteStoredLogin(IniFile& ini, const QString& section, const QString& key, const QString& text) {
  // IniFile keeps a value that begins and ends with the same quote readable as written.
  return ini.writeBytes(section, key, EncodeStoredLogin(text));
}
