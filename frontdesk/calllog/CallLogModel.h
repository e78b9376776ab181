#pragma once
// The call-log grid's rows: calls of KVCIDT.DBF in CIDDATE order (date and time),
// the newest at the bottom. The model holds only record numbers, and only for the
// part of the log that has been reached: it starts with the newest calls and takes
// older ones when the view asks (fetchOlder, as the user scrolls to the top). A cell
// reads its record when it is shown; texts of rows shown are kept in a small cache.
// So a log of a million calls opens and scrolls without reading the table.
//
// The order is the call log's own (its CIDDATE tag: date and time of the call, then
// the record number), the same on every workstation. Calls that arrive later
// (recorded here or by another workstation) go into their place in it (insertRecord):
// at the bottom as a rule, higher up when another workstation recorded an earlier
// call late, or a box delivered a call from its memory.
//
// Columns (fields of the grid layout):
//   0 "순번"        NO        row number, right-aligned in 4 characters
//   1 "수신일시"    CIDDATE   CIDDATE + " " + CIDTIME (a call recorded here: the
//                             date-time text it came with); yellow when CIDBUFF "B"
//   2 "전화번호"    CIDTELE   3 "회선" CIDLINE (lime green when CIDSTAT "S")
//   4 "고객명"      CIDNAME   5 "고객주소" CIDADDR   6 "고객번호" CIDSERI
//   7 "cid일련번호" CIDSNUM   8 "수신번호" CIDDATA   9 "C" CIDMODE
//  10 "B"           CIDBUFF  11 "S" CIDSTAT  12 "메모" CIDMEMO  13 "위치" RECNO
// Texts are trimmed; CIDMODE, CIDBUFF, CIDSTAT and CIDMEMO as stored (the memo's
// line breaks show as blanks in the grid; cell() gives them). A row whose record
// another workstation has deleted since shows the record's texts greyed.

#include "core/data/DataSet.h"
#include "core/ui/GridLayout.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <deque>

// A call's place in the call log's order: CIDDATE + CIDTIME as stored (the bytes the
// CIDDATE tag compares), then the record number.
struct CallOrderKey {
  QByteArray when;
  quint32 recno = 0;
  bool isNull() const { return recno == 0; }
  friend bool operator<(const CallOrderKey& a, const CallOrderKey& b) {
    const int c = a.when.compare(b.when);
    return c != 0 ? c < 0 : a.recno < b.recno;
  }
  friend bool operator==(const CallOrderKey& a, const CallOrderKey& b) { return a.recno == b.recno && a.when == b.when; }
};

// The key of the table's current record (record number recno).
CallOrderKey CallOrderKeyOf(DataSet& table);

class CallLogModel : public GridColumnsModel {
  Q_OBJECT
 public:
  static constexpr int kColumns = 14;
  static constexpr int kChunk = 200;  // rows taken at a time

  explicit CallLogModel(QObject* parent = nullptr);

  static QVector<GridColumn> designedColumns();

  // Reads the table (an open KVCIDT.DBF the model may move through; not owned) from
  // its newest call back over up to `rows` calls. nullptr or a closed table: no rows.
  void reload(DataSet* table, int rows = kChunk);
  void clear();
  DataSet* table() const { return table_; }

  // Older calls not reached yet; fetchOlder adds up to count of them at the top and
  // returns how many it added.
  bool canFetchOlder() const;
  int fetchOlder(int count = kChunk);

  // A call that arrived: a row at its place in the order (when it is in the grid
  // already, nothing is added: the row found is returned). dateTime replaces the
  // date-time text of column 1. Returns the row; -1 when the call is older than every
  // row reached while older ones are still to come (it comes with them).
  int insertRecord(quint32 recno, const QString& dateTime = {});
  int rowOfRecord(quint32 recno) const;  // -1 when the record has no row
  quint32 recordAt(int row) const;       // 0 outside the rows
  CallOrderKey keyAt(int row) const;     // null outside the rows
  // The key of a record of the table (null when it cannot be read).
  CallOrderKey keyOfRecord(quint32 recno) const;

  // The text of a cell as the grid table gives it (column 12 with its line breaks).
  QString cell(int row, int column) const;
  // The row's record is deleted (as last read).
  bool recordDeleted(int row) const;
  // Texts read so far are dropped: cells shown read their records again.
  void forgetTexts();
  // The one record's row reads it again.
  void forgetRecord(quint32 recno);

  int rowCount(const QModelIndex& parent = {}) const override;

 protected:
  QVariant cellData(int row, const QString& field, int role) const override;

 private:
  struct RowText {
    QString cells[kColumns];
    bool deleted = false;
  };
  const RowText& rowText(int row) const;
  RowText readRecord(quint32 recno) const;
  // Walks the CIDDATE order backwards from the record before `from` (0: from the
  // newest), collecting up to count records not in the grid yet.
  std::vector<CallOrderKey> walkOlder(quint32 from, int count);

  DataSet* table_ = nullptr;
  std::deque<quint32> recnos_;
  std::deque<CallOrderKey> keys_;  // of the rows, alongside recnos_
  QSet<quint32> present_;
  bool oldestReached_ = true;
  QHash<quint32, QString> dateTimes_;
  mutable QHash<quint32, RowText> cache_;
  mutable std::vector<xbase::Field> fields_;  // of the open table, resolved once
};
