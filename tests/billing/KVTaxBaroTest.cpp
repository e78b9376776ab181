// The electronic tax-invoice window against the fake service.

#include "billing/etax/ETaxWindows.h"
#include "billing/etax/KVTaxBaro.h"
#include "billing/tax/KVTaxMain.h"
#include "core/lib/IniFile.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/xEdit.h"
#include "platform/WebPageOpener.h"
#include "tests/Screenshot.h"
#include "tests/billing/ETaxFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace etaxtest;

namespace {

// The ETaxRun base is built first, so the home folder, the fake service and the settings exist
// when the constructor fills the account file. The window is made but not shown, which leaves a
// test room to add documents, set balances or choose the opening page before show().
struct Window : ETaxRun {
  std::shared_ptr<RecordingWebPageOpener> browser = std::make_shared<RecordingWebPageOpener>();
  std::unique_ptr<TFormKVTaxBaro> w;

  // mode goes into the account file as MODE: "NO" by default, "OK" for an office that has joined.
  // The file is written before the window is built, so the window cannot read an older state of
  // it.
  explicit Window(const QString& mode = "NO") {
    IniFile ini(ETaxIniPath(home.path()));
    EXPECT_TRUE(ini.writeEntries({IniEntry::text("HOST", "URL", fake.url()), IniEntry::text("ETAX", "MODE", mode),
                                  IniEntry::text("ETAX", "NO", "123-45-67890"), IniEntry::text("ETAX", "ID", "office"),
                                  IniEntry::text("ETAX", "PW", "pw1234")}));
    w = std::make_unique<TFormKVTaxBaro>();
    w->makeService = MakeTestService;
    w->pages = browser;
    w->ftp.reset();
    w->Settings = settings;
  }
  ~Window() {
    // A window that the test has already closed is not visible, so its closing work is not run a
    // second time here.
    if (w && w->isVisible()) w->close();
    w.reset();
  }
  void show() {
    w->show();
    QApplication::processEvents();
  }
};

}  // namespace

// Of the four states, 연동예정 and 수정예정 are pending and listed, while 연동완료 and 발행안함 are left out,
// which gives two rows. The result counts, one done and one failed, add up to those same two
// documents.
TEST(KVTaxBaro, ListsThePendingDocumentsAndSendsThemWithF5) {
  Window t;
  t.document("A-1", QStringLiteral("연동예정"));
  t.document("A-2", QStringLiteral("수정예정"));
  t.document("A-3", QStringLiteral("연동완료"));
  t.document("A-4", QStringLiteral("발행안함"));
  t.show();
  EXPECT_EQ(t.w->windowTitle(), " 전자세금계산서");
  EXPECT_EQ(t.w->PageControl->currentIndex(), 0);
  EXPECT_EQ(t.w->model()->rowCount(), 2);
  EXPECT_EQ(t.w->LabelCount->text(), "2");
  EXPECT_EQ(t.w->LabelTitle->text(), "전송대상은 다음과 같습니다");
  EXPECT_EQ(t.w->model()->headerData(3, Qt::Horizontal).toString(), "전송결과");
  keepScreenshot(*t.w, "etax-page1.png");
  // keyClick delivers the key directly and returns when the window has handled it, so the result
  // line can be read at once.
  QTest::keyClick(t.w.get(), Qt::Key_F5);
  EXPECT_EQ(t.w->LabelTitle->text(), "전송결과: 완료(1), 실패(1)");
  EXPECT_EQ(t.fake.registrations(), 1);
  keepScreenshot(*t.w, "etax-page1-sent.png");
  // A partly failed sending is told in the title line and raises no prompt.
  EXPECT_TRUE(t.prompts->asked.empty());
}

