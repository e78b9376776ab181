#include "app/StartupWindows.h"

#include "app/MainQuorvela.h"
#include "app/CallerWiring.h"
#include "billing/tax/KVTaxMain.h"
#include "billing/tax/KVTaxPri.h"
#include "billing/tax/TaxWindows.h"
#include "frontdesk/CallerPopups.h"
#include "frontdesk/KVCallerAll.h"
#include "frontdesk/KVCallerBig.h"
#include "frontdesk/KVCallerMain.h"
#include "frontdesk/KVCallerYN.h"
#include "frontdesk/KVFront.h"
#include "frontdesk/KVQuickPrt.h"
#include "frontdesk/KVTel.h"
#include "sms/KVSmsMSoftCall.h"
#include "sms/KVSmsMunjane.h"
#include "sms/KVSmsNamooCall.h"
#include "sms/KVSmsSuremCall.h"
#include "staffing/PJPart.h"

#include <QPushButton>
#include <memory>

StartupWindows::StartupWindows() {
  // The order of creation. Each window joins at its place, with one line, once it
  // is built; the ones still to come are named where they go. A window created here
  // opens no table and shows nothing when it is created (it stays hidden until it is
  // shown); the billing windows (tax-invoice register and issue history, cash-receipt
  // register and issue history, electronic tax-invoice window) join the same way.
  mainBar_ = add(new TFormMainQuorvela);   // main bar
  add(new TFormPJPart)->showCalls = [](QWidget* owner, const QString& no) { ShowCallHistory(owner, no, "P"); };  // member register
  // TFormPJSite                              site register
  // TFormPJTeam                              team register
  // TFormPJOrder                             order board
  auto* front = add(new TFormKVFront);     // consultation register
  mainBar_->doors.ShowConsultation = [front](const QString& no, const QString& name, const QString& tele) {
    front->show(); front->raise(); front->PrefillCaller(no, name, tele); };
  add(new TFormKVSmsNamooCall);            // SMS service 3
  add(new TFormKVSmsSuremCall);            // SMS services 1 and 2
  add(new TFormKVSmsMSoftCall);            // SMS service 4
  add(new TFormKVTaxMain);                 // tax-invoice register
  add(new TFormKVCallerMain);              // caller-ID log window
  add(new TFormKVCallerBig);               // big caller pop-up
  add(new TFormKVCallerAll);               // all received calls (hidden, never shown)
  add(new TFormKVCallerYN);                // auto-close confirmation
  add(new TFormKVQuickPrt);                // quick print
  add(new TFormKVTaxPri);                  // tax-invoice issue history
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
  wireBilling();
  addRegisterEntries();
}

void StartupWindows::addRegisterEntries() {
  // The registers that no other window opens: one entry each in the main bar's tray
  // menu, in this order.
  addRegisterEntry<TFormKVTaxMain>(QStringLiteral("세금계산서/거래명세서 관리"));
}

void StartupWindows::wireBilling() {
  auto* tax = find<TFormKVTaxMain>();
  auto* taxHistory = find<TFormKVTaxPri>();
  if (tax && taxHistory) ConnectTaxWindows(*tax, *taxHistory);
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
  // The member register opens a member's record for a call and for the caller button.
  if (auto* members = find<TFormPJPart>())
    mainBar_->doors.ShowMember = [members](const QString& tele, const QString& no) { members->OpenFromCall(tele, no); };
  // The caller-ID log window's pop-ups.
  auto* big = find<TFormKVCallerBig>();
  auto* autoClose = find<TFormKVCallerYN>();
  auto* quickPrint = find<TFormKVQuickPrt>();
  if (big && autoClose && quickPrint) ConnectCallerPopups(*caller, *big, *autoClose, *quickPrint);
}

StartupWindows::~StartupWindows() {
  callerWiring_.reset();
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) delete *it;
}
