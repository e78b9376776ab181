// Saving and deleting tax documents through real tables, and the number proposal.

#include "billing/tax/TaxDocument.h"
#include "tests/ProbesTogether.h"
#include "tests/billing/TaxFixture.h"

#include <QFile>
#include <QProcess>
#include <QSet>

#include <functional>

using namespace taxtest;

TEST(TaxStore, ProposeNumber) {
  TaxTables t;
  // An empty table starts the numbering at 1000-00001.
  EXPECT_EQ(taxdoc::ProposeNumber(t.header), "1000-00001");
  t.save(NewDocument("1000-00001"));
  t.save(NewDocument("1000-00009"));
  t.save(NewDocument("1000-00002"));
  // Saved in the order 1, 9, 2, the next number is 10: it follows the highest, not the last saved,
  // and does not fill the gap from 3 to 8.
  EXPECT_EQ(taxdoc::ProposeNumber(t.header), "1000-00010");
  // The highest in the whole table, whatever the register's list shows.
  t.header.cursor().setFilter("KVTAX01 = \"1000-00001\"");
  EXPECT_EQ(taxdoc::ProposeNumber(t.header), "1000-00010");
}

TEST(TaxStore, NewDocumentStoredWithItsLines) {
  TaxTables t;
  // The first row has its tax on top: 1500 x 3 = 4500 and 450. The second has it included: 11000
  // splits into 10000 and 1000. The header therefore totals 14500 + 1450 = 15950.
  TaxDocumentInput in = NewDocument("A-1", {Row(QStringLiteral("볼트"), 1500, 3), Row(QStringLiteral("너트"), 11000, 1, true)});
  in.tradeName = QStringLiteral("가 나");
  in.businessNo = "000-55-66666";
  in.managementNumber = true;
  in.previousUnpaid = 1000;
  in.received = 200;
  // Not the sum of the other amounts, since 15950 + 1000 - 200 would be 16750. The check on
  // KVTAX18 shows that the balance is stored as given and not worked out again.
  in.balance = 17300;
  const TaxStoreResult r = taxdoc::SaveDocument(t.header, t.lines, in);
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  // The number is padded with blanks to the ten bytes of its field. Later edits have to pass
  // oldNumber in this padded form, as the tests below do.
  EXPECT_EQ(r.storedNumber, "A-1       ");
  EXPECT_EQ(r.storedLines, 2);
  EXPECT_EQ(t.headerText(r.recno, "KVTAX01"), "A-1       ");
  EXPECT_EQ(t.headerText(r.recno, "KVTAX03"), "       123");
  EXPECT_EQ(t.headerText(r.recno, "KVTAX22"), "P");
  // This field joins number, business number and trade name with commas, after dashes and blanks
  // are taken out: "A-1" becomes A1 and "가 나" becomes 가나.
  EXPECT_EQ(t.headerText(r.recno, "KVTAX65").trimmed(), QStringLiteral("A1,0005566666,가나"));
  EXPECT_EQ(t.headerText(r.recno, "KVTAX99").trimmed(), "");
  EXPECT_EQ(t.headerMoney(r.recno, "KVTAX13"), 4500 + 10000);
  EXPECT_EQ(t.headerMoney(r.recno, "KVTAX14"), 450 + 1000);
  EXPECT_EQ(t.headerMoney(r.recno, "KVTAX15"), 15950);
  EXPECT_EQ(t.headerMoney(r.recno, "KVTAX16"), 1000);
  EXPECT_EQ(t.headerMoney(r.recno, "KVTAX17"), 200);
  EXPECT_EQ(t.headerMoney(r.recno, "KVTAX18"), 17300);
  const auto lines = AllLines(t.lines);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].code, "1");
  EXPECT_EQ(lines[0].name, QStringLiteral("볼트"));
  EXPECT_EQ(lines[0].amount, 4500);
  EXPECT_EQ(lines[0].included, "N");
  EXPECT_EQ(lines[1].code, "2");
  EXPECT_EQ(lines[1].included, "Y");
  EXPECT_EQ(lines[1].vat, 1000);
}

