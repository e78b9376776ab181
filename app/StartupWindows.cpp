#include "app/StartupWindows.h"

#include "app/MainQuorvela.h"
#include "core/data/DataSet.h"
#include "core/data/TableOpeners.h"
#include "frontdesk/KVCallerMain.h"

#include <QPushButton>
#include <memory>

StartupWindows::StartupWindows() {
  // The order of creation. Each window joins at its place, with one line, once it
  // is built; the ones still to come are named where they go.
  mainBar_ = add(new TFormMainQuorvela);   // main bar
  // TFormPJPart                              member register
  // TFormPJSite                              site register
  // TFormPJTeam                              team register
  // TFormPJOrder                             order board
  // TFormKVFront                             consultation register
  // TFormKVSmsNamooCall                      SMS service 3
  // TFormKVSmsSuremCall                      SMS services 1 and 2
  // TFormKVSmsMSoftCall                      SMS service 4
  // TFormKVTaxMain                           tax-invoice register
  add(new TFormKVCallerMain);              // caller-ID log window
  // TFormKVCallerBig                         big caller pop-up
  // TFormKVCallerAll                         all received calls
  // TFormKVCallerYN                          auto-close confirmation
  // TFormKVQuickPrt                          quick print
  // TFormKVTaxPri                            tax-invoice issue history
  // TFormPJSiteOrder                         a site's orders
  // TFormKVSmsMunjane                        SMS service 5
  // TFormKVECash                             cash-receipt register
  // TFormKVECashPri                          cash-receipt issue history
  // TFormPjSiteRep                           site ledger
  // TFormPJOrderData                         order entry
  // TFormPJOrderSite                         site search of order entry
  // TFormPJOrderPart                         dispatch roster
  // TFormKVTaxBaro                           electronic tax-invoice window
  wireMainBar();
}

void StartupWindows::wireMainBar() {
  // The main bar's hooks (app/MainQuorvela.h).
  auto* caller = find<TFormKVCallerMain>();
  if (!caller) return;
  // The main bar's call-log table, handed to the caller-ID log window.
  auto callLog = std::make_shared<DataSet>();
  mainBar_->connectCallerWindow = [caller, callLog](TFormMainQuorvela& bar) {
    callLog->close();
    QString failure;
    try {
      OpenCallLogTable(bar.dataFolder(), *callLog, false);
    } catch (const xbase::Error& e) {
      failure = QString::fromUtf8(e.what());
    }
    caller->CallLogTable = callLog.get();
    caller->CallerButton = bar.callerButton();
    caller->OpenDevices(true);
    // Told in the window's pane: the bar is shown before the program's event loop runs,
    // where a message box would hold up the start.
    if (!failure.isEmpty()) {
      caller->addDeviceLogLines({QString(), QStringLiteral(" 수신내역을 기록할 수 없습니다."), failure});
      caller->showDeviceLogTab();
    }
  };
  mainBar_->showCallerWindow = [caller] {
    if (caller->isMinimized()) caller->showNormal();
    caller->show();
    caller->raise();
    caller->activateWindow();
  };
  mainBar_->closeTables = [callLog] { callLog->close(); };
}

StartupWindows::~StartupWindows() {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) delete *it;
}
