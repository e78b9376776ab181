// The site ledger: the marked view its list commands hand on, the stored sort order,
// and the window's commands over a small data folder.

#include "staffing/ledger/PjSiteRep.h"

#include "core/data/FieldKey.h"
#include "staffing/ledger/PjSiteScope.h"
#include "staffing/ledger/SiteLedger.h"
#include "staffing/ledger/SiteNumberChange.h"

#include "core/data/RecordSelection.h"
#include "core/data/StaffingOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "core/lib/Settings.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/FontChange.h"
#include "core/ui/KoreanFonts.h"
#include "core/print/PrinterTarget.h"
#include "engine/xbase/Cursor.h"
#include "sms/SmsServiceWindow.h"
#include "staffing/labels/DMPaper.h"
#include "staffing/labels/DMPrint.h"
#include "staffing/labels/KVDM.h"
#include "tests/TestEnvironment.h"
#include "tests/staffing/registers/SiteTeamFixture.h"
#include "tests/Screenshot.h"
#include "tools/datafolder/DataFolderCreator.h"
#include "tools/datafolder/DemoOffice.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString S(const QString& n) { return sitetest::Stored(n); }

class SiteLedgerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = env.home.path();
    sitetest::MakeFolder(folder);
    OpenSiteTable(folder, sites, false);
    // Sites 1..6; 1-3 in Seoul, 4-6 in Busan; site 2 carries a mark of an earlier showing.
    const char* names[] = {"서울1", "서울2", "서울3", "부산4", "부산5", "부산6"};
    for (int i = 0; i < 6; ++i)
      sitetest::AddRecord(sites, {{"KVM05", S(QString::number(i + 1))},
                                  {"KVM01", QString::fromUtf8(names[i])},
                                  {"KVM99", i == 1 ? QStringLiteral("0005") : QString()},
                                  {"PJS02", QStringLiteral("010-1000-000%1").arg(i + 1)},
                                  {"PJS04", QStringLiteral("010-2000-000%1").arg(i + 1)},
                                  {"KVM49", i == 2 ? QStringLiteral("0") : QStringLiteral("1")}});
    sites.cursor().setOrder(0);
    sites.cursor().setLockTimeout(300);
  }
  QStringList inView() {
    QStringList out;
    xbase::Cursor c(sites.sharedTable());
    if (!sites.cursor().filter().empty()) c.setFilter(sites.cursor().filter());
    for (c.first(); !c.eof(); c.next()) out << QString::fromStdString(c.getTrimmed("KVM05")).trimmed();
    return out;
  }
  void markOtherwhere(int recno, const QString& code) {
    DataSet other;
    OpenSiteTable(folder, other, false);
    other.cursor().go(static_cast<std::uint32_t>(recno));
    other.cursor().lockRecord();
    other.setText("KVM99", code);
    other.cursor().unlockRecord();
  }
  TestEnvironment env;
  QString folder;
  DataSet sites;
  LedgerSelection s;
};

}  // namespace

