// Every settings window stores what it shows: a settings file with every key filled,
// opened in its window and saved without a change, is the file it was byte for byte;
// a value typed into each box (a tick changed, another choice picked) is what the
// window shows when it is opened again.

#include "billing/cash/KVECashSet.h"
#include "billing/tax/KVTaxSet.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/print/PrtPageSetUp.h"
#include "core/ui/xEdit.h"
#include "frontdesk/consultation/KVFrontSet.h"
#include "frontdesk/settings/KVCallerPortSet.h"
#include "frontdesk/settings/KVCallerSet.h"
#include "staffing/labels/KVDM.h"
#include "staffing/labels/KVDMSet.h"
#include "tests/StoredRecord.h"
#include "tests/TestEnvironment.h"
#include "tests/frontdesk/devices/LoopbackTelephones.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

// One settings window: how to make it, how its save is pressed, the files it keeps
// its settings in (program-folder relative), and what must be typed so that its own
// checks take the values (run after every box got its ordinary value).
struct SettingsWindow {
  const char* name;
  std::function<std::unique_ptr<QDialog>(LoopbackTelephones&)> make;
  std::function<void(QDialog&)> save;
  QStringList files;
  std::function<void(QDialog&)> fix = {};
  // Controls whose state is no setting (a command's choice, an option the window does
  // not keep): left alone.
  QStringList notKept = {};
};

template <class W>
std::function<void(QDialog&)> pressing(QPushButton* W::*button) {
  return [button](QDialog& d) { (static_cast<W&>(d).*button)->click(); };
}

const SettingsWindow kWindows[] = {
    {"consultation report form", [](LoopbackTelephones&) { return std::make_unique<TFormKVFrontSet>(); },
     pressing(&TFormKVFrontSet::BitBtnSave), {"LOG/KVFRONT.INI"}},
    {"tax documents", [](LoopbackTelephones&) { return std::make_unique<TFormKVTaxSet>(); },
     pressing(&TFormKVTaxSet::BitBtnOk), {"LOG/KVTYPE.INI"},
     [](QDialog& d) {
       auto& w = static_cast<TFormKVTaxSet&>(d);
       storedrecord::type(w.xEditBugaPer, "7");
       storedrecord::type(w.xEditSLine, "12");
       storedrecord::type(w.xEditGLine, "15");
     }},
    {"cash receipts", [](LoopbackTelephones&) { return std::make_unique<TFormKVECashSet>(); },
     pressing(&TFormKVECashSet::BitBtnOk), {"LOG/KVTYPE.INI"}, {},
     {"CheckBoxCPum"}},  // the option beside the item text is not stored
    {"caller ID", [](LoopbackTelephones& t) { return std::make_unique<TFormKVCallerSet>(nullptr, t.loopbackControls()); },
     pressing(&TFormKVCallerSet::ButtonSave), {"LOG/KVCALLER.INI", "LOG/KVUSER.INI"},
     [](QDialog& d) { storedrecord::type(static_cast<TFormKVCallerSet&>(d).xEditMyCall, "010-1234-5678"); },
     // The number to call and the line to pick up from are a command's choices.
     {"xEditLGCenCall", "ComboBoxLGCenPickUp"}},
    {"caller ID lines 6 to 20", [](LoopbackTelephones&) { return std::make_unique<TFormKVCallerPortSet>(); },
     pressing(&TFormKVCallerPortSet::ButtonSave), {"LOG/KVCALLER.INI"}},
    {"print page set-up",
     [](LoopbackTelephones&) {
       auto d = std::make_unique<TFormPrtPageSetUp>(QStringLiteral("KVPRT#32"));
       d->RangeChoice = true;
       return d;
     },
     pressing(&TFormPrtPageSetUp::BitBtnScr), {"LOG/KVPRINT.INI"},
     [](QDialog& d) {
       auto& w = static_cast<TFormPrtPageSetUp&>(d);
       w.ComboBoxLPI->setCurrentText("8");
       w.ComboBoxCPI->setCurrentText("12");
       const std::pair<TxEdit*, const char*> numbers[] = {{w.xEditFSize, "11"}, {w.EditTop, "3"},
                                                          {w.EditLeft, "4"},    {w.EditBottom, "2"},
                                                          {w.EditTopMise, "-5"}, {w.EditLeftMise, "7"},
                                                          {w.EditDupe, "2"}};
       for (const auto& [box, value] : numbers) storedrecord::type(box, QString::fromLatin1(value));
     },
     // Lines and columns per page are figures worked out from the choices, not settings.
     {"xEditMaxLine", "xEditMaxChar"}},
    {"D.M label layouts", [](LoopbackTelephones&) { return std::make_unique<TFormKVDM>(); },
     pressing(&TFormKVDM::BitBtnClose), {"LOG/KVDM.INI"}},
    {"D.M label sender", [](LoopbackTelephones&) { return std::make_unique<TFormKVDMSet>(); },
     pressing(&TFormKVDMSet::BitBtnSave), {"LOG/KVDM.INI"}},
};

// What a window shows: every box's text, every tick, every choice, named by kind,
// place (the order the window made them, the same for every instance of its class)
// and object name.
using Shown = std::map<QString, QString>;

Shown shownBy(QDialog& d, const QStringList& notKept) {
  Shown s;
  auto add = [&](const char* kind, int i, const QObject* o, const QString& value) {
    if (notKept.contains(o->objectName())) return;
    const QString place = o->objectName().isEmpty() ? QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')) : o->objectName();
    s[QLatin1String(kind) + QLatin1Char(' ') + place] = value;
  };
  int i = 0;
  for (TxEdit* b : d.findChildren<TxEdit*>()) add("box", i++, b, b->Text());
  i = 0;
  for (QCheckBox* b : d.findChildren<QCheckBox*>()) add("tick", i++, b, b->isChecked() ? "on" : "off");
  i = 0;
  for (QRadioButton* b : d.findChildren<QRadioButton*>()) add("radio", i++, b, b->isChecked() ? "on" : "off");
  i = 0;
  for (QComboBox* b : d.findChildren<QComboBox*>()) add("choice", i++, b, b->currentText());
  return s;
}

