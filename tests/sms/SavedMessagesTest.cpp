// Saved messages over a real KVSMS.DBF: the logic, the list window with its
// previews, the edit dialog, rights, another process's lock, and the service
// windows' "문장가져오기" and "문장저장하기".

#include "core/data/DataSet.h"
#include "core/data/TableCatalog.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/xEdit.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"
#include "platform/FakeSuremSmsServers.h"
#include "sms/KVSMSMessage.h"
#include "sms/KVSMSMsgGet.h"
#include "sms/KVSmsMunjane.h"
#include "sms/KVSmsSuremCall.h"
#include "sms/SavedMessages.h"
#include "tests/sms/SmsServiceFixture.h"
#include "tests/ByteLockHolder.h"
#include "tests/NextModal.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <functional>

namespace {

// sendEvent delivers the key before it returns, so the widget's handler has run to its end when
// press returns. If the key opens a modal dialog, press does not return until that dialog is
// closed.
void press(QWidget* w, int key) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Each test gets a freshly created data folder under home, and the INI written in SetUp points the
// windows at it, since most of them are never told the folder. The helpers open a DataSet of their
// own on every call, so living() counts what is in the table on disk and not what a test's or a
// window's cursor believes.
class SavedMessagesTest : public ::testing::Test, protected TestEnvironment {
 protected:
  QString data;
  void SetUp() override {
    data = home.file("data");
    QDir().mkpath(data);
    CreateDataFolder(data);
    home.write("LOG/KVUSER.INI", "[SERVER]\r\nServerName=" + data.toUtf8() + "\r\n");
  }
  // Messages in KVSMS.DBF: (group, memo with CR LF); their record numbers.
  std::vector<std::uint32_t> add(const std::vector<std::pair<QString, QString>>& messages) {
    // The table is opened for this call and goes out of scope at its end, so a test starts its own
    // work without a second cursor left standing on the new records.
    DataSet t;
    OpenSmsTemplateTable(data, t, false);
    std::vector<std::uint32_t> recnos;
    for (const auto& [group, memo] : messages)
      recnos.push_back(savedmessages::Append(t, group, savedmessages::OneLine(memo), memo));
    // The numbers come back in the order of the messages passed in, so recnos[i] belongs to
    // messages[i]. They are record numbers for go(), not positions in the list.
    return recnos;
  }
  // Counts the records a cursor walks over. A deleted record is passed by, so this can be smaller
  // than recordCount(), which may still include it.
  int living() {
    DataSet t;
    OpenSmsTemplateTable(data, t, false);
    int n = 0;
    for (t.cursor().first(); !t.cursor().eof(); t.cursor().next()) ++n;
    return n;
  }
  // Another process holding record recno of KVSMS.DBF locked, until it is closed.
  std::unique_ptr<ByteLockHolder> holdRecord(std::uint32_t recno) {
    // A record's lock is one byte at kRecordLockBase plus its record number, and the holder takes
    // that same byte. The caller must keep the returned pointer, as the lock is meant to last
    // while the holder lives. EXPECT is used because the ASSERT macros cannot stand in a function
    // that returns a value.
    auto holder = std::make_unique<ByteLockHolder>(data + "/KVSMS.DBF", xbase::kRecordLockBase + recno);
    EXPECT_TRUE(holder->locked()) << holder->error();
    return holder;
  }
};

TEST_F(SavedMessagesTest, AddChangeAndDeleteKeepTheMessageAsTyped) {
  // The outer blanks and the empty middle line are there on purpose. The one-line form trims each
  // line, drops the empty one and joins the rest with a comma, giving "내일 작업,7시 집합", while the
  // memo must come back with every blank and line break.
  const QString memo = QStringLiteral("  내일 작업  \r\n\r\n 7시 집합 ");
  const auto recnos = add({{QStringLiteral("작업안내"), memo}});
  DataSet t;
  OpenSmsTemplateTable(data, t, false);
  t.cursor().go(recnos[0]);
  EXPECT_EQ(t.trimmed("SMSGRP"), QStringLiteral("작업안내"));
  EXPECT_EQ(t.trimmed("SMSMSG"), QStringLiteral("내일 작업,7시 집합"));
  EXPECT_EQ(savedmessages::Memo(t), memo);
  // Longer than the one-line field: the list shows 84 bytes, the memo keeps it all.
  const QString longText = QString(50, QChar(0xAC00));  // 100 bytes
  savedmessages::Change(t, recnos[0], QString(), savedmessages::OneLine(longText), longText);
  t.cursor().go(recnos[0]);
  // A Hangul syllable takes two bytes in CP949, so the 84 bytes are 42 whole syllables of the 50
  // and no character is cut in half.
  EXPECT_EQ(cp949::byteLength(t.trimmed("SMSMSG")), 84);
  EXPECT_EQ(savedmessages::Memo(t), longText);
  savedmessages::Remove(t, recnos[0]);
  EXPECT_EQ(living(), 0);
  // A record deleted elsewhere cannot be changed or deleted again.
  EXPECT_THROW(savedmessages::Change(t, recnos[0], "", "x", "x"), xbase::Error);
  EXPECT_THROW(savedmessages::Remove(t, recnos[0]), xbase::Error);
}

TEST_F(SavedMessagesTest, MessagesThatCannotBeKeptAreRefused) {
  struct Case {
    const char* what;
    QString group, memo;
    QString refusal;  // start of the message; empty: kept
  } cases[] = {
      {"fine", QStringLiteral("인사"), QStringLiteral("안녕하세요"), {}},
      {"empty group", {}, QStringLiteral("안녕하세요"), {}},
      {"blank message", QStringLiteral("인사"), QStringLiteral(" \r\n "), QStringLiteral("메시지 내용이 비어 있어 저장할 수 없습니다.")},
      {"group of 21 bytes", QString(21, 'g'), QStringLiteral("x"), QStringLiteral("메시지 그룹은 20바이트(한글 10자)까지")},
      {"group of ten Hangul", QString(10, QChar(0xAC00)), QStringLiteral("x"), {}},
      {"no CP949 form", {}, QStringLiteral("웃음 😀"), QStringLiteral("저장할 수 없는 글자가 있습니다 : 😀")},
  };
  // A refusal is compared by its start, so the text after it may change freely. The group limit is
  // in bytes: ten Hangul make 20 and pass, 21 Latin letters do not. A memo of nothing but blanks
  // and line breaks counts as empty, whereas an empty group is allowed.
  for (const Case& c : cases) {
    const QString r = savedmessages::CheckMessage(c.group, c.memo);
    if (c.refusal.isEmpty()) EXPECT_TRUE(r.isEmpty()) << c.what << ": " << r.toStdString();
    else EXPECT_TRUE(r.startsWith(c.refusal)) << c.what << ": " << r.toStdString();
  }
}

// A KVSMS.DBF written by another program without the memo field: the write fails
// after the append, and no blank record is left behind.
TEST_F(SavedMessagesTest, AFailedWriteLeavesNoBlankRecord) {
  // The memo and index files go together with the table, so nothing built for the full set of
  // fields is left beside the shorter one created below.
  for (const char* ext : {"DBF", "DBT", "NSX"}) QFile::remove(data + "/KVSMS." + ext);
  xbase::TableDef def = catalog::smsTemplateTable();
  // This relies on SMSMEM being the last field in the catalog's definition. If a field is ever
  // added after it, the wrong one is dropped here and the test no longer checks a failing memo
  // write.
  def.fields.pop_back();  // no SMSMEM
  xbase::Table::create((data + "/KVSMS.DBF").toStdString(), def.fields);
  DataSet t;
  OpenSmsTemplateTable(data, t, false);
  EXPECT_THROW(savedmessages::Append(t, "g", "one", "one"), xbase::Error);
  int visible = 0;
  for (t.cursor().first(); !t.cursor().eof(); t.cursor().next()) ++visible;
  EXPECT_EQ(visible, 0);
  // Two outcomes are accepted: the table holds no record at all, or it holds the appended one
  // marked as deleted. go(1) reaches a deleted record by its number although the walk above does
  // not show it.
  EXPECT_LE(t.cursor().recordCount(), 1u);
  if (t.cursor().recordCount() == 1) {
    t.cursor().go(1);
    EXPECT_TRUE(t.cursor().deleted());
  }
}

TEST_F(SavedMessagesTest, ARecordLockedElsewhereIsLeftAsItWas) {
  const auto recnos = add({{"", QStringLiteral("그대로")}});
  auto holder = holdRecord(recnos[0]);
  DataSet t;
  OpenSmsTemplateTable(data, t, false);
  // A short wait of 200 ms keeps the test quick, as the holder does not let go by itself while the
  // calls below try for the lock.
  t.cursor().setLockTimeout(200);
  try {
    // A try block stands here instead of EXPECT_THROW because the kind of the error matters: it
    // has to be Locked, not some other failure of the table. ADD_FAILURE catches the case where
    // nothing is thrown.
    savedmessages::Change(t, recnos[0], "", "바뀜", QStringLiteral("바뀜"));
    ADD_FAILURE() << "changed a locked record";
  } catch (const xbase::Error& e) {
    EXPECT_EQ(e.kind(), xbase::Error::Kind::Locked);
  }
  EXPECT_THROW(savedmessages::Remove(t, recnos[0]), xbase::Error);
  // The other process still holds its lock at this point, so these lines also show that a locked
  // record can be read.
  t.cursor().go(recnos[0]);
  EXPECT_EQ(savedmessages::Memo(t), QStringLiteral("그대로"));
  EXPECT_FALSE(t.cursor().deleted());
  EXPECT_TRUE(holder->release());
}

class MessageListTest : public SavedMessagesTest {
 protected:
  std::vector<std::uint32_t> recnos;
  void SetUp() override {
    SavedMessagesTest::SetUp();
    std::vector<std::pair<QString, QString>> messages;
    // Messages 1 and 2 have no group and 3 to 8 share one. An empty group sorts first, so the list
    // order equals the order of adding, and the tests below count on row i showing message i + 1.
    for (int i = 1; i <= 8; ++i)
      messages.push_back({i <= 2 ? QString() : QStringLiteral("그룹"), QStringLiteral("메시지 %1\r\n둘째 줄").arg(i)});
    recnos = add(messages);
  }
  static QString preview(TFormKVSMSMessage& w, int i) { return w.MemoMessageF[size_t(i)]->toPlainText(); }
};

TEST_F(MessageListTest, ListInTagOrderWithSixPreviews) {
  TFormKVSMSMessage w;
  w.show();
  ASSERT_EQ(w.model()->rowCount(), 8);
  EXPECT_EQ(w.StaticTextRec->text(), "1 / 8");
  // The memo holds CR LF, but a QPlainTextEdit gives its text back with a plain line feed, hence
  // the \n expected in the previews.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(preview(w, i), QStringLiteral("메시지 %1\n둘째 줄").arg(i + 1)) << i;
  EXPECT_EQ(w.model()->text(0, "SMSGRP"), QString());  // messages without a group first
  EXPECT_EQ(w.model()->text(7, "SMSMSG"), QStringLiteral("메시지 8,둘째 줄"));
  // Near the end the previews after the last message stay empty.
  w.GoToRow(5);
  // Rows count from 0 and the label from 1, so row 5 reads "6 / 8". The previews start at the
  // current row: boxes 0 to 2 show messages 6 to 8, and boxes 3 to 5 have nothing left to show and
  // must be emptied.
  EXPECT_EQ(w.StaticTextRec->text(), "6 / 8");
  EXPECT_EQ(preview(w, 0), QStringLiteral("메시지 6\n둘째 줄"));
  EXPECT_EQ(preview(w, 2), QStringLiteral("메시지 8\n둘째 줄"));
  EXPECT_EQ(preview(w, 3), QString());
  EXPECT_EQ(preview(w, 5), QString());
  // "자료선택[F12]": the message the list stands on, as typed.
  press(w.DBGrid1, Qt::Key_F12);
  EXPECT_EQ(w.result(), QDialog::Accepted);
  // The chosen text keeps its CR LF, unlike the preview, so it comes from the record and not from
  // the preview box.
  EXPECT_EQ(w.SelectedText, QStringLiteral("메시지 6\r\n둘째 줄"));
}

TEST_F(MessageListTest, DeleteAsksAndRemoves) {
  TFormKVSMSMessage w;
  w.show();
  w.GoToRow(2);
  // The answers are used in order: the first F4 is declined and must leave all eight rows, the
  // second is confirmed.
  prompts->yesNoAnswers = {false, true};
  press(w.DBGrid1, Qt::Key_F4);
  EXPECT_EQ(w.model()->rowCount(), 8);
  ASSERT_EQ(prompts->texts("yesno").size(), 1);
  // Both values are padded with blanks to their field widths, counted in CP949 bytes. "그룹" is 4
  // bytes, so 16 blanks fill 20. "메시지 3,둘째 줄" is 16 bytes, so 68 blanks fill 84.
  EXPECT_EQ(prompts->texts("yesno")[0], QStringLiteral("메시지 그룹 : 그룹") + QString(16, ' ') + "\r\r" +
                                            QStringLiteral("메시지 내용 : 메시지 3,둘째 줄") + QString(84 - 16, ' ') +
                                            QStringLiteral("\r\r\r 확실히 삭제하겠습니까 ?"));
  press(w.DBGrid1, Qt::Key_F4);
  EXPECT_EQ(w.model()->rowCount(), 7);
  // The list stays on the same row after the delete. Row 2 held message 3, and message 4 moves up
  // into it.
  EXPECT_EQ(w.StaticTextRec->text(), "3 / 7");
  EXPECT_EQ(preview(w, 0), QStringLiteral("메시지 4\n둘째 줄"));
  EXPECT_EQ(living(), 7);
}

TEST_F(MessageListTest, AnEmptyTableHasNothingToDeleteAndEmptyPreviews) {
  DataSet t;
  OpenSmsTemplateTable(data, t, false);
  for (std::uint32_t r : recnos) savedmessages::Remove(t, r);
  t.close();
  TFormKVSMSMessage w;
  w.show();
  EXPECT_EQ(w.StaticTextRec->text(), "0 / 0");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(preview(w, i), QString());
  // With no record to stand on, the button gives one notice and never gets as far as the yes/no
  // question.
  w.SpeedButtonDel->click();
  EXPECT_EQ(prompts->texts("ok"), QStringList{QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.")});
  w.reject();
  EXPECT_EQ(w.SelectedText, QString());
}

TEST_F(MessageListTest, AddAndEditThroughTheDialog) {
  TFormKVSMSMessage w;
  w.show();
  // The handler has to be registered before the key is sent, because press does not return while
  // the dialog is open. The handler must also end the dialog itself.
  onNextModal<TFormKVSMSMsgGet>([](TFormKVSMSMsgGet* d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral(" 이모티콘-등록"));
    EXPECT_EQ(d->xEditGroup->Text(), QString());
    d->xEditGroup->SetText(QStringLiteral("가나"));
    d->MemoMessage->setPlainText(QStringLiteral("새 메시지\n둘째"));
    d->BitBtnOk->click();
  });
  press(w.DBGrid1, Qt::Key_F2);
  ASSERT_EQ(w.model()->rowCount(), 9);
  // The list stands on the new message (group "가나" sorts before "그룹").
  EXPECT_EQ(w.model()->text(w.currentRow(), "SMSGRP"), QStringLiteral("가나"));
  EXPECT_EQ(preview(w, 0), QStringLiteral("새 메시지\n둘째"));
  onNextModal<TFormKVSMSMsgGet>([](TFormKVSMSMsgGet* d) {
    EXPECT_EQ(d->xEditGroup->Text(), QStringLiteral("가나"));
    EXPECT_EQ(d->MemoMessage->toPlainText(), QStringLiteral("새 메시지\n둘째"));
    d->MemoMessage->setPlainText(QStringLiteral("고친 메시지"));
    d->BitBtnOk->click();
  });
  press(w.DBGrid1, Qt::Key_F3);
  EXPECT_EQ(w.model()->rowCount(), 9);
  EXPECT_EQ(preview(w, 0), QStringLiteral("고친 메시지"));
  // A blank message is refused and the dialog stays; Esc then writes nothing.
  onNextModal<TFormKVSMSMsgGet>([this](TFormKVSMSMsgGet* d) {
    d->MemoMessage->setPlainText("   ");
    d->BitBtnOk->click();
    // A refused OK must leave the dialog open with its text. The handler then has to press Cancel,
    // or the key press below would never come back.
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(prompts->lastText().startsWith(QStringLiteral("메시지 내용이 비어 있어")));
    d->BitBtnCancel->click();
  });
  press(w.DBGrid1, Qt::Key_F2);
  EXPECT_EQ(living(), 9);
}

TEST_F(MessageListTest, RightsDecideTheEditButtons) {
  // The two INI files differ: the one in the data folder turns password rights on, the one in the
  // program folder takes away adding and deleting. Changing is not mentioned there, and its button
  // stays enabled.
  home.write("data/LOG/KVUSER.INI", "[PASS]\r\nPassNoUse=N\r\n");
  home.write("LOG/KVSTRING.INI", "[PASS]\r\nADD=N\r\nDEL=N\r\n");
  TFormKVSMSMessage w;
  w.show();
  EXPECT_FALSE(w.SpeedButtonAdd->isEnabled());
  EXPECT_TRUE(w.SpeedButtonRep->isEnabled());
  EXPECT_FALSE(w.SpeedButtonDel->isEnabled());
  bool opened = false;
  QTimer probe;
  // A modal dialog runs an event loop of its own, in which this timer would fire and see it. F2
  // would open such a dialog and F4 would ask a question, so both the flag and the prompts are
  // checked.
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (QApplication::activeModalWidget()) opened = true;
  });
  probe.start(5);
  press(w.DBGrid1, Qt::Key_F2);
  press(w.DBGrid1, Qt::Key_F4);
  QApplication::processEvents();
  EXPECT_FALSE(opened);
  EXPECT_TRUE(prompts->asked.empty());
  EXPECT_EQ(living(), 8);
}

