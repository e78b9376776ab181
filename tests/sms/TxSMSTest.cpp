/*
 * Runs SMS jobs from settings to service window and checks what the window was handed. A test
 * writes the [SMS] section, registers the fake window under a service letter, fills a TxSMS and
 * calls Execute; the window records the calls and the test reads its fields. The settings and the
 * registration must both be in place before Execute. Service numbers 1 and 2 lead to the window
 * under S, 4 to M and 5 to J. Group jobs draw their recipients from a fake table.
 */
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "sms/SmsRecordSource.h"
#include "sms/SmsServiceWindow.h"
#include "sms/TxSMS.h"
#include "tests/TestEnvironment.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// A service window that records what the job handed it.
struct FakeWindow : SmsServiceWindow {
  int width = 0;
  QStringList lines;
  QString message, to, from, account, secondTo;
  SmsRecipients block;
  bool shown = false, sent = false, keepJobSender = false;
  bool viewsBlock = false, taken = false;  // lists the block itself; was handed it whole
  bool viewsRecipientBlock() const override { return viewsBlock; }
  // Moves the block out of the job, which is why the group test also checks that the job's own
  // Count and Entries still agree afterwards.
  void takeRecipients(SmsRecipients&& b) override {
    taken = true;
    block = std::move(b);
  }
  void setJobWidth(int w) override { width = w; }
  // Clearing, adding one line and setting the whole list all work on the same field, so a test
  // sees the final list whichever way the job fills it.
  void clearRecipientList() override { lines.clear(); }
  void addRecipientLine(const QString& l) override { lines << l; }
  void setRecipientLines(const QStringList& l) override { lines = l; }
  void setMessage(const QString& t) override { message = t; }
  void setRecipientBox(const QString& t) override { to = t; }
  void setSenderBox(const QString& t) override { from = t; }
  void setRecipients(const SmsRecipients& b) override { block = b; }
  void setSecondMessage(const QString&, const QString& t, const QString&) override { secondTo = t; }
  void setAccount(const QString& a) override { account = a; }
  void setKeepJobSender(bool k) override { keepJobSender = k; }
  void showWindow() override { shown = true; }
  void sendAutomatically() override { sent = true; }
};

// Rows of fields, as a table shows them.
struct FakeSource : SmsRecordSource {
  std::vector<std::map<QString, QString>> rows;
  size_t at = 0;
  int activeCount() override { return 0; }
  int recordCount() override { return static_cast<int>(rows.size()); }
  bool first() override { at = 0; return !rows.empty(); }
  // Steps before it tests: with 3 rows the third call makes the position 3 and returns false.
  // fieldText must not be called at that point, as it indexes the rows unchecked.
  bool next() override { return ++at < rows.size(); }
  // Looks at the first row only, so the rows of one source must share the same keys. In fieldText
  // a missing key reads as an empty string.
  bool hasField(const QString& n) override { return !rows.empty() && rows[0].count(n); }
  QString fieldText(const QString& n) override { return rows[at][n]; }
};

class TxSMSTest : public ::testing::Test, protected TestEnvironment {
 protected:
  FakeWindow window;
  // The window is a member of the fixture and dies with it, while registration takes its address.
  // Clearing the letters keeps a later test from reaching a destroyed window.
  void TearDown() override {
    for (const char* t : {"S", "N", "M", "J"}) smsservices::registerWindow(t, nullptr);
  }
  // Puts the given text under the section header, so each key line must bring its own line end.
  void settings(const QByteArray& smsSection) { home.write("LOG/KVUSER.INI", "[SMS]\r\n" + smsSection); }
};

// The first check has to come before settings(), which creates the LOG folder. With the section
// there but no SMS key the number falls back to 5.
TEST_F(TxSMSTest, ServiceNumberFollowsSettings) {
  EXPECT_EQ(TxSMS::ReadServiceNumber(), "0");  // no LOG folder
  settings("");
  EXPECT_EQ(TxSMS::ReadServiceNumber(), "5");
  settings("SMS=2\r\n");
  EXPECT_EQ(TxSMS::ReadServiceNumber(), "2");
}