// Marks with and without a condition, marks gone, a code of an earlier showing.
TEST_F(SiteLedgerTest, MarkedViewTakesTheMarksAndTellsWhenNoneIsLeft) {
  s.SelectionCode = NewSelectionCode(sites, "KVM99");
  EXPECT_NE(s.SelectionCode, "0005");  // never a code a site still carries
  std::uint32_t saved = 0;
  sites.cursor().go(3);
  // Nothing marked: every site; the earlier showing's mark counts for nothing.
  EXPECT_EQ(siteledger::OpenMarkedView(sites, s, saved), siteledger::View::AsItIs);
  EXPECT_EQ(inView().size(), 6);
  EXPECT_EQ(saved, 3u);

  // Two marks without a condition.
  sites.cursor().go(1);
  ASSERT_TRUE(ToggleSelection(sites, "KVM99", s.SelectionCode, s.MarkCount));
  sites.cursor().go(5);
  ASSERT_TRUE(ToggleSelection(sites, "KVM99", s.SelectionCode, s.MarkCount));
  sites.cursor().go(3);
  ASSERT_EQ(siteledger::OpenMarkedView(sites, s, saved), siteledger::View::Marked);
  EXPECT_EQ(inView(), QStringList({"1", "5"}));
  siteledger::Restore(sites, s, saved);
  EXPECT_EQ(inView().size(), 6);
  EXPECT_EQ(sites.cursor().recno(), 3u);

  // A condition (Seoul) selects 1-3 under a new code; un-marking 2 leaves 1 and 3, and
  // the view keeps the condition.
  ASSERT_TRUE(SelectByCondition(sites, "KVM99", QStringLiteral("KVM01 = \"서울\""), s.SelectionCode, s.MarkCount,
                                s.ActiveFilter, s.FilterCount));
  EXPECT_EQ(s.MarkCount, 3);
  sites.cursor().go(2);
  ASSERT_TRUE(ToggleSelection(sites, "KVM99", s.SelectionCode, s.MarkCount));
  EXPECT_EQ(s.MarkCount, 2);
  ASSERT_EQ(siteledger::OpenMarkedView(sites, s, saved), siteledger::View::Marked);
  EXPECT_EQ(inView(), QStringList({"1", "3"}));
  siteledger::Restore(sites, s, saved);
  EXPECT_EQ(inView(), QStringList({"1", "2", "3"}));

  // Both marks changed at another workstation: nothing is handed on, the view stays.
  markOtherwhere(1, QStringLiteral("9000"));
  markOtherwhere(3, QString());
  const std::string before = sites.cursor().filter();
  EXPECT_EQ(siteledger::OpenMarkedView(sites, s, saved), siteledger::View::MarksGone);
  EXPECT_EQ(sites.cursor().filter(), before);

  // An empty view says so.
  LedgerSelection none;
  sites.cursor().setFilter(cp949::encode(QStringLiteral("KVM01 = \"대구\"")).toStdString());
  EXPECT_EQ(siteledger::OpenMarkedView(sites, none, saved), siteledger::View::Empty);
}

// The counter's total is the sites the ledger lists: sites deleted before it opened
// (the delete flag set, the records still in the file) and a site deleted from it are
// not counted.
TEST_F(SiteLedgerTest, TheCounterCountsOnlyListedSites) {
  for (const char* n : {"1", "4"}) {
    ASSERT_TRUE(SeekNumber(sites, "KVM05", QString::fromLatin1(n)));
    sites.cursor().lockRecord();
    sites.cursor().remove();
  }
  sites.close();
  TFormPjSiteRep w;
  w.show();
  ASSERT_EQ(w.model()->rowCount(), 4);
  EXPECT_EQ(w.StaticTextRec->text(), "4 / 4");
  w.GoToRow(1);
  EXPECT_EQ(w.StaticTextRec->text(), "2 / 4");
  env.prompts->yesNoAnswers = {true};
  QTest::keyClick(w.DBGrid1, Qt::Key_D, Qt::ControlModifier);
  ASSERT_EQ(w.model()->rowCount(), 3);
  EXPECT_EQ(w.StaticTextRec->text().section(QLatin1Char('/'), 1).trimmed(), "3");
  w.close();
}

TEST_F(SiteLedgerTest, StoredSortOrderOutsideTheTableTakesOrderOne) {
  const int tags = static_cast<int>(sites.table().tagNames().size());
  ASSERT_EQ(tags, 5);
  const std::pair<const char*, int> cases[] = {{"1", 1}, {"3", 3}, {"5", 5}, {"6", 1}, {"99", 1},
                                               {"-2", 1}, {"abc", 1}, {"", 1}, {"0", 1}};
  for (const auto& [stored, order] : cases) EXPECT_EQ(siteledger::SortOrderFor(sites, stored), order) << stored;
  LedgerSelection sel;
  EXPECT_EQ(siteledger::CounterText(4, sel, " / 6"), "4 / 6");
  sel.FilterCount = 3;
  EXPECT_EQ(siteledger::CounterText(4, sel, " / 6"), "3");
}

