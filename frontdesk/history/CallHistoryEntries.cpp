#include "frontdesk/history/CallHistoryEntries.h"

#include "frontdesk/history/KVCallerAll.h"
#include "frontdesk/calllog/KVCallerComp.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "frontdesk/history/KVCallerSum.h"

#include <QAction>
#include <QTimer>

namespace {

// Runs a command with the window's re-read held (counted, as every command of the
// window holds it; given back however the command ends).
template <class F>
void withRefreshStopped(TFormKVCallerMain& window, F command) {
  const RefreshHold hold = window.holdRefresh();
  command();
}

// The data folder the window's call log was opened in (the data folder when it is closed).
QString folderOf(TFormKVCallerMain& window) {
  return window.CallLogTable && window.CallLogTable->isOpen() ? window.CallLogTable->folder() : QString();
}

}  // namespace

void ConnectCallHistoryEntries(TFormKVCallerMain& window) {
  TFormKVCallerMain* w = &window;
  QObject::connect(window.PopUpAll, &QAction::triggered, w, [w] {
    withRefreshStopped(*w, [w] {
      TFormKVCallerAll all(w);
      all.OnShowCustomer = w->OnShowCustomer;
      all.OnLookupCaller = w->OnLookupCaller;
      all.AreaCodeOption = w->settings().ADDNO;
      all.DataFolder = folderOf(*w);
      all.exec();
    });
  });
  QObject::connect(window.PopUpSum, &QAction::triggered, w, [w] {
    withRefreshStopped(*w, [w] {
      TFormKVCallerSum sum(w);
      sum.DataFolder = folderOf(*w);
      sum.exec();
    });
  });
  QObject::connect(window.PopUpCmp, &QAction::triggered, w, [w] {
    withRefreshStopped(*w, [w] {
      TFormKVCallerComp comp(w);
      comp.TableChoice = QStringLiteral("T");
      comp.DataFolder = folderOf(*w);
      {
        // The bulk delete writes the log: calls wait until its window is closed.
        const RefreshHold walk = w->holdRefresh(true);
        comp.exec();
      }
      w->catchUpAndReload();
    });
  });
  for (QAction* entry : {window.PopUpAll, window.PopUpSum, window.PopUpCmp}) entry->setEnabled(true);
}