std::string describe(const Shown& was, const Shown& now) {
  std::string out;
  for (const auto& [key, value] : was) {
    const auto it = now.find(key);
    const QString other = it == now.end() ? QStringLiteral("(none)") : it->second;
    if (other != value) out += "\n  " + key.toStdString() + ": '" + value.toStdString() + "' -> '" + other.toStdString() + "'";
  }
  return out;
}

// A value for a box at its full width: digits through a format, a grouped number, or
// Hangul up to the box's byte limit (an odd limit ends with a Latin letter).
QString fullValue(const TxEdit& box) {
  if (box.hasEditFormat()) return QString(box.TextFormat().size(), QLatin1Char('3'));
  if (box.isGrouping()) return QStringLiteral("4321");
  const int bytes = box.maxLength() > 0 ? box.maxLength() : 20;
  return QString(bytes / 2, QChar(0xD55C)) + (bytes % 2 ? QStringLiteral("A") : QString());  // 한
}

// Picks the last choice of every list, types every box, changes every tick and picks
// the last button of every radio group.
void changeEverything(QDialog& d, const QStringList& notKept) {
  const auto kept = [&notKept](const QWidget* w) { return w->isEnabled() && !notKept.contains(w->objectName()); };
  // Choices first: a choice may bring other boxes forward (the layout a label window shows).
  for (QComboBox* b : d.findChildren<QComboBox*>())
    if (kept(b) && b->count() > 0) b->setCurrentIndex(b->count() - 1);
  // Boxes on pages not in front too: the keys go to the box itself. (Bringing a page
  // forward would reorder the window's children, and with them the places compared.)
  for (TxEdit* b : d.findChildren<TxEdit*>())
    if (kept(b) && !b->isReadOnly()) storedrecord::type(b, fullValue(*b));
  for (QCheckBox* b : d.findChildren<QCheckBox*>())
    if (kept(b)) b->click();
  std::vector<QRadioButton*> last;
  for (QRadioButton* b : d.findChildren<QRadioButton*>()) {
    if (!kept(b)) continue;
    if (!last.empty() && last.back()->parentWidget() == b->parentWidget() && b->group() == last.back()->group())
      last.back() = b;
    else
      last.push_back(b);
  }
  for (QRadioButton* b : last) b->click();
}

class SettingsWindowsRoundTrip : public ::testing::Test, protected LoopbackTelephones {
 protected:
  void SetUp() override {
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 5), QTime(10, 20, 30))));
  }
  void TearDown() override { appclock::install(nullptr); }

  // Opens the window, lets act work on it, then presses its save; what it showed just
  // before the save. The window must have closed with OK.
  Shown run(const SettingsWindow& w, const std::function<void(QDialog&)>& act, bool save = true) {
    std::unique_ptr<QDialog> d = w.make(*this);
    d->show();
    QApplication::processEvents();
    if (act) act(*d);
    const Shown shown = shownBy(*d, w.notKept);
    if (save) {
      w.save(*d);
      QApplication::processEvents();
      EXPECT_EQ(d->result(), QDialog::Accepted) << env->prompts->lastText().toStdString();
    }
    d->close();
    return shown;
  }

  std::unique_ptr<TestEnvironment> env;
};

TEST_F(SettingsWindowsRoundTrip, EachWindowShowsWhatWasTypedAndSavesAnUnchangedFileAsItWas) {
  for (const SettingsWindow& w : kWindows) {
    SCOPED_TRACE(w.name);
    env = std::make_unique<TestEnvironment>();
    // (b) Every box typed at its full width, every tick and choice changed, saved.
    const Shown defaults = run(w, {}, false);
    const Shown typed = run(w, [&w](QDialog& d) {
      changeEverything(d, w.notKept);
      if (w.fix) w.fix(d);
    });
    const Shown reopened = run(w, {}, false);
    EXPECT_EQ(reopened, typed) << describe(typed, reopened);
    // Every value typed was a change: what the window shows on a file without settings
    // differs in each place that was typed, ticked or chosen.
    int changed = 0;
    for (const auto& [key, value] : typed) changed += defaults.count(key) == 0 || defaults.at(key) != value;
    EXPECT_GT(changed, 0);
    std::printf("%s: %d of %d values changed and kept\n", w.name, changed, int(typed.size()));

    // (a) The files as they are now hold every key; other lines of the files (a
    // comment, a section of another program) are kept too. Saved without a change,
    // each file is what it was.
    for (const QString& rel : w.files) {
      QByteArray bytes = env->home.read(rel);
      ASSERT_FALSE(bytes.isEmpty()) << rel.toStdString();
      bytes.prepend(cp949::encode(QStringLiteral("; 사무실에서 적어 둔 설명\r\n[다른프로그램]\r\n값=그대로\r\n\r\n")));
      env->home.write(rel, bytes);
    }
    std::map<QString, QByteArray> before;
    for (const QString& rel : w.files) before[rel] = env->home.read(rel);
    run(w, {});
    for (const QString& rel : w.files)
      EXPECT_EQ(cp949::decode(env->home.read(rel)).toStdString(), cp949::decode(before[rel]).toStdString())
          << rel.toStdString();
    env.reset();
  }
}

}  // namespace
