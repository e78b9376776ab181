#pragma once
// Finds the caller of a number among the work sites, then the teams, then the
// members, through the telephone search texts (KVM55) of their tables, and answers
// whether a customer record exists.
//
// The tables are the main bar's, opened by ConnectCallerWindow in record-number
// order. Each lookup leaves its query in force on the three tables until the next
// one; CustomerExists seeks with cursors of its own, so a query never hides a
// record from it.

#include "frontdesk/CallerLib.h"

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
  bool query(DataSet& table, const QString& full, const QString& stripped);

  DataSet& sites_;
  DataSet& teams_;
  DataSet& members_;
  CallerLookupOptions options_;
};
