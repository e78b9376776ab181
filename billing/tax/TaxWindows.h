#pragma once
// Joins the tax-document windows created at start-up, which do not know each other:
// the register's "개별발행이력" fills the issue-history window, shows it and has it load.

class TFormKVTaxMain;
class TFormKVTaxPri;

void ConnectTaxWindows(TFormKVTaxMain& taxRegister, TFormKVTaxPri& history);