// The click on the send button returns only when the command is over, so the attempts to disturb
// it come from a timer that fires while the window waits for the answer.
TEST(KVTaxBaro, CommandsAndClosingAreRefusedWhileACommandRuns) {
  Window t;
  t.document("A-1", QStringLiteral("연동예정"));
  t.show();
  ETaxFakeScript slow;
  slow.kind = ETaxFakeScript::Delay;
  // The answer takes 1500 ms and the timer fires after 500 ms, so the attempts fall well inside
  // the wait. Bringing the two numbers close together would make the test depend on the machine's
  // speed.
  slow.delayMs = 1500;
  t.fake.script("RegistTaxInvoice", slow);
  bool sawBusy = false;
  // The timer has to be started before the click, because the code after the click runs too late
  // to find the window busy.
  QTimer::singleShot(500, [&] {
    sawBusy = t.w->busy();
    t.w->close();                                   // refused
    QTest::keyClick(t.w.get(), Qt::Key_F5);         // refused
    t.w->SpeedButtonStat->click();                  // refused
  });
  t.w->SpeedButtonSend->click();
  // Without this check the test could pass with a timer that fired outside the command, when there
  // was nothing to refuse.
  EXPECT_TRUE(sawBusy);
  EXPECT_TRUE(t.w->isVisible());
  // One registration request means that F5 started no second sending, and the absence of a state
  // request means that the other button did nothing either.
  EXPECT_EQ(t.fake.requests("RegistTaxInvoice").size(), 1u);
  EXPECT_TRUE(t.fake.requests("GetTaxInvoiceState").empty());
  EXPECT_EQ(t.w->LabelTitle->text(), "전송결과: 완료(1), 실패(0)");
}

// The document stays in the table with another state in KVTAX29. It leaves the list because the
// list shows pending documents.
TEST(KVTaxBaro, MarkNotIssuedTakesTheDocumentOffTheList) {
  Window t;
  const std::uint32_t a = t.document("A-1", QStringLiteral("연동예정"));
  t.show();
  t.w->DBGrid1->selectRow(0);
  t.w->PopUpCancel->trigger();
  EXPECT_EQ(t.text(a, "KVTAX29"), "발행안함");
  EXPECT_EQ(t.w->model()->rowCount(), 0);
  EXPECT_EQ(t.w->LabelCount->text(), "0");
}

TEST(KVTaxBaro, PagesOpenOnlyWebAddresses) {
  Window t;
  t.show();
  t.w->SpeedButtonSale->click();
  ASSERT_EQ(t.browser->opened.size(), 1);
  // Just the beginning of the address is compared, so the test does not depend on what the service
  // appends to it.
  EXPECT_TRUE(t.browser->opened[0].startsWith(t.fake.baseUrl() + "page/salesbox")) << t.browser->opened[0].toStdString();
  // Not a member: the service answers an error code instead of an address.
  IniFile(ETaxIniPath(t.home.path())).writeString("ETAX", "NO", "999-99-99999");
  // The account file was changed behind the open window, so the expected error holds only if the
  // number is read from the file again for the request, not remembered from the opening.
  t.w->SpeedButtonSave->click();
  // The count is still one from the first page: an error answer must not reach the browser as if
  // it were an address.
  EXPECT_EQ(t.browser->opened.size(), 1);
  EXPECT_EQ(t.prompts->lastText(), "-10001 : " + ETaxFakeServer::ErrorText(-10001));
  // No browser starts: the address is shown.
  IniFile(ETaxIniPath(t.home.path())).writeString("ETAX", "NO", "123-45-67890");
  // The opener built with false stands for a machine where no browser starts.
  t.w->pages = std::make_shared<RecordingWebPageOpener>(false);
  t.w->OpenCertificatePage();
  EXPECT_TRUE(t.prompts->lastText().contains(t.fake.baseUrl() + "page/certificate")) << t.prompts->lastText().toStdString();
}