TEST(TaxStore, RowsWithoutItemAreNotStoredNorCounted) {
  TaxTables t;
  TaxDocumentInput in = NewDocument("R-1");
  in.rows[0] = Row(QStringLiteral("일"), 100, 1);
  in.rows[1] = Row(QStringLiteral("이"), 200, 1);
  in.rows[2] = Row(QString(), 50000, 1);       // a price but no item
  in.rows[3] = Row(QStringLiteral("   "), 70000, 1);
  in.rows[4] = Row(QStringLiteral("오"), 500, 1);
  const std::uint32_t recno = t.save(in);
  const auto lines = AllLines(t.lines);
  // Line codes follow the stored lines, not the rows on the form: rows 0, 1 and 4 become 1, 2 and
  // 3 without a gap.
  EXPECT_EQ(Codes(lines, "R-1"), "123");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2].name, QStringLiteral("오"));
  // The header amounts equal the sums of the stored lines.
  EXPECT_EQ(t.headerMoney(recno, "KVTAX13"), 800);
  // 100 + 200 + 500 = 800 and its tax 80. The 50000 and 70000 of the rows without an item are in
  // neither sum.
  EXPECT_EQ(t.headerMoney(recno, "KVTAX14"), 80);
}

TEST(TaxStore, ChangedDocumentBlankedRowAndNumberChangeCarryingItsLines) {
  TaxTables t;
  // A neighbour with the number just before, there to show that the edit leaves other documents'
  // lines alone. Its number also serves as the taken one at the end.
  t.save(NewDocument("00011", {Row(QStringLiteral("남"), 1, 1)}));
  const std::uint32_t recno =
      t.save(NewDocument("00012", {Row(QStringLiteral("일"), 100, 1), Row(QStringLiteral("이"), 200, 2), Row(QStringLiteral("삼"), 300, 3)}));

  // Edit: the middle row blanked, a row added, the number changed to 00013.
  TaxDocumentInput edit = NewDocument("00013");
  // An edit needs all three: isNew off, the number as it is stored now, and the record of the
  // header. The old number finds the lines and recno the header.
  edit.isNew = false;
  edit.oldNumber = "00012     ";
  edit.recno = recno;
  edit.rows[0] = Row(QStringLiteral("일"), 100, 1);
  // Row 1 is left blank as NewDocument made it, which drops the line 이 saved before.
  edit.rows[2] = Row(QStringLiteral("삼"), 300, 3);
  edit.rows[6] = Row(QStringLiteral("칠"), 700, 1);
  const TaxStoreResult r = taxdoc::SaveDocument(t.header, t.lines, edit);
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  EXPECT_EQ(r.recno, recno);
  EXPECT_EQ(t.headerText(recno, "KVTAX01"), "00013     ");
  EXPECT_EQ(t.headerText(recno, "KVTAX65").left(6), "00013,");
  const auto lines = AllLines(t.lines);
  EXPECT_EQ(Codes(lines, "00012"), "");
  // Rows 0, 2 and 6 move to the new number and are counted afresh as 1, 2, 3. With the neighbour's
  // single line that makes the four lines checked below.
  EXPECT_EQ(Codes(lines, "00013"), "123");
  EXPECT_EQ(Codes(lines, "00011"), "1");
  EXPECT_EQ(lines.size(), 4u);
  // 300 x 3 gives the 900; the blanked row's 400 is gone from the total.
  EXPECT_EQ(t.headerMoney(recno, "KVTAX13"), 100 + 900 + 700);
  EXPECT_EQ(AllHeaders(t.header).size(), 2u);

  // Changing it to a number another document has is refused; nothing changes.
  edit.number = "00011";
  // The first edit has already renamed the document, so the old number is now 00013.
  edit.oldNumber = "00013     ";
  const TaxStoreResult taken = taxdoc::SaveDocument(t.header, t.lines, edit);
  EXPECT_EQ(taken.outcome, TaxStoreOutcome::NumberTaken);
  EXPECT_EQ(taken.message, QStringLiteral("문서번호는\r중복되어서는 안됩니다.!"));
  EXPECT_EQ(t.headerText(recno, "KVTAX01"), "00013     ");
  EXPECT_EQ(Codes(AllLines(t.lines), "00013"), "123");
}