// The window: opened on the last site in the stored order, the space bar marks and
// moves on, the CMS checks refuse before anything is opened, the group SMS with its
// marks gone hands nothing on, Ctrl+D deletes the site after the question.
TEST_F(SiteLedgerTest, WindowMarksRefusesAndDeletes) {
  sites.close();
  ASSERT_TRUE(WriteStringSetting(QStringLiteral("PJSiteRep"), QStringLiteral("SORT"), QStringLiteral("9")));
  {
    DataSet cms;
    OpenCmsAccountTable(folder, cms, false);
    sitetest::AddRecord(cms, {{"KVCMS01", S("5")}, {"KVCMS21", QStringLiteral("승인완료")}});
  }
  TFormPjSiteRep w;
  w.show();
  ASSERT_TRUE(w.sites().isOpen());
  EXPECT_EQ(w.sites().cursor().order(), 1);  // SORT 9 is no order of PJS.DBF
  EXPECT_EQ(w.model()->rowCount(), 6);
  EXPECT_EQ(w.currentRow(), 5);
  EXPECT_EQ(w.StaticTextRec->text(), "6 / 6");
  EXPECT_NE(w.Selection.SelectionCode, "0005");

  // Space on site 3 marks it and moves to site 4; again on site 3 clears it.
  w.GoToRow(2);
  QTest::keyClick(w.DBGrid1, Qt::Key_Space);
  EXPECT_EQ(w.Selection.MarkCount, 1);
  EXPECT_EQ(w.currentRow(), 3);
  EXPECT_EQ(w.model()->data(w.model()->index(2, 0)).toString(), QStringLiteral("선택"));
  EXPECT_EQ(w.model()->data(w.model()->index(1, 0)).toString(), QString());  // old code of site 2
  w.GoToRow(2);
  QTest::keyClick(w.DBGrid1, Qt::Key_Space);
  EXPECT_EQ(w.Selection.MarkCount, 0);

  // Marks gone elsewhere: the SMS is not handed on.
  w.GoToRow(0);
  QTest::keyClick(w.DBGrid1, Qt::Key_Space);
  markOtherwhere(1, QString());
  env.prompts->asked.clear();
  w.SmsClick(false);
  ASSERT_EQ(env.prompts->asked.size(), 1u);
  EXPECT_EQ(env.prompts->lastText(), siteledger::MarksGoneMessage());
  EXPECT_EQ(w.model()->rowCount(), 6);

  // Automatic renumbering is refused while CMS is in use (no setting: in use).
  env.prompts->asked.clear();
  QTest::keyClick(w.DBGrid1, Qt::Key_F3);
  EXPECT_EQ(env.prompts->lastText(), CmsAutoRefusedMessage());
  // A manual change of site 5, whose account is approved, is refused.
  w.GoToRow(4);
  env.prompts->asked.clear();
  QTest::keyClick(w.DBGrid1, Qt::Key_F2);
  EXPECT_EQ(env.prompts->lastText(), CmsBlockedMessage(QStringLiteral("승인완료")));

  // Ctrl+D on site 6 after Yes: the site is gone, the list one row shorter.
  w.GoToRow(5);
  env.prompts->yesNoAnswers = {true};
  QTest::keyClick(w.DBGrid1, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(w.model()->rowCount(), 5);
  EXPECT_TRUE(sitetest::ReadBack(OpenSiteTable, folder, "KVM05", S("6")).isEmpty());

  // Closing stores the order and closes the tables.
  w.close();
  EXPECT_FALSE(w.sites().isOpen());
  EXPECT_EQ(IniFile(settings::programLogFile(QStringLiteral("KVSTRING.INI"))).readString("PJSiteRep", "SORT"), "1");
}

namespace {

// An SMS service window that keeps what the job handed it.
struct KeptSms : SmsServiceWindow {
  int shown = 0;
  SmsRecipients block;
  void setJobWidth(int) override {}
  void clearRecipientList() override {}
  void addRecipientLine(const QString&) override {}
  void setRecipientLines(const QStringList&) override {}
  void setMessage(const QString&) override {}
  void setRecipientBox(const QString&) override {}
  void setSenderBox(const QString&) override {}
  void setRecipients(const SmsRecipients& b) override { block = b; }
  void setSecondMessage(const QString&, const QString&, const QString&) override {}
  void showWindow() override { ++shown; }
  void sendAutomatically() override {}
  QStringList phones() const {
    QStringList out;
    for (int i = 1; i <= block.Count; ++i) out << block.entry(i).Phone.trimmed();
    return out;
  }
};

}  // namespace

// The group SMS takes the marked sites (those that take no SMS left out), to the
// contact persons or the representatives, and puts the view back.
// 5. 폰트지정 with a size of 16: the columns grow with the font as the rows and titles
// do, and every site number shows whole, not cut to "…".
TEST_F(SiteLedgerTest, ABiggerGridFontWidensTheColumns) {
  // A number as long as the field, which the designed column just holds.
  sitetest::AddRecord(sites, {{"KVM05", "2026000019"}, {"KVM01", QStringLiteral("긴번호건설")}});
  sites.close();
  TFormPjSiteRep w;
  w.show();
  QCoreApplication::processEvents();
  QTableView* grid = w.DBGrid1;
  int numberColumn = -1;
  for (int c = 0; c < grid->model()->columnCount(); ++c)
    if (grid->model()->headerData(c, Qt::Horizontal).toString().trimmed() == QStringLiteral("현장번호")) numberColumn = c;
  ASSERT_GE(numberColumn, 0);
  const int widthBefore = grid->columnWidth(numberColumn);
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TFormFontChange*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->SpinEditFSize->setValue(16);
    dialog->BitBtnOK->click();
  });
  w.PopUpFont->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(grid->font().pointSize(), 16);
  EXPECT_GT(grid->columnWidth(numberColumn), widthBefore);
  const QFontMetrics metrics(grid->font());
  for (int row = 0; row < grid->model()->rowCount(); ++row) {
    const QString number = grid->model()->index(row, numberColumn).data().toString();
    EXPECT_GE(grid->columnWidth(numberColumn), metrics.horizontalAdvance(number) + 4) << number.toStdString();
  }
  const QString title = grid->model()->headerData(numberColumn, Qt::Horizontal).toString();
  EXPECT_GE(grid->columnWidth(numberColumn), QFontMetrics(grid->horizontalHeader()->font()).horizontalAdvance(title));
}

