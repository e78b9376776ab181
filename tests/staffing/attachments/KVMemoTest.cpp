/*
 * Runs the memo window against real files in temporary folders and checks both what the editor
 * shows and what is left on disk. A test usually stores a memo in CP949, opens the window on it,
 * edits through Memo1, then saves or closes and reads the file again. Messages go to a scripted
 * prompter, so a refused save or a failed read can be counted without a person answering. The
 * program folder is shared global state, set before each test and cleared after it.
 */
#include "staffing/attachments/KVMemo.h"

#include "core/lib/Cp949.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "tests/TempDir.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class KVMemo : public ::testing::Test {
 protected:
  void SetUp() override {
    paths::setProgramFolder(program.path());
    auto p = std::make_unique<ScriptedPrompter>();
    // Taken before the move, which leaves p empty; the installed prompter then belongs to the
    // prompter module.
    prompts = p.get();
    prompter::install(std::move(p));
    memoPath = data.file("MEMO/PJP-        12.TXT");
  }
  void TearDown() override {
    prompter::install(nullptr);
    paths::setProgramFolder({});
  }
  void writeMemo(const QString& text) { data.write("MEMO/PJP-        12.TXT", cp949::encode(text)); }
  QString storedMemo() { return cp949::decode(data.read("MEMO/PJP-        12.TXT")); }
  // The path and options go in before show(), because the tests expect loaded text and applied
  // settings as soon as this returns.
  std::unique_ptr<TFormKVMemo> open(bool atTop = false, int paneWidth = 0, int fontSize = 0) {
    auto w = std::make_unique<TFormKVMemo>();
    w->SetFileName(memoPath);
    w->SetWriteAtTop(atTop);
    w->SetPaneWidth(paneWidth);
    w->SetFontSize(fontSize);
    w->show();
    return w;
  }

  TempDir program;
  TempDir data;
  QString memoPath;
  // Borrowed, so use it only until TearDown installs nullptr.
  ScriptedPrompter* prompts = nullptr;
};

}  // namespace

TEST_F(KVMemo, KoreanRoundTripWithAFreeLineAtTheEnd) {
  writeMemo(QStringLiteral("첫 줄 가나다\r\n둘째 줄 ABC\r\n"));
  auto w = open();
  EXPECT_EQ(w->Memo1->toPlainText(), QStringLiteral("첫 줄 가나다\n둘째 줄 ABC\n"));
  // Two ended lines fill blocks 0 and 1; the last line end leaves an empty block 2, where typing
  // starts.
  EXPECT_EQ(w->Memo1->textCursor().blockNumber(), 2);
  EXPECT_EQ(w->Memo1->textCursor().positionInBlock(), 0);
  // Where no widget of the application holds the focus, the second half lets the check pass.
  EXPECT_TRUE(w->Memo1->hasFocus() || QApplication::focusWidget() == nullptr);

  w->Memo1->insertPlainText(QStringLiteral("셋째 줄 한글"));
  QTest::keyClick(w->Memo1, Qt::Key_F12);
  EXPECT_EQ(w->result(), QDialog::Accepted);
  EXPECT_FALSE(w->isVisible());
  // Compares raw bytes: line ends are CRLF again, and the unfinished third line has gained one.
  EXPECT_EQ(data.read("MEMO/PJP-        12.TXT"),
            cp949::encode(QStringLiteral("첫 줄 가나다\r\n둘째 줄 ABC\r\n셋째 줄 한글\r\n")));
}

TEST_F(KVMemo, WriteAtTopOpensALineAtTheStart) {
  writeMemo(QStringLiteral("기존 메모\r\n"));
  auto w = open(true);
  EXPECT_EQ(w->Memo1->toPlainText(), QStringLiteral("\n기존 메모"));
  EXPECT_EQ(w->Memo1->textCursor().position(), 0);
  w->Memo1->insertPlainText(QStringLiteral("새 메모"));
  ASSERT_TRUE(w->SaveMemo());
  EXPECT_EQ(storedMemo(), QStringLiteral("새 메모\r\n기존 메모\r\n"));
}

