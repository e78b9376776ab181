/*
 * Connects the register's commands and lets its hook open the issue history for one party. The
 * hook keeps a plain pointer, so the history window must outlive its use; the party is set before
 * LoadHistory runs.
 */
#include "billing/tax/TaxWindows.h"

#include "billing/tax/KVTaxMain.h"
#include "billing/tax/KVTaxPri.h"
#include "billing/tax/TaxCommands.h"

void ConnectTaxWindows(TFormKVTaxMain& taxRegister, TFormKVTaxPri& history) {
  ConnectTaxCommands(taxRegister);
  TFormKVTaxPri* window = &history;
  taxRegister.Hooks.showIssueHistory = [window](const QString& tradeName, const QString& businessNo) {
    window->PartyName = tradeName;
    window->BusinessNumber = businessNo;
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
    window->LoadHistory();
  };
}