TEST(TaxStore, NewDocumentWithATakenNumber) {
  TaxTables t;
  t.save(NewDocument("1000-00007"));
  // The trailing blank makes eleven characters but is not counted. The number is found taken and
  // not refused as too long, and it cannot pass as a different one either.
  const TaxStoreResult r = taxdoc::SaveDocument(t.header, t.lines, NewDocument("1000-00007 "));
  EXPECT_EQ(r.outcome, TaxStoreOutcome::NumberTaken);
  EXPECT_EQ(AllHeaders(t.header).size(), 1u);
}

TEST(TaxStore, StaleLinesOfTheNumberAreRemoved) {
  TaxTables t;
  // Lines left under a number with no document: an earlier failure, or another
  // program's delete that took the header only.
  {
    // A cursor of its own on the shared table writes the lines directly, past SaveDocument, which
    // would not leave lines without a header.
    xbase::Cursor l(t.lines.sharedTable());
    for (const char* code : {"1", "2", "7"}) {
      l.append();
      l.setString("KVTAXB01", "S-9       ");
      l.setString("KVTAXB02", code);
      l.setString("KVTAXB04", "old");
      l.post();
    }
    // Gives up the cursor's record lock, because the save below has to change or remove these same
    // records.
    l.unlockRecord();
  }
  t.save(NewDocument("S-9", {Row(QStringLiteral("새것"), 10, 1)}));
  const auto lines = AllLines(t.lines);
  // The new document has one line, so overwriting code 1 would not be enough: 2 and 7 must be
  // removed too, or they would appear as its lines.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].code, "1");
  EXPECT_EQ(lines[0].name, QStringLiteral("새것"));
}

TEST(TaxStore, DeleteRemovesTwentyLinesAndTheHeader) {
  TaxTables t;
  std::vector<TaxRowInput> rows;
  for (int i = 0; i < 20; ++i) rows.push_back(Row(QStringLiteral("품목"), 10, 1));
  const std::uint32_t keep = t.save(NewDocument("KEEP", {Row(QStringLiteral("남김"), 1, 1)}));
  const std::uint32_t recno = t.save(NewDocument("D-20", rows));
  // Line codes are a single character: 1 to 9, then A for the tenth line up to K for the
  // twentieth.
  EXPECT_EQ(Codes(AllLines(t.lines), "D-20"), "123456789ABCDEFGHIJK");
  const TaxStoreResult r = taxdoc::DeleteDocument(t.header, t.lines, recno, t.headerText(recno, "KVTAX01"));
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  // For a delete, storedLines gives the number of lines removed.
  EXPECT_EQ(r.storedLines, 20);
  EXPECT_EQ(Codes(AllLines(t.lines), "D-20"), "");
  EXPECT_EQ(AllHeaders(t.header).size(), 1u);
  EXPECT_EQ(AllHeaders(t.header)[0].second, keep);
  // Deleting again finds nothing.
  EXPECT_EQ(taxdoc::DeleteDocument(t.header, t.lines, recno, "D-20").outcome, TaxStoreOutcome::NotFound);
  // A new document of the same number inherits nothing.
  t.save(NewDocument("D-20", {Row(QStringLiteral("새"), 1, 1)}));
  EXPECT_EQ(Codes(AllLines(t.lines), "D-20"), "1");
}

