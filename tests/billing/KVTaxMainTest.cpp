// The tax-document register over real tables.

#include "billing/tax/KVTaxMain.h"
#include "billing/tax/KVTaxSort.h"
#include "billing/tax/TaxListModel.h"
#include "core/lib/IniFile.h"
#include "core/lib/Settings.h"
#include "tests/billing/TaxFixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "core/lib/Clock.h"

using namespace taxtest;

namespace {

// Five documents written before the register opens; the tables closed again.
struct RegisterFixture : TestEnvironment {
  // Record numbers in the order of saving: docs[i] is document 1000-0000(i+1). Tests compare
  // against these instead of row positions, because rows shift with sort order, filters and
  // deletion.
  std::vector<std::uint32_t> docs;
  // header and lines are locals, so the constructor's handles on the tables are gone before any
  // test opens the register on the same files.
  RegisterFixture() {
    MakeDataFolder(home.path());
    DataSet header, lines;
    OpenTaxTable(home.path(), header, false);
    OpenTaxItemTable(home.path(), lines, false);
    const char* names[] = {"한빛건설(주)", "대성산업", "푸른조경", "미래물류(주)", "서울푸드"};
    const char* states[] = {"발행완료", "연동예정", "연동완료", "발행완료", "연동예정"};
    // The index ties a document's values together. For i = 2: number 1000-00003, 푸른조경, 연동완료, dated
    // 2026.03.12, one line of 3000. It is the only linked document, which is why the linkage tests
    // work on docs[2].
    for (int i = 0; i < 5; ++i) {
      TaxDocumentInput in = NewDocument(QStringLiteral("1000-0000%1").arg(i + 1), {Row(QStringLiteral("품목"), 1000 * (i + 1), 1)},
                                        QString::fromUtf8(names[i]));
      in.issueState = QString::fromUtf8(states[i]);
      in.issueDate = QStringLiteral("2026.03.%1").arg(10 + i);
      // Only the third document has a different business number, so a test can tell that the
      // current record was used and not just some record.
      in.businessNo = i == 2 ? "305-81-74629" : "123-45-67891";
      const TaxStoreResult r = taxdoc::SaveDocument(header, lines, in);
      // EXPECT and not ASSERT: gtest's fatal assertions return from a void function and cannot be
      // used in a constructor. After a failed save the loop therefore goes on and still stores a
      // record number.
      EXPECT_TRUE(r.ok()) << r.message.toStdString();
      docs.push_back(r.recno);
    }
  }
  // Events are processed once after show(), so work queued by showing the window is done before
  // the caller looks at it. Tests declare the fixture before the window, so the window is
  // destroyed first, while its data folder still exists.
  std::unique_ptr<TFormKVTaxMain> open() {
    auto w = std::make_unique<TFormKVTaxMain>();
    w->show();
    QCoreApplication::processEvents();
    return w;
  }
  // The mark as the grid shows it, taken from the display column KVTAX99_N. The code stored with
  // the document is in KVTAX99 and is read through header().
  QString mark(TFormKVTaxMain& w, int row) { return w.model()->shownText(row, "KVTAX99_N"); }
  // Opens the table afresh on each call, so the result is what is stored on disk and not what the
  // register's own data set holds. The record is addressed by number, independent of the window's
  // filter and current row.
  QString header(std::uint32_t recno, const char* field) {
    DataSet h;
    OpenTaxTable(home.path(), h, false);
    h.cursor().go(recno);
    return h.text(field).trimmed();
  }
};

// Finds a column by its field name, so a test does not depend on the column's position; -1 when
// the model does not show the field.
int columnOf(TaxListModel* m, const QString& field) {
  for (int i = 0; i < m->columnCount(); ++i)
    if (m->fieldAt(i) == field) return i;
  return -1;
}

}  // namespace