TEST_F(TxSMSTest, SingleRecipientReachesTheWindowAndSendsAtOnce) {
  settings("SMS=2\r\nOKTele=Y\r\n");
  smsservices::registerWindow("S", &window);
  TxSMS job;
  job.Mode = "P";
  job.Name1 = QString::fromUtf8("알림이");
  // The blank at the end is deliberate: the recipient box must show the number without it.
  job.Phone1 = "010-1234-5678 ";
  job.Message = QString::fromUtf8("등록 안된 곳에서 전화가 걸려왔습니다 [알림이]");
  job.AutoSend = true;
  EXPECT_TRUE(job.Execute());
  EXPECT_EQ(window.to, "010-1234-5678");
  EXPECT_EQ(window.from, "0");  // OKTele on, no UserTele key
  EXPECT_EQ(window.account, "2");
  // The four blanks put in front, with the one already in the text, are a blank mark and the
  // padding of number 1.
  EXPECT_EQ(window.lines, QStringList{QString::fromUtf8(" 1)  010-1234-5678   알림이").prepend("    ")});
  EXPECT_TRUE(window.shown);
  EXPECT_TRUE(window.sent);
  EXPECT_TRUE(prompts->asked.empty());
}

TEST_F(TxSMSTest, NoServiceWindowTellsTheUserAndSendsNothing) {
  settings("SMS=5\r\n");
  TxSMS job;
  job.Mode = "P";
  job.Phone1 = "010-1111-2222";
  job.AutoSend = true;
  // Execute returns true here too, so its result does not tell whether anything was sent.
  EXPECT_TRUE(job.Execute());
  ASSERT_EQ(prompts->texts("ok").size(), 1);
  EXPECT_EQ(prompts->lastText(), TxSMS::unavailableMessage("5"));
  EXPECT_FALSE(window.shown);
}

// Unlike service 5 without a window, a number that belongs to no service ends without even a
// message.
TEST_F(TxSMSTest, UnknownServiceShowsNothing) {
  settings("SMS=9\r\n");
  TxSMS job;
  job.Mode = "P";
  EXPECT_TRUE(job.Execute());
  EXPECT_TRUE(prompts->asked.empty());
}

TEST_F(TxSMSTest, GroupFromTableKeepsMobilesAndMarksRepeats) {
  settings("SMS=4\r\n");
  smsservices::registerWindow("M", &window);
  FakeSource src;
  auto row = [](const char* name, const char* phone, const char* flag) {
    return std::map<QString, QString>{{"NAME", QString::fromUtf8(name)}, {"TEL", phone}, {"FLAG", flag}};
  };
  // Two of the six rows qualify. 나 has a landline number, 다 none, 마 the flag 0 and 바 only seven
  // digits. 라 has the same number as 가 once its dashes are put in, so it stays in the block but is
  // marked as a repeat.
  src.rows = {row("가", "010-1234-5678", "1"), row("나", "02-123-4567", "1"), row("다", "", "1"),
              row("라", "01012345678", "1"), row("마", "011-222-3333", "0"), row("바", "1234567", "1")};
  TxSMS job;
  job.Mode = "A";
  job.SourceTable = &src;
  // In mode A these name the table's fields; in mode P the same members hold the name and number
  // themselves.
  job.Name1 = "NAME";
  job.Phone1 = "TEL";
  job.SendFlagField = "FLAG";
  EXPECT_TRUE(job.Execute());
  EXPECT_EQ(window.width, 558);
  EXPECT_EQ(window.to, QString::fromUtf8("단체발송(2)"));
  ASSERT_EQ(window.block.Count, 2);
  EXPECT_EQ(window.block.Duplicates, 1);
  EXPECT_EQ(window.block.entry(1).Mark, " ");
  EXPECT_EQ(window.block.entry(2).Mark, "*");
  EXPECT_EQ(window.block.entry(2).Phone, "010-1234-5678");
  EXPECT_EQ(window.lines.size(), 2);
}

