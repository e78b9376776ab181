// The register's print, list, range, settings and renumbering commands are joined to
// their windows; the range filter and the renumbering run from the register.

#include "billing/tax/KVScope45.h"
#include "billing/tax/KVTaxChange.h"
#include "billing/tax/KVTaxMain.h"
#include "billing/tax/TaxCommands.h"
#include "core/lib/Clock.h"
#include "core/ui/xEdit.h"
#include "tests/billing/TaxFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace taxtest;

namespace {

// Runs f on the next modal dialog of type W that shows.
template <typename W>
void whenShown(std::function<void(W&)> f) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, f] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<W*>(w); d && d->isVisible()) {
        timer->stop();
        timer->deleteLater();
        f(*d);
        return;
      }
  });
  timer->start();
}

}  // namespace

TEST(TaxCommands, EveryCommandOfTheIssueHasItsWindow) {
  TFormKVTaxMain r;
  ConnectTaxCommands(r);
  EXPECT_TRUE(r.Hooks.printTaxInvoices);
  EXPECT_TRUE(r.Hooks.printStatements);
  EXPECT_TRUE(r.Hooks.periodList);
  EXPECT_TRUE(r.Hooks.companyList);
  EXPECT_TRUE(r.Hooks.rangeFilter);
  EXPECT_TRUE(r.Hooks.settingsDialog);
  EXPECT_TRUE(r.Hooks.renumber);
}

TEST(TaxCommands, RangeFilterAndRenumberingFromTheRegister) {
  TestEnvironment env;
  appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 20), QTime(9, 0))));
  MakeDataFolder(env.home.path());
  {
    DataSet header, lines;
    OpenTaxTable(env.home.path(), header, false);
    OpenTaxItemTable(env.home.path(), lines, false);
    for (const char* n : {"7", "12", "300"}) {
      TaxDocumentInput in = NewDocument(n, {Row("품", 10, 1)});
      in.issueState = QString::fromUtf8(QString(n) == "12" ? "발행완료" : "연동예정");
      ASSERT_TRUE(taxdoc::SaveDocument(header, lines, in).ok());
    }
  }
  TFormKVTaxMain r;
  ConnectTaxCommands(r);
  r.show();
  whenShown<TFormKVScope45>([](TFormKVScope45& d) {
    d.RadioButton4->setChecked(true);
    d.RadioButtonS2->setChecked(true);
    d.BitBtnOK->click();
  });
  r.RangeFilter();
  EXPECT_EQ(r.FilterCount, 2) << r.FilterText.toStdString();
  whenShown<TFormKVTaxChange>([](TFormKVTaxChange& d) {
    d.ComboBoxDigit->setCurrentText("3");
    d.BitBtnOK->click();
    d.BitBtnCancel->click();
  });
  r.Renumber();
  // The range stays in force: "12" is outside it and keeps its number.
  std::vector<QString> got;
  for (const auto& [number, recno] : AllHeaders(r.header())) got.push_back(number.trimmed());
  EXPECT_EQ(got, (std::vector<QString>{"007", "12", "300"}));
  EXPECT_EQ(env.prompts->lastText(), QStringLiteral("작업을 완료하였습니다."));
  r.close();
  appclock::install(nullptr);
}