TEST(TaxRegister, OpensOnTheLastDocumentWithItsColumnsAndCounter) {
  RegisterFixture f;
  auto w = f.open();
  EXPECT_EQ(w->windowTitle(), QStringLiteral(" 세금계산서/거래명세서 관리"));
  TaxListModel* m = w->model();
  ASSERT_EQ(m->rowCount(), 5);
  EXPECT_EQ(w->currentRecord(), f.docs[4]);
  EXPECT_EQ(w->StaticTextRec->text(), "5 / 5");
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("선택"));
  EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("영수증번호"));
  EXPECT_EQ(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral(" 발행"));
  EXPECT_EQ(m->columnCount(), 28);
  // Amounts grouped and right-aligned; the sort column yellow.
  const int supply = columnOf(m, "KVTAX13");
  // Row 4 is the fifth document: price 1000 * (4 + 1), quantity 1, so 5000 shown with a thousands
  // separator.
  EXPECT_EQ(m->data(m->index(4, supply)).toString(), "5,000");
  // Tested with & because the alignment value may also carry a vertical flag.
  EXPECT_TRUE(m->data(m->index(4, supply), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
  EXPECT_EQ(m->data(m->index(0, 1), Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 0));
  EXPECT_EQ(m->data(m->index(0, 2), Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 255));
  // Documents not issued are blue; issued ones keep the grid's colour.
  EXPECT_EQ(m->data(m->index(1, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 255));
  // An invalid variant is how a Qt model leaves the colour to the view. Row 0 is 발행완료, while the
  // blue row 1 is 연동예정.
  EXPECT_FALSE(m->data(m->index(0, 1), Qt::ForegroundRole).isValid());
  EXPECT_EQ(w->SelectionCode.size(), 4);
  EXPECT_EQ(w->Settings[TSGSet::SGS_BUGAPER], "10");
  EXPECT_TRUE(f.prompts->asked.empty());
  // Moving updates the counter and the header data set.
  w->DBNavigatorMaster.first->click();
  EXPECT_EQ(w->StaticTextRec->text(), "1 / 5");
  EXPECT_EQ(w->header().cursor().recno(), f.docs[0]);
}

TEST(TaxRegister, SortOrderChosenIsThereAtTheNextShow) {
  RegisterFixture f;
  auto w = f.open();
  const std::uint32_t current = w->currentRecord();
  // The dialog is modal and ChooseSortOrder() does not return until it ends, so the key press must
  // be scheduled beforehand. The zero timer fires inside the dialog's own event loop.
  QTimer::singleShot(0, [] {
    auto* sort = qobject_cast<TFormKVTaxSort*>(QApplication::activeModalWidget());
    ASSERT_NE(sort, nullptr);
    QTest::keyClick(sort, Qt::Key_7);  // beyond the last item: the last, 5.업체상호순
  });
  w->ChooseSortOrder();
  EXPECT_EQ(w->header().cursor().order(), 5);
  // The current record is kept while its row changes: docs[4] is 서울푸드, last by number but third by
  // trade name.
  EXPECT_EQ(w->currentRecord(), current);
  EXPECT_EQ(w->model()->markedField(), "KVTAX05");
  w->close();
  // The fallback passed here is "1", so a choice that was never stored would read as "1" and fail
  // the comparison.
  EXPECT_EQ(ReadStringSetting("KVTax", "SORT", "1"), "5");
  auto again = f.open();
  EXPECT_EQ(again->header().cursor().order(), 5);
  // Trade names in order: 대성산업 미래물류(주) 서울푸드 푸른조경 한빛건설(주)
  EXPECT_EQ(again->model()->shownText(0, "KVTAX05"), QStringLiteral("대성산업"));
}

TEST(TaxRegister, SpaceMarksDocumentsAndPrintsTakeOnlyThem) {
  RegisterFixture f;
  auto w = f.open();
  w->DBNavigatorMaster.first->click();
  // Space both toggles the mark and moves down one row, which is why a single Down afterwards is
  // enough to skip document 2.
  QTest::keyClick(w->DBGrid1, Qt::Key_Space);  // document 1, then on to 2
  QTest::keyClick(w->DBGrid1, Qt::Key_Down);   // skip 2
  QTest::keyClick(w->DBGrid1, Qt::Key_Space);  // document 3
  EXPECT_EQ(w->SelectedCount, 2);
  EXPECT_EQ(f.mark(*w, 0), QStringLiteral("선택"));
  EXPECT_EQ(f.mark(*w, 1), QString());
  EXPECT_EQ(f.mark(*w, 2), QStringLiteral("선택"));
  // A mark is stored as the window's current SelectionCode, not as a yes/no flag. A document
  // counts as marked only while its code equals the window's, so changing the code drops the old
  // marks.
  EXPECT_EQ(f.header(f.docs[0], "KVTAX99"), w->SelectionCode);

  std::vector<std::uint32_t> printed;
  // The hook takes the place of the print window. It walks the header cursor from first to eof, so
  // it records exactly the documents the register has left visible for printing.
  w->Hooks.printTaxInvoices = [&](TFormKVTaxMain& r) {
    xbase::Cursor& c = r.header().cursor();
    for (c.first(); !c.eof(); c.next()) printed.push_back(c.recno());
  };
  // Moves to an unmarked document first. Otherwise the check that the current record comes back
  // could pass merely because printing ended on it.
  w->DBNavigatorMaster.last->click();
  QTest::keyClick(w.get(), Qt::Key_F7);
  EXPECT_EQ(printed, (std::vector<std::uint32_t>{f.docs[0], f.docs[2]}));
  // Afterwards the list and the current record are back.
  EXPECT_EQ(w->model()->rowCount(), 5);
  EXPECT_TRUE(w->header().cursor().filter().empty());
  EXPECT_EQ(w->currentRecord(), f.docs[4]);

  // Marking a marked document again clears it.
  w->DBNavigatorMaster.first->click();
  // Document 1 loses its mark while document 3 keeps its own, so the count goes from 2 to 1.
  w->ToggleMark();
  EXPECT_EQ(w->SelectedCount, 1);
  EXPECT_EQ(f.mark(*w, 0), QString());

  // "전체자료[F12]": a new code; earlier marks no longer count; prints take everything.
  const QString old = w->SelectionCode;
  QTest::keyClick(w.get(), Qt::Key_F12);
  EXPECT_NE(w->SelectionCode, old);
  EXPECT_EQ(w->SelectedCount, 0);
  EXPECT_EQ(f.mark(*w, 2), QString());
  printed.clear();
  w->PrintTaxInvoices();
  // With nothing marked, printing falls back to the whole list instead of printing nothing.
  EXPECT_EQ(printed.size(), 5u);
}

TEST(TaxRegister, MarksOfAnEarlierShowingDoNotCount) {
  RegisterFixture f;
  {
    auto w = f.open();
    w->DBNavigatorMaster.first->click();
    w->ToggleMark();
    EXPECT_EQ(f.mark(*w, 0), QStringLiteral("선택"));
    w->close();
  }
  auto again = f.open();
  EXPECT_EQ(again->SelectedCount, 0);
  for (int row = 0; row < 5; ++row) EXPECT_EQ(f.mark(*again, row), QString()) << row;
  std::size_t printed = 0;
  // Counted inside the hook, because the register puts its own filter back once printing returns.
  again->Hooks.printTaxInvoices = [&](TFormKVTaxMain& r) { printed = r.header().cursor().filteredCount(); };
  again->PrintTaxInvoices();
  EXPECT_EQ(printed, 5u);
}

TEST(TaxRegister, RangeFilterCounterAndSelectionWithinIt) {
  RegisterFixture f;
  auto w = f.open();
  // Dates are stored as yyyy.mm.dd text, so comparing them as strings gives date order. The
  // documents run from 2026.03.10 to 2026.03.14, and the last three match.
  EXPECT_TRUE(w->ApplyRangeFilter("( KVTAX02 >= \"2026.03.12\" )"));
  EXPECT_EQ(w->FilterCount, 3);
  // With a range that matches something, the counter shows only the number of matches, not
  // "position / total".
  EXPECT_EQ(w->StaticTextRec->text(), "3");
  EXPECT_EQ(w->model()->rowCount(), 3);
  EXPECT_EQ(w->currentRecord(), f.docs[4]);
  w->DBNavigatorMaster.first->click();
  // Row 0 of the narrowed list is docs[2], not docs[0].
  w->ToggleMark();  // document 3
  std::vector<std::uint32_t> printed;
  w->Hooks.printStatements = [&](TFormKVTaxMain& r) {
    xbase::Cursor& c = r.header().cursor();
    for (c.first(); !c.eof(); c.next()) printed.push_back(c.recno());
  };
  w->PrintStatements();
  // The mark narrows the range further for printing: of the three documents in range only the
  // marked one is left.
  EXPECT_EQ(printed, (std::vector<std::uint32_t>{f.docs[2]}));
  // The range is back.
  EXPECT_EQ(w->model()->rowCount(), 3);
  // A condition the engine refuses changes nothing.
  EXPECT_FALSE(w->ApplyRangeFilter("( KVTAX02 >= "));
  // The refused condition leaves the earlier range of three in force; it does not fall back to the
  // full list.
  EXPECT_EQ(w->model()->rowCount(), 3);
  EXPECT_TRUE(f.prompts->lastText().contains(QStringLiteral("범위를 설정하지 못했습니다")));
  // Nothing matches: FilterCount 0, the counter shows position and total.
  EXPECT_TRUE(w->ApplyRangeFilter("( KVTAX02 = \"1999.01.01\" )"));
  EXPECT_EQ(w->FilterCount, 0);
  EXPECT_EQ(w->StaticTextRec->text(), "0 / 0");
  // F12 lifts the range.
  w->AllDocuments();
  EXPECT_EQ(w->model()->rowCount(), 5);
  EXPECT_EQ(w->currentRecord(), f.docs[4]);
}

TEST(TaxRegister, CommandsStillToComeSaySo) {
  RegisterFixture f;
  auto w = f.open();
  const struct {
    int key;
    const char* text;
  } keys[] = {{Qt::Key_F7, "세금계산서 인쇄"}, {Qt::Key_F8, "거래명세서 인쇄"}, {Qt::Key_F9, "기간별 발행내역"},
              {Qt::Key_F10, "업체별 발행내역"}, {Qt::Key_F11, "범위설정"}};
  for (const auto& k : keys) {
    // Cleared before each key so that lastText() can only come from the command just sent.
    f.prompts->asked.clear();
    // Sent to the grid and not to the window, so the function keys are shown to work while the
    // list has the focus.
    QTest::keyClick(w->DBGrid1, Qt::Key(k.key));
    EXPECT_EQ(f.prompts->lastText(), QString::fromUtf8(k.text) + QStringLiteral(" 창은 아직 이 시스템에서 열 수 없습니다."));
  }
  for (QPushButton* b : {w->SpeedButtonTax, w->SpeedButtonSet}) {
    f.prompts->asked.clear();
    b->click();
    EXPECT_TRUE(f.prompts->lastText().endsWith(QStringLiteral("창은 아직 이 시스템에서 열 수 없습니다."))) << b->objectName().toStdString();
  }
  f.prompts->asked.clear();
  w->PopUpDocu->trigger();
  EXPECT_EQ(f.prompts->lastText(), QStringLiteral("문서번호정리 창은 아직 이 시스템에서 열 수 없습니다."));
  // A range hook plugs in: its condition is applied.
  w->Hooks.rangeFilter = [](TFormKVTaxMain&) { return std::optional<QString>("( KVTAX05 = \"대성\" )"); };
  w->RangeFilter();
  // "대성" finds 대성산업 because an xBase "=" between strings compares only up to the length of the
  // right-hand side.
  EXPECT_EQ(w->FilterCount, 1);
  // The settings dialog saved: the settings are read again.
  IniFile(taxdoc::TaxSettingsFile()).writeString("SGS", "SGS_BUGAPER", "5");
  // Returning true means the dialog saved. The new rate was written to the file behind the open
  // window, so vatRate() can be 5 only if the register reads the file again.
  w->Hooks.settingsDialog = [](TFormKVTaxMain&) { return true; };
  w->SpeedButtonSet->click();
  EXPECT_EQ(w->Settings.vatRate(), 5);
}

TEST(TaxRegister, DeleteAsksAndRemovesLinesAndHeader) {
  RegisterFixture f;
  auto w = f.open();
  w->DBNavigatorMaster.first->click();
  // The scripted answer to the next yes/no question: first no, which must leave the list
  // untouched, then yes.
  f.prompts->yesNoAnswers = {false};
  w->PopUpDele->trigger();
  EXPECT_EQ(f.prompts->lastText(), QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 문서정보와 품목리스트 모두 삭제됩니다."));
  EXPECT_EQ(w->model()->rowCount(), 5);
  f.prompts->yesNoAnswers = {true};
  // Ctrl+D takes the same path as the menu item, including the question.
  QTest::keyClick(w.get(), Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(w->model()->rowCount(), 4);
  // After the deletion the following document becomes the current one.
  EXPECT_EQ(w->currentRecord(), f.docs[1]);
  EXPECT_EQ(Codes(AllLines(w->lines()), "1000-00001"), "");
  // The neighbouring document keeps its line, so the lines are removed by document number and not
  // wholesale.
  EXPECT_EQ(Codes(AllLines(w->lines()), "1000-00002"), "1");
}

TEST(TaxRegister, RightsDisableCommands) {
  RegisterFixture f;
  // Both files must exist before the window opens, since the buttons are checked right after
  // opening. ADD, DEL and PRT are set to N; commands without an entry here, such as
  // SpeedButtonRep, stay enabled.
  f.home.write("LOG/KVUSER.INI", "[PASS]\r\nPassNoUse=N\r\n");
  f.home.write("LOG/KVSTRING.INI", "[PASS]\r\nADD=N\r\nDEL=N\r\nPRT=N\r\n");
  auto w = f.open();
  EXPECT_FALSE(w->SpeedButtonAdd->isEnabled());
  EXPECT_TRUE(w->SpeedButtonRep->isEnabled());
  EXPECT_FALSE(w->SpeedButtonPr1->isEnabled());
  EXPECT_FALSE(w->SpeedButtonLs2->isEnabled());
  EXPECT_FALSE(w->PopUpDele->isEnabled());
  EXPECT_TRUE(w->PopUpDocu->isEnabled());
  // Keys of disabled commands do nothing.
  QTest::keyClick(w->DBGrid1, Qt::Key_F7);
  QTest::keyClick(w.get(), Qt::Key_D, Qt::ControlModifier);
  EXPECT_TRUE(f.prompts->asked.empty());
  EXPECT_EQ(w->model()->rowCount(), 5);
}

TEST(TaxRegister, LinkageCancelOfTheCurrentDocument) {
  RegisterFixture f;
  auto w = f.open();
  std::vector<QString> asked;
  TaxLinkCancel answer{true, QStringLiteral("2026.03.20 연동취소")};
  // answer is captured by reference, so assigning to it later in the test changes what the next
  // request gets back.
  w->Hooks.deleteInvoice = [&](const QString& folder, const QString& key) {
    asked.push_back(key);
    EXPECT_EQ(folder, w->DataFolder);
    return answer;
  };
  // Document 2 is waiting ("연동예정"): refused, the service not called.
  w->GoToRecord(f.docs[1]);
  w->PopUpCancel->trigger();
  EXPECT_EQ(f.prompts->lastText(), QStringLiteral("연동완료인 자료에 한해서 승인취소가 가능합니다"));
  // The state is checked before the hook is called, so a document that is not linked never causes
  // a request.
  EXPECT_TRUE(asked.empty());
  // Document 3 is linked.
  w->GoToRecord(f.docs[2]);
  w->PopUpCancel->trigger();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(f.header(f.docs[2], "KVTAX29"), QStringLiteral("연동취소"));
  EXPECT_EQ(f.header(f.docs[2], "KVTAX27"), QStringLiteral("2026.03.20 연동취소"));
  // A failed cancel records only the answer.
  {
    // Puts the state back to 연동완료 through a separate data set, so that a second cancel is allowed.
    // The record is locked around the write, and the block closes the table before the window
    // reads again.
    DataSet h;
    OpenTaxTable(f.home.path(), h, false);
    h.cursor().go(f.docs[2]);
    h.cursor().lockRecord();
    h.setText("KVTAX29", QStringLiteral("연동완료"));
    h.cursor().unlockRecord();
  }
  answer = {false, QStringLiteral("-11000 : 연동문서 없음")};
  // The change was made outside the window, so the list is refreshed before the document is chosen
  // again.
  w->RefreshList();
  w->GoToRecord(f.docs[2]);
  w->PopUpCancel->trigger();
  EXPECT_EQ(f.header(f.docs[2], "KVTAX29"), QStringLiteral("연동완료"));
  EXPECT_EQ(f.header(f.docs[2], "KVTAX27"), QStringLiteral("-11000 : 연동문서 없음"));
}

// A linkage cancel is marked in its document before it goes; one without an answer
// keeps its marker, and the next cancel asks before it goes again.
TEST(TaxRegister, ALinkageCancelWithoutAnAnswerIsSentAgainOnlyOnTheUsersWord) {
  RegisterFixture f;
  // The marker carries the time of the request. With the clock fixed at 2026-03-20 11:05:09 it is
  // exactly 취소중:20260320110509, and the later question shows the same moment as 2026.03.20
  // 11:05:09.
  appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 20), QTime(11, 5, 9))));
  // Puts the normal clock back on every way out of the test, including an early return from an
  // ASSERT.
  struct ClockBack {
    ~ClockBack() { appclock::install(nullptr); }
  } clockBack;
  const std::uint32_t doc = f.docs[2];  // linked
  {
    DataSet h;
    OpenTaxTable(f.home.path(), h, false);
    h.cursor().go(doc);
    h.cursor().lockRecord();
    h.setText("KVTAX27", QStringLiteral("2026.03.12"));
    h.cursor().unlockRecord();
  }
  auto w = f.open();
  TaxLinkCancel answer;
  QStringList seen;  // KVTAX27 as another workstation reads it during the request
  int calls = 0;
  w->Hooks.deleteInvoice = [&](const QString&, const QString&) {
    ++calls;
    // Read through a separate data set while the request is in progress, so the marker must
    // already be in the table before the service is called.
    seen << f.header(doc, "KVTAX27");
    return answer;
  };
  struct Step {
    const char* what;
    TaxLinkCancel answer;
    std::vector<bool> yesNo;  // answers to the question
    int calls;                // in all
    QString state, result;
    QString box;              // the start of the last box ("" none)
  };
  const QString noAnswer = QStringLiteral("전자세금계산서 서비스에 요청을 보냈으나 응답이 없습니다.");
  const QString marker = QStringLiteral("취소중:20260320110509");
  // The steps share one document and build on each other, so their order matters. A request that
  // never went out restores the old 2026.03.12; one without an answer leaves the marker, which
  // makes the next two steps ask first. The call count is cumulative: 1, 2, 2, 3, since answering
  // no sends nothing.
  const std::vector<Step> steps = {
      {"never reached the service", {false, {}, true, false, QStringLiteral("연결하지 못했습니다.")}, {}, 1,
       QStringLiteral("연동완료"), QStringLiteral("2026.03.12"), QStringLiteral("연결하지 못했습니다.")},
      {"went out, no answer", {false, {}, false, true, noAnswer}, {}, 2, QStringLiteral("연동완료"), marker, noAnswer},
      {"asked again, no", {true, QStringLiteral("2026.03.20")}, {false}, 2, QStringLiteral("연동완료"), marker,
       QStringLiteral("문서 1000-00003은(는) 2026.03.20 11:05:09에 연동취소요청을 보낸 뒤")},
      {"asked again, yes", {true, QStringLiteral("2026.03.20")}, {true}, 3, QStringLiteral("연동취소"),
       QStringLiteral("2026.03.20"), QStringLiteral("문서 1000-00003은(는) 2026.03.20 11:05:09에 연동취소요청을 보낸 뒤")},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    answer = s.answer;
    f.prompts->asked.clear();
    f.prompts->yesNoAnswers = {s.yesNo.begin(), s.yesNo.end()};
    w->RefreshList();
    w->GoToRecord(doc);
    w->PopUpCancel->trigger();
    EXPECT_EQ(calls, s.calls);
    EXPECT_EQ(f.header(doc, "KVTAX29"), s.state);
    EXPECT_EQ(f.header(doc, "KVTAX27"), s.result);
    if (!s.box.isEmpty()) {
      ASSERT_FALSE(f.prompts->asked.empty());
      EXPECT_TRUE(f.prompts->asked.front().text.startsWith(s.box)) << f.prompts->asked.front().text.toStdString();
    }
  }
  // Every request that reached the hook, the repeated one included, saw the marker in place.
  for (const QString& m : seen) EXPECT_EQ(m, marker);
}

