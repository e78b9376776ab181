// Recipient lists from real workbooks (.xlsx written by openpyxl, .xls by xlwt), the
// import window and what the service window makes of them.

#include "core/lib/Cp949.h"
#include "core/ui/xEdit.h"
#include "sms/ExcelRecipients.h"
#include "sms/KVSMSExcel.h"
#include "sms/KVSmsMunjane.h"
#include "sms/RecipientListModel.h"
#include "sms/SmsRules.h"
#include "tests/core/print/ZipBuilder.h"
#include "tests/sms/SmsServiceFixture.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <set>

namespace {

// Writes a workbook with Python: the script gets the path as sys.argv[1].
bool writeWorkbook(const QString& path, const QString& body) {
  // A script that fails is recorded as a test failure with Python's error output, and the false
  // result lets the caller's ASSERT_TRUE end the test before it reads a workbook that was not
  // written. The wait is long because one test writes 70,001 rows.
  QProcess p;
  p.start("/usr/bin/python3", {"-c", body, path});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    ADD_FAILURE() << p.readAllStandardError().toStdString();
    return false;
  }
  return true;
}

// Start of the openpyxl scripts. It ends in a line break, so the text joined to it begins a new
// Python statement, and the first row appended to the empty sheet becomes row 1.
const char* kXlsxHead = "import openpyxl,sys\nwb=openpyxl.Workbook()\nws=wb.active\n";

class ExcelRecipientsTest : public ::testing::Test, protected TestEnvironment {};

// Follows one sheet through both steps: reading gives one slot per row, and RecipientsFromSlots
// then turns the slots that hold a usable number into entries.
TEST_F(ExcelRecipientsTest, NumbersNamesAndRepeatsFromAnXlsx) {
  const QString path = home.file("list.xlsx");
  ASSERT_TRUE(writeWorkbook(path, QString::fromLatin1(kXlsxHead) +
                                      "rows=[('010-1111-2222','홍길동'),('010-3333-4444','김철수'),('010-1111-2222','홍길동2'),"
                                      "(' 010-5555-6666 ',None),(None,'번호 없음'),('010-1111-2222','세번째')]\n"
                                      "for r in rows: ws.append(list(r))\n"
                                      "ws['A8']=1012345678\n"  // a number cell
                                      "wb.save(sys.argv[1])\n"));
  const ExcelRecipientRead read = ReadExcelRecipients(path);
  ASSERT_TRUE(read.ok) << read.failure.toStdString();
  // Six rows are appended and A8 is filled, so row 7 is blank yet still has its slot. Slot index
  // plus 1 is therefore the sheet row, which is what lets the notes name rows.
  ASSERT_EQ(read.Slots.size(), 8u);
  EXPECT_EQ(read.Slots[3].Phone, "010-5555-6666");  // trimmed
  EXPECT_EQ(read.Slots[3].Name, QString());
  EXPECT_EQ(read.Slots[4].Phone, QString());
  // The cell holds the number 1012345678, and a number has no leading 0 to give back.
  EXPECT_EQ(read.Slots[7].Phone, "1012345678");  // the number cell gives its digits, without its 0
  // ... and is named as a number that lost its 0, not sent as it stands.
  ASSERT_EQ(read.notes.size(), 1) << read.notes.join('|').toStdString();
  EXPECT_TRUE(read.notes[0].startsWith(QStringLiteral("앞자리 0이 빠진 번호라서 보내지 않습니다 (1개) :\r8행 (1012345678)")))
      << read.notes[0].toStdString();

  // Rows 5 and 7 have no number and row 8 lacks its 0, so the eight slots give five entries, from
  // rows 1, 2, 3, 4 and 6. Entry numbers start at 1 and close up over the gaps: entry 5 is row 6.
  const SmsRecipients list = RecipientsFromSlots(read.Slots);
  ASSERT_EQ(list.Count, 5);
  // The number three times: "*", "*", " " in slot order.
  EXPECT_EQ(list.entry(1).Mark, "*");
  // Of several entries with one number, the last stays unmarked and the earlier ones get "*". Here
  // rows 1, 3 and 6 share a number, so entries 1 and 3 are marked, entry 5 is the one left to
  // send, and Duplicates is 2.
  EXPECT_EQ(list.entry(3).Mark, "*");
  EXPECT_EQ(list.entry(5).Mark, " ");
  EXPECT_EQ(list.entry(2).Mark, " ");
  EXPECT_EQ(list.Duplicates, 2);
  EXPECT_EQ(list.entry(5).Name, QStringLiteral("세번째"));
  // A workbook supplies only a number and a name, so keys and dates must be empty.
  for (int i = 1; i <= list.Count; ++i) {
    EXPECT_TRUE(list.entry(i).Key.isEmpty());
    EXPECT_TRUE(list.entry(i).Date.isEmpty());
  }
}