// Two edits start from the same loaded state; the second to save must be refused. Each case lets
// the other workstation change a different part, because a check of the header alone would miss
// changes to the lines.
TEST(TaxStore, EditOfADocumentChangedElsewhereSinceItWasLoadedIsRefused) {
  // What the other workstation saved meanwhile.
  struct Case {
    const char* what;
    std::function<void(TaxDocumentInput&)> change;
  };
  const std::vector<Case> cases = {
      {"a header field", [](TaxDocumentInput& e) { e.tradeName = QStringLiteral("WS2 EDIT"); }},
      {"a line's item", [](TaxDocumentInput& e) { e.rows[1] = Row(QStringLiteral("WS2 품목"), 200, 2); }},
      {"a line added", [](TaxDocumentInput& e) { e.rows[2] = Row(QStringLiteral("삼"), 300, 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TaxTables t;
    TaxDocumentInput doc = NewDocument("00012", {Row(QStringLiteral("일"), 100, 1), Row(QStringLiteral("이"), 200, 2)});
    const std::uint32_t recno = t.save(doc);
    auto loadedAt = [&] {
      // TakeLoaded is given no record number, so the header cursor has to be on the document
      // before it is called.
      t.header.cursor().go(recno);
      return taxdoc::TakeLoaded(t.header, t.lines);
    };
    TaxDocumentInput ws1 = doc, ws2 = doc;
    for (TaxDocumentInput* e : {&ws1, &ws2}) {
      e->isNew = false;
      e->oldNumber = "00012     ";
      e->recno = recno;
      // Both copies hold the state from before either save, which is what SaveDocument compares
      // with the tables.
      e->loaded = loadedAt();
    }
    ASSERT_TRUE(ws1.loaded.header.known());
    ASSERT_EQ(ws1.loaded.lines.size(), 2u);
    c.change(ws2);
    ASSERT_TRUE(taxdoc::SaveDocument(t.header, t.lines, ws2).ok());
    const QString headerAfter = t.headerText(recno, "KVTAX05");
    const std::size_t linesAfter = AllLines(t.lines).size();

    // The first workstation changes only the trade name. Even where the other changed only a line,
    // the save is refused, as otherwise it would put the old rows back.
    ws1.tradeName = QStringLiteral("WS1 EDIT");
    const TaxStoreResult r = taxdoc::SaveDocument(t.header, t.lines, ws1);
    EXPECT_EQ(r.outcome, TaxStoreOutcome::Changed);
    EXPECT_TRUE(r.message.contains(QStringLiteral("다른 곳에서 변경되었습니다"))) << r.message.toStdString();
    EXPECT_EQ(t.headerText(recno, "KVTAX05"), headerAfter);
    EXPECT_EQ(AllLines(t.lines).size(), linesAfter);

    // Loaded again, the same edit is stored.
    ws1.loaded = loadedAt();
    // Only the loaded state was refreshed; ws1 still carries its own rows. The save passes because
    // nothing changed since that loading, not because the contents agree, and so it replaces what
    // ws2 stored.
    EXPECT_TRUE(taxdoc::SaveDocument(t.header, t.lines, ws1).ok());
    EXPECT_EQ(t.headerText(recno, "KVTAX05").trimmed(), QStringLiteral("WS1 EDIT"));
  }
}

TEST(TaxStore, EditedDocumentGoneElsewhere) {
  TaxTables t;
  const std::uint32_t recno = t.save(NewDocument("GONE", {Row(QStringLiteral("일"), 1, 1)}));
  ASSERT_TRUE(taxdoc::DeleteDocument(t.header, t.lines, recno, "GONE").ok());
  TaxDocumentInput edit = NewDocument("GONE", {Row(QStringLiteral("일"), 1, 1)});
  edit.isNew = false;
  edit.oldNumber = "GONE      ";
  edit.recno = recno;
  const TaxStoreResult r = taxdoc::SaveDocument(t.header, t.lines, edit);
  // An edit whose header is gone is not turned into a new document. It fails with the number in
  // the message, and no lines are written that would belong to nothing.
  EXPECT_EQ(r.outcome, TaxStoreOutcome::NotFound);
  EXPECT_TRUE(r.message.contains(QStringLiteral("GONE")));
  EXPECT_TRUE(AllLines(t.lines).empty());
}

TEST(TaxStore, BadInputAsATable) {
  TaxTables t;
  struct Case {
    const char* what;
    // Spoils one thing in an otherwise valid document, so the reported field can come from that
    // change alone.
    std::function<void(TaxDocumentInput&)> change;
    const char* field;
    // Only a part of the expected message. Rows are reported counted from 1, so rows[3] appears as
    // "4번째 줄", and their errors share the field name ROW.
    const char* message;
  } cases[] = {
      {"blank number", [](TaxDocumentInput& in) { in.number = "   "; }, "KVTAX01", "문서번호가\r공백이면 안됩니다.!"},
      {"number of 11 bytes", [](TaxDocumentInput& in) { in.number = "12345678901"; }, "KVTAX01", "10자"},
      {"Hangul number of 12 bytes", [](TaxDocumentInput& in) { in.number = QStringLiteral("세금계산서번"); }, "KVTAX01", "10자"},
      {"party code of 11 bytes", [](TaxDocumentInput& in) { in.partyCode = "12345678901"; }, "KVTAX03", "10자"},
      {"issue date no date", [](TaxDocumentInput& in) { in.issueDate = "2026.02.30"; }, "KVTAX02", "올바른 날짜"},
      {"issue date blank", [](TaxDocumentInput& in) { in.issueDate = "    .  .  "; }, "KVTAX02", "올바른 날짜"},
      {"issue date garbage", [](TaxDocumentInput& in) { in.issueDate = "abc"; }, "KVTAX02", "올바른 날짜"},
      {"trade name without CP949 form", [](TaxDocumentInput& in) { in.tradeName = QStringLiteral("카페☕"); }, "KVTAX05", "☕"},
      {"item without CP949 form", [](TaxDocumentInput& in) { in.rows[3] = Row(QStringLiteral("커피☕"), 1, 1); }, "ROW", "4번째 줄"},
      {"row date no date", [](TaxDocumentInput& in) { in.rows[0] = Row("a", 1, 1); in.rows[0].date = "2026.13.01"; }, "ROW", "거래일자"},
      {"price beyond the limit", [](TaxDocumentInput& in) { in.rows[1] = Row("a", 2140000001, 0); }, "ROW", "단가"},
      {"price beyond minus the limit", [](TaxDocumentInput& in) { in.rows[1] = Row("a", -2140000001, 0); }, "ROW", "단가"},
      {"quantity beyond the limit", [](TaxDocumentInput& in) { in.rows[1] = Row("a", 0, 10000000); }, "ROW", "수량"},
      {"amount beyond the limit", [](TaxDocumentInput& in) { in.rows[1] = Row("a", 300000000, 8); }, "ROW", "공급가액"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TaxDocumentInput in = NewDocument("BAD-1", {Row(QStringLiteral("일"), 1, 1)});
    // Lengths are counted in CP949 bytes, where a Hangul syllable takes two: six of them make 12,
    // over the limit of 10. The last case passes on price and quantity and fails on the product,
    // 300000000 x 8 = 2400000000.
    c.change(in);
    const TaxStoreResult r = taxdoc::SaveDocument(t.header, t.lines, in);
    EXPECT_EQ(r.outcome, TaxStoreOutcome::Invalid);
    EXPECT_EQ(r.field, QString::fromLatin1(c.field));
    EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.message))) << r.message.toStdString();
  }
  // Checked once after all cases: a refused document may leave neither a header nor its valid
  // first row behind.
  EXPECT_TRUE(AllHeaders(t.header).empty());
  EXPECT_TRUE(AllLines(t.lines).empty());
  // Two numbers that would have been cut to the same ten bytes stay apart: the longer
  // one is refused instead of overwriting the check.
  t.save(NewDocument("1234567890"));
  EXPECT_EQ(taxdoc::SaveDocument(t.header, t.lines, NewDocument("12345678901")).outcome, TaxStoreOutcome::Invalid);
}

// ---- record locks held by another process --------------------------------------

namespace {

// A probe process that holds a record of KVTAX or KVTAXB until its input closes.
struct Holder {
  QProcess p;
  Holder(const QString& folder, const char* table, std::uint32_t recno) {
    // The probe gets the table and record as arguments and holds the lock from a process of its
    // own, as another workstation would.
    p.start(QV_TAX_PROBE, {"hold", folder, table, QString::number(recno)});
    EXPECT_TRUE(p.waitForReadyRead(10000));
    // Waiting for this word makes sure the lock is held before the test goes on; without it the
    // save could get there first.
    EXPECT_EQ(p.readLine().trimmed(), "locked");
  }
  void release() {
    // Makes a second call do nothing, so a test may release early and leave the destructor to run
    // afterwards.
    if (p.state() == QProcess::NotRunning) return;
    // The end of its input is the probe's signal to let go. Waiting for the process to finish
    // ensures the lock is gone before the next save.
    p.closeWriteChannel();
    p.waitForFinished(10000);
  }
  ~Holder() { release(); }
};

std::uint32_t lineRecord(DataSet& lines, const char* key) {
  // A separate cursor, so the position and order of the caller's own cursor do not change. The key
  // is the number padded to ten places followed by the line code, as in "L-1       3".
  xbase::Cursor c(lines.sharedTable());
  c.setOrder("KVTAXB01");
  EXPECT_TRUE(c.seek(key, false)) << key;
  return c.recno();
}

}  // namespace

TEST(TaxStore, SaveStoppedByAHeldLineWritesNothingThenRepeats) {
  TaxTables t;
  const std::uint32_t recno =
      t.save(NewDocument("L-1", {Row(QStringLiteral("일"), 1, 1), Row(QStringLiteral("이"), 2, 1), Row(QStringLiteral("삼"), 3, 1)}));
  // Renames the document and goes from three lines to two, so the save has to touch the header and
  // all the old lines.
  TaxDocumentInput edit = NewDocument("L-2", {Row(QStringLiteral("하나"), 10, 1), Row(QStringLiteral("둘"), 20, 1)});
  edit.isNew = false;
  edit.oldNumber = "L-1       ";
  edit.recno = recno;
  TaxStoreOptions quick;
  // A short wait for locks, so the expected failure comes after a fraction of a second.
  quick.lockTimeoutMs = 200;
  {
    // The held line is the last of the three. A save that locked and wrote line by line would have
    // renamed the first two before meeting it; the checks below show that it changes nothing at
    // all.
    Holder hold(t.home.path(), "KVTAXB", lineRecord(t.lines, "L-1       3"));
    const TaxStoreResult r = taxdoc::SaveDocument(t.header, t.lines, edit, quick);
    EXPECT_EQ(r.outcome, TaxStoreOutcome::Failed);
    EXPECT_TRUE(r.message.contains(QStringLiteral("L-2"))) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QStringLiteral("아무것도 바뀌지 않았습니다")));
    // Nothing half-renumbered: the header and all three lines as they were.
    EXPECT_EQ(t.headerText(recno, "KVTAX01"), "L-1       ");
    EXPECT_EQ(Codes(AllLines(t.lines), "L-1"), "123");
    EXPECT_EQ(Codes(AllLines(t.lines), "L-2"), "");
  }
  // The holder is gone with its scope, and the very same input is saved again: a failed attempt
  // leaves nothing to repair first.
  const TaxStoreResult again = taxdoc::SaveDocument(t.header, t.lines, edit, quick);
  ASSERT_TRUE(again.ok()) << again.message.toStdString();
  EXPECT_EQ(t.headerText(recno, "KVTAX01"), "L-2       ");
  EXPECT_EQ(Codes(AllLines(t.lines), "L-1"), "");
  EXPECT_EQ(Codes(AllLines(t.lines), "L-2"), "12");
  EXPECT_EQ(AllLines(t.lines).size(), 2u);
}

