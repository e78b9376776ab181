#pragma once
// Finds the caller of a number among the work sites, then the teams, then the
// members, through the telephone search texts (KVM55) of their tables, and answers
// whether a customer record exists.
//
// The tables are the main bar's, opened by ConnectCallerWindow. The search texts of
// the three tables are held in memory (SearchTexts) and brought up to date from
// what changed before each lookup, so a call never waits for a scan of the files;
// the first and last matches are the first and last added (record-number order).
// A lookup moves each table's cursor only onto the record it found (and checks it
// there, as stored now); it sets no filter. CustomerExists seeks with cursors of its
// own.

#include "frontdesk/calllog/CallerLib.h"
#include "frontdesk/calllog/SearchTexts.h"

#include <QString>

class DataSet;

struct CallerLookupOptions {
  bool stripAreaCode = true;  // DDDNO "Y": retry without the area code
  bool takeLast = true;       // CurGo "Y": the last-added match, else the first
};

class CallerLookup {
 public:
  CallerLookup(DataSet& sites, DataSet& teams, DataSet& members);

  void setOptions(const CallerLookupOptions& options) { options_ = options; }
  const CallerLookupOptions& options() const { return options_; }

  // The number without its area code by the DDDNO rule: "02" dropped, "01..." kept,
  // any other "0" prefix of three digits dropped.
  static QString StripAreaCode(const QString& number);

  // LookupCaller: fills caller (Mode "N" and the rest empty when nobody is found).
  // An empty number finds nobody. A table that is not open is passed over.
  void LookupCaller(const QString& number, const QString& areaOption, TCallerData& caller);
  // CustomerExists: kind "S" site (tag KVM05), "T" team (PJT01), any other member (PJP01).
  bool CustomerExists(const QString& customerNo, const QString& mode);

 private:
  bool query(DataSet& table, SearchTexts& texts, const QString& full, const QString& stripped);
  // The record of the number in the texts held: 0 when there is none.
  std::uint32_t match(const SearchTexts& texts, const std::string& full, const std::string& stripped) const;
  // The table and the texts held of a kind: 0 sites, 1 teams, 2 members.
  DataSet& tableOf(int kind);
  SearchTexts& textsOf(int kind);

  DataSet& sites_;
  DataSet& teams_;
  DataSet& members_;
  SearchTexts siteTexts_, teamTexts_, memberTexts_;
  CallerLookupOptions options_;
};
