// Widening document numbers: lines follow, the search key is rebuilt, a number taken
// stops the run, a lock held elsewhere writes nothing for that document, a repeat
// finishes.

#include "billing/tax/KVTaxChange.h"
#include "billing/tax/TaxRenumber.h"
#include "tests/billing/TaxFixture.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <algorithm>

using namespace taxtest;

namespace {

// Collects the trimmed numbers in the order AllHeaders yields them. The lists most tests compare
// with are in ascending text order, not in the order of saving.
std::vector<QString> numbers(DataSet& header) {
  std::vector<QString> out;
  for (const auto& [number, recno] : AllHeaders(header)) out.push_back(number.trimmed());
  return out;
}

// Saves a document with the given count of lines and returns its header record number. The lines
// get the codes 1, 2, 3 and so on, so Codes gives "123" for a document of three lines and an empty
// text for a number without lines.
std::uint32_t saveWith(TaxTables& t, const QString& number, int lines) {
  std::vector<TaxRowInput> rows;
  for (int i = 0; i < lines; ++i) rows.push_back(Row(QStringLiteral("품%1").arg(i + 1), 100, 1));
  return t.save(NewDocument(number, rows));
}

}  // namespace

// A result of 0 means refused, and then the message must say why; an accepted count leaves the
// message empty. The count must be able to number every record: one digit reaches 9, so 9 records
// pass and 10 do not, and five digits reach 99999, too few for 120000.
TEST(TaxRenumber, DigitCountChecks) {
  struct C {
    const char* typed;
    std::uint32_t records;
    int digits;
    const char* says;
  } cases[] = {
      {"4", 4, 4, ""},
      {"10", 4, 10, ""},
      {"12", 4, 0, "10자리보다 크게"},
      {"abc", 4, 0, "1에서 10 사이"},
      {"0", 4, 0, "1에서 10 사이"},
      {"-3", 4, 0, "1에서 10 사이"},
      {"5", 120000, 0, "전체 자료갯수보다 적으므로"},
      {"1", 9, 1, ""},
      {"1", 10, 0, "전체 자료갯수보다 적으므로"},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.typed);
    QString message;
    EXPECT_EQ(taxdoc::RenumberDigits(QString::fromLatin1(c.typed), c.records, &message), c.digits);
    if (*c.says) EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << message.toStdString();
    else EXPECT_TRUE(message.isEmpty());
  }
}

// Padding works on the text, so "A-1" becomes "0A-1" just as "9" becomes "0009". "2000" already
// has four characters and is not counted, which is why five documents give four renumbered.
TEST(TaxRenumber, WidensNumbersAndCarriesLinesAndSearchKey) {
  TaxTables t;
  const std::uint32_t a = saveWith(t, "10", 2);
  saveWith(t, "500", 1);
  saveWith(t, "9", 3);
  saveWith(t, "2000", 1);
  saveWith(t, "A-1", 1);
  const TaxRenumberResult r = taxdoc::RenumberDocuments(t.header, t.lines, 4);
  EXPECT_TRUE(r.ok()) << r.message.toStdString();
  EXPECT_EQ(r.renumbered, 4);
  EXPECT_EQ(numbers(t.header), (std::vector<QString>{"0009", "0010", "0500", "0A-1", "2000"}));
  const auto lines = AllLines(t.lines);
  EXPECT_EQ(Codes(lines, "0009"), "123");
  EXPECT_EQ(Codes(lines, "0010"), "12");
  // The old numbers must have no lines left, or the lines would have been copied rather than
  // moved.
  EXPECT_EQ(Codes(lines, "9"), "");
  EXPECT_EQ(Codes(lines, "10"), "");
  // The record number from the first save still finds the document after its number changed. Its
  // search key has to be built from the new number, together with the party's registration number
  // and name.
  EXPECT_EQ(t.headerText(a, "KVTAX65").trimmed(), taxdoc::SearchKey(taxdoc::NumberKey("0010"), "123-45-67891", QStringLiteral("한빛건설(주)")));
  // Again: nothing left to do.
  const TaxRenumberResult again = taxdoc::RenumberDocuments(t.header, t.lines, 4);
  EXPECT_TRUE(again.ok());
  EXPECT_EQ(again.renumbered, 0);
}