TEST_F(KVMemo, MissingFileIsEmptyAndAnEmptiedMemoRemovesTheFile) {
  {
    // The inner scope destroys the first window, so the second one starts from the stored file.
    auto w = open();
    EXPECT_EQ(w->Memo1->toPlainText(), QString());
    w->Memo1->insertPlainText(QStringLiteral("처음 메모"));
    ASSERT_TRUE(w->SaveMemo());  // the MEMO folder is created
    EXPECT_EQ(storedMemo(), QStringLiteral("처음 메모\r\n"));
  }
  auto w = open();
  // Spaces and line ends alone count as an empty memo.
  w->Memo1->setPlainText("  \n\n ");
  ASSERT_TRUE(w->SaveMemo());
  EXPECT_FALSE(QFileInfo::exists(memoPath));
}

TEST_F(KVMemo, TextThatCp949CannotStoreIsNamedAndNotWritten) {
  writeMemo(QStringLiteral("원래 메모\r\n"));
  auto w = open();
  w->Memo1->setPlainText(QStringLiteral("웃음 😀 과 ሀ 글자"));
  EXPECT_FALSE(w->SaveMemo());
  EXPECT_TRUE(w->isVisible());
  ASSERT_EQ(prompts->texts("ok").size(), 1);
  // The emoji is two UTF-16 units, so the message must hold the whole pair.
  EXPECT_TRUE(prompts->lastText().contains(QStringLiteral("😀")));
  EXPECT_TRUE(prompts->lastText().contains(QStringLiteral("ሀ")));
  EXPECT_EQ(storedMemo(), QStringLiteral("원래 메모\r\n"));
}

TEST_F(KVMemo, EscapeInTheMemoClosesWithoutWriting) {
  writeMemo(QStringLiteral("원래 메모\r\n"));
  auto w = open();
  w->Memo1->insertPlainText(QStringLiteral("버릴 글"));
  QTest::keyClick(w->Memo1, Qt::Key_Escape);
  EXPECT_EQ(w->result(), QDialog::Rejected);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(storedMemo(), QStringLiteral("원래 메모\r\n"));
}

TEST_F(KVMemo, ViewFollowsTheSyncOptionAndIsRemembered) {
  program.write("LOG/KVMemo.INI", "[SET]\r\nSYNC=N\r\n");
  auto w = open(false, 400, 14);
  EXPECT_FALSE(w->CheckBoxSync->isChecked());
  EXPECT_EQ(w->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  // The pane width of 400 plus 25.
  EXPECT_EQ(w->width(), 425);
  EXPECT_EQ(w->Memo1->font().pointSize(), 14);

  w->CheckBoxSync->setChecked(true);
  EXPECT_EQ(w->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(w->width(), 723);
  // Closing without saving must still store the view settings.
  w->reject();
  EXPECT_TRUE(program.read("LOG/KVMemo.INI").contains("SYNC=Y"));
  EXPECT_TRUE(program.read("LOG/KVPOSITION.INI").toUpper().contains("[KVMEMO]"));
}

TEST_F(KVMemo, AnUnreadableFileIsNotOverwritten) {
  // A folder where the file should be cannot be read (whatever the user's rights).
  QDir().mkpath(memoPath);
  auto w = open();
  EXPECT_EQ(prompts->texts("ok").size(), 1);
  EXPECT_FALSE(w->AdvSmoothButtonSaveOK->isEnabled());
  // Text that isn't blank, so the refusal is tested on writing and not on removing an emptied
  // memo.
  w->Memo1->setPlainText(QStringLiteral("덮어쓰면 안 됨"));
  EXPECT_FALSE(w->SaveMemo());
  EXPECT_TRUE(QFileInfo(memoPath).isDir());
}
