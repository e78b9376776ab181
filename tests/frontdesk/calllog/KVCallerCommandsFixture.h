/*
 * Puts the call log window on the folder's table and gathers the hook calls in one vector, so that
 * a test can compare the whole sequence, arguments included. A test writes its settings, calls
 * make(), records calls with call(), picks a row with select() and then reads hooks, cells or
 * records. The window, the test and deleted() share one table and so one cursor.
 */
#pragma once
// The caller-ID log window over a real KVCIDT.DBF with every hook recording what it
// was called with, for the tests of the window's commands. Calls from 02 numbers
// find the site of siteCaller(), others nobody.

#include "core/lib/PhoneNumbers.h"
#include "frontdesk/calllog/KVCallerMain.h"
#include "tests/frontdesk/calllog/KVCallerMainFixture.h"

#include <QPushButton>
#include <QTableView>
#include <functional>
#include <utility>
#include <vector>

class CallerCommandsTest : public CallLogFolderTest {
 public:
  std::unique_ptr<TFormKVCallerMain> window;
  QPushButton button;
  // Every hook call: its name, then its arguments.
  std::vector<QStringList> hooks;

  void TearDown() override {
    // The window points at table and button, so it goes before the base class takes the folder
    // down.
    window.reset();
    CallLogFolderTest::TearDown();
  }

  TFormKVCallerMain& make(bool withNewB = false) {
    // On a second make() the new window is built before the old one is destroyed. The log table
    // stays, so the new window loads the calls recorded so far.
    window = std::make_unique<TFormKVCallerMain>(nullptr, SerialLinkFactory{});
    TFormKVCallerMain& w = *window;
    w.CallLogTable = &table;
    w.CallerButton = &button;
    // Lookups are answered but not added to hooks, so recording a call leaves no entry for them.
    w.OnLookupCaller = [](const QString& n, const QString&, TCallerData& c) {
      c = TCallerData{};
      c.Mode = "N";
      if (n.startsWith("02")) c = siteCaller();
    };
    w.OnShowCustomer = [this](const QString& d, const QString& t, const QString& no, const QString& m, const QString& l,
                              const QString& s) {
      hooks.push_back({"ShowCustomer", d, t, no, m, l, s});
      return true;
    };
    w.OnNewCustomerA = [this](const QString& t, const QString& l, const QString& s) {
      hooks.push_back({"NewCustomerA", t, l, s});
      return true;
    };
    // Left unset by default, so that tests can see what the window does without this hook.
    if (withNewB)
      w.OnNewCustomerB = [this](const QString& t, const QString& l, const QString& s) {
        hooks.push_back({"NewCustomerB", t, l, s});
        return true;
      };
    w.OnConsultation = [this](const QString& no, const QString& name, const QString& t) {
      hooks.push_back({"Consultation", no, name, t});
      return true;
    };
    w.OnPrintLabel = [this](const QString& text, const QString& d, const QString& time, const QString& t,
                            const QString& no) { hooks.push_back({"PrintLabel", text, d, time, t, no}); };
    w.OnCustomerExists = [this](const QString& no, const QString& m) {
      hooks.push_back({"CustomerExists", no, m});
      // Matches the number only when right-aligned in ten characters: four blanks and S-0001.
      return no == QStringLiteral("    S-0001");
    };
    w.OnShowBigCaller = [this](const BigCallerRequest& r) {
      hooks.push_back({"BigCaller", r.CallCustomerNumber, r.CallMode, r.CallTele, r.CallLine, r.CallSerial, r.Number,
                       r.Description});
    };
    w.OnOfferAutoClose = [this](const AutoCloseRequest& r) {
      hooks.push_back({"AutoClose", r.Text, r.CallCustomerNumber, r.CallMode, r.CallLine, r.CallSerial});
    };
    w.LoadCallLog();
    return w;
  }
  // A live call at 10:20:31 on port 1, line 1.
  void call(const QString& number, const QString& at = QStringLiteral("2026.03.05 10:20:31")) {
    window->RecordCall(1, 1, {}, at, number, {}, {});
  }
  int rows() { return window->callLogModel()->rowCount(); }
  void select(int row) { window->AdvStringGrid1->setCurrentIndex(window->callLogModel()->index(row, 1)); }
  QString cell(int row, int column) { return window->callLogModel()->cell(row, column); }
  bool deleted(quint32 recno) {
    // Moves the cursor the window also uses, so tests call it after the command they check.
    table.cursor().go(recno);
    return table.cursor().deleted();
  }
};
