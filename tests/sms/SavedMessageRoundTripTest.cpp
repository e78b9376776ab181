// The saved-message dialog stores what it shows: a message opened and saved without a
// change is the record it was, byte for byte (memo included); a group and a message
// typed in are what the dialog shows when the message is opened again.

#include "core/data/DataSet.h"
#include "core/data/TableOpeners.h"
#include "core/ui/xEdit.h"
#include "sms/KVSMSMsgGet.h"
#include "sms/SavedMessages.h"
#include "tests/StoredRecord.h"
#include "tests/TestEnvironment.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using storedrecord::Bytes;
using storedrecord::cp949Left;

class SavedMessageRoundTrip : public ::testing::Test, protected TestEnvironment {
 protected:
  void SetUp() override {
    CreateDataFolder(home.path());
    OpenSmsTemplateTable(home.path(), table, false);
  }
  // Runs the dialog on record recno ("REP") or a new one ("ADD") and lets act work on
  // it before the save; the record written.
  std::uint32_t runDialog(const QString& mode, std::uint32_t recno, const std::function<void(TFormKVSMSMsgGet&)>& act) {
    TFormKVSMSMsgGet d;
    d.Mode = mode;
    d.Table = &table;
    d.RecNo = recno;
    d.show();
    QCoreApplication::processEvents();
    act(d);
    d.BitBtnOkClick();
    EXPECT_EQ(d.result(), QDialog::Accepted) << prompts->lastText().toStdString();
    return d.RecNo;
  }
  DataSet table;
};

TEST_F(SavedMessageRoundTrip, AMessageSavedWithoutAChangeIsTheRecordItWas) {
  struct Case {
    const char* name;
    QString group;
    QString memo;
  };
  const Case cases[] = {
      {"a group at its full width and a message of several lines", QStringLiteral("현장작업안내문자모음"),
       QStringLiteral("내일 현장 작업 안내입니다.\r\n오전 7시까지 사무실 앞 집합\r\n\r\n 안전화 지참 ")},
      {"a one-line text cut at its width without half a character",
       QStringLiteral("A그룹"), QString(50, QChar(0xAC00))},
      {"no group", QString(), QStringLiteral("한 줄 메시지")},
      {"a message another program wrote with line feeds only", QStringLiteral("문자"),
       QStringLiteral("첫 줄\n둘째 줄")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t recno =
        storedrecord::append(table, {{"SMSGRP", cp949Left(c.group, 20)},
                                     {"SMSMSG", cp949Left(savedmessages::OneLine(c.memo), 84)},
                                     {"SMSMEM", cp949::encode(c.memo).toStdString()}});
    const Bytes before = storedrecord::read(table, recno);
    const std::string memoPointer = table.cursor().getString("SMSMEM");
    runDialog(QStringLiteral("REP"), recno, [](TFormKVSMSMsgGet&) {});
    const Bytes after = storedrecord::read(table, recno);
    EXPECT_EQ(storedrecord::differences(before, after), std::vector<std::string>{})
        << storedrecord::joined(storedrecord::differences(before, after));
    // The memo kept its block: nothing new was written to the memo file.
    EXPECT_EQ(table.cursor().getString("SMSMEM"), memoPointer);
  }
}

TEST_F(SavedMessageRoundTrip, WhatIsTypedIsShownWhenTheMessageIsOpenedAgain) {
  struct Case {
    const char* name;
    QString group;
    QString typed;  // as the user types it into the message box
  };
  const Case cases[] = {
      {"a group and two lines", QStringLiteral("안내"), QStringLiteral("첫 줄\n둘째 줄")},
      {"no group, a line with blanks around it", QString(), QStringLiteral("  가운데  ")},
  };
  std::uint32_t changed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString shownGroup;
    const std::uint32_t recno = runDialog(QStringLiteral("ADD"), 0, [&](TFormKVSMSMsgGet& d) {
      if (!c.group.isEmpty()) storedrecord::type(d.xEditGroup, c.group);
      d.MemoMessage->setFocus();
      storedrecord::typeKeys(d.MemoMessage, c.typed.section(QLatin1Char('\n'), 0, 0));
      for (const QString& line : c.typed.split(QLatin1Char('\n')).mid(1)) {
        QTest::keyClick(d.MemoMessage, Qt::Key_Return);
        storedrecord::typeKeys(d.MemoMessage, line);
      }
      ASSERT_EQ(d.MemoMessage->toPlainText(), c.typed);
      shownGroup = d.xEditGroup->Text();
    });
    TFormKVSMSMsgGet again;
    again.Mode = QStringLiteral("REP");
    again.Table = &table;
    again.RecNo = recno;
    again.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(again.xEditGroup->Text(), shownGroup);
    EXPECT_EQ(again.MemoMessage->toPlainText(), c.typed);
    changed = recno;
  }
  // A change typed into an existing message is shown the same way.
  runDialog(QStringLiteral("REP"), changed, [](TFormKVSMSMsgGet& d) {
    storedrecord::type(d.xEditGroup, QStringLiteral("고친그룹"));
  });
  table.cursor().go(changed);
  EXPECT_EQ(table.trimmed("SMSGRP"), QStringLiteral("고친그룹"));
  EXPECT_EQ(savedmessages::Memo(table), QStringLiteral("  가운데  "));
}

}  // namespace
