#pragma once
// What the quick-search dialogs of sites, teams and members do with their table,
// without a window: the remembered search, the search itself and the chosen record.
// The dialog (QuickSeek.h) shows the rows and calls these.
//
// Searches
//   choice 1 ("1."): the box text without blanks;
//     "/" + number: the number right-aligned in 10 characters is sought on the number
//       tag; found (and live) chooses that record at once; a number longer than ten
//       characters, or none, is not found;
//     otherwise, without "-" and with a-z upper-cased: ( "text" $ KVM55 ). With the
//       follow-on box, when nothing matches: the same text in the address, compared
//       without blanks and "-" on both sides;
//   choice 2 ("2."): the box text without blanks, upper-cased, in the address
//     compared without blanks (KVM66 is stored with them, so "강남구 역삼동" is found
//     however it is typed);
//   a blank box lists everything (within the caller's filter).
// The typed text enters the filter only through xbase::literal. With a caller's
// filter (FilterActive not 0) every query is "( … ) .and. ( filter )".
// Hits: none says so; exactly one chooses that record at once; more are listed.
//
// Remembered in <program>\LOG\KVSTRING.INI [key] (ORDER, QUERY, COUNT, SDATA, RECNO,
// SORT, NEXT) and KVFOUND.INI [SET] key (the choice). QUERY is the filter the table
// shows, so a dialog opened again after a search with hits shows the same hits, in
// the same order, at the same record. A remembered search that no longer parses, an
// order out of range or a record that is gone or not among the hits starts afresh.

#include "core/data/DataSet.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// The chosen record: its record number (0: nothing chosen) and nine texts as stored.
struct QuickSeekResult {
  std::uint32_t RecNo = 0;
  QString Number, Name, Third, Telephone, Fifth, Mobile, PostCode, Address1, Address2;
};

// What a quick search needs to know of its table (the dialogs' table of differences).
struct QuickSeekTable {
  QString key;        // settings section, option key, layout file and position key
  QString numberTag;  // order box unchecked; "/" seeks on it
  QString nameTag;    // order box checked
  // Fields of the nine outputs in QuickSeekResult's order; nullptr gives an empty text.
  std::array<const char*, 9> outputs{};
};

const QuickSeekTable& SiteSeekTable();    // PJS.DBF
const QuickSeekTable& TeamSeekTable();    // PJT.DBF
const QuickSeekTable& MemberSeekTable();  // PJP.DBF

// The remembered state of a dialog.
struct QuickSeekState {
  int choice = 0;         // 0: choice 1, 1: choice 2
  bool byName = false;    // order box (SORT "1")
  bool followOn = false;  // follow-on box (NEXT "Y")
  int order = 1;          // index order at close
  QString query;          // filter of the last search ("" none)
  int count = 0;          // hits of the last search
  QString searchText;     // SDATA: the search box at close
  std::uint32_t recno = 1;
};
// Reads the state: strings through ReadStringSetting (a blank SDATA reads "_"), SORT
// as saved (so the box opens as the user left it).
QuickSeekState LoadQuickSeekState(const QString& key);
// Writes it in one rewrite of KVSTRING.INI, and the choice to KVFOUND.INI.
void SaveQuickSeekState(const QString& key, const QuickSeekState& state);

// The filter of a search (without the caller's part): choice 0 or 1 as above;
// addressPass the follow-on query of choice 0. Empty for a blank text.
QString QuickSeekQuery(int choice, const QString& boxText, bool addressPass);

class QuickSeekSearch {
 public:
  enum class Outcome {
    Chosen,          // one record chosen (current record of the table)
    Listed,          // several hits, the table on the first
    NotFound,        // no hit
    NumberNotFound,  // "/" found no live record with that number
    Failed           // the engine refused (errorText())
  };

  // table: the dialog's own open table of this kind.
  QuickSeekSearch(const QuickSeekTable& spec, DataSet& table);

  // Opening: the order box's tag, then the remembered search when state.count > 0
  // and it still holds, else the caller's filter (filterActive > 0) at the last
  // record in number order.
  void start(const QuickSeekState& state, int filterActive, const QString& filter);
  // The order box: the table takes the name or the number tag; rows read again in
  // the new order, the current record kept.
  void applySortChoice(bool byName);
  // Enter in the search box.
  Outcome run(const QString& boxText, int choice, bool byName, bool followOn);

  // The rows the table shows (record numbers in its order) and the hits counted.
  const std::vector<std::uint32_t>& rows() const { return rows_; }
  int count() const { return count_; }
  const QString& query() const { return query_; }
  const QString& errorText() const { return error_; }
  bool restored() const { return restored_; }

  // The table's current record as the dialog's result.
  QuickSeekResult result();
  // The state to remember at close (choice, boxes and search text from the dialog).
  QuickSeekState closingState(int choice, bool byName, bool followOn, const QString& searchText);

 private:
  bool restore(const QuickSeekState& state);
  void startFresh(int filterActive, const QString& filter);
  void setFilter(const QString& query);  // throws xbase::Error(Syntax)
  void readRows();
  void goToRow(std::size_t row);

  const QuickSeekTable& spec_;
  DataSet& table_;
  int filterActive_ = 0;
  QString filter_;
  std::vector<std::uint32_t> rows_;
  int count_ = 0;
  QString query_;
  QString error_;
  bool restored_ = false;
};
