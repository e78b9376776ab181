/*
 * Gives the register a callback that fills the history window, brings it to the front and then
 * applies its filter; the history window must outlive that callback.
 */
#include "billing/cash/CashWindows.h"

#include "billing/cash/KVECash.h"
#include "billing/cash/KVECashPri.h"

void ConnectCashWindows(TFormKVECash& cashRegister, TFormKVECashPri& history) {
  TFormKVECashPri* window = &history;
  cashRegister.ShowIssueHistory = [window](const QString& name, const QString& customerNo) {
    window->CustomerName = name;
    window->CustomerNo = customerNo;
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    window->ApplyHistoryFilter();
  };
}
