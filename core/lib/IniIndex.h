#pragma once
// A settings file parsed once for reading, with the rules of the Windows profile
// functions (see IniFile): section and key names compare without regard to case, the
// first section of a name and the first key of a name in it win, a key line is one
// with '=' that is no comment (';'), values are trimmed and lose a pair of matching
// quotes.
//
// Parsing notes where the section headers are; a section's keys are indexed the first
// time one of them is asked for. Memory stays a small multiple of the file, also for
// files of millions of blank lines, sections or keys.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class IniIndex {
 public:
  // The file's bytes (a UTF-8 mark at the start is dropped).
  explicit IniIndex(QByteArray bytes);

  // The bytes parsed (without the mark).
  const QByteArray& bytes() const { return bytes_; }
  bool hasSection(const QString& section) const { return sectionAt(section) >= 0; }
  // The key's value bytes (trimmed, quotes removed); nullopt when the key is missing.
  std::optional<QByteArray> value(const QString& section, const QString& key) const;
  QStringList sections() const;
  QStringList keys(const QString& section) const;

 private:
  struct Header {
    qsizetype lineBegin;  // the header's line
    qsizetype bodyBegin;  // the first byte after it
  };
  struct KeyRef {
    size_t hash;
    qsizetype line;
  };
  // Index of the first header of the name; -1 when none.
  int sectionAt(const QString& name) const;
  qsizetype bodyEnd(int header) const;
  const std::vector<KeyRef>& keyIndex(int header) const;

  QByteArray bytes_;
  std::vector<Header> headers_;
  mutable std::mutex mutex_;
  mutable QHash<QString, int> sectionMemo_;
  mutable QHash<int, std::shared_ptr<const std::vector<KeyRef>>> keyIndexes_;
};