TEST(TaxStore, SaveStoppedByAHeldHeader) {
  TaxTables t;
  const std::uint32_t recno = t.save(NewDocument("H-1", {Row(QStringLiteral("일"), 1, 1)}));
  TaxDocumentInput edit = NewDocument("H-1", {Row(QStringLiteral("바뀜"), 5, 1)});
  edit.isNew = false;
  edit.oldNumber = "H-1       ";
  edit.recno = recno;
  TaxStoreOptions quick;
  quick.lockTimeoutMs = 200;
  // This time the header is held and all the lines are free, so the unchanged line shows that
  // lines are not written before the header can be locked.
  Holder hold(t.home.path(), "KVTAX", recno);
  const TaxStoreResult r = taxdoc::SaveDocument(t.header, t.lines, edit, quick);
  EXPECT_EQ(r.outcome, TaxStoreOutcome::Failed);
  EXPECT_EQ(AllLines(t.lines)[0].name, QStringLiteral("일"));
  hold.release();
  EXPECT_TRUE(taxdoc::SaveDocument(t.header, t.lines, edit, quick).ok());
  EXPECT_EQ(AllLines(t.lines)[0].name, QStringLiteral("바뀜"));
}

TEST(TaxStore, DeleteStoppedByAHeldLineThenRepeated) {
  TaxTables t;
  std::vector<TaxRowInput> rows;
  for (int i = 0; i < 5; ++i) rows.push_back(Row(QStringLiteral("품목"), 10, 1));
  const std::uint32_t recno = t.save(NewDocument("X-5", rows));
  TaxStoreOptions quick;
  quick.lockTimeoutMs = 200;
  {
    // The fourth of five lines is held. The delete must leave the first three in place too, since
    // a part of them removed would leave a document with wrong sums.
    Holder hold(t.home.path(), "KVTAXB", lineRecord(t.lines, "X-5       4"));
    const TaxStoreResult r = taxdoc::DeleteDocument(t.header, t.lines, recno, "X-5", quick);
    EXPECT_EQ(r.outcome, TaxStoreOutcome::Failed);
    EXPECT_TRUE(r.message.contains(QStringLiteral("X-5")));
    EXPECT_EQ(Codes(AllLines(t.lines), "X-5"), "12345");
    EXPECT_EQ(AllHeaders(t.header).size(), 1u);
  }
  ASSERT_TRUE(taxdoc::DeleteDocument(t.header, t.lines, recno, "X-5", quick).ok());
  EXPECT_TRUE(AllLines(t.lines).empty());
  EXPECT_TRUE(AllHeaders(t.header).empty());
}