// Documents are taken in the order they were saved here. 10 becomes 0010, then 9 meets the
// existing 0009 and the run ends, so 5, saved later, keeps its number although 0005 is free. The
// clash has to be noticed before any line of 9 is moved.
TEST(TaxRenumber, ANumberTakenStopsBeforeThatDocumentNamingBoth) {
  TaxTables t;
  saveWith(t, "10", 1);
  saveWith(t, "9", 2);
  saveWith(t, "0009", 1);
  saveWith(t, "5", 1);
  const TaxRenumberResult r = taxdoc::RenumberDocuments(t.header, t.lines, 4);
  EXPECT_EQ(r.outcome, TaxRenumberOutcome::Duplicate);
  EXPECT_EQ(r.renumbered, 1);
  EXPECT_TRUE(r.message.contains("9") && r.message.contains("0009")) << r.message.toStdString();
  EXPECT_EQ(numbers(t.header), (std::vector<QString>{"0009", "0010", "5", "9"}));
  const auto lines = AllLines(t.lines);
  EXPECT_EQ(Codes(lines, "9"), "12") << "the lines of 9 stay with it";
  EXPECT_EQ(Codes(lines, "0009"), "1");
}

TEST(TaxRenumber, FollowsTheRegistersRangeAndCallsThePartyHook) {
  TaxTables t;
  saveWith(t, "1", 1);
  TaxDocumentInput p = NewDocument("2", {Row("품", 10, 1)});
  // Only this document has the flag set, and only this one is expected to reach the partySaved
  // hook.
  p.managementNumber = true;
  t.save(p);
  saveWith(t, "3", 1);
  // The filter stands for the range chosen in the register. Document 3 falls outside it and must
  // keep its one-digit number.
  t.header.cursor().setFilter("KVTAX01 <> \"3\"");
  std::vector<TaxPartySaved> saved;
  TaxRenumberOptions o;
  o.partySaved = [&saved](const TaxPartySaved& s) { saved.push_back(s); };
  const TaxRenumberResult r = taxdoc::RenumberDocuments(t.header, t.lines, 3, o);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(numbers(t.header), (std::vector<QString>{"001", "002", "3"}));
  // Stops the test here if the count is wrong, because the next checks index into the list.
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].oldNumber.trimmed(), "2");
  EXPECT_EQ(saved[0].newNumber.trimmed(), "002");
}

// A cancelled run keeps what it has finished, and a second run picks up the remainder, since
// numbers that already have the full width are passed over.
TEST(TaxRenumber, CancelHalfwayThenRepeatFinishes) {
  TaxTables t;
  for (const char* n : {"1", "2", "3", "4"}) saveWith(t, n, 2);
  TaxRenumberOptions o;
  int calls = 0;
  // Returns true for the first two calls and false for the third. As two documents are then
  // renumbered, the callback must be asked before a document is written, not after.
  o.progress = [&calls](std::uint32_t, int) { return ++calls <= 2; };
  const TaxRenumberResult r = taxdoc::RenumberDocuments(t.header, t.lines, 2, o);
  EXPECT_EQ(r.outcome, TaxRenumberOutcome::Cancelled);
  EXPECT_EQ(r.renumbered, 2);
  EXPECT_TRUE(r.message.contains("2건"));
  EXPECT_EQ(numbers(t.header), (std::vector<QString>{"01", "02", "3", "4"}));
  const TaxRenumberResult rest = taxdoc::RenumberDocuments(t.header, t.lines, 2);
  EXPECT_TRUE(rest.ok());
  // Counts only 3 and 4; the two done before the cancel are not counted again.
  EXPECT_EQ(rest.renumbered, 2);
  EXPECT_EQ(numbers(t.header), (std::vector<QString>{"01", "02", "03", "04"}));
  EXPECT_EQ(Codes(AllLines(t.lines), "04"), "12");
}

