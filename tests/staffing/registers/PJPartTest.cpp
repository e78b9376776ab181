// The member register's window: modes and keys, the save through F12, ShowRecord
// with the caller's number marked, ShowRecord during an entry whose save is refused
// and while the window's own dialog is open, delete, the photo pane (a failed copy
// keeps the old picture; a picture chosen for a new member is stored with it), the
// duplicate checks, the road-name box, the record tools, and a screenshot.

#include "staffing/registers/PJPart.h"

#include "core/data/StaffingOpeners.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "sms/SmsServiceWindow.h"
#include "staffing/attachments/RecordPicture.h"
#include "tests/staffing/attachments/MetafileSamples.h"
#include "tests/staffing/registers/OtherWorkstation.h"
#include "tests/staffing/registers/StaffingFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using stafftest::Stored;

// Service 5's window as the SMS job sees it: what it was given.
struct FakeSmsWindow : SmsServiceWindow {
  QString to, message;
  QStringList lines;
  bool shown = false;
  void setJobWidth(int) override {}
  void clearRecipientList() override { lines.clear(); }
  void addRecipientLine(const QString& line) override { lines << line; }
  void setRecipientLines(const QStringList& l) override { lines = l; }
  void setMessage(const QString& text) override { message = text; }
  void setRecipientBox(const QString& text) override { to = text; }
  void setSenderBox(const QString&) override {}
  void setRecipients(const SmsRecipients&) override {}
  void setSecondMessage(const QString&, const QString&, const QString&) override {}
  void showWindow() override { shown = true; }
  void sendAutomatically() override {}
};

class PJPartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stafftest::MakeMemberFolder(folder());
    DataSet teams;
    OpenTeamTable(folder(), teams, false);
    for (const auto& [no, name] : {std::pair{"1", "강남1팀"}, std::pair{"2", "서초팀"}}) {
      teams.cursor().append();
      teams.setText("PJT01", Stored(no));
      teams.setText("PJT02", QString::fromUtf8(name));
      teams.cursor().unlockRecord();
    }
  }
  QString folder() const { return env.home.path(); }
  std::unique_ptr<TFormPJPart> open() {
    auto w = std::make_unique<TFormPJPart>();
    w->memberRegister().setLockTimeout(300);
    w->show();
    QCoreApplication::processEvents();
    return w;
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  static QColor background(TxEdit* e) { return e->Color(); }
  std::uint32_t recnoOf(const char* number) {
    DataSet m;
    OpenMemberTable(folder(), m, false);
    m.cursor().setOrder("PJP01");
    return m.cursor().seek(Stored(number).toStdString(), false) ? m.cursor().recno() : 0;
  }

  TestEnvironment env;
};

TEST_F(PJPartTest, OpensInViewModeAtTheLastMember) {
  auto w = open();
  EXPECT_EQ(w->windowTitle(), QStringLiteral(" 멤버관리"));
  EXPECT_EQ(w->GroupBoxMode->title(), QStringLiteral("조회"));
  EXPECT_EQ(w->xEditPJP01->Text(), QStringLiteral("1234567890"));
  EXPECT_EQ(w->xEditPJP03->Text(), QStringLiteral("이순신"));
  EXPECT_EQ(w->StaticTextRec->text(), QStringLiteral("6 / 6"));
  EXPECT_EQ(w->LabelOrder1->text(), QStringLiteral("정렬순서"));
  EXPECT_EQ(w->LabelOrder2->text(), QStringLiteral("멤버번호"));
  EXPECT_TRUE(w->xEditPJP03->isReadOnly());
  EXPECT_EQ(background(w->xEditPJP03), ColorFromWindows(0xEBEBEB));
  EXPECT_FALSE(w->CheckBoxDM39->isEnabled());
  EXPECT_FALSE(w->BitBtnSave->isEnabled());
  EXPECT_TRUE(w->BitBtnNew->isEnabled());
  EXPECT_EQ(w->ComboBoxPJP51->count(), 2);
  EXPECT_EQ(w->SpeedButtonDoc->text(), QStringLiteral("문서파일"));
  EXPECT_TRUE(env.prompts->asked.empty()) << env.prompts->lastText().toStdString();
  // PageUp moves back one member.
  QTest::keyClick(w->xEditPJP03, Qt::Key_PageUp);
  EXPECT_EQ(w->xEditPJP01->Text(), QStringLiteral("       123"));
  EXPECT_EQ(w->StaticTextRec->text(), QStringLiteral("5 / 6"));
  w->close();
  EXPECT_FALSE(w->memberRegister().isOpen());
}