TEST_F(ExcelRecipientsTest, AnXlsFileAndAHeaderRowAndOnlyColumnA) {
  // The extension is in capitals, so recognising the format must not depend on its case.
  const QString path = home.file("OLD.XLS");
  ASSERT_TRUE(writeWorkbook(path, "import xlwt,sys\nwb=xlwt.Workbook()\nws=wb.add_sheet('s')\n"
                                  "ws.write(0,0,'휴대폰번호')\n"
                                  "for i in range(1,4): ws.write(i,0,'010-7000-000%d' % i)\n"
                                  "wb.save(sys.argv[1])\n"));
  const ExcelRecipientRead read = ReadExcelRecipients(path);
  ASSERT_TRUE(read.ok) << read.failure.toStdString();
  ASSERT_EQ(read.Slots.size(), 4u);
  // Reading keeps the heading text as it stands in the slot. It is dropped only when the list is
  // built, where it counts as skipped.
  EXPECT_EQ(read.Slots[0].Phone, QStringLiteral("휴대폰번호"));  // the header is slot 1
  ASSERT_EQ(read.notes.size(), 1);
  EXPECT_EQ(read.notes[0], QStringLiteral("A열에 휴대폰번호가 없는 줄은 발송대상에서 뺐습니다 : 1행"));
  int skipped = 0;
  const SmsRecipients list = RecipientsFromSlots(read.Slots, &skipped);
  EXPECT_EQ(list.Count, 3);
  // Four slots, one of them the heading, give 3 entries and 1 skipped. Entry 1 is therefore slot 2
  // of the sheet.
  EXPECT_EQ(skipped, 1);
  EXPECT_EQ(list.entry(1).Phone, "010-7000-0001");
  EXPECT_EQ(list.entry(1).Name, QString());
}

TEST_F(ExcelRecipientsTest, Past69999RowsTheRestIsLeftOutAndCounted) {
  // The script makes 70,001 different numbers: i = 9999 gives 010-1000-9999 and i = 10000 gives
  // 010-1001-0000. With no repeats among them, a duplicate count other than 0 would be an error of
  // the list. The write-only workbook streams its rows instead of holding the cells in memory.
  const QString path = home.file("big.xlsx");
  ASSERT_TRUE(writeWorkbook(path, "import openpyxl,sys\nwb=openpyxl.Workbook(write_only=True)\nws=wb.create_sheet()\n"
                                  "for i in range(70001): ws.append(['010-%04d-%04d' % (1000 + i // 10000, i % 10000), 'n%d' % i])\n"
                                  "wb.save(sys.argv[1])\n"));
  const ExcelRecipientRead read = ReadExcelRecipients(path);
  ASSERT_TRUE(read.ok) << read.failure.toStdString();
  // Reading still succeeds at the limit. 70,001 rows less the 69,999 kept leaves 2, and the first
  // note tells the user so.
  EXPECT_EQ(read.Slots.size(), 69999u);
  EXPECT_EQ(read.leftOut, 2);
  ASSERT_FALSE(read.notes.isEmpty());
  EXPECT_EQ(read.notes[0], QStringLiteral("엑셀 파일의 자료가 70,001줄이라서 처음 69,999줄만 불러왔습니다.\r불러오지 않은 자료 : 2줄"));
  const SmsRecipients list = RecipientsFromSlots(read.Slots);
  EXPECT_EQ(list.Count, 69999);
  EXPECT_EQ(list.Duplicates, 0);
}