TEST_F(SiteLedgerTest, GroupSmsGoesToTheMarkedSitesOnly) {
  sites.close();
  IniFile(settings::programLogFile(QStringLiteral("KVUSER.INI"))).writeString("SMS", "SMS", "5");
  KeptSms sms;
  smsservices::registerWindow("J", &sms);
  TFormPjSiteRep w;
  w.show();
  for (int row : {0, 2, 3}) {
    w.GoToRow(row);
    QTest::keyClick(w.DBGrid1, Qt::Key_Space);
  }
  w.GoToRow(5);
  w.SmsClick(false);
  EXPECT_EQ(sms.phones(), QStringList({"010-1000-0001", "010-1000-0004"}));  // site 3 takes no SMS
  EXPECT_EQ(sms.shown, 2);
  EXPECT_TRUE(w.sites().cursor().filter().empty());
  EXPECT_EQ(w.sites().cursor().recno(), 6u);
  w.SmsClick(true);
  EXPECT_EQ(sms.phones(), QStringList({"010-2000-0001", "010-2000-0004"}));
  // With no mark every site in view is a recipient.
  w.ScopeClearClick();
  w.SmsClick(false);
  EXPECT_EQ(sms.block.Count, 5);
  smsservices::registerWindow("J", nullptr);
  w.close();
}

// The detail command refuses while the site register is being worked in, and the
// hooks are called with the current site's number.
TEST_F(SiteLedgerTest, DetailAndNewOrderGoThroughTheirHooks) {
  sites.close();
  TFormPjSiteRep w;
  bool inUse = true;
  QString shown, ordered;
  w.siteRegisterInUse = [&] { return inUse; };
  w.showSite = [&](const QString& n) { shown = n; };
  w.newOrderForSite = [&](const QString& n) { ordered = n; };
  w.show();
  w.GoToRow(1);
  QTest::keyClick(w.DBGrid1, Qt::Key_F7);
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_TRUE(env.prompts->lastText().startsWith(QStringLiteral("{ 현장관리 } 창에서")));
  inUse = false;
  QTest::keyClick(w.DBGrid1, Qt::Key_F7);
  EXPECT_EQ(shown, S("2"));
  w.BitBtnSales->click();
  EXPECT_EQ(ordered, S("2"));
  // Without the sort dialog's hook the command says it is not available.
  env.prompts->asked.clear();
  QTest::keyClick(w.DBGrid1, Qt::Key_F6);
  EXPECT_EQ(env.prompts->asked.size(), 1u);
  w.close();
}