// While the user is asked about a linkage cancel left without an answer, another
// workstation settles the document: nothing goes, and the user is told so; a document
// still marked as it was goes on the user's word.
TEST(TaxRegister, ALinkageCancelSettledElsewhereWhileTheUserIsAskedIsNotSent) {
  RegisterFixture f;
  struct Settling : ScriptedPrompter {
    std::function<void()> during;
    // Runs the other workstation's write before answering, so the document changes after the
    // question was raised but before the register acts on the yes.
    bool messageYesNo(const QString& text) override {
      if (during) during();
      return ScriptedPrompter::messageYesNo(text);
    }
  };
  auto installed = std::make_unique<Settling>();
  // Ownership moves to prompter::install, so a plain pointer is kept for scripting. The fixture's
  // pointer is then set to the same object.
  Settling* prompts = installed.get();
  prompter::install(std::move(installed));
  f.prompts = prompts;
  const std::uint32_t doc = f.docs[2];  // linked
  const auto store27 = [&](const QString& text) {  // as another workstation writes it
    DataSet h;
    OpenTaxTable(f.home.path(), h, false);
    h.cursor().go(doc);
    h.cursor().lockRecord();
    h.setText("KVTAX27", text);
    h.cursor().unlockRecord();
  };
  const QString marker = QStringLiteral("취소중:20260320110509");
  auto w = f.open();
  int calls = 0;
  w->Hooks.deleteInvoice = [&](const QString&, const QString&) {
    ++calls;
    return TaxLinkCancel{true, QStringLiteral("2026.03.21")};
  };
  struct Case {
    const char* what;
    QString meanwhile;  // KVTAX27 written elsewhere while the question is open ("" none)
    int calls;          // in all
    QString state, result, box;
  };
  const QString settled = QStringLiteral("이 문서는 그 사이 다른 곳에서 처리되었습니다. 연동취소를 하지 않았습니다.");
  // Each case starts by storing the same marker, but the linked state is not reset, so the
  // successful cancel must come last. The second case holds a marker too, only with a later time
  // (11:30:00 instead of 11:05:09): the register has to compare the exact value, not just see that
  // some marker is there.
  const std::vector<Case> cases = {
      {"its answer recorded elsewhere", QStringLiteral("-11000 : 연동문서 없음"), 0, QStringLiteral("연동완료"),
       QStringLiteral("-11000 : 연동문서 없음"), settled},
      {"marked again elsewhere", QStringLiteral("취소중:20260320113000"), 0, QStringLiteral("연동완료"),
       QStringLiteral("취소중:20260320113000"), settled},
      {"still marked as it was", {}, 1, QStringLiteral("연동취소"), QStringLiteral("2026.03.21"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store27(marker);
    prompts->during = [&] {
      if (!c.meanwhile.isEmpty()) store27(c.meanwhile);
    };
    // The user says yes in all three cases, so only the state of the document decides whether the
    // request goes out.
    prompts->yesNoAnswers = {true};
    prompts->asked.clear();
    w->RefreshList();
    w->GoToRecord(doc);
    w->PopUpCancel->trigger();
    EXPECT_EQ(prompts->texts("yesno").size(), 1);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(f.header(doc, "KVTAX29"), c.state);
    EXPECT_EQ(f.header(doc, "KVTAX27"), c.result);
    // The notice appears only when the cancel was dropped; a cancel that went through shows no
    // box.
    EXPECT_EQ(prompts->texts("ok"), c.box.isEmpty() ? QStringList() : QStringList{c.box});
  }
}

TEST(TaxRegister, IssueHistoryGetsTheCurrentParty) {
  RegisterFixture f;
  auto w = f.open();
  QString name, number;
  w->Hooks.showIssueHistory = [&](const QString& n, const QString& b) {
    name = n;
    number = b;
  };
  w->GoToRecord(f.docs[2]);
  w->SpeedButtonPri->click();
  EXPECT_EQ(name.trimmed(), QStringLiteral("푸른조경"));
  // The third document's own number; the other four share 123-45-67891.
  EXPECT_EQ(number, "305-81-74629");
}

TEST(TaxRegister, GarbageSettingsAreTold) {
  RegisterFixture f;
  f.home.write("LOG/KVTYPE.INI", "[SGS]\r\nSGS_BUGAPER=x9\r\n");
  auto w = f.open();
  ASSERT_FALSE(f.prompts->asked.empty());
  EXPECT_TRUE(f.prompts->lastText().contains(QStringLiteral("SGS_BUGAPER = \"x9\"")));
  // A value that is not a number is reported, and the rate falls back to 10.
  EXPECT_EQ(w->Settings.vatRate(), 10);
}

TEST(TaxRegister, MissingTableIsToldAndNothingRuns) {
  // The bare environment, without the fixture that creates the tables, so the register has nothing
  // to open.
  TestEnvironment env;
  TFormKVTaxMain w;
  w.show();
  QCoreApplication::processEvents();
  ASSERT_FALSE(env.prompts->asked.empty());
  EXPECT_TRUE(env.prompts->asked.front().text.startsWith(QStringLiteral("세금계산서 자료를 열 수 없습니다.")));
  EXPECT_EQ(w.model()->rowCount(), 0);
  // With no table open the commands are disabled, and the window can still be shown and closed.
  EXPECT_FALSE(w.SpeedButtonAdd->isEnabled());
  EXPECT_FALSE(w.SpeedButtonSek->isEnabled());
  EXPECT_EQ(w.StaticTextRec->text(), "0 / 0");
  w.close();
}

TEST(TaxRegister, NewDocumentThroughTheEditor) {
  RegisterFixture f;
  auto w = f.open();
  // Scheduled before F2 for the same reason as in the sort test: the editor is modal and blocks
  // the key press that opens it. F12 inside the editor saves the document and ends it.
  QTimer::singleShot(0, [] {
    auto* editor = QApplication::activeModalWidget();
    ASSERT_NE(editor, nullptr);
    auto* name = editor->findChild<QLineEdit*>("xEditName01");
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("새 품목"));
    QTest::keyClick(editor, Qt::Key_F12);
  });
  QTest::keyClick(w->DBGrid1, Qt::Key_F2);
  EXPECT_EQ(w->model()->rowCount(), 6);
  // The new document takes the number after the highest one, 1000-00005, and becomes the current
  // record.
  EXPECT_EQ(f.header(w->currentRecord(), "KVTAX01"), "1000-00006");
  EXPECT_EQ(w->StaticTextRec->text(), "6 / 6");
}
