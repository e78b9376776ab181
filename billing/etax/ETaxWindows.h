#pragma once
// Joins the tax-document register and the electronic tax-invoice window, which do not
// know each other: "전자세금계산서" hands the register's settings, selection and range
// to the window and shows it; "&1. 연동취소" and "&2. 연동취소" cancel at the service
// through DeleteInvoice; the window's state changes refresh the register's list.

#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TFormKVTaxMain;
class TFormKVTaxBaro;

// Asks for the key of "&2. 연동취소" (nothing when cancelled). Tests replace it.
using AskLinkKey = std::function<std::optional<QString>(QWidget* parent)>;

void ConnectETaxWindow(TFormKVTaxMain& taxRegister, TFormKVTaxBaro& window, AskLinkKey askKey = {});
