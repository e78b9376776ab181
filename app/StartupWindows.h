#pragma once
// The long-lived windows of the program: created hidden and stay-on-top at
// start-up, in a fixed order (see StartupWindows.cpp), and kept until the
// program ends. Hiding and showing them never destroys them.

#include "app/MainQuorvela.h"
#include "staffing/orders/PJOrderData.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class CallerWiring;

class StartupWindows {
 public:
  // Creates every window of the list, in order, all hidden.
  StartupWindows();
  // Deletes them, the last created first.
  ~StartupWindows();
  StartupWindows(const StartupWindows&) = delete;
  StartupWindows& operator=(const StartupWindows&) = delete;

  TFormMainQuorvela* mainBar() const { return mainBar_; }
  CallerWiring* callerWiring() const { return callerWiring_.get(); }
  // In creation order.
  const std::vector<QWidget*>& all() const { return windows_; }
  // Order entry, as the order board, the site register and the site ledger open it:
  // a new window with the hooks below, shown modelessly, freeing itself on close.
  TFormPJOrderData* openOrderEntry(const QString& entryMode, const QString& orderNo, const QString& businessDay,
                                   const QString& siteNo);
  // Its links to the order board and the member register (empty until they are on
  // the list).
  OrderEntryHooks& orderEntryHooks() { return orderEntryHooks_; }
  // The window of a class on the list; nullptr when it is not there.
  template <class W>
  W* find() const {
    for (QWidget* w : windows_)
      if (auto* found = qobject_cast<W*>(w)) return found;
    return nullptr;
  }

 private:
  template <class W>
  W* add(W* window) {
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window->hide();
    windows_.push_back(window);
    return window;
  }
  void wireMainBar();
  void wireBilling();
  void addRegisterEntries();
  // A tray-menu entry of the main bar that shows the window of class W.
  template <class W>
  void addRegisterEntry(const QString& caption) {
    W* window = find<W>();
    if (!window || !mainBar_) return;
    mainBar_->addRegisterEntry(caption, [window] {
      if (window->isMinimized()) window->showNormal();
      window->show();
      window->raise();
      window->activateWindow();
    });
  }

  TFormMainQuorvela* mainBar_ = nullptr;
  std::vector<QWidget*> windows_;
  std::unique_ptr<CallerWiring> callerWiring_;
  OrderEntryHooks orderEntryHooks_;
};