// Document 1 is finished before the lock is met, document 2 must stay whole, and document 3 is not
// reached. Once the lock is gone, the same call completes the remaining two.
TEST(TaxRenumber, LineLockedByAnotherProcessWritesNothingForThatDocument) {
  TaxTables t;
  saveWith(t, "1", 1);
  saveWith(t, "2", 2);
  saveWith(t, "3", 1);
  // The second line of document 2 is held by another process.
  std::uint32_t held = 0;
  {
    // This cursor only looks up the record number of the line and is gone at the end of the block,
    // before the other process takes its lock.
    xbase::Cursor c(t.lines.sharedTable());
    c.setOrder("KVTAXB01");
    ASSERT_TRUE(c.seek(std::string("2         2"), false));
    held = c.recno();
  }
  QProcess probe;
  probe.start(QV_TAX_PROBE, {"hold", t.home.path(), "KVTAXB", QString::number(held)});
  // The run may start only after the probe reports its lock; otherwise the two processes would
  // race and the outcome would depend on timing.
  ASSERT_TRUE(probe.waitForReadyRead(20000));
  ASSERT_EQ(probe.readLine().trimmed(), "locked");
  TaxRenumberOptions o;
  // A short wait keeps the test quick, since the lock is held for the whole of the first run.
  o.lockTimeoutMs = 200;
  const TaxRenumberResult r = taxdoc::RenumberDocuments(t.header, t.lines, 2, o);
  EXPECT_EQ(r.outcome, TaxRenumberOutcome::Locked);
  EXPECT_EQ(r.renumbered, 1);
  EXPECT_TRUE(r.message.contains("1건")) << r.message.toStdString();
  EXPECT_EQ(numbers(t.header), (std::vector<QString>{"01", "2", "3"}));
  EXPECT_EQ(Codes(AllLines(t.lines), "2"), "12") << "no line moved without its header";
  // Closing the probe's input tells it to end. Waiting for its exit makes sure the lock is
  // released before the repeat.
  probe.closeWriteChannel();
  ASSERT_TRUE(probe.waitForFinished(20000));
  const TaxRenumberResult rest = taxdoc::RenumberDocuments(t.header, t.lines, 2, o);
  EXPECT_TRUE(rest.ok()) << rest.message.toStdString();
  EXPECT_EQ(numbers(t.header), (std::vector<QString>{"01", "02", "03"}));
  EXPECT_EQ(Codes(AllLines(t.lines), "02"), "12");
}

// Both runs use a table without documents. Twelve digits are refused all the same, while one digit
// is accepted and ends with the completion message although there is nothing to renumber.
TEST(TaxRenumber, DialogRefusesBadDigitsAndCompletesAnEmptyTable) {
  TaxTables t;
  TFormKVTaxChange dialog;
  // The dialog works on tables it is handed, so both pointers have to be set before Run.
  dialog.HeaderTable = &t.header;
  dialog.LineTable = &t.lines;
  dialog.ComboBoxDigit->setCurrentText("12");
  dialog.Run();
  EXPECT_EQ(dialog.LastResult.outcome, TaxRenumberOutcome::Refused);
  EXPECT_TRUE(t.prompts->lastText().contains(QStringLiteral("10자리보다 크게")));
  dialog.ComboBoxDigit->setCurrentText("1");
  dialog.Run();
  EXPECT_TRUE(dialog.LastResult.ok());
  EXPECT_EQ(t.prompts->lastText(), QStringLiteral("작업을 완료하였습니다."));
}

// Goes through the real edit box with key presses rather than setting the text, because completion
// acts on typing. One digit leaves 77 and 123 as they are, since numbers are widened and never
// shortened. Two digits change only 5 to 05. Ten documents are too many for one digit, so that run
// is refused.
TEST(TaxRenumber, DigitsTypedAreTheDigitsUsed) {
  // What the user types is what the box shows and what the run uses: "1" is never
  // completed to "10" behind the user's back.
  struct C {
    const char* typed;
    std::vector<QString> before;
    std::vector<QString> after;  // same as before when refused
    bool refused;
  } cases[] = {
      {"1", {"77", "5", "123"}, {"77", "5", "123"}, false},
      {"2", {"77", "5", "123"}, {"77", "05", "123"}, false},
      {"1", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "77"}, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "77"}, true},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " over " + std::to_string(c.before.size()));
    TaxTables t;
    for (const QString& n : c.before) saveWith(t, n, 1);
    TFormKVTaxChange dialog;
    dialog.HeaderTable = &t.header;
    dialog.LineTable = &t.lines;
    dialog.show();
    dialog.activateWindow();
    // Focus and key presses depend on an active window, so the test waits for it before typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* edit = dialog.ComboBoxDigit->lineEdit();
    edit->setFocus();
    // With everything selected, the typed digit replaces whatever the box held instead of being
    // added to it.
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed));
    // Inline completion would leave the part it added selected, so a selection here would show
    // that the box had filled in more than was typed.
    EXPECT_FALSE(edit->hasSelectedText());
    // F12 starts the run from the edit box, so the digits take the same path as for a user at the
    // keyboard.
    QTest::keyClick(edit, Qt::Key_F12);
    EXPECT_EQ(dialog.LastResult.outcome == TaxRenumberOutcome::Refused, c.refused);
    if (c.refused) EXPECT_TRUE(t.prompts->lastText().contains(QStringLiteral("전체 자료갯수보다 적으므로")));
    std::vector<QString> got = numbers(t.header);
    std::vector<QString> want = c.after;
    // The expected numbers are listed in the order of saving, while the header list comes in its
    // own order; sorting both makes them comparable.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    // The lines keep following their documents.
    for (const QString& n : want) EXPECT_FALSE(Codes(AllLines(t.lines), n).isEmpty()) << n.toStdString();
    dialog.close();
  }
}

