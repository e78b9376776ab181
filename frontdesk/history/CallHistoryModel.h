#pragma once
// Rows of the call-history lists: calls of the older log KVCID.DBF and of the
// current log KVCIDT.DBF, the older log first, each in CIDDATE order (date and
// time), the newest call at the bottom. A cell reads its record when it is shown,
// and texts of rows shown are kept in a small cache. A row deleted here stays in the
// list (drawn in red).
//
// Two ways of filling it:
// - All calls (layout AllCalls): loadAll() counts the keys of the CIDDATE tag of
//   both logs (deleted calls are not counted) and the list has that many rows: the
//   scroll bar stands for every call, and row n is the n-th call of the whole list.
//   The (log, record number) of rows are found through the tag when rows are shown,
//   kChunk rows at a time, and kept; nothing is read for rows never shown, so a log
//   of millions of calls opens at once and its oldest call is one jump away. The
//   rows are those counted at load: calls recorded since join at the next load.
// - One customer (layout Customer): loadCustomer() takes every call whose CIDSERI is
//   the customer number (the whole stored field: member 12 is not member 123) and
//   whose CIDMODE is the kind, found through the CIDSERI tag of each log.
//
// Columns, AllCalls:
//   0 "순번" row number (6, right)  1 "수신일시" CIDDATE + " " + CIDTIME
//   2 "전화번호" CIDTELE  3 "회선구분" CIDLINE  4 "고객번호" CIDSERI  5 "고객명" CIDNAME
//   6 "비고" CIDADDR  7 "수신정보" CIDDATA  8 "일련번호" CIDSNUM  9 "C" CIDMODE
//  10 "B" CIDBUFF  11 "S" CIDSTAT  12 "T" "D" older log / "T" current log
//  13 "자료위치" the record number in its log
// Columns, Customer:
//   0 "순번" (4, right)  1 "수신일시"  2 "전화번호"  3 "회선구분" CIDLINE  4 "고객명" CIDNAME
//   5 "고객주소" CIDADDR

#include "core/ui/GridLayout.h"
#include "frontdesk/history/CallHistory.h"

#include <QHash>
#include <QSet>
#include <deque>
#include <vector>

struct CallRef {
  CallLogKind log = CallLogKind::Current;
  quint32 recno = 0;
  bool operator==(const CallRef& o) const { return log == o.log && recno == o.recno; }
  bool operator!=(const CallRef& o) const { return !(*this == o); }
};

class CallHistoryModel : public GridColumnsModel {
  Q_OBJECT
 public:
  enum class Layout { AllCalls, Customer };
  static constexpr int kChunk = 200;  // rows taken at a time

  explicit CallHistoryModel(Layout layout, QObject* parent = nullptr);
  static QVector<GridColumn> designedColumns(Layout layout);
  Layout layout() const { return layout_; }

  // The open logs the model reads (not owned; nullptr or closed: that log has no rows).
  // Drops every row.
  void setTables(DataSet* older, DataSet* current);
  DataSet* table(CallLogKind log) const;

  // AllCalls: every call of both logs (see above).
  void loadAll();
  // AllCalls: the calls counted in each log at the last load.
  quint32 callCount(CallLogKind log) const { return counts_[int(log)]; }

  // Customer: every call of the customer number (trimmed and right-aligned in 10,
  // as stored) and kind letter, older log first. A blank number lists nothing.
  void loadCustomer(const QString& customerNumber, const QString& mode);

  void clear();

  int rowCount(const QModelIndex& parent = {}) const override;
  CallRef refAt(int row) const;              // {Current, 0} outside the rows
  int rowOf(const CallRef& ref) const;       // -1 when the call has no row
  // The call's fields as stored (cached); a blank record outside the rows.
  const CallRecordText& record(int row) const;
  // The text of a cell as the list shows it.
  QString cell(int row, int column) const;
  // The call is read again when next shown.
  void forget(const CallRef& ref);
  void forgetAll();
  // A row whose call was deleted here: its number and telephone turn red.
  void setRowDeleted(int row);
  bool rowDeleted(int row) const;

  // The last read of a log that failed (empty when none).
  QString lastError() const { return lastError_; }

 protected:
  QVariant cellData(int row, const QString& field, int role) const override;

 private:
  CallRecordText readRecord(const CallRef& ref) const;
  const std::vector<CallRef>& block(int first) const;  // AllCalls: kChunk rows from first
  static quint64 key(const CallRef& ref) { return (quint64(ref.log) << 32) | ref.recno; }

  Layout layout_;
  DataSet* tables_[2] = {nullptr, nullptr};
  std::deque<CallRef> rows_;  // Customer: every row
  // AllCalls: keys counted in each log ([Older], [Current]), and rows found so far,
  // kChunk at a time by their first row.
  quint32 counts_[2] = {0, 0};
  mutable QHash<int, std::vector<CallRef>> blocks_;
  QSet<quint64> deleted_;
  mutable QHash<quint64, CallRecordText> cache_;
  mutable QString lastError_;
};