TEST_F(PJPartTest, NewMemberThroughTheKeys) {
  auto w = open();
  QTest::keyClick(w->xEditPJP03, Qt::Key_F2);
  EXPECT_EQ(w->GroupBoxMode->title(), QStringLiteral("입력"));
  EXPECT_EQ(w->xEditPJP01->Text(), QStringLiteral("1234567891"));
  EXPECT_EQ(w->LabelOrder1->text(), QStringLiteral("LastNo"));
  EXPECT_EQ(w->LabelOrder2->text(), QStringLiteral("1234567890"));
  EXPECT_FALSE(w->xEditPJP01->isReadOnly());
  EXPECT_EQ(background(w->xEditPJP03), ColorFromWindows(0xFFFFFF));
  EXPECT_TRUE(w->CheckBoxDM39->isChecked());
  EXPECT_TRUE(w->xEditPJP05->Text().startsWith(QStringLiteral("01")));
  EXPECT_FALSE(w->BitBtnNew->isEnabled());
  EXPECT_TRUE(w->BitBtnSave->isEnabled());
  // Commands of view mode do nothing now.
  QTest::keyClick(w->xEditPJP03, Qt::Key_F5);
  EXPECT_EQ(w->GroupBoxMode->title(), QStringLiteral("입력"));

  w->xEditPJP01->SetText(QStringLiteral("88"));
  w->xEditPJP03->SetText(QStringLiteral("최신입"));
  w->xEditPJP05->SetText(QStringLiteral("010-5151-6262"));
  w->ComboBoxPJP51->setCurrentText(QStringLiteral("서초팀"));
  w->Memo1->setPlainText(QStringLiteral("첫 출근"));
  QTest::keyClick(w->xEditPJP03, Qt::Key_F12);
  EXPECT_EQ(w->GroupBoxMode->title(), QStringLiteral("조회"));
  EXPECT_TRUE(env.prompts->asked.empty()) << env.prompts->lastText().toStdString();
  EXPECT_EQ(w->xEditPJP01->Text(), QStringLiteral("        88"));
  EXPECT_EQ(w->StaticTextRec->text(), QStringLiteral("5 / 7"));  // 1, 2, 12, 31, 88, 123, 1234567890
  DataSet& m = w->memberRegister().members();
  EXPECT_EQ(m.trimmed("PJP03"), QStringLiteral("최신입"));
  EXPECT_EQ(m.text("PJP50"), Stored("2"));
  EXPECT_EQ(w->Memo1->toPlainText(), QStringLiteral("첫 출근"));
  EXPECT_TRUE(QFileInfo::exists(folder() + "/MEMO/PJP-88.TXT"));
}

// A new member starts without documents: the documents button of the member shown
// before ("문서있음") is not carried over; the site register alike.
TEST_F(PJPartTest, ANewMemberDoesNotCarryTheDocumentsMark) {
  {
    DataSet docs;
    OpenDocumentTable(folder(), docs, false);
    docs.cursor().append();
    docs.setText("KVDOC01", QStringLiteral("P") + Stored("1234567890"));
    docs.cursor().unlockRecord();
  }
  auto w = open();
  ASSERT_EQ(w->xEditPJP01->Text(), QStringLiteral("1234567890"));
  EXPECT_EQ(w->SpeedButtonDoc->text(), QStringLiteral("문서있음"));
  w->NewRecord();
  EXPECT_EQ(w->GroupBoxMode->title(), QStringLiteral("입력"));
  EXPECT_EQ(w->SpeedButtonDoc->text(), QStringLiteral("문서파일"));
}