#ifdef QV_FAILING_SYNC
namespace {

// Renumbers from a process of its own, both tables at full commit; its exit code, the
// documents it counted and its message. failingSync: syncs of the file of that name
// fail ("" every file), nullptr a sound disk.
struct ProbeRun {
  // Both values stay -1 when the probe does not finish in time. The count is also -1 when its
  // output does not begin with a number, so neither case can be taken for a run that renumbered
  // nothing.
  int rc = -1;
  int renumbered = -1;
  QString message;
};
ProbeRun renumberInProbe(const QString& folder, int digits, const char* failingSync) {
  QProcess p;
  if (failingSync) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QV_FAILING_SYNC));
    env.insert(QStringLiteral("QV_FAILING_SYNC_FILE"), QString::fromLatin1(failingSync));
    // The environment has to be set before the start, because the loader reads LD_PRELOAD only
    // when a process begins.
    p.setProcessEnvironment(env);
  }
  p.start(QV_TAX_PROBE, {"renumber", folder, QString::number(digits)});
  ProbeRun run;
  if (!p.waitForFinished(60000)) return run;
  run.rc = p.exitCode();
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  // The first line holds the count and the rest is the message. Without a line break the index is
  // -1, and both left and mid then return the whole output.
  const qsizetype nl = out.indexOf(QLatin1Char('\n'));
  bool ok = false;
  run.renumbered = out.left(nl).toInt(&ok);
  if (!ok) run.renumbered = -1;
  // Error output is appended, so a failed check also shows what the probe wrote there.
  run.message = out.mid(nl + 1).trimmed() + QString::fromUtf8(p.readAllStandardError()).trimmed();
  return run;
}

}  // namespace

// A write that does not reach the disk stops the run at that document: every line
// stays with the number its header keeps, and the message says what failed (and,
// when putting the lines back could not be confirmed either, that they may carry the
// new number). On a sound disk the same run then goes through.
TEST(TaxRenumber, ASyncThatFailsLeavesTheLinesWithTheirHeader) {
  struct C {
    const char* failing;  // the file whose syncs fail; "" every file
    bool putBackFails;
  } cases[] = {
      {"KVTAX.NSX", false},  // the header's write fails once its lines are written
      {"KVTAXB.DBF", true},  // the first line is written, its sync fails
      {"", false},           // the first write fails before anything is written
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.failing);
    TaxTables t;
    const std::uint32_t first = saveWith(t, "1", 3);
    saveWith(t, "2", 2);
    // A misspelt file name would match no sync, and the run would go through as on a sound disk.
    // The check catches that at its cause.
    if (*c.failing) ASSERT_TRUE(QFileInfo::exists(t.home.file(QString::fromLatin1(c.failing))));
    // Kept to show later that a failed run leaves the search key unchanged as well as the number.
    const QString keyBefore = t.headerText(first, "KVTAX65");

    const ProbeRun failed = renumberInProbe(t.home.path(), 2, c.failing);
    EXPECT_EQ(failed.rc, 3) << failed.message.toStdString();
    // The failure comes in the first document, so nothing counts as renumbered and document 2 must
    // be untouched.
    EXPECT_EQ(failed.renumbered, 0) << failed.message.toStdString();
    EXPECT_TRUE(failed.message.contains(QStringLiteral("문서번호 1을(를) 정리하는 중에 오류가 발생하였습니다.")))
        << failed.message.toStdString();
    EXPECT_EQ(failed.message.contains(QStringLiteral("문서번호 1의 품목이 새 번호 01")), c.putBackFails)
        << failed.message.toStdString();
    EXPECT_EQ(numbers(t.header), (std::vector<QString>{"1", "2"}));
    EXPECT_EQ(t.headerText(first, "KVTAX65"), keyBefore);
    const auto lines = AllLines(t.lines);
    EXPECT_EQ(Codes(lines, "1"), "123") << "every line stays with its header";
    EXPECT_EQ(Codes(lines, "2"), "12");
    EXPECT_EQ(Codes(lines, "01"), "");

    // Runs on the same tables the failed run left behind. Renumbering both documents with all
    // their lines shows that no half-done state blocks a repeat.
    const ProbeRun sound = renumberInProbe(t.home.path(), 2, nullptr);
    EXPECT_EQ(sound.rc, 0) << sound.message.toStdString();
    EXPECT_EQ(sound.renumbered, 2);
    EXPECT_EQ(numbers(t.header), (std::vector<QString>{"01", "02"}));
    EXPECT_EQ(Codes(AllLines(t.lines), "01"), "123");
    EXPECT_EQ(Codes(AllLines(t.lines), "02"), "12");
  }
}
#endif