// The steps build on each other: a number that is not a member, a refused and then an accepted
// registration, a change without and with a new password, and a refused change. Moving one step
// alters what the later ones start from.
TEST(KVTaxBaro, MembershipCheckRegistrationAndUpdate) {
  Window t;
  t.w->OpenOnMemberPage = true;
  t.show();
  EXPECT_EQ(t.w->PageControl->currentIndex(), 1);
  EXPECT_FALSE(t.w->SpeedButtonSend->isEnabled());
  EXPECT_EQ(t.w->xEditETaxNo->Text(), "123-45-67890");
  t.w->xEditETaxNo->SetText("2223334444");
  // The check finds no member under the typed number, and that answer is what enables the
  // registration button.
  t.w->SpeedButtonCheck->click();
  EXPECT_TRUE(t.prompts->lastText().startsWith("가입하지 않으셨습니다")) << t.prompts->lastText().toStdString();
  EXPECT_TRUE(t.w->SpeedButtonLoginNew->isEnabled());

  t.w->xEditETaxComp->SetText("퀴1");
  t.w->SpeedButtonLoginNew->click();
  EXPECT_EQ(t.prompts->lastText(), "오류: 업체명");
  // The refused box stops the registration before the service takes the number as a member.
  EXPECT_FALSE(t.fake.isMember("2223334444"));

  // The ampersand is there on purpose: the name must arrive at the service unchanged, which
  // CorpName shows below.
  t.w->xEditETaxComp->SetText("새 회사 & 인력");
  t.w->xEditETaxName->SetText("박대표");
  t.w->xEditETaxPost->SetText("135080");
  t.w->xEditETaxAddr1->SetText("서울 강남구");
  t.w->xEditETaxUp->SetText("서비스");
  t.w->xEditETaxJong->SetText("인력공급");
  t.w->xEditETaxTel1->SetText("02-555-0101");
  t.w->xEditETaxContact->SetText("이담당");
  t.w->xEditETaxJumin->SetText("8001011234567");
  t.w->xEditETaxMobile->SetText("010-2000-0001");
  t.w->xEditETaxEMail->SetText("a@b.kr");
  t.w->xEditETaxID->SetText("newoffice");
  t.w->xEditETaxPW->SetText("pw5678");
  keepScreenshot(*t.w, "etax-page2.png");
  t.w->SpeedButtonLoginNew->click();
  EXPECT_EQ(t.prompts->lastText(), "정상적으로 회원가입이 되었습니다");
  EXPECT_TRUE(t.fake.isMember("2223334444"));
  EXPECT_EQ(t.fake.member("2223334444").CorpName, "새 회사 & 인력");
  // The account is loaded from disk again, so this proves what was stored and not merely what the
  // boxes show.
  const ETaxAccount saved = LoadETaxAccount(t.home.path());
  EXPECT_EQ(saved.MODE, "OK");
  EXPECT_EQ(saved.NO, "2223334444");
  EXPECT_FALSE(t.w->SpeedButtonLoginNew->isEnabled());
  // Once the office is a member the password box is locked. Ticking CheckBoxPW unlocks it and lets
  // the next change send a new password.
  EXPECT_TRUE(t.w->xEditETaxPW->isReadOnly());

  // Update without "패스워드 변경": the password is never sent.
  t.w->xEditETaxName->SetText("최대표");
  t.w->SpeedButtonLoginRep->click();
  EXPECT_EQ(t.prompts->lastText(), "정상적으로 회원정보가 변경되었습니다");
  EXPECT_TRUE(t.fake.requests("UpdateUserPWD").empty());
  EXPECT_EQ(t.fake.member("2223334444").CEOName, "최대표");
  t.w->CheckBoxPW->setChecked(true);
  EXPECT_FALSE(t.w->xEditETaxPW->isReadOnly());
  t.w->xEditETaxPW->SetText("pw9999");
  t.w->SpeedButtonLoginRep->click();
  EXPECT_EQ(t.fake.member("2223334444").PWD, "pw9999");
  EXPECT_EQ(LoadETaxAccount(t.home.path()).PW, "pw9999");

  // A wrong box stops a change before anything is sent.
  const std::size_t updates = t.fake.requests("UpdateCorpInfo").size();
  // Earlier steps have already sent changes, so the number of requests is compared with the count
  // taken just before and not with zero.
  t.w->xEditETaxComp->SetText("퀴1");
  t.w->SpeedButtonLoginRep->click();
  EXPECT_EQ(t.prompts->lastText(), "오류: 업체명");
  EXPECT_EQ(t.fake.requests("UpdateCorpInfo").size(), updates);
  EXPECT_EQ(t.fake.member("2223334444").CorpName, "새 회사 & 인력");
}