TEST_F(PJPartTest, EditSavesAndCancelAsksFirst) {
  auto w = open();
  QTest::keyClick(w->xEditPJP03, Qt::Key_F3);
  EXPECT_EQ(w->GroupBoxMode->title(), QStringLiteral("수정"));
  EXPECT_TRUE(w->xEditPJP01->isReadOnly());
  w->xEditPJP11->SetText(QStringLiteral("주말가능"));
  // Esc asks; No keeps the entry.
  env.prompts->yesNoAnswers = {false};
  QTest::keyClick(w->xEditPJP11, Qt::Key_Escape);
  EXPECT_EQ(w->GroupBoxMode->title(), QStringLiteral("수정"));
  EXPECT_EQ(w->xEditPJP11->Text(), QStringLiteral("주말가능"));
  ASSERT_EQ(env.prompts->texts("yesno").size(), 1);
  EXPECT_EQ(env.prompts->texts("yesno")[0],
            QStringLiteral("확실히 저장을 취소하시겠습니까 ?\r\r\"예\"를 선택하면 저장이 취소됩니다"));
  w->BitBtnSave->click();
  EXPECT_EQ(w->GroupBoxMode->title(), QStringLiteral("조회"));
  EXPECT_EQ(w->memberRegister().members().trimmed("PJP11"), QStringLiteral("주말가능"));
  // Yes drops an entry.
  w->EditRecord();
  w->xEditPJP11->SetText(QStringLiteral("버려질 내용"));
  env.prompts->yesNoAnswers = {true};
  EXPECT_TRUE(w->CancelRecord());
  EXPECT_EQ(w->xEditPJP11->Text(), QStringLiteral("주말가능"));
}

TEST_F(PJPartTest, ShowRecordMarksTheCallersNumber) {
  auto w = open();
  w->ShowRecord(QStringLiteral("01033334444"), QStringLiteral("        12"));
  EXPECT_EQ(w->xEditPJP03->Text(), QStringLiteral("김철수"));
  EXPECT_EQ(background(w->xEditPJP05), ColorFromWindows(0xF8E4D8));
  EXPECT_EQ(background(w->xEditPJP27), ColorFromWindows(0xEBEBEB));
  // A number nobody has keeps the record; the mark goes when the record is shown again.
  w->ShowRecord(QString(), QStringLiteral("999"));
  EXPECT_EQ(w->xEditPJP03->Text(), QStringLiteral("김철수"));
  EXPECT_EQ(background(w->xEditPJP05), ColorFromWindows(0xEBEBEB));
}

TEST_F(PJPartTest, ShowRecordKeepsAnEntryWhoseSaveIsRefused) {
  auto w = open();
  w->NewRecord();
  w->xEditPJP03->SetText(QStringLiteral("작성중"));
  w->xEditPJP02->SetText(QStringLiteral("2024.02.30"));
  w->ShowRecord(QStringLiteral("010-3333-4444"), QStringLiteral("12"));
  ASSERT_EQ(env.prompts->texts("ok").size(), 1);
  EXPECT_TRUE(env.prompts->texts("ok")[0].contains(QStringLiteral("등록일자")));
  EXPECT_EQ(w->GroupBoxMode->title(), QStringLiteral("입력"));
  EXPECT_EQ(w->xEditPJP03->Text(), QStringLiteral("작성중"));
  EXPECT_EQ(w->memberRegister().members().cursor().recordCount(), 7u);
  // Corrected, the next call saves it and then shows the caller.
  w->xEditPJP02->SetText(QStringLiteral("2024.02.29"));
  w->ShowRecord(QStringLiteral("010-3333-4444"), QStringLiteral("12"));
  EXPECT_EQ(w->GroupBoxMode->title(), QStringLiteral("조회"));
  EXPECT_EQ(w->xEditPJP03->Text(), QStringLiteral("김철수"));
  EXPECT_NE(recnoOf("1234567891"), 0u);
}

TEST_F(PJPartTest, ShowRecordWaitsWhileTheWindowsDialogIsOpen) {
  auto w = open();
  bool called = false;
  w->searchMember = [&]() -> std::uint32_t {
    // A call of member 12 arrives while the quick search is open.
    called = true;
    w->ShowRecord(QString(), QStringLiteral("12"));
    EXPECT_EQ(w->xEditPJP03->Text(), QStringLiteral("이순신"));
    return 0;
  };
  w->SearchRecord();
  ASSERT_TRUE(called);
  settle();
  EXPECT_EQ(w->xEditPJP03->Text(), QStringLiteral("김철수"));
}