TEST(TaxStore, StoppedHalfWayTheRepeatFinishes) {
  // A save whose writing stops after the lines (as a failing disk would stop it):
  // the lines carry the new number, the header the old; saving again completes it.
  TaxTables t;
  const std::uint32_t recno = t.save(NewDocument("P-1", {Row(QStringLiteral("일"), 1, 1), Row(QStringLiteral("이"), 2, 1)}));
  TaxDocumentInput edit = NewDocument("P-2", {Row(QStringLiteral("일"), 1, 1)});
  edit.isNew = false;
  edit.oldNumber = "P-1       ";
  edit.recno = recno;
  {
    // What the first half of that save leaves.
    xbase::Cursor l(t.lines.sharedTable());
    l.setOrder("KVTAXB01");
    ASSERT_TRUE(l.seek("P-1       1", false));
    l.setString("KVTAXB01", "P-2       ");
    l.post();
  }
  const TaxStoreResult r = taxdoc::SaveDocument(t.header, t.lines, edit);
  ASSERT_TRUE(r.ok()) << r.message.toStdString();
  EXPECT_EQ(t.headerText(recno, "KVTAX01"), "P-2       ");
  EXPECT_EQ(Codes(AllLines(t.lines), "P-2"), "1");
  EXPECT_EQ(AllLines(t.lines).size(), 1u);
}