TEST(KVTaxBaro, BalanceAndCertificatePages) {
  Window t;
  t.fake.setBalance(10000);
  t.fake.setPrices(100, 20);
  t.show();
  t.w->PageControl->setCurrentIndex(2);
  t.w->SpeedButtonCashShow->click();
  EXPECT_EQ(t.w->LabelShowCash->text().trimmed(), "10,000 ( 원 )");
  // An invoice with a text message costs 100 + 20 = 120, and 10,000 / 120 = 83.3 is cut to 83. For
  // invoices alone it is 10,000 / 100 = 100.
  EXPECT_EQ(t.w->LabelShowCnt3->text().trimmed(), "83 ( 세금계산서+문자메시지 동시전송시 )");
  keepScreenshot(*t.w, "etax-page3.png");
  t.fake.setBalance(0);
  t.w->SpeedButtonCashShow->click();
  EXPECT_EQ(t.w->LabelShowCash->text().trimmed(), "0 ( 원 )");
  // With a balance of 0 the amount is refreshed but the counts are not, so the 100 of the first
  // query is still shown.
  EXPECT_EQ(t.w->LabelShowCnt1->text().trimmed(), "100 ( 세금계산서만 전송시 )");  // kept
  t.w->PageControl->setCurrentIndex(3);
  t.w->SpeedButtonCredShow->click();
  EXPECT_EQ(t.w->LabelShowCred->text(), "등록된 인증서가 없습니다");
  keepScreenshot(*t.w, "etax-page4.png");
  EXPECT_FALSE(t.w->SpeedButtonBaroSite->isEnabled());  // MODE "NO"
}

TEST(KVTaxBaro, ClosingAsAMemberRefreshesTheStatesAndSavesTheOptions) {
  Window t("OK");
  const std::uint32_t a = t.document("A-1", QStringLiteral("연동예정"));
  t.show();
  EXPECT_TRUE(t.w->SpeedButtonBaroSite->isEnabled());
  t.w->SpeedButtonSend->click();
  // The next line looks the invoice up by the key in KVTAX28, so going on after a failed sending
  // would make no sense.
  ASSERT_EQ(t.text(a, "KVTAX29"), "연동완료");
  // The state changes at the service alone. The table learns of it when the closing window asks.
  t.fake.setInvoiceState(t.text(a, "KVTAX28"), 3000);
  t.w->PageControl->setCurrentIndex(4);
  t.w->CheckBoxEtc2->setChecked(true);
  keepScreenshot(*t.w, "etax-page5.png");
  bool refreshed = false;
  // The callback is set after the sending, so the flag can only come from what follows, which is
  // the closing.
  t.w->registerChanged = [&] { refreshed = true; };
  t.w->close();
  EXPECT_FALSE(t.w->isVisible());
  EXPECT_EQ(t.text(a, "KVTAX29"), "발행완료");
  EXPECT_EQ(t.text(a, "KVTAX27"), "2026.03.16발행완료");
  EXPECT_TRUE(refreshed);
  const ETaxAccount saved = LoadETaxAccount(t.home.path());
  EXPECT_EQ(saved.ETC2, "Y");
  // The option was never ticked and is stored as "N".
  EXPECT_EQ(saved.FILE, "N");
}

