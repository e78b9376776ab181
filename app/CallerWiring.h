#pragma once
// The main bar's side of the caller-ID log window: at every show of the bar it
// reads the lookup options, wires the window's hooks, opens the call log and checks
// its layout, opens the site, team and member tables and starts the call intake
// (ConnectCallerWindow). The lookup itself is frontdesk/calllog/CallerLookup.

#include "core/data/DataSet.h"
#include "frontdesk/calllog/CallerLookup.h"

#include <QString>
#include <QStringList>

class TFormKVCallerMain;
class TFormMainQuorvela;

class CallerWiring {
 public:
  explicit CallerWiring(TFormKVCallerMain& window);

  // Returns true; a failure is told to the user and leaves the window shown.
  bool ConnectCallerWindow(TFormMainQuorvela& bar);
  // Closes the site, team, member and call-log tables, in this order.
  void CloseTables();

  // The text shown when the call log's CIDSNUM is not a character field.
  static QString versionMismatchMessage();

  DataSet& callLog() { return callLog_; }
  DataSet& sites() { return sites_; }
  DataSet& teams() { return teams_; }
  DataSet& members() { return members_; }
  CallerLookup& lookup() { return lookup_; }
  // The staffing tables that could not be opened at the last show.
  const QStringList& missingTables() const { return missing_; }

 private:
  void wireHooks(TFormMainQuorvela& bar);
  bool callLogLayoutOk();
  void openStaffingTables(const QString& folder);

  TFormKVCallerMain& window_;
  DataSet callLog_, sites_, teams_, members_;
  CallerLookup lookup_;
  QStringList missing_;
  QStringList problems_;  // lines for the pane, told after the intake has started
};
