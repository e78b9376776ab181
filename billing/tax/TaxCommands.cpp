/*
 * Connects the register's command hooks to the dialogs and reports that carry them out. Each hook
 * is a lambda without captures that works on the register passed to it. The list commands share
 * one path: a scope dialog collects the choices, taxlist turns them into a filter and title or an
 * error, and a report runs with the result.
 */
#include "billing/tax/TaxCommands.h"

#include "billing/tax/KVPrt3S.h"
#include "billing/tax/KVPrt3SQuick.h"
#include "billing/tax/KVPrt3T.h"
#include "billing/tax/KVPrt5x.h"
#include "billing/tax/KVScope43.h"
#include "billing/tax/KVScope45.h"
#include "billing/tax/KVTaxChange.h"
#include "billing/tax/KVTaxMain.h"
#include "billing/tax/KVTaxSet.h"
#include "billing/tax/TaxListFilters.h"
#include "core/lib/Prompter.h"
#include "engine/xbase/Cursor.h"


namespace {

// The current document's field, or empty.
QString currentText(TFormKVTaxMain& r, const char* field) {
  // Record number 0 means there is no current document. Otherwise the header cursor is moved to it
  // first, so the field comes from the document shown; a read error gives an empty text.
  const std::uint32_t recno = r.currentRecord();
  if (!recno) return {};
  try {
    r.header().cursor().go(recno);
    return r.header().text(field);
  } catch (const xbase::Error&) {
    return {};
  }
}

// Gives the lists the register's sort order; if it cannot be read, they fall back to order 1.
int currentOrder(TFormKVTaxMain& r) {
  try {
    return r.header().cursor().order();
  } catch (const xbase::Error&) {
    return 1;
  }
}

}  // namespace

void ConnectTaxCommands(TFormKVTaxMain& taxRegister) {
  TaxRegisterHooks& h = taxRegister.Hooks;
  h.printTaxInvoices = [](TFormKVTaxMain& r) {
    // "5" is the fifth form in the settings dialog, the plain-paper quick report; every other
    // value prints through TKVPrt3S.
    if (r.Settings[TSGSet::SGS_SFORM] == QLatin1String("5")) {
      TFormKVPrt3SQuick quick;
      quick.Mode = QStringLiteral("TAX");
      quick.Header = &r.header();
      quick.Lines = &r.lines();
      quick.OfferCurrent = true;
      quick.Selected = r.SelectedCount > 0;
      // With nothing selected the current document is printed, so the count is 1, not 0.
      quick.DocumentCount = r.SelectedCount > 0 ? r.SelectedCount : 1;
      quick.Settings = r.Settings;
      // The register takes no input while the report uses its header and line data sets.
      r.setEnabled(false);
      quick.RunReport();
      r.setEnabled(true);
      return;
    }
    TKVPrt3S print;
    print.Header = &r.header();
    print.Lines = &r.lines();
    print.OfferCurrent = true;
    print.Selected = r.SelectedCount > 0;
    print.Settings = r.Settings;
    print.Print(QStringLiteral("세금계산서 인쇄"));
  };
  h.printStatements = [](TFormKVTaxMain& r) {
    TKVPrt3T print;
    print.Header = &r.header();
    print.Lines = &r.lines();
    print.OfferCurrent = true;
    print.Selected = r.SelectedCount > 0;
    print.Settings = r.Settings;
    print.Print(QStringLiteral("거래명세서 인쇄"));
  };
  h.periodList = [](TFormKVTaxMain& r) {
    TFormKVScope43 scope(&r);
    scope.ListMode = true;
    // An accepted dialog with DateMode 0 ends the command just like a cancel.
    if (scope.exec() != QDialog::Accepted || scope.Result.DateMode == 0) return;
    const TaxListRequest request = taxlist::PeriodList(scope.Result);
    if (!request.ok()) {
      MessageOk(request.error);
      return;
    }
    if (scope.Result.PrintChoice == 2) {
      TKVPrt53 list;
      list.Order = currentOrder(r);
      list.Filter = request.filter;
      list.Run(request.title);
    } else {
      TKVPrt51 list;
      list.Order = currentOrder(r);
      list.Filter = request.filter;
      list.Run(request.title);
    }
  };
  h.companyList = [](TFormKVTaxMain& r) {
    TFormKVScope43 scope(&r);
    scope.ListMode = false;
    // The current document's business number and trade name are offered as the starting company.
    scope.ProposedCode = currentText(r, "KVTAX04");
    scope.ProposedName = currentText(r, "KVTAX05");
    if (scope.exec() != QDialog::Accepted || scope.Result.DateMode == 0) return;
    const TaxListRequest request = taxlist::CompanyList(scope.Result);
    if (!request.ok()) {
      MessageOk(request.error);
      return;
    }
    TKVPrt52 list;
    list.CompanyMode = scope.Result.CompanyChoice;
    list.Filter = request.filter;
    list.Run(request.title);
  };
  // Returns no value for a cancel, DateMode 0 or a refused request, so the caller can tell these
  // from a real filter.
  h.rangeFilter = [](TFormKVTaxMain& r) -> std::optional<QString> {
    TFormKVScope45 scope(&r);
    if (scope.exec() != QDialog::Accepted || scope.Result.DateMode == 0) return std::nullopt;
    const TaxListRequest request = taxlist::RangeFilter(scope.Result);
    if (!request.ok()) {
      MessageOk(request.error);
      return std::nullopt;
    }
    return request.filter;
  };
  h.settingsDialog = [](TFormKVTaxMain& r) {
    TFormKVTaxSet dialog(&r);
    // Accepted implies the settings were written, because the dialog refuses to close on a failed
    // save.
    return dialog.exec() == QDialog::Accepted;
  };
  h.renumber = [](TFormKVTaxMain& r) {
    TFormKVTaxChange dialog(&r);
    dialog.HeaderTable = &r.header();
    dialog.LineTable = &r.lines();
    dialog.OnDocumentPartySaved = r.OnDocumentPartySaved;
    dialog.exec();
  };
}
