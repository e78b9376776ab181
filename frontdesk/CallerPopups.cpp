/*
 * Stores callbacks and a pointer in the caller, big-caller and quick-print windows that refer to
 * the arguments themselves, so the windows passed in must outlive the last call made through these
 * links.
 */
#include "frontdesk/CallerPopups.h"

#include "frontdesk/KVCallerBig.h"
#include "frontdesk/KVCallerMain.h"
#include "frontdesk/KVCallerYN.h"
#include "frontdesk/KVQuickPrt.h"

#include <QPlainTextEdit>

void ConnectCallerPopups(TFormKVCallerMain& caller, TFormKVCallerBig& big, TFormKVCallerYN& autoClose,
                         TFormKVQuickPrt& quickPrint) {
  caller.OnShowBigCaller = [&big](const BigCallerRequest& request) { big.ShowRequest(request); };
  caller.OnOfferAutoClose = [&autoClose](const AutoCloseRequest& request) { autoClose.Offer(request); };
  big.QuickPrint = &quickPrint;
  big.OnMemoSaved = [&caller](const QString& text) { caller.MemoCall->setPlainText(text); };
}
