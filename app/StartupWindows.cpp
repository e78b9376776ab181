#include "app/StartupWindows.h"

#include "app/MainQuorvela.h"
#include "app/CallerWiring.h"
#include "billing/cash/CashWindows.h"
#include "billing/cash/KVECash.h"
#include "billing/cash/KVECashPri.h"
#include "billing/etax/ETaxWindows.h"
#include "billing/etax/KVTaxBaro.h"
#include "billing/tax/KVTaxMain.h"
#include "billing/tax/KVTaxPri.h"
#include "billing/tax/TaxWindows.h"
#include "frontdesk/popups/CallerPopups.h"
#include "frontdesk/history/KVCallerAll.h"
#include "frontdesk/popups/KVCallerBig.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "frontdesk/popups/KVCallerYN.h"
#include "frontdesk/consultation/KVFront.h"
#include "frontdesk/popups/KVQuickPrt.h"
#include "frontdesk/history/KVTel.h"
#include "sms/KVSmsMSoftCall.h"
#include "sms/KVSmsMunjane.h"
#include "sms/KVSmsNamooCall.h"
#include "sms/KVSmsSuremCall.h"
#include "staffing/registers/PJPart.h"
#include "staffing/orders/PJOrder.h"
#include "staffing/ledger/PjSiteRep.h"
#include "staffing/registers/PJSite.h"
#include "staffing/registers/PJSiteAll.h"
#include "staffing/orders/PJSiteOrder.h"
#include "staffing/search/PJSiteSort.h"
#include "staffing/registers/PJTeam.h"
#include "staffing/orders/PJOrderData.h"
#include "staffing/orders/PJOrderPart.h"
#include "staffing/orders/PJOrderSite.h"

#include <QPushButton>
#include <memory>

StartupWindows::StartupWindows() {
  // The order of creation. Each window joins at its place, with one line, once it
  // is built; the ones still to come are named where they go. A window created here
  // opens no table and shows nothing when it is created (it stays hidden until it is
  // shown); the billing windows (tax-invoice register and issue history, cash-receipt
  // register and issue history, electronic tax-invoice window) join the same way.
  mainBar_ = add(new TFormMainQuorvela);   // main bar
  auto* part = add(new TFormPJPart);       // member register
  part->showCalls = [](QWidget* owner, const QString& no) { ShowCallHistory(owner, no, "P"); };
  mainBar_->doors.ShowMember = [part](auto& tele, auto& no) { part->OpenFromCall(tele, no); };
  // Order entry's dispatch roster shows the member register at a member (멤버관리).
  orderEntryHooks_.ShowMember = [part](const QString& no) { part->OpenFromCall(QString(), no); };
  auto* site = add(new TFormPJSite);       // site register
  site->showCalls = ShowCallHistory;
  mainBar_->doors.ShowSite = [site](auto& tele, auto& no, auto& serial) { site->OpenFromCall(tele, no, serial); };
  mainBar_->doors.NewSiteWithPhone = [site](auto& tele, auto& serial) { site->NewFromCall(tele, serial); };
  auto* team = add(new TFormPJTeam);       // team register
  team->showCalls = ShowCallHistory;
  team->showMember = mainBar_->doors.ShowMember;
  mainBar_->doors.ShowTeam = [team](auto& tele, auto& no) { team->OpenFromCall(tele, no); };
  site->sortRecords = [](QWidget* owner, DataSet& sites) { TFormPJSiteSort(&sites, owner).exec(); };
  site->listRecords = [](QWidget* owner, DataSet& sites) { TFormPJSiteAll list(owner); list.SetTable(&sites); list.exec(); };
  team->sortRecords = [](QWidget* owner, DataSet& teams) { TFormPJTeamSort(&teams, owner).exec(); };
  team->listRecords = [](QWidget* owner, DataSet& teams) { TFormPJTeamAll list(owner); list.SetTable(&teams); list.exec(); };
  auto* board = add(new TFormPJOrder);     // order board
  board->openOrderEntry = [this](auto& mode, auto& no, auto& day, auto& siteNo) -> QWidget* { return openOrderEntry(mode, no, day, siteNo); };
  orderEntryHooks_.OrderBoardShown = [board] { return board->isVisible(); };
  orderEntryHooks_.RefreshOrders = [board] { board->raise(); board->activateWindow(); board->LoadOrders(); };
  site->newOrderForSite = [board](auto& no) { board->show(); board->raise(); board->NewOrderForSite(no); };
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
  auto* siteOrders = add(new TFormPJSiteOrder);  // a site's orders
  site->showSiteOrders = [siteOrders](auto& no) { siteOrders->show(); siteOrders->raise(); siteOrders->LoadOrderMembers(no); };
  add(new TFormKVSmsMunjane);              // SMS service 5
  add(new TFormKVECash);                   // cash-receipt register
  add(new TFormKVECashPri);                // cash-receipt issue history
  auto* ledger = add(new TFormPjSiteRep);  // site ledger
  site->sitesChanged = [ledger] { ledger->Refresh(); };
  ledger->siteRegisterInUse = [site] { return site->isVisible() && !site->OpenedByJump; };
  ledger->showSite = [site](auto& no) { site->OpenFromCall(QString(), no); };
  ledger->newOrderForSite = site->newOrderForSite;
  ledger->sortSites = site->sortRecords;
  add(new TFormPJOrderData);               // order entry (hidden, never shown: OpenOrderEntry opens one)
  add(new TFormPJOrderSite);               // site search of order entry (hidden, never shown)
  add(new TFormPJOrderPart);               // dispatch roster (hidden, never shown)
  add(new TFormKVTaxBaro);                 // electronic tax-invoice window
  wireMainBar();
  wireBilling();
  addRegisterEntries();
}

void StartupWindows::addRegisterEntries() {
  // The registers that no other window opens: one entry each in the main bar's tray
  // menu, in this order.
  addRegisterEntry<TFormPJOrder>(QStringLiteral("오더관리"));
  addRegisterEntry<TFormPjSiteRep>(QStringLiteral("현장관리대장"));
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
  if (auto* baro = find<TFormKVTaxBaro>(); tax && baro) ConnectETaxWindow(*tax, *baro);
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
  // The caller-ID log window's pop-ups.
  auto* big = find<TFormKVCallerBig>();
  auto* autoClose = find<TFormKVCallerYN>();
  auto* quickPrint = find<TFormKVQuickPrt>();
  if (big && autoClose && quickPrint) ConnectCallerPopups(*caller, *big, *autoClose, *quickPrint);
}

TFormPJOrderData* StartupWindows::openOrderEntry(const QString& entryMode, const QString& orderNo,
                                                 const QString& businessDay, const QString& siteNo) {
  return OpenOrderEntry(orderEntryHooks_, entryMode, orderNo, businessDay, siteNo);
}

StartupWindows::~StartupWindows() {
  callerWiring_.reset();
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) delete *it;
}
