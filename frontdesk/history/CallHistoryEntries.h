#pragma once
// The caller-ID log window's pop-up entries that open the history windows:
//   &3 전체보기   TFormKVCallerAll (given the window's OnShowCustomer, OnLookupCaller
//                and ADDNO)
//   &5 통화량집계 TFormKVCallerSum
//   &7 일괄삭제   TFormKVCallerComp on the current log ("T"), then LoadCallLog
// Each shows its window modally; the window's 3-second re-read is stopped while it is
// open and started again afterwards. Called once by the window when it is built.

class TFormKVCallerMain;

void ConnectCallHistoryEntries(TFormKVCallerMain& window);
