#include "app/StartupWindows.h"

#include "app/MainQuorvela.h"
#include "app/CallerWiring.h"
#include "billing/cash/CashWindows.h"
#include "billing/cash/KVECash.h"
#include "billing/cash/KVECashPri.h"
#include "billing/tax/KVTaxMain.h"
#include "billing/tax/KVTaxPri.h"
#include "billing/tax/TaxWindows.h"
#include "frontdesk/KVCallerMain.h"
#include "sms/KVSmsMunjane.h"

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
  // TFormPJSite                              site register
  // TFormPJTeam                              team register
  // TFormPJOrder                             order board
  // TFormKVFront                             consultation register
  // TFormKVSmsNamooCall                      SMS service 3
  // TFormKVSmsSuremCall                      SMS services 1 and 2
  // TFormKVSmsMSoftCall                      SMS service 4
  add(new TFormKVTaxMain);                 // tax-invoice register
  add(new TFormKVCallerMain);              // caller-ID log window
  // TFormKVCallerBig                         big caller pop-up
  // TFormKVCallerAll                         all received calls
  // TFormKVCallerYN                          auto-close confirmation
  // TFormKVQuickPrt                          quick print
  add(new TFormKVTaxPri);                  // tax-invoice issue history
  // TFormPJSiteOrder                         a site's orders
  add(new TFormKVSmsMunjane);              // SMS service 5
  add(new TFormKVECash);                   // cash-receipt register
  add(new TFormKVECashPri);                // cash-receipt issue history
  // TFormPjSiteRep                           site ledger
  // TFormPJOrderData                         order entry
  // TFormPJOrderSite                         site search of order entry
  // TFormPJOrderPart                         dispatch roster
  // TFormKVTaxBaro                           electronic tax-invoice window
  wireMainBar();
  wireBilling();
  addRegisterEntries();
}

void StartupWindows::addRegisterEntries() {
  // The registers that no other window opens: one entry each in the main bar's tray
  // menu, in this order.
  addRegisterEntry<TFormKVTaxMain>(QStringLiteral("세금계산서/거래명세서 관리"));
  addRegisterEntry<TFormKVECash>(QStringLiteral("현금영수증 관리"));
}

void StartupWindows::wireBilling() {
  auto* tax = find<TFormKVTaxMain>();
  auto* taxHistory = find<TFormKVTaxPri>();
  if (tax && taxHistory) ConnectTaxWindows(*tax, *taxHistory);
  auto* cash = find<TFormKVECash>();
  auto* cashHistory = find<TFormKVECashPri>();
  if (cash && cashHistory) ConnectCashWindows(*cash, *cashHistory);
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
}

StartupWindows::~StartupWindows() {
  callerWiring_.reset();
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) delete *it;
}
