#pragma once
// Settings files with the rules of the Windows profile functions.
//
// Section and key names compare without regard to case; the first matching section
// and the first matching key in it win; a missing file, section or key gives the
// caller's default; values are trimmed, and a value wrapped in a pair of matching
// quotes loses them. Files are CP949 with CRLF line ends. A file is parsed once and
// kept for further reads while it stays unchanged on disk (same inode, size,
// modification and change times; while those times cannot yet be trusted, a file just
// written or dated ahead of this computer's clock, each use reads the file again and
// compares its bytes, but parses it only when they changed), so loading many keys
// costs about one read of the file, in time in line with its size. Writing a key
// replaces its line or adds it at the end
// of its section (adding the section at the end of the file), keeps every other line
// byte for byte, and replaces the file through a temporary file and a rename, so a
// failed write never leaves a damaged file. Writing creates the file and its folder.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// One key to write in a batch (IniFile::writeEntries): text stored as CP949, or raw
// bytes as they are when raw is set.
struct IniEntry {
  QString section;
  QString key;
  QString value;
  QByteArray bytes;
  bool raw = false;

  static IniEntry text(const QString& section, const QString& key, const QString& value) {
    return IniEntry{section, key, value, {}, false};
  }
  static IniEntry number(const QString& section, const QString& key, long long value) {
    return IniEntry{section, key, QString::number(value), {}, false};
  }
  static IniEntry rawBytes(const QString& section, const QString& key, const QByteArray& value) {
    return IniEntry{section, key, {}, value, true};
  }
};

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
  // Writes every entry in one rewrite of the file, in order (a key given twice keeps
  // the last value): either all of them are stored or, when the file cannot be
  // written, none (the file is unchanged).
  bool writeEntries(const std::vector<IniEntry>& entries);
  bool removeKey(const QString& section, const QString& key);
  bool removeSection(const QString& section);

  // How often settings files were read from disk in this process (for tests and
  // benchmarks).
  static long long fileReads();
  // How often settings files were parsed in this process.
  static long long fileParses();

 private:
  QString path_;
};