TEST(TaxStore, TwoProcessesSavingNewDocumentsAtOnce) {
  TaxTables t;
  // This process closes its tables for the time of the run and opens them again afterwards, so the
  // checks read what the two probes stored.
  t.header.close();
  t.lines.close();
  const int perProcess = 15;
  // Both have their tables open before either saves; then they save at once.
  const QStringList args{"save", t.home.path(), QString::number(perProcess)};
  const QStringList out = RunProbesTogether(QV_TAX_PROBE, args, args, QProcessEnvironment::systemEnvironment(), 120000);
  ASSERT_EQ(out.size(), 2);
  QStringList numbers;
  for (const QString& said : out) numbers += said.split('\n', Qt::SkipEmptyParts);
  EXPECT_EQ(numbers.size(), 2 * perProcess);
  // The set drops duplicates, so its size shows whether both processes were ever given the same
  // number: 15 each must make 30 different ones.
  EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), 2 * perProcess);
  OpenTaxTable(t.home.path(), t.header, false);
  OpenTaxItemTable(t.home.path(), t.lines, false);
  const auto headers = AllHeaders(t.header);
  EXPECT_EQ(headers.size(), std::size_t(2 * perProcess));
  QSet<QString> stored;
  for (const auto& h : headers) stored.insert(h.first);
  EXPECT_EQ(stored.size(), 2 * perProcess);
  // Each document has its one line.
  const auto lines = AllLines(t.lines);
  EXPECT_EQ(lines.size(), std::size_t(2 * perProcess));
  // Looking up each header's own lines also catches a line stored under the other process's
  // number, which the total of 30 would not show.
  for (const auto& h : headers) EXPECT_EQ(Codes(lines, h.first), "1") << h.first.toStdString();
}