// Closing the window while the service refuses connections: only a state check ran,
// and the box says so in Korean (nothing about documents not sent).
TEST(KVTaxBaro, ClosingWhileTheServiceRefusesSaysOnlyTheStateCheckFailed) {
  Window t("OK");
  // A document already sent gives the closing window a state to ask for.
  t.document("A-1", QStringLiteral("연동완료"));
  t.show();
  // The service stops after the window is shown, so the failure falls on the closing and not on
  // the opening.
  t.fake.stop();
  t.w->close();
  EXPECT_FALSE(t.w->isVisible());
  const QString box = t.prompts->lastText();
  EXPECT_TRUE(box.startsWith(QStringLiteral("전자세금계산서의 발행상태를 확인하지 못했습니다."))) << box.toStdString();
  EXPECT_TRUE(box.contains(QStringLiteral("상태확인만 했습니다"))) << box.toStdString();
  EXPECT_FALSE(box.contains(QStringLiteral("(전송되지 않음)"))) << box.toStdString();
  // A lower-case Latin letter would mean that an English error text from a library had slipped
  // into the message. Capitals and digits are let through.
  for (QChar ch : box) EXPECT_FALSE(ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) << box.toStdString();
}

// ConnectETaxWindow fills the register's hooks, and the test calls them in place of the register's
// own commands: a cancel by key, a cancel by typed key and the opening of the window for the
// selection.
TEST(KVTaxBaro, TheRegisterCancelsLinksThroughTheWindow) {
  Window t;
  const std::uint32_t a = t.document("A-1", QStringLiteral("연동예정"));
  t.document("A-2", QStringLiteral("연동예정"));
  t.show();
  t.w->SpeedButtonSend->click();
  t.w->close();
  const QString key = t.text(a, "KVTAX28");
  ASSERT_FALSE(key.isEmpty());

  TFormKVTaxMain reg;
  // The lambda captures this by reference, so the test changes the user's answer between calls. An
  // empty optional stands for a dialog that was cancelled.
  std::optional<QString> typed;
  ConnectETaxWindow(reg, *t.w, [&](QWidget*) { return typed; });
  ASSERT_TRUE(reg.Hooks.deleteInvoice);
  // The key may come from a padded table field, so trailing spaces must not keep the link from
  // being found.
  const TaxLinkCancel ok = reg.Hooks.deleteInvoice(t.home.path(), key + "   ");
  EXPECT_TRUE(ok.ok);
  EXPECT_EQ(ok.resultText, "2026.03.16");
  // The first call has already removed the link, so the same key now gets the service's error.
  const TaxLinkCancel again = reg.Hooks.deleteInvoice(t.home.path(), key);
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.resultText, ETaxFakeServer::ErrorText(-26002));

  reg.DataFolder = t.home.path();
  typed = QStringLiteral("zkNOSUCHKEY");
  reg.Hooks.cancelTypedLink(reg);
  EXPECT_EQ(t.prompts->lastText(), "연동취소 실패 : " + ETaxFakeServer::ErrorText(-26002));
  typed.reset();
  const std::size_t asked = t.prompts->asked.size();
  reg.Hooks.cancelTypedLink(reg);
  // A cancelled dialog must end silently: no further prompt is added.
  EXPECT_EQ(t.prompts->asked.size(), asked);

  // "전자세금계산서" hands over the register's selection and shows the window.
  reg.SelectionCode = "Q1";
  reg.SelectedCount = 1;
  // This state would normally list the document. The empty list below therefore comes from the
  // selection mark and not from the state.
  t.setField(a, "KVTAX29", "수정예정");
  reg.Hooks.electronicInvoice(reg);
  QApplication::processEvents();
  EXPECT_TRUE(t.w->isVisible());
  EXPECT_EQ(t.w->SelectionCode, "Q1");
  EXPECT_EQ(t.w->model()->rowCount(), 0);  // nothing carries the mark Q1
  t.w->close();
}