TEST_F(MessageListTest, DeletingARecordLockedByAnotherProcessTellsTheLock) {
  TFormKVSMSMessage w;
  w.show();
  // The window's own cursor does the deleting, so the shorter wait must be set on it and not on a
  // table the test opens.
  w.ApolloDataSetKVSMS.cursor().setLockTimeout(200);
  const std::uint32_t target = w.currentRecord();
  auto holder = holdRecord(target);
  prompts->yesNoAnswers = {true};
  w.SpeedButtonDel->click();
  EXPECT_EQ(prompts->lastText(), QStringLiteral("Record Lock Failure. May be locked by another user or task."));
  EXPECT_EQ(w.model()->rowCount(), 8);
  EXPECT_EQ(living(), 8);
  EXPECT_TRUE(holder->release());
}

TEST_F(MessageListTest, ServiceWindowsLoadAndSaveMessages) {
  // Service 5: the chosen message replaces the memo.
  TFormKVSmsMunjane five(nullptr, std::make_shared<CurlHttpFormClient>(), "http://127.0.0.1:9/");
  onNextModal<TFormKVSMSMessage>([](TFormKVSMSMessage* list) {
    list->GoToRow(1);
    list->BitBtnOK->click();
  });
  five.SpeedButtonLoad->click();
  EXPECT_EQ(five.MemoMessage->toPlainText(), QStringLiteral("메시지 2\n둘째 줄"));
  // Cancel changes nothing.
  onNextModal<TFormKVSMSMessage>([](TFormKVSMSMessage* list) { list->BitBtnExit->click(); });
  five.SpeedButtonLoad->click();
  EXPECT_EQ(five.MemoMessage->toPlainText(), QStringLiteral("메시지 2\n둘째 줄"));

  // Services 1/2: the title too, from the first 90 bytes without line breaks; saving
  // keeps the text with its line breaks as the one-line form.
  auto servers = std::make_shared<FakeSuremSmsServers>();
  TFormKVSmsSuremCall surem(nullptr, servers);
  onNextModal<TFormKVSMSMessage>([](TFormKVSMSMessage* list) {
    list->GoToRow(0);
    list->BitBtnOK->click();
  });
  surem.SpeedButtonLoad->click();
  // The title joins the lines without any separator, unlike the comma of the one-line form. This
  // message makes 15 bytes, far below the limit of 90.
  EXPECT_EQ(surem.xEditHead->Text(), QStringLiteral("메시지 1둘째 줄"));
  surem.DataFolder = data;
  surem.MemoMessage->setPlainText(QStringLiteral("저장\n할 문장"));
  surem.SpeedButtonSave->click();
  DataSet t;
  OpenSmsTemplateTable(data, t, false);
  t.cursor().last();
  // Eight messages were added in SetUp, so the saved one gets record number 9. go() finds it by
  // that number wherever its empty group places it in the list order.
  t.cursor().go(9);
  EXPECT_EQ(t.text("SMSMSG").trimmed(), QStringLiteral("저장\r\n할 문장"));
  EXPECT_EQ(t.trimmed("SMSGRP"), QString());
}

}  // namespace
