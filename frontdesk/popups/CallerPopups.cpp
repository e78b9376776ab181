/*
 * Wires the log window to its pop-ups. The callbacks hold references to the windows and the big
 * pop-up a pointer to the print window, so all four must outlive any later use of them.
 */
#include "frontdesk/popups/CallerPopups.h"

#include "frontdesk/popups/KVCallerBig.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "frontdesk/popups/KVCallerYN.h"
#include "frontdesk/popups/KVQuickPrt.h"

#include <QPlainTextEdit>

void ConnectCallerPopups(TFormKVCallerMain& caller, TFormKVCallerBig& big, TFormKVCallerYN& autoClose,
                         TFormKVQuickPrt& quickPrint) {
  caller.OnShowBigCaller = [&big](const BigCallerRequest& request) { big.ShowRequest(request); };
  caller.OnOfferAutoClose = [&autoClose](const AutoCloseRequest& request) { autoClose.Offer(request); };
  big.QuickPrint = &quickPrint;
  big.OnMemoSaved = [&caller](const QString& text) { caller.MemoCall->setPlainText(text); };
}