TEST_F(ExcelRecipientsTest, ARowNumberNoSheetCanHaveIsADamagedFileNotARow) {
  const QString path = home.file("rows.xlsx");
  // The row number is the smallest 32-bit integer, so taking 1 from it or negating it would
  // overflow an int. Row 2 holds a good number, which shows that the whole file is refused and not
  // just the bad row.
  ASSERT_TRUE(testzip::writeWorkbook(path, "<row r=\"-2147483648\"><c><v>x</v></c><c t=\"inlineStr\"><is><t>n</t></is></c></row>"
                                           "<row r=\"2\"><c><v>01012345678</v></c></row>"));
  const ExcelRecipientRead read = ReadExcelRecipients(path);
  EXPECT_FALSE(read.ok);
  EXPECT_TRUE(read.Slots.empty());
  EXPECT_TRUE(read.failure.startsWith(QStringLiteral("엑셀 파일이 아니거나 손상된 파일이라서 열 수 없습니다."))) << read.failure.toStdString();
  // The user is told that the file is damaged, without the meaningless row number.
  EXPECT_FALSE(read.failure.contains(QStringLiteral("-2147483648")));
}

TEST_F(ExcelRecipientsTest, FormulasWithoutResultsLongNamesAndNamesWithoutACp949Form) {
  // Each of the three rows has one oddity that must be noted without failing the read: a name that
  // is too long, a formula for a number, and a name with characters CP949 lacks.
  const QString path = home.file("odd.xlsx");
  ASSERT_TRUE(writeWorkbook(path, QString::fromLatin1(kXlsxHead) +
                                      "ws.append(['010-1000-0001', '가'*200])\n"  // 400 bytes
                                      "ws.append(['=\"010-1000-\"&\"0002\"', 'ok'])\n"
                                      "ws.append(['010-1000-0003', 'Ζ😀'])\n"
                                      "wb.save(sys.argv[1])\n"));
  const ExcelRecipientRead read = ReadExcelRecipients(path);
  ASSERT_TRUE(read.ok) << read.failure.toStdString();
  ASSERT_EQ(read.Slots.size(), 3u);
  // 가 takes two bytes in CP949, so 127 of them make 254 bytes and one more would make 256.
  EXPECT_EQ(cp949::byteLength(read.Slots[0].Name), 254);  // cut before the character that would pass 255
  // openpyxl stores the formula but does not calculate it, so the cell has no saved result and the
  // number reads as empty.
  EXPECT_EQ(read.Slots[1].Phone, QString());
  const QString notes = read.notes.join("\r\r");
  EXPECT_TRUE(notes.contains(QStringLiteral("계산 결과가 저장되지 않은 수식은 빈 칸으로 읽었습니다 : A2"))) << notes.toStdString();
  EXPECT_TRUE(notes.contains(QStringLiteral("고객명이 255바이트를 넘어 앞부분만 불러왔습니다 : 1행")));
  EXPECT_TRUE(notes.contains(QStringLiteral("고객명에 문자메시지로 보낼 수 없는 글자가 있습니다 : 3행")));
}

// Three different refusals, each with its own message: content that is no workbook, a workbook
// without data, and data without a telephone number in column A.
TEST_F(ExcelRecipientsTest, FilesThatAreNoListAreRefused) {
  home.write("notes.xlsx", "this is no workbook");
  const ExcelRecipientRead notWorkbook = ReadExcelRecipients(home.file("notes.xlsx"));
  EXPECT_FALSE(notWorkbook.ok);
  EXPECT_TRUE(notWorkbook.failure.startsWith(QStringLiteral("엑셀 파일이 아니거나 손상된 파일이라서 열 수 없습니다.")));
  ASSERT_TRUE(writeWorkbook(home.file("empty.xlsx"), QString::fromLatin1(kXlsxHead) + "wb.save(sys.argv[1])\n"));
  const ExcelRecipientRead empty = ReadExcelRecipients(home.file("empty.xlsx"));
  EXPECT_FALSE(empty.ok);
  EXPECT_TRUE(empty.failure.startsWith(QStringLiteral("엑셀 파일에 자료가 없습니다.")));
  ASSERT_TRUE(writeWorkbook(home.file("names.xlsx"), QString::fromLatin1(kXlsxHead) +
                                                         "ws['B1']='이름만'\nws['A2']='전화'\nwb.save(sys.argv[1])\n"));
  // Column A is not empty here: A2 holds a word. Text that is no number does not make the file a
  // recipient list.
  const ExcelRecipientRead names = ReadExcelRecipients(home.file("names.xlsx"));
  EXPECT_FALSE(names.ok);
  EXPECT_TRUE(names.failure.startsWith(QStringLiteral("엑셀 파일의 A열에 휴대폰번호가 없습니다.")));
  // A refused read hands back no slots, even though rows were found.
  EXPECT_TRUE(names.Slots.empty());
}