// A window that lists the block itself is handed it whole (no lines are built for
// it); any other window gets a copy and the lines. Either way the entries arrive as
// built.
TEST_F(TxSMSTest, GroupBlockHandedWholeToAWindowThatListsIt) {
  settings("SMS=5\r\n");
  smsservices::registerWindow("J", &window);
  FakeSource src;
  // The third number equals the first without its dashes, so it must count as the one repeat.
  for (const char* phone : {"010-1111-2222", "010-3333-4444", "01011112222"})
    src.rows.push_back({{"NAME", QString::fromUtf8("가")}, {"TEL", phone}});
  for (const bool views : {true, false}) {
    SCOPED_TRACE(views ? "window lists the block" : "window lists lines");
    // Assigning keeps the object's address, so the registration stays valid while the records of
    // the previous round are wiped.
    window = FakeWindow{};
    window.viewsBlock = views;
    TxSMS job;
    job.Mode = "A";
    job.SourceTable = &src;
    job.Name1 = "NAME";
    job.Phone1 = "TEL";
    job.Execute();
    EXPECT_EQ(window.taken, views);
    ASSERT_EQ(window.block.Count, 3);
    ASSERT_EQ(window.block.Entries.size(), 3u);
    EXPECT_EQ(window.block.Duplicates, 1);
    EXPECT_EQ(window.block.entry(3).Phone, "010-1111-2222");
    EXPECT_EQ(window.block.entry(3).Mark, "*");
    EXPECT_EQ(window.lines.size(), views ? 0 : 3);
    EXPECT_EQ(window.to, QString::fromUtf8("단체발송(3)"));
    // The job's own block is consistent afterwards: empty when handed over, whole when copied.
    EXPECT_EQ(job.Count, views ? 0 : 3);
    EXPECT_EQ(int(job.Recipients.Entries.size()), job.Count);
  }
}

TEST_F(TxSMSTest, GroupWithNothingQualifyingShowsZero) {
  settings("SMS=5\r\n");
  smsservices::registerWindow("J", &window);
  FakeSource src;
  // A landline number is the only row, so the group is empty; the window is still filled and shows
  // a count of zero.
  src.rows = {{{"NAME", "x"}, {"TEL", "02-555-1234"}}};
  TxSMS job;
  job.Mode = "A";
  job.SourceTable = &src;
  job.Name1 = "NAME";
  job.Phone1 = "TEL";
  job.Execute();
  EXPECT_EQ(window.to, QString::fromUtf8("단체발송(0)"));
  EXPECT_TRUE(window.lines.isEmpty());
}

// More than one number in mode P makes a block as a group does: the box shows the count, and the
// number left out between the two adds no entry.
TEST_F(TxSMSTest, ThreeGivenNumbersForServiceOneTwo) {
  settings("SMS=1\r\n");
  smsservices::registerWindow("S", &window);
  TxSMS job;
  job.Mode = "P";
  job.Phone1 = "010-1111-2222";
  job.Phone3 = "010-3333-4444";
  job.Execute();
  EXPECT_EQ(window.to, QString::fromUtf8("단체발송(2)"));
  EXPECT_EQ(window.block.Count, 2);
  EXPECT_EQ(window.lines.size(), 2);
}

// The line is the mark, the position right-aligned in five places, a bracket and two blanks, then
// the phone in 16 places and the name. 13 characters of phone get three blanks; 19 are cut to 16,
// so the name follows directly.
TEST(SmsRecipients, ListLine) {
  EXPECT_EQ(SmsListLine("*", 12, "010-1234-5678", "N"), "*   12)  010-1234-5678   N");
  EXPECT_EQ(SmsListLine(" ", 1, "0123456789012345678", "N"), "     1)  0123456789012345N");
}

}  // namespace
