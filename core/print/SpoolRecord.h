#pragma once
// The record files of the print engine: the preview spool and the Excel record file.
//
// Both hold fixed records of 2,259 bytes: nine slots, each one length byte (0..250)
// followed by 250 bytes of CP949 text (bytes beyond the length mean nothing).
//
// Preview spool: ".TopPage" first, then one record per printed line (its text in slot
// 1), ".NewPage" at each page break and ".EndPage" last.
//
// Excel record file: record 0 holds the column captions, every further record one row
// of values. A record's items are written as item + "||" one after the other, the text
// flowing from slot 1 on across the slots (a slot boundary never splits a two-byte
// character); a reader joins the slots in order and splits at "||".
//
// Writers write to a temporary file beside the target and put it in place only when
// committed; a writer destroyed without commit() leaves no file behind.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace spool {

constexpr int kSlots = 9;
constexpr int kSlotText = 250;
constexpr int kRecordSize = kSlots * (1 + kSlotText);  // 2259
// Most items an Excel record may hold (the Excel export takes no more).
constexpr int kMaxExcelItems = 90;

// One record: the raw CP949 bytes of each slot (at most 250 each).
struct SpoolRecord {
  std::array<QByteArray, kSlots> slotBytes;

  // Slot i (0-based) decoded from CP949.
  QString slotText(int i) const;
  // The record as it is stored (2,259 bytes).
  QByteArray toBytes() const;
  // A stored record; a length byte above 250 counts as 250.
  static SpoolRecord fromBytes(const QByteArray& bytes);
};

enum class Marker { None, TopPage, NewPage, EndPage };
QString markerText(Marker m);  // ".TopPage", ".NewPage", ".EndPage"
// The marker a record stands for: its slot-1 text, trimmed, equals one of the three.
Marker markerOf(const SpoolRecord& r);

// A preview record: the text (CP949) cut to 250 bytes without splitting a character.
SpoolRecord lineRecord(const QString& text);
SpoolRecord markerRecord(Marker m);

// The Excel record of the items; false (and *message set to the text shown to the
// user) when there are more than 90 items or they do not fit into the nine slots.
bool excelRecord(const QStringList& items, SpoolRecord* out, QString* message);
// The items of an Excel record: slots joined, split at "||" (the text after the last
// "||", normally empty, is dropped).
QStringList excelItems(const SpoolRecord& r);

// Writes a record file through a temporary file.
class Writer {
 public:
  Writer() = default;
  ~Writer();  // discards an uncommitted file
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Starts the file (replacing an existing one only at commit). False with error().
  bool open(const QString& path);
  bool isOpen() const { return file_ != nullptr; }
  bool write(const SpoolRecord& r);
  qint64 recordCount() const { return count_; }
  // Puts the file in place. False with error() (the target is then left as it was).
  bool commit();
  // Drops the temporary file.
  void discard();
  QString error() const { return error_; }
  QString path() const { return path_; }

 private:
  std::unique_ptr<QSaveFile> file_;
  QString path_;
  QString error_;
  qint64 count_ = 0;
};

// Reads a record file from its start. A short last record (a damaged file) is
// reported through truncated() and not returned.
class Reader {
 public:
  // False with error() when the file cannot be opened.
  bool open(const QString& path);
  void close();
  bool isOpen() const { return file_.isOpen(); }
  // Number of whole records in the file.
  qint64 recordCount() const;
  bool truncated() const;
  // Back to the first record.
  void rewind();
  // The next record; false at the end of the file (or on a read error, see error()).
  bool next(SpoolRecord* r);
  // Record i (0-based); false when there is none.
  bool readAt(qint64 i, SpoolRecord* r);
  QString error() const { return error_; }

 private:
  QFile file_;
  QString error_;
};

// Every record of an Excel record file as its items: [0] the captions, then the rows.
// False with *message when the file cannot be read.
bool readExcelRecordFile(const QString& path, QList<QStringList>* rows, QString* message);

}  // namespace spool