// Takes one window through three attempts in turn: cancelled, failed and successful. The first two
// must leave it open and usable for the next.
TEST_F(ExcelRecipientsTest, TheImportWindow) {
  TFormKVSMSExcel window;
  window.show();
  // Cancelling the file dialog: the window stays, both buttons work.
  window.SpeedButtonOpen->click();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.Loaded);
  EXPECT_TRUE(window.SpeedButtonOpen->isEnabled() && window.SpeedButtonExit->isEnabled());
  // A file that cannot be read: the message, and the buttons work again.
  home.write("broken.xls", "nope");
  // The test's prompts answer the file dialog with this path. The click before had no answer
  // waiting, which stood for cancelling.
  prompts->fileAnswers = {home.file("broken.xls")};
  window.SpeedButtonOpen->click();
  EXPECT_TRUE(prompts->lastText().startsWith(QStringLiteral("엑셀(Excel) 파일을 열 수 없습니다.\r\r")));
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.Loaded);
  EXPECT_TRUE(window.SpeedButtonOpen->isEnabled() && window.SpeedButtonExit->isEnabled());
  // A list: loaded, the window closes.
  ASSERT_TRUE(writeWorkbook(home.file("ok.xlsx"), QString::fromLatin1(kXlsxHead) +
                                                      "ws.append(['010-1000-0001','가'])\nwb.save(sys.argv[1])\n"));
  prompts->fileAnswers = {home.file("ok.xlsx")};
  window.SpeedButtonOpen->click();
  // Loaded is how the opener tells a finished import from a closed window, and Slots stays
  // readable after the window has closed.
  EXPECT_TRUE(window.Loaded);
  EXPECT_FALSE(window.isVisible());
  ASSERT_EQ(window.Slots.size(), 1u);
  EXPECT_EQ(window.Slots[0].Name, QStringLiteral("가"));
}

// The service window's "엑셀불러오기": the list replaces the block; keys and dates of
// an earlier list do not stay with the new entries.
TEST_F(ExcelRecipientsTest, TheServiceWindowTakesTheListWithoutAnEarlierListsKeysAndDates) {
  TFormKVSmsMunjane window(nullptr, std::make_shared<CurlHttpFormClient>(), "http://127.0.0.1:9/");
  SmsRecipients earlier;
  // Three earlier entries, as many as the new file has rows, so a key or date left behind would
  // show up under one of the new entries' numbers.
  for (int i = 1; i <= 3; ++i) {
    SmsEntry e;
    e.Phone = QStringLiteral("010-9000-000%1").arg(i);
    e.Key = QStringLiteral("SITE%1").arg(i);
    e.Date = "2026.01.01";
    e.Mark = " ";
    earlier.add(e);
  }
  window.setRecipients(earlier);
  window.setRecipientBox(GroupMarkerText(3));
  window.showWindow();
  ASSERT_TRUE(window.SpeedButtonExcel->isEnabled());
  ASSERT_TRUE(writeWorkbook(home.file("new.xlsx"), QString::fromLatin1(kXlsxHead) +
                                                       "for r in [('010-1000-0001','가'),('010-1000-0002','나'),('010-1000-0001','다')]:"
                                                       " ws.append(list(r))\nwb.save(sys.argv[1])\n"));
  // Queued before the click on the Excel button, because that click opens the import window and
  // returns only after it closes. The timer fires in the event loop running meanwhile, finds the
  // visible import window and loads the file through it.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* excel = qobject_cast<TFormKVSMSExcel*>(w); excel && excel->isVisible()) {
        prompts->fileAnswers = {home.file("new.xlsx")};
        excel->SpeedButtonOpen->click();
      }
  });
  window.SpeedButtonExcel->click();
  const SmsRecipients& list = window.Recipients();
  ASSERT_EQ(list.Count, 3);
  EXPECT_EQ(window.xEditTo->Text(), GroupMarkerText(3));
  // Rows 1 and 3 have the same number, so the import applies the same rule for repeats as
  // RecipientsFromSlots: the earlier one is marked and the last one is sent to.
  EXPECT_EQ(list.entry(1).Mark, "*");
  EXPECT_EQ(list.entry(3).Mark, " ");
  EXPECT_EQ(list.Duplicates, 1);
  EXPECT_EQ(list.Excluded, 0);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_TRUE(list.entry(i).Key.isEmpty()) << i;
    EXPECT_TRUE(list.entry(i).Date.isEmpty()) << i;
  }
  EXPECT_EQ(window.recipientList()->line(1), SmsListLine(" ", 2, "010-1000-0002", QStringLiteral("나")));
  // ".DATE" now puts in nothing of the earlier list.
  EXPECT_EQ(PersonalizeMessage(QStringLiteral("[.DATE]"), list.entry(1)), QStringLiteral("[]"));
}

}  // namespace