// The ledger's D.M labels go to each site's contact person with the company name as
// the customer information: the demo's sites printed to a PDF read back "<contact> 귀하",
// never "<company> 귀하"; the label window offers options 6 and 7, not option 5.
TEST(SiteLedgerLabels, DemoSitesAreAddressedToTheirContactPersons) {
  TestEnvironment env;
  registerKoreanFontSubstitutes();
  const DataFolderReport made = CreateDataFolder(env.home.path());
  ASSERT_TRUE(AddDemoOffice(env.home.path(), made.created).failed.isEmpty());
  DataSet sites;
  OpenSiteTable(env.home.path(), sites, false);
  sites.cursor().setOrder(0);
  const QString code = NewSelectionCode(sites, "KVM99");
  QStringList contacts, companies;
  for (sites.cursor().first(); !sites.cursor().eof(); sites.cursor().next()) {
    sites.cursor().lockRecord();
    sites.setText("KVM99", code);
    sites.cursor().unlockRecord();
    contacts << sites.trimmed("PJS01");
    companies << sites.trimmed("KVM01");
  }
  ASSERT_GE(contacts.size(), 10);

  DMSource source;
  siteledger::SetUpSiteLabels(source, sites, code);
  const TPaperData paper = DefaultPaper(1);
  DMGeometry g;
  ASSERT_EQ(ComputeGeometry(paper, DMPage{6744, 4676, 285, 198}, &g), QString());
  const QString pdf = env.home.file("labels.pdf");
  const DMRunResult r =
      PrintLabelJob(DMRunKind::Marked, source, paper, g, {}, {printing::pdfPrinterName(), false, pdf});
  ASSERT_FALSE(r.failed) << r.message.toStdString();
  EXPECT_EQ(r.labels, contacts.size());

  if (const QString dir = qEnvironmentVariable("QV_SCREENSHOTS"); !dir.isEmpty()) {
    QFile::remove(dir + "/site-ledger-labels.pdf");
    QFile::copy(pdf, dir + "/site-ledger-labels.pdf");
  }
  QProcess text;
  text.start("pdftotext", {"-raw", pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
  for (const QString& contact : contacts)
    EXPECT_TRUE(printed.contains(contact + QStringLiteral(" 귀하"))) << contact.toStdString();
  for (const QString& company : companies)
    EXPECT_FALSE(printed.contains(company + QStringLiteral(" 귀하"))) << company.toStdString();

  TFormKVDM dm;
  siteledger::SetUpSiteLabels(dm, sites, code);
  dm.show();
  EXPECT_FALSE(dm.CheckBoxDamdangOK->isEnabled());
  EXPECT_TRUE(dm.CheckBoxChanInfoOK->isEnabled());
  EXPECT_TRUE(dm.CheckBoxInfoOK->isEnabled());
  dm.reject();
}

// Screenshots of the ledger and its condition dialog over the demo office, for a
// person to look at. Run by hand under a display:
//   QV_SCREENSHOT_DIR=/tmp/shots xvfb-run -a -s "-screen 0 1280x1024x24" \
//     build/bin/test_staffing --gtest_also_run_disabled_tests --gtest_filter='SiteLedgerScreens.*'
TEST(SiteLedgerScreens, DISABLED_LedgerAndConditions) {
  const QString out = qEnvironmentVariable("QV_SCREENSHOT_DIR");
  ASSERT_FALSE(out.isEmpty()) << "QV_SCREENSHOT_DIR names the folder for the pictures";
  QDir().mkpath(out);
  TestEnvironment env;
  registerKoreanFontSubstitutes();
  const DataFolderReport made = CreateDataFolder(env.home.path());
  DemoReport demo = AddDemoOffice(env.home.path(), made.created);
  ASSERT_TRUE(demo.failed.isEmpty());
  TFormPjSiteRep w;
  w.show();
  QTest::qWait(300);
  w.GoToRow(0);
  QTest::keyClick(w.DBGrid1, Qt::Key_Space);
  QTest::qWait(100);
  keepScreenshot(w, "site-ledger.png");
  TFormPjSiteScope scope(&w);
  scope.show();
  QTest::qWait(200);
  keepScreenshot(scope, "site-ledger-conditions.png");
  scope.reject();
  w.close();
}