TEST_F(PJPartTest, DeleteAsksAndShowsTheNextMember) {
  auto w = open();
  w->ShowRecord(QString(), QStringLiteral("12"));
  env.home.write("MEMO/PJP-12.TXT", "memo");
  env.prompts->yesNoAnswers = {false};
  w->DeleteRecord();
  EXPECT_NE(recnoOf("12"), 0u);
  env.prompts->yesNoAnswers = {true};
  w->DeleteRecord();
  EXPECT_EQ(recnoOf("12"), 0u);
  EXPECT_FALSE(QFileInfo::exists(folder() + "/MEMO/PJP-12.TXT"));
  EXPECT_EQ(w->xEditPJP01->Text(), QStringLiteral("        31"));
  EXPECT_EQ(w->StaticTextRec->text(), QStringLiteral("3 / 5"));
}

// The member shown is deleted on another workstation: after the message the register
// shows the next member, not the deleted one and not an empty form.
TEST_F(PJPartTest, MemberDeletedElsewhereGivesWayToTheNext) {
  auto w = open();
  w->ShowRecord(QString(), QStringLiteral("12"));
  ASSERT_EQ(w->StaticTextRec->text(), QStringLiteral("3 / 6"));
  {
    DataSet other;
    OpenMemberTable(folder(), other, false);
    other.cursor().go(recnoOf("12"));
    other.cursor().remove();
  }
  env.prompts->yesNoAnswers = {true};
  w->DeleteRecord();
  ASSERT_EQ(env.prompts->texts("ok").size(), 1);
  EXPECT_TRUE(env.prompts->lastText().contains(QStringLiteral("다른 곳에서 이미 삭제되었거나")));
  EXPECT_EQ(w->xEditPJP01->Text(), QStringLiteral("        31"));
  EXPECT_EQ(w->StaticTextRec->text(), QStringLiteral("3 / 5"));
  EXPECT_FALSE(w->xEditPJP03->Text().trimmed().isEmpty());
}