namespace {
// Based on the service fixture, since these checks need a logged-in service and the record of what
// reached the server.
class ExcelGroupSendTest : public SmsServiceTest {};
}  // namespace

TEST_F(ExcelGroupSendTest, NumbersASendWouldRefuseAreNamedAndNeverSent) {
  // Rows 2 and 4 are the bad ones: one number contains letters, the other has spaces in place of
  // hyphens.
  const QString path = home.file("bad.xlsx");
  ASSERT_TRUE(writeWorkbook(path, QString::fromLatin1(kXlsxHead) +
                                      "rows=[('010-5555-0001','가'),('010-12AB-5678','나'),('010-5555-0002','다'),"
                                      "('010 5555 0003','라'),('010-5555-0004','마')]\n"
                                      "for r in rows: ws.append(list(r))\n"
                                      "wb.save(sys.argv[1])\n"));
  const ExcelRecipientRead read = ReadExcelRecipients(path);
  ASSERT_TRUE(read.ok) << read.failure.toStdString();
  const QString notes = read.notes.join('|');
  EXPECT_TRUE(notes.contains(QStringLiteral("2행 (010-12AB-5678)"))) << notes.toStdString();
  EXPECT_TRUE(notes.contains(QStringLiteral("4행 (010 5555 0003)"))) << notes.toStdString();
  int refused = 0;
  // The third argument receives the count of numbers that are present but cannot be sent to. The
  // second counts rows without a number and may be null.
  SmsRecipients list = RecipientsFromSlots(read.Slots, nullptr, &refused);
  EXPECT_EQ(refused, 2);
  ASSERT_EQ(list.Count, 3);

  auto s = loggedIn();
  s->Recipients = list;
  s->SendFromForm(groupForm());
  // A multiset ignores the order of sending but keeps repeats, so a number sent to twice would
  // fail the comparison.
  std::multiset<QString> sent;
  for (const auto& m : server.messages()) sent.insert(m.to);
  EXPECT_EQ(sent, (std::multiset<QString>{"010-5555-0001", "010-5555-0002", "010-5555-0004"}));
  ASSERT_FALSE(host.shown.isEmpty());
  EXPECT_TRUE(host.shown.back().startsWith(QStringLiteral("단체발송을 완료하였습니다 ( 3 )"))) << host.shown.back().toStdString();

  // A single send refuses the same numbers before anything goes out.
  for (const char* bad : {"010-12AB-5678", "010 5555 0003"}) {
    // Clears what the group send left on the server, so that an empty record means this single
    // send was stopped before its request.
    server.clearRecords();
    s->SendFromForm(singleForm(QString::fromLatin1(bad)));
    EXPECT_TRUE(server.messages().empty()) << bad;
    EXPECT_EQ(host.shown.back(), QStringLiteral("오류 : 받을사람 전화번호가 올바르지 않습니다")) << bad;
  }
}