TEST(TaxStore, DamagedTableWritesNothing) {
  TaxTables t;
  t.save(NewDocument("OK-1", {Row(QStringLiteral("일"), 1, 1)}));
  t.save(NewDocument("OK-2", {Row(QStringLiteral("이"), 2, 1)}));
  t.header.close();
  t.lines.close();
  // The last header record cut short, as a copy broken off half-way leaves it.
  QFile file(t.home.file("KVTAX.DBF"));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // Cuts into the last record, OK-2, and leaves OK-1 whole. The table then opens read-only, which
  // the assertion below makes sure of before the saves are tried.
  ASSERT_TRUE(file.resize(file.size() - 40));
  file.close();
  OpenTaxTable(t.home.path(), t.header, false);
  OpenTaxItemTable(t.home.path(), t.lines, false);
  ASSERT_TRUE(t.header.table().readOnly());
  // The line table is undamaged and could be written, so its count is taken first to show that the
  // save stops before adding a line without a header.
  const std::size_t lines = AllLines(t.lines).size();
  const TaxStoreResult r = taxdoc::SaveDocument(t.header, t.lines, NewDocument("NEW-1", {Row(QStringLiteral("삼"), 3, 1)}));
  EXPECT_EQ(r.outcome, TaxStoreOutcome::Failed);
  EXPECT_TRUE(r.message.startsWith(QStringLiteral("세금계산서 자료(KVTAX.DBF)에 저장할 수 없습니다."))) << r.message.toStdString();
  EXPECT_EQ(AllLines(t.lines).size(), lines);
  // Record 1 itself is intact, but the delete is refused as well, because the whole header table
  // is read-only; its lines must stay with it.
  const TaxStoreResult d = taxdoc::DeleteDocument(t.header, t.lines, 1, "OK-1");
  EXPECT_EQ(d.outcome, TaxStoreOutcome::Failed);
  EXPECT_EQ(AllLines(t.lines).size(), lines);
}
