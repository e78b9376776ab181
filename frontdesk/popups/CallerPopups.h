#pragma once
// Joins the caller-ID log window to its three pop-ups, all long-lived windows of the
// start-up list: a call's big pop-up request (BIGON, 크게보기) shows TFormKVCallerBig,
// an auto-close offer (AUTGO, 자동닫기) TFormKVCallerYN; the big pop-up prints through
// TFormKVQuickPrt and copies a saved memo into the log window's memo pane.

class TFormKVCallerBig;
class TFormKVCallerMain;
class TFormKVCallerYN;
class TFormKVQuickPrt;

void ConnectCallerPopups(TFormKVCallerMain& caller, TFormKVCallerBig& big, TFormKVCallerYN& autoClose,
                         TFormKVQuickPrt& quickPrint);
