#include "app/StartupWindows.h"

#include "app/MainQuorvela.h"
#include "app/CallerWiring.h"
#include "frontdesk/KVCallerAll.h"
#include "frontdesk/KVCallerMain.h"
#include "frontdesk/KVFront.h"
#include "frontdesk/KVTel.h"
#include "sms/KVSmsMunjane.h"
#include "staffing/PJSite.h"
#include "staffing/PJTeam.h"

#include <QPushButton>
#include <memory>

StartupWindows::StartupWindows() {
  // The order of creation. Each window joins at its place, with one line, once it
  // is built; the ones still to come are named where they go. A window created here
  // opens no table and shows nothing when it is created (it stays hidden until it is
  // shown); the billing windows (tax-invoice register and issue history, cash-receipt
  // register and issue history, electronic tax-invoice window) join the same way.
  mainBar_ = add(new TFormMainQuorvela);   // main bar
  // TFormPJPart                              member register
  add(new TFormPJSite)->showCalls = ShowCallHistory;  // site register
  add(new TFormPJTeam)->showCalls = ShowCallHistory;  // team register
  // TFormPJOrder                             order board
  add(new TFormKVFront);                   // consultation register
  // TFormKVSmsNamooCall                      SMS service 3
  // TFormKVSmsSuremCall                      SMS services 1 and 2
  // TFormKVSmsMSoftCall                      SMS service 4
  // TFormKVTaxMain                           tax-invoice register
  add(new TFormKVCallerMain);              // caller-ID log window
  // TFormKVCallerBig                         big caller pop-up
  add(new TFormKVCallerAll);               // all received calls (hidden, never shown)
  // TFormKVCallerYN                          auto-close confirmation
  // TFormKVQuickPrt                          quick print
  // TFormKVTaxPri                            tax-invoice issue history
  // TFormPJSiteOrder                         a site's orders
  add(new TFormKVSmsMunjane);              // SMS service 5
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
  callerWiring_ = std::make_unique<CallerWiring>(*caller);
  CallerWiring* wiring = callerWiring_.get();
  mainBar_->connectCallerWindow = [wiring](TFormMainQuorvela& bar) { wiring->ConnectCallerWindow(bar); };
  mainBar_->showCallerWindow = [caller] {
    if (caller->isMinimized()) caller->showNormal();
    caller->show();
    caller->raise();
    caller->activateWindow();
  };
  mainBar_->closeTables = [wiring] { wiring->CloseTables(); };
  // The site and team registers open a caller's record and start a new site.
  const auto bringUp = [](QWidget* w) {
    if (w->isMinimized()) w->showNormal();
    w->show();
    w->raise();
    w->activateWindow();
  };
  if (auto* sites = find<TFormPJSite>()) {
    wiring->showSite = [sites, bringUp](const QString& tele, const QString& no, const QString& serial) {
      bringUp(sites);
      sites->CallSerial = serial;
      sites->ShowRecord(tele, no);
    };
    wiring->newSite = [sites, bringUp](const QString& tele, const QString& serial) {
      bringUp(sites);
      sites->CallSerial = serial;
      sites->NewRecordWithPhone(tele);
    };
  }
  if (auto* teams = find<TFormPJTeam>())
    wiring->showTeam = [teams, bringUp](const QString& tele, const QString& no) {
      bringUp(teams);
      teams->ShowRecord(tele, no);
    };
}

StartupWindows::~StartupWindows() {
  callerWiring_.reset();
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) delete *it;
}
