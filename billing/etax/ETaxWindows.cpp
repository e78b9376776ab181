/*
 * Wires the two windows with callbacks. The register's hooks open the invoice window or cancel a
 * link, and the window calls back when states changed. The hooks keep plain pointers to both
 * windows, so both must live as long as either can fire them. An empty askKey is replaced by the
 * dialog.
 */
#include "billing/etax/ETaxWindows.h"

#include "billing/etax/KVTaxBaro.h"
#include "billing/tax/KVTaxMain.h"
#include "core/lib/Prompter.h"

#include "billing/tax/KVStatGet.h"

namespace {

std::optional<QString> askWithDialog(QWidget* parent) {
  TFormKVStatGet dialog(parent);
  dialog.Title = QStringLiteral(" 전자세금계산서");
  dialog.Prompt = QStringLiteral(" 연동취소할 연동문서번호를 입력하세요");
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Text;
}

}  // namespace

void ConnectETaxWindow(TFormKVTaxMain& taxRegister, TFormKVTaxBaro& window, AskLinkKey askKey) {
  TFormKVTaxBaro* baro = &window;
  TFormKVTaxMain* reg = &taxRegister;
  if (!askKey) askKey = askWithDialog;
  baro->registerChanged = [reg] {
    if (reg->isVisible()) reg->RefreshList();
  };
  // While a command runs the hand-over is dropped, since that command reads these same fields.
  // They are filled before show(), because the first show builds the list from them.
  taxRegister.Hooks.electronicInvoice = [baro](TFormKVTaxMain& r) {
    if (baro->busy()) return;
    baro->OpenOnMemberPage = false;
    baro->Settings = r.Settings;
    baro->SelectionCode = r.SelectionCode;
    baro->SelectedCount = r.SelectedCount;
    baro->FilterText = r.FilterText;
    baro->FilterCount = r.FilterCount;
    if (baro->isVisible()) baro->ApplyPendingFilter();  // open already: the new hand-over applies
    if (baro->isMinimized()) baro->showNormal();
    baro->show();
    baro->raise();
    baro->activateWindow();
  };
  taxRegister.Hooks.deleteInvoice = [baro](const QString& folder, const QString& key) {
    return DeleteInvoice(folder, key, baro->makeService);
  };
  taxRegister.Hooks.cancelTypedLink = [baro, askKey](TFormKVTaxMain& r) {
    // Nothing comes back only when the dialog was not accepted.
    const std::optional<QString> key = askKey(&r);
    if (!key) return;
    const TaxLinkCancel answer = DeleteInvoice(r.DataFolder, *key, baro->makeService);
    if (answer.ok) MessageOk(QStringLiteral("정상적으로 연동취소 되었습니다"));
    else MessageOk(QStringLiteral("연동취소 실패 : ") + answer.resultText);
  };
}
