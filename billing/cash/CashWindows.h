#pragma once
// Joins the cash-receipt windows created at start-up, which do not know each other:
// the register's "개인이력" fills the issue-history window, shows it and has it load.

class TFormKVECash;
class TFormKVECashPri;

void ConnectCashWindows(TFormKVECash& cashRegister, TFormKVECashPri& history);