// Every number left out is named with its row in one message: numbers that lost their 0
// apart from numbers that are no telephone number; past what a message can name, all
// of them go to a file the message names.
TEST_F(ExcelRecipientsTest, TheImportNamesEveryNumberItLeavesOutInOneMessage) {
  // Row 1 is the heading, row 2 the one good number, row 3 has a digit too many, row 4 is a number
  // cell without its 0, row 5 has letters, and rows 6 to 15 are too short. That makes 12 invalid
  // numbers: rows 3, 5 and 6 to 15.
  ASSERT_TRUE(writeWorkbook(home.file("bad.xlsx"), QString::fromLatin1(kXlsxHead) +
                                                       "ws.append(['휴대폰', '이름'])\n"
                                                       "ws.append(['010-5555-0001', '가'])\n"
                                                       "ws.append(['010-5555-00071', '나'])\n"
                                                       "ws.append([1055550010, '다'])\n"
                                                       "ws.append(['010-12AB-5678', '라'])\n"
                                                       "for i in range(10): ws.append(['02-12-%d' % i, 'x'])\n"
                                                       "wb.save(sys.argv[1])\n"));
  TFormKVSMSExcel window;
  window.show();
  prompts->fileAnswers = {home.file("bad.xlsx")};
  window.SpeedButtonOpen->click();
  ASSERT_TRUE(window.Loaded);
  const QStringList told = prompts->texts("ok");
  ASSERT_EQ(told.size(), 1);  // one message
  const QString note = told[0];
  // A lost 0 is listed under its own heading, apart from the invalid numbers, because the user
  // mends it differently: by storing the cell as text.
  EXPECT_TRUE(note.contains(QStringLiteral("앞자리 0이 빠진 번호라서 보내지 않습니다 (1개) :\r4행 (1055550010)"))) << note.toStdString();
  EXPECT_TRUE(note.contains(QStringLiteral("휴대폰번호가 올바르지 않아 보내지 않습니다 (12개) :\r3행 (010-5555-00071), 5행 (010-12AB-5678), "
                                           "6행 (02-12-0), 7행 (02-12-1), 8행 (02-12-2),\r9행 (02-12-3)")))
      << note.toStdString();
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(note.contains(QStringLiteral("행 (02-12-%1)").arg(i))) << i;  // every one
  // The message adds " 외 " and a count only when it leaves some numbers unnamed. Twelve fit, so it
  // must not appear.
  EXPECT_FALSE(note.contains(QStringLiteral(" 외 ")));
  EXPECT_TRUE(note.contains(QStringLiteral("A열에 휴대폰번호가 없는 줄은 발송대상에서 뺐습니다 : 1행")));
  const SmsRecipients list = RecipientsFromSlots(window.Slots);
  // Of 15 rows, 1 is the heading, 1 lacks its 0 and 12 are invalid, which leaves 1.
  ASSERT_EQ(list.Count, 1);
  EXPECT_EQ(list.entry(1).Phone, "010-5555-0001");

  // More than a message names: the first are named, every one is in the file it names.
  TFormKVSMSExcel many;
  // Row 1 is good, and the number cell made with i stands in row i + 2, so the 150 left-out
  // numbers fill rows 2 to 151.
  ASSERT_TRUE(writeWorkbook(home.file("many.xlsx"), QString::fromLatin1(kXlsxHead) +
                                                        "ws.append(['010-5555-0001', 'ok'])\n"
                                                        "for i in range(150): ws.append([1055550000 + i, 'n'])\n"
                                                        "wb.save(sys.argv[1])\n"));
  // Forgets the first import's message, so the count below covers this import alone.
  prompts->asked.clear();
  prompts->fileAnswers = {home.file("many.xlsx")};
  many.show();
  many.SpeedButtonOpen->click();
  ASSERT_TRUE(many.Loaded);
  ASSERT_EQ(prompts->texts("ok").size(), 1);
  const QString manyNote = prompts->texts("ok")[0];
  EXPECT_TRUE(manyNote.contains(QStringLiteral("(150개)"))) << manyNote.toStdString();
  // The hundredth number has i = 99, hence row 101 and 1055550099. The other 50 are only counted
  // in the message.
  EXPECT_TRUE(manyNote.contains(QStringLiteral("101행 (1055550099) 외 50개"))) << manyNote.toStdString();
  const QString file = home.file("DOC/엑셀불러오기_보내지않는번호.TXT");
  EXPECT_TRUE(manyNote.contains(QStringLiteral("보내지 않는 번호 150개 전부를"))) << manyNote.toStdString();
  QFile listed(file);
  ASSERT_TRUE(listed.open(QIODevice::ReadOnly)) << file.toStdString();
  // The file is CP949 text with one number per line: row, number and reason, separated by tabs.
  // Empty parts are skipped so that a line break at the end does not count as another line.
  const QStringList lines = cp949::decode(listed.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 150);
  EXPECT_EQ(lines.front(), QStringLiteral("2행\t1055550000\t앞자리 0이 빠진 번호"));
  // The last number has i = 149, hence row 151, so the file runs through to the end of the sheet
  // and is not cut where the message stops.
  EXPECT_EQ(lines.back(), QStringLiteral("151행\t1055550149\t앞자리 0이 빠진 번호"));
}
