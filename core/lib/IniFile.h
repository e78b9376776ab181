#pragma once
// Settings files with the rules of the Windows profile functions.
//
// Section and key names compare without regard to case; the first matching section
// and the first matching key in it win; a missing file, section or key gives the
// caller's default; values are trimmed, and a value wrapped in a pair of matching
// quotes loses them. Files are CP949 with CRLF line ends. Every call reads the file
// afresh (nothing is cached). Writing a key replaces its line or adds it at the end
// of its section (adding the section at the end of the file), keeps every other line
// byte for byte, and replaces the file through a temporary file and a rename, so a
// failed write never leaves a damaged file. Writing creates the file and its folder.

#include <QString>
#include <QStringList>

class IniFile {
 public:
  explicit IniFile(QString path);

  const QString& path() const { return path_; }
  bool exists() const;

  QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
  // The value as a decimal integer (an optional sign; "$" or "0x" hex is accepted);
  // anything else, and a missing key, gives the default.
  int readInt(const QString& section, const QString& key, int defaultValue = 0) const;
  bool hasKey(const QString& section, const QString& key) const;
  bool hasSection(const QString& section) const;
  QStringList sections() const;
  QStringList keys(const QString& section) const;
  // The value's bytes as stored (trimmed, a pair of matching quotes removed), not
  // decoded: for values that are not CP949 text. A missing key gives the default.
  QByteArray readBytes(const QString& section, const QString& key, const QByteArray& defaultValue = {}) const;

  // Each returns false when the file cannot be written; the file is then unchanged.
  bool writeString(const QString& section, const QString& key, const QString& value);
  bool writeInt(const QString& section, const QString& key, int value);
  // Writes the bytes as they are (CR and LF become blanks, as in writeString).
  bool writeBytes(const QString& section, const QString& key, const QByteArray& value);
  bool removeKey(const QString& section, const QString& key);
  bool removeSection(const QString& section);

 private:
  QString path_;
};
