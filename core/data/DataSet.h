#pragma once
// How the application holds an open table: one DataSet per place that works on a
// table (a window's list, a temporary lookup), like a data-set component.
//
// A DataSet is closed until an opener (TableOpeners.h, StaffingOpeners.h) opens it.
// Open, it holds the table file (shared with every other DataSet on the same file in
// this or another process) and one cursor with its own position, order, filter and
// record locks. close() releases both; the destructor closes.
//
//   DataSet sites;
//   OpenSiteTable(GetDataFolder(), sites, true, false);   // throws xbase::Error
//   sites.cursor().seek(number);
//   QString name = sites.text("KVM01");
//
// Text passes through text()/setText() as QString and is stored as CP949, cut to
// the field's width without splitting a character.
//
// Loops over records resolve their fields once and read through the handles:
//   const xbase::Field name = sites.field("KVM01");
//   for (c.first(); !c.eof(); c.next()) list << sites.trimmed(name);
// A handle belongs to the table as it is open now: after the DataSet is closed or
// opened again, make it again (table().owns(handle) tells).

#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"

#include <QString>

#include <memory>

class DataSet {
 public:
  DataSet() = default;
  ~DataSet();
  DataSet(const DataSet&) = delete;
  DataSet& operator=(const DataSet&) = delete;

  bool isOpen() const { return cursor_ != nullptr; }
  void close();

  // A table name set before opening, for the openers whose table the caller names
  // (the province address tables). The openers set it for every other table.
  void setTableName(const QString& name) { tableName_ = name; }
  const QString& tableName() const { return tableName_; }
  // Folder the table was opened in (as resolved), and the table file's path.
  const QString& folder() const { return folder_; }
  QString path() const;

  // The open table and its cursor. Throws xbase::Error when the DataSet is closed.
  xbase::Cursor& cursor();
  xbase::Table& table();
  // The open table, for a second cursor of its own (nullptr when closed).
  std::shared_ptr<xbase::Table> sharedTable() const { return table_; }
  // A second cursor of the table, kept while the DataSet is open, for a look that must
  // leave cursor() where it is (is a number free, the last number in its order): a
  // cursor made for each look opens and closes a descriptor of the file each time. Its
  // order and position are what the last look left: set both first, and hold nothing
  // of it across a call that may look too. It never writes. Throws xbase::Error when
  // the DataSet is closed.
  xbase::Cursor& lookupCursor();

  // Field text of the current record, decoded from CP949 (blanks kept).
  QString text(const char* field) const;
  QString trimmed(const char* field) const;  // trailing and leading blanks removed
  // Writes text as CP949, cut to the field's width on a character boundary.
  void setText(const char* field, const QString& value);

  // Handles (see above). field() throws xbase::Error(Kind::NotFound) for a name the
  // table does not have, and when the DataSet is closed.
  xbase::Field field(const char* name) const;
  QString text(const xbase::Field& field) const;
  QString trimmed(const xbase::Field& field) const;
  void setText(const xbase::Field& field, const QString& value);

  // Used by the openers: takes over an open table, positioned on order 0.
  void attach(const QString& folder, const QString& tableName, std::shared_ptr<xbase::Table> table);

 private:
  QString folder_;
  QString tableName_;
  std::shared_ptr<xbase::Table> table_;
  std::unique_ptr<xbase::Cursor> cursor_;
  std::unique_ptr<xbase::Cursor> lookup_;
};
