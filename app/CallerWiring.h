#pragma once
// The main bar's side of the caller-ID log window: at every show of the bar it
// reads the lookup options, wires the window's hooks, opens the call log and checks
// its layout, opens the site, team and member tables and starts the call intake
// (ConnectCallerWindow). The lookup itself is frontdesk/CallerLookup.

#include "core/data/DataSet.h"
#include "frontdesk/CallerLookup.h"

#include <QString>
#include <QStringList>

#include <functional>

class TFormKVCallerMain;
class TFormMainQuorvela;

class CallerWiring {
 public:
  explicit CallerWiring(TFormKVCallerMain& window);

  // Returns true; a failure is told to the user and leaves the window shown.
  bool ConnectCallerWindow(TFormMainQuorvela& bar);
  // Closes the site, team, member and call-log tables, in this order.
  void CloseTables();
  // The main bar's caller button: the caller-ID log window while the button shows
  // "발신자표시", else the last caller's record (OnShowCustomer) or, for a caller
  // who was not found, a new site (OnNewCustomerA).
  void CallerButtonClicked(const std::function<void()>& showCallerWindow);

  // Opens the member register at a caller's member number (set with the register);
  // empty: the register is not available.
  std::function<void(const QString& telephone, const QString& memberNumber)> showMember;

  // The text shown when the call log's CIDSNUM is not a character field.
  static QString versionMismatchMessage();
  // The text shown when a register the operator asked for is not part of this system yet.
  static QString registerUnavailableMessage(const QString& registerName);

  DataSet& callLog() { return callLog_; }
  DataSet& sites() { return sites_; }
  DataSet& teams() { return teams_; }
  DataSet& members() { return members_; }
  CallerLookup& lookup() { return lookup_; }
  // The staffing tables that could not be opened at the last show.
  const QStringList& missingTables() const { return missing_; }

 private:
  void wireHooks();
  bool callLogLayoutOk();
  void openStaffingTables(const QString& folder);

  TFormKVCallerMain& window_;
  DataSet callLog_, sites_, teams_, members_;
  CallerLookup lookup_;
  QStringList missing_;
  QStringList problems_;  // lines for the pane, told after the intake has started
};