// Another workstation (a process of its own) deletes the member shown: 자료수정[F3]
// says so, opens no edit mode and shows the next member; the memo and documents
// buttons, and "취소" of an edit, do the same.
TEST_F(PJPartTest, ActingOnAMemberDeletedOnAnotherWorkstationSaysSoAndMovesOn) {
  const struct {
    const char* name;
    std::function<void(TFormPJPart&)> act;
    bool editFirst;
  } cases[] = {
      {"F3", [](TFormPJPart& w) { w.EditRecord(); }, false},
      {"memo", [](TFormPJPart& w) { w.OpenMemo(); }, false},
      {"documents", [](TFormPJPart& w) { w.OpenDocuments(); }, false},
      {"cancel of an edit", [](TFormPJPart& w) { w.CancelRecord(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto w = open();
    w->ShowRecord(QString(), QStringLiteral("12"));
    ASSERT_EQ(w->xEditPJP01->Text(), Stored("12"));
    if (c.editFirst) w->EditRecord();
    DeleteOnAnotherWorkstation(folder(), "PJP", Stored("12"));
    env.prompts->asked.clear();
    env.prompts->yesNoAnswers = {true};
    c.act(*w);
    ASSERT_EQ(env.prompts->texts("ok").size(), 1);
    EXPECT_TRUE(env.prompts->texts("ok")[0].contains(QStringLiteral("다른 곳에서"))) << env.prompts->lastText().toStdString();
    EXPECT_EQ(w->mode(), RegisterMode::View);
    EXPECT_EQ(w->xEditPJP01->Text(), QStringLiteral("        31"));
    EXPECT_EQ(w->StaticTextRec->text(), QStringLiteral("3 / 5"));
    w->hide();
    DataSet again;
    OpenMemberTable(folder(), again, false);
    again.cursor().append();
    again.setText("PJP01", Stored("12"));
    again.setText("PJP03", QStringLiteral("다시"));
    again.cursor().unlockRecord();
    again.cursor().commit();
  }
}

// The memo in "입력" and "수정": white writing on blue; in "조회" blue writing on the
// window's colour.
TEST_F(PJPartTest, MemoIsWhiteWritingOnBlueWhileEditing) {
  auto w = open();
  w->ShowRecord(QString(), QStringLiteral("12"));
  const QColor blue(0, 0, 255);
  EXPECT_EQ(w->Memo1->palette().color(QPalette::Text), blue);
  for (const bool adding : {false, true}) {
    SCOPED_TRACE(adding);
    if (adding) w->NewRecord();
    else w->EditRecord();
    ASSERT_NE(w->mode(), RegisterMode::View);
    EXPECT_EQ(w->Memo1->palette().color(QPalette::Base), blue);
    EXPECT_EQ(w->Memo1->palette().color(QPalette::Text), QColor(Qt::white));
    env.prompts->yesNoAnswers = {true};
    ASSERT_TRUE(w->CancelRecord());
  }
}

TEST_F(PJPartTest, FailedPhotoCopyKeepsTheOldPicture) {
  QImage old(40, 40, QImage::Format_RGB32);
  old.fill(Qt::green);
  ASSERT_TRUE(QDir().mkpath(folder() + "/Image"));
  ASSERT_TRUE(old.save(folder() + "/Image/P12.bmp"));
  QImage chosen(50, 50, QImage::Format_RGB32);
  chosen.fill(Qt::blue);
  const QString source = folder() + "/사진.2024.jpg";
  ASSERT_TRUE(chosen.save(source, "JPG"));
  // Something stands where the copy must go: the copy fails.
  ASSERT_TRUE(QDir().mkpath(folder() + "/Image/P12.jpg"));

  auto w = open();
  w->ShowRecord(QString(), QStringLiteral("12"));
  EXPECT_TRUE(w->ImagePhoto->isVisibleTo(w.get()));
  env.prompts->fileAnswers = {source};
  w->UploadPhoto();
  ASSERT_EQ(env.prompts->texts("ok").size(), 1);
  EXPECT_TRUE(env.prompts->texts("ok")[0].contains(QStringLiteral("이전 사진은 그대로")));
  EXPECT_TRUE(QFileInfo(folder() + "/Image/P12.bmp").isFile());
  EXPECT_EQ(w->ImagePhoto->pixmap().toImage().pixelColor(5, 5), QColor(Qt::green));

  // With the way free, the kind is the text after the last dot and the old picture goes.
  ASSERT_TRUE(QDir(folder() + "/Image/P12.jpg").removeRecursively());
  env.prompts->fileAnswers = {source};
  w->UploadPhoto();
  EXPECT_TRUE(QFileInfo(folder() + "/Image/P12.jpg").isFile());
  EXPECT_FALSE(QFileInfo::exists(folder() + "/Image/P12.bmp"));
  EXPECT_FALSE(QFileInfo::exists(folder() + "/Image/P12.2024.jpg"));
  const QColor shown = w->ImagePhoto->pixmap().toImage().pixelColor(5, 5);
  EXPECT_GT(shown.blue(), 200);

  // Removing asks first.
  env.prompts->yesNoAnswers = {true};
  w->RemovePhoto();
  EXPECT_FALSE(w->ImagePhoto->isVisibleTo(w.get()));
  EXPECT_FALSE(QFileInfo::exists(folder() + "/Image/P12.jpg"));
}

TEST_F(PJPartTest, PhotoChosenForANewMemberIsStoredWithItsFinalNumber) {
  const QString source = folder() + "/그림.wmf";
  env.home.write("그림.wmf", metafiles::Wmf());
  auto w = open();
  w->NewRecord();
  w->xEditPJP01->SetText(QStringLiteral("12"));  // taken: the save moves on to the next number
  w->xEditPJP03->SetText(QStringLiteral("새사람"));
  env.prompts->fileAnswers = {source};
  w->UploadPhoto();
  EXPECT_EQ(w->pendingPhoto(), source);
  EXPECT_TRUE(w->ImagePhoto->isVisibleTo(w.get()));
  EXPECT_FALSE(QFileInfo::exists(folder() + "/Image/P12.wmf"));
  env.prompts->yesNoAnswers = {true};
  ASSERT_TRUE(w->SaveRecord());
  EXPECT_EQ(w->xEditPJP01->Text(), QStringLiteral("1234567891"));
  EXPECT_TRUE(QFileInfo::exists(folder() + "/Image/P1234567891.wmf"));
  EXPECT_FALSE(QFileInfo::exists(folder() + "/Image/P12.wmf"));
  EXPECT_TRUE(w->ImagePhoto->isVisibleTo(w.get()));
}

TEST_F(PJPartTest, DuplicateChecksWhileAddingAMember) {
  auto w = open();
  w->NewRecord();
  // Contact: more than six digits found in another member's search text.
  w->xEditPJP05->setFocus();
  w->xEditPJP05->SetText(QStringLiteral("010-3333-4444"));
  QTest::keyClick(w->xEditPJP05, Qt::Key_Return);
  ASSERT_EQ(env.prompts->texts("ok").size(), 1);
  EXPECT_TRUE(env.prompts->texts("ok")[0].startsWith(QStringLiteral("이미 존재하는 연락처입니다.")));
  EXPECT_EQ(w->GroupBoxMode->title(), QStringLiteral("입력"));
  // Name: the duplicate list; "해당자료로 이동" and a confirmed cancel show that member.
  QString asked;
  const std::uint32_t kim = recnoOf("12");
  w->pickDuplicate = [&](QWidget*, const QString& text) {
    asked = text;
    return kim;
  };
  w->xEditPJP03->setFocus();
  w->xEditPJP03->SetText(QStringLiteral("김철"));
  env.prompts->yesNoAnswers = {true};
  QTest::keyClick(w->xEditPJP03, Qt::Key_Return);
  EXPECT_EQ(asked, QStringLiteral("김철"));
  EXPECT_EQ(w->GroupBoxMode->title(), QStringLiteral("조회"));
  EXPECT_EQ(w->xEditPJP01->Text(), Stored("12"));
}

TEST_F(PJPartTest, RoadNameBoxInEditModeShowsTheStoredForms) {
  {
    DataSet m;
    OpenMemberTable(folder(), m, false);
    m.cursor().go(recnoOf("12"));
    m.setText("KVM80", QStringLiteral("Y"));
    m.setText("PJP31", QStringLiteral("06234"));
    m.setText("PJP32", QStringLiteral("서울 서초구 서초대로 1"));
    m.setText("KVM81", QStringLiteral("137-070"));
    m.setText("KVM82", QStringLiteral("서울 서초구 서초동"));
    m.setText("KVM83", QStringLiteral("7-1"));
    m.cursor().unlockRecord();
  }
  auto w = open();
  w->ShowRecord(QString(), QStringLiteral("12"));
  EXPECT_TRUE(w->CheckBoxKVM80->isChecked());
  // View mode: the box cannot be clicked.
  EXPECT_FALSE(w->CheckBoxKVM80->isEnabled());
  w->EditRecord();
  w->CheckBoxKVM80->click();  // unchecked: the previous (lot-number) address
  EXPECT_EQ(w->xEditPJP32->Text(), QStringLiteral("서울 서초구 서초동"));
  EXPECT_EQ(w->xEditPJP33->Text(), QStringLiteral("7-1"));
  w->CheckBoxKVM80->click();  // checked again: the stored road-name address
  EXPECT_EQ(w->xEditPJP32->Text(), QStringLiteral("서울 서초구 서초대로 1"));
}

// Ticking 도로명 on an address that cannot be converted leaves the box clear, the
// address as typed, and tells the user.
TEST_F(PJPartTest, RoadNameBoxStaysClearWhenTheAddressIsNotConverted) {
  auto w = open();
  w->ShowRecord(QString(), QStringLiteral("12"));
  w->EditRecord();
  w->CheckBoxKVM80->setChecked(false);
  w->xEditPJP32->SetText(QStringLiteral("어딘가 마을 1-1"));
  w->xEditPJP33->SetText(QStringLiteral("2층"));
  const auto told = env.prompts->texts("ok").size();
  w->CheckBoxKVM80->click();
  EXPECT_FALSE(w->CheckBoxKVM80->isChecked());
  EXPECT_EQ(w->xEditPJP32->Text(), QStringLiteral("어딘가 마을 1-1"));
  ASSERT_EQ(env.prompts->texts("ok").size(), told + 1);
  EXPECT_TRUE(env.prompts->lastText().contains(QStringLiteral("도로명주소로 바꾸지 못했습니다")));
}

TEST_F(PJPartTest, RecordTools) {
  auto w = open();
  w->ShowRecord(QString(), QStringLiteral("12"));
  // 수신내역 without the call history: told; with it, the member's number.
  w->OpenCallHistory();
  ASSERT_EQ(env.prompts->texts("ok").size(), 1);
  QString number;
  w->showCalls = [&](QWidget*, const QString& n) { number = n; };
  w->OpenCallHistory();
  EXPECT_EQ(number, Stored("12"));
  // 개별문자: one recipient, the member's name and mobile.
  FakeSmsWindow sms;
  smsservices::registerWindow(QStringLiteral("J"), &sms);
  w->SendSms();
  smsservices::registerWindow(QStringLiteral("J"), nullptr);
  EXPECT_TRUE(sms.shown);
  EXPECT_EQ(sms.to, QStringLiteral("010-3333-4444"));
  // e-메일전송: this system has no e-mail window, and says so.
  w->SendEmail();
  EXPECT_TRUE(env.prompts->lastText().contains(QStringLiteral("전자우편")));
  // Alt+M in edit mode: an empty last line for a new memo line.
  w->EditRecord();
  w->Memo1->setPlainText(QStringLiteral("하나"));
  QTest::keyClick(w->Memo1, Qt::Key_M, Qt::AltModifier);
  EXPECT_EQ(w->Memo1->toPlainText(), QStringLiteral("하나\n"));
  EXPECT_TRUE(w->Memo1->hasFocus() || !w->isActiveWindow());
}

TEST_F(PJPartTest, Screenshot) {
  env.home.write("Image/P12.emf", metafiles::Emf(0x00C08040));
  {
    DataSet history;
    OpenMemberHistoryTable(folder(), history, false);
    for (int i = 0; i < 4; ++i) {
      history.cursor().append();
      history.setText("PJPS01", QStringLiteral("26030%1-0800000%1").arg(i + 1));
      history.setText("PJPS02", Stored("12"));
      history.setText("PJPS03", QStringLiteral("완료"));
      history.setText("PJPS04", QStringLiteral("일당"));
      history.setText("PJPS05", QStringLiteral("2026.03.0%1").arg(i + 1));
      history.setText("PJPS06", QStringLiteral("08:00"));
      history.setText("PJPS07", QStringLiteral("2026.03.0%1").arg(i + 1));
      history.setText("PJPS08", QStringLiteral("17:00"));
      history.setText("PJPS12", QStringLiteral("한빛건설 역삼현장"));
      history.cursor().unlockRecord();
    }
  }
  env.home.write("MEMO/PJP-12.TXT", cp949::encode(QStringLiteral("성실함. 야간 가능\r\n3월 첫째 주 휴무 요청\r\n")));
  auto w = open();
  w->ShowRecord(QStringLiteral("010-3333-4444"), QStringLiteral("12"));
  settle();
  EXPECT_EQ(w->historyModel()->rowCount(), 4);
  EXPECT_EQ(w->historyModel()->text(3, "PJPS01"), QStringLiteral("260304-08000004"));
  EXPECT_TRUE(w->ImagePhoto->isVisibleTo(w.get()));
  const QPixmap picture = w->grab();
  EXPECT_GT(picture.width(), 600);
  const QByteArray dir = qgetenv("QV_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    EXPECT_TRUE(picture.save(QDir(QString::fromLocal8Bit(dir)).filePath("member-register.png")));
    w->NewRecord();
    settle();
    EXPECT_TRUE(w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("member-register-new.png")));
  }
}

}  // namespace
