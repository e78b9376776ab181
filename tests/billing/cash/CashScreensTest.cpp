// The cash-receipt windows as a user meets them: the register (showing, order kept,
// selection, colours, cancel, delete), the entry dialog (numbering, duplicates,
// read-only boxes of an approved receipt), the approval window (send through the
// loopback library, no closing under a running send, the unavailable library) and the
// issue history. With QV_SCREENSHOT_DIR set (under a real X server, e.g. xvfb-run
// with QT_QPA_PLATFORM=xcb) the register, the entry dialog and the approval window are
// saved there as PNG files to be looked at.

#include "billing/cash/CashReceiptGrid.h"
#include "billing/cash/CashSend.h"
#include "billing/cash/KVECash.h"
#include "billing/cash/KVECashData.h"
#include "billing/cash/KVECashKT.h"
#include "billing/cash/KVECashPrint.h"
#include "billing/cash/KVECashPri.h"
#include "billing/cash/KVECashSet.h"
#include "billing/cash/KVScope46.h"
#include "billing/cash/KVECashCancel.h"
#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "core/print/PrintForm.h"
#include "core/lib/Settings.h"
#include "core/ui/KoreanFonts.h"
#include "core/ui/xEdit.h"
#include "platform/FakeCashApprovalLibrary.h"
#include "tests/Screenshot.h"
#include "tests/billing/cash/CashFixture.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QRadioButton>
#include <QTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace cashtest;

namespace {

// A loopback library that runs `during` inside each request (the user's keys while
// the program waits for the server).
struct BusyLibrary : FakeCashApprovalLibrary {
  std::function<void()> during;
  int CaUserRequest(char* buffer, const CashRequestArgs& args) override {
    if (during) during();
    return FakeCashApprovalLibrary::CaUserRequest(buffer, args);
  }
};

// Runs f on the next window of type W that shows (a modal dialog a command opens)
// while the returned watch lives; a window that never showed leaves nothing behind.
struct ShownWatch {
  std::unique_ptr<QTimer> timer = std::make_unique<QTimer>();
  bool fired = false;
};
template <typename W>
std::unique_ptr<ShownWatch> whenShown(std::function<void(W&)> f) {
  auto watch = std::make_unique<ShownWatch>();
  ShownWatch* w = watch.get();
  w->timer->setInterval(10);
  QObject::connect(w->timer.get(), &QTimer::timeout, [w, f] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<W*>(top); d && d->isVisible()) {
        w->timer->stop();
        w->fired = true;
        f(*d);
        return;
      }
  });
  w->timer->start();
  return watch;
}

}  // namespace

class CashScreensTest : public CashFixture {
 protected:
  void SetUp() override {
    CashFixture::SetUp();
    static bool fonts = false;
    if (!fonts) registerKoreanFontSubstitutes();
    fonts = true;
  }
  void office() {
    add({.identity = QStringLiteral("010-2345-6789"), .supply = 50000, .vat = 5000, .state = cash::kApproved,
         .message = QStringLiteral("정상승인"), .approvalNo = QStringLiteral("204813579"),
         .stamp = QStringLiteral("20240502101500"), .issueDate = QStringLiteral("2024.05.02"),
         .customerNo = QStringLiteral("77"), .name = QStringLiteral("김민수")});
    add({.identity = QStringLiteral("123-45-67891"), .kind = QStringLiteral("사업"), .supply = 300000, .vat = 30000,
         .state = cash::kCancelled, .message = QStringLiteral("정상취소"), .approvalNo = QStringLiteral("204813580"),
         .issueDate = QStringLiteral("2024.05.03"), .name = QStringLiteral("한빛건설(주)"),
         .item = QStringLiteral("인력공급 수수료")});
    add({.identity = QStringLiteral("010-4567-8901"), .supply = 40000, .vat = 4000, .state = cash::kFailed,
         .message = QStringLiteral("시간초과"), .issueDate = QStringLiteral("2024.05.06"),
         .name = QStringLiteral("박지훈")});
    add({.identity = QStringLiteral("010-5678-9012"), .supply = 60000, .vat = 6000, .customerNo = QStringLiteral("77"),
         .name = QStringLiteral("김민수")});
    add({.identity = QStringLiteral("1234-5678-9012-3456"), .supply = 70000, .vat = 7000,
         .name = QStringLiteral("윤도현"), .item = QStringLiteral("장비대여료")});
  }
  QString stored(const char* section, const char* key) {
    return IniFile(settings::programLogFile(QStringLiteral("KVSTRING.INI"))).readString(section, key);
  }
};

TEST_F(CashScreensTest, TheRegisterListsInItsStoredOrderAtTheLastRecord) {
  office();
  table.close();
  TFormKVECash w;
  w.ShowRegister();
  ASSERT_TRUE(w.table().isOpen());
  EXPECT_EQ(w.windowTitle(), QStringLiteral(" 현금영수증 관리"));
  EXPECT_EQ(w.model()->rowCount(), 5);
  EXPECT_EQ(w.counterText(), "5 / 5");
  EXPECT_EQ(w.table().cursor().order(), 1);
  EXPECT_EQ(w.SelectionCode.size(), 4);
  // Colours of the states.
  EXPECT_FALSE(w.model()->stateColour(0).isValid());
  EXPECT_EQ(w.model()->stateColour(1), QColor(Qt::red));
  EXPECT_EQ(w.model()->stateColour(2), QColor(Qt::blue));
  EXPECT_EQ(w.model()->data(w.model()->index(0, 10)).toString(), "50,000");  // supply, grouped
  keepScreenshot(w, "cash-register.png", 200);
  // Issue-date order is kept for the next showing.
  w.table().cursor().setOrder(2);
  w.close();
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(w.table().isOpen());
  EXPECT_EQ(stored("KVECASH", "SORT"), "2");
  w.ShowRegister();
  EXPECT_EQ(w.table().cursor().order(), 2);
  w.close();
}

TEST_F(CashScreensTest, TheSpaceBarSelectsAndUnselects) {
  office();
  // A mark of an earlier showing counts as unselected.
  table.cursor().go(1);
  table.cursor().lockRecord();
  table.setText("KVEC99", "9999");
  table.cursor().unlockRecord();
  TFormKVECash w;
  w.ShowRegister();
  ASSERT_NE(w.SelectionCode, "9999");
  auto shown = [&](int row) { return w.model()->data(w.model()->index(row, 0)).toString(); };
  EXPECT_EQ(shown(0), "");
  w.GoToRecord(2);
  w.DBGrid1->setFocus();
  QTest::keyClick(w.DBGrid1, Qt::Key_Space);
  EXPECT_EQ(w.SelectedCount, 1);
  EXPECT_EQ(shown(1), QStringLiteral("선택"));
  EXPECT_EQ(w.currentRecord(), 3u);  // moved on
  w.GoToRecord(2);
  QTest::keyClick(w.DBGrid1, Qt::Key_Space);
  EXPECT_EQ(w.SelectedCount, 0);
  EXPECT_EQ(shown(1), "");
  w.close();
}

TEST_F(CashScreensTest, TheRegistersCancelAndDelete) {
  office();
  TFormKVECash w;
  w.ShowRegister();
  // Wrong state: only the message (Ctrl+A in the grid is the menu's approval cancel).
  w.GoToRecord(4);
  QTest::keyClick(w.DBGrid1, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(env->prompts->lastText(), QStringLiteral("승인완료 또는 취소예정인 자료에 한해서 승인취소가 가능합니다"));
  env->prompts->asked.clear();
  w.CancelApproval();
  EXPECT_EQ(env->prompts->lastText(), QStringLiteral("승인완료 또는 취소예정인 자료에 한해서 승인취소가 가능합니다"));
  // Approved, but the library does not exist here: told, nothing written.
  qunsetenv("QUORVELA_ECASH");
  w.GoToRecord(1);
  w.CancelApproval();
  EXPECT_TRUE(env->prompts->lastText().contains(QStringLiteral("사용할 수 없습니다")));
  EXPECT_EQ(field(1, "KVEC10"), cash::kApproved);
  EXPECT_EQ(field(1, "KVEC23"), "");
  // Delete: asked first; No keeps the record, Yes removes it without any request.
  w.GoToRecord(1);
  w.DeleteRecord();
  EXPECT_TRUE(env->prompts->lastText().startsWith(QStringLiteral("확실히 삭제하겠습니까 ?")));
  EXPECT_EQ(w.model()->rowCount(), 5);
  env->prompts->yesNoAnswers = {true};
  w.DeleteRecord();
  EXPECT_EQ(w.model()->rowCount(), 4);
  table.cursor().go(1);
  EXPECT_TRUE(table.cursor().deleted());
  w.close();
}

TEST_F(CashScreensTest, TheEntryDialogNumbersChecksAndSaves) {
  office();
  TFormKVECashData dialog(QStringLiteral("신규"), &table, nullptr);
  dialog.show();
  EXPECT_EQ(dialog.xEditEC18->Text(), "1000-00006");
  EXPECT_EQ(dialog.xEditEC02->Text(), "2024.05");
  EXPECT_EQ(dialog.ComboBoxEC03->currentText(), QStringLiteral("사업"));
  EXPECT_FALSE(dialog.SpeedButtonGet2Pri->isEnabled());
  dialog.xEditEC04->SetText("010-9876-5432");
  dialog.ProposeKind();
  EXPECT_EQ(dialog.ComboBoxEC03->currentText(), QStringLiteral("개인"));
  dialog.xEditEC06->SetText("100000");
  dialog.xEditEC07->SetText("10000");
  dialog.ProposeTotal();
  EXPECT_EQ(dialog.xEditEC09->Text().trimmed(), "110,000");
  dialog.xEditEC15->SetText(QStringLiteral("가나 다"));
  keepScreenshot(dialog, "cash-entry.png", 200);
  // A number that exists: No keeps the dialog open and writes nothing.
  dialog.xEditEC18->SetText("1000-00002");
  dialog.SaveClick();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(env->prompts->lastText().startsWith(QStringLiteral("문서번호는\r중복되어서는 안됩니다.!\r\r새로운")));
  EXPECT_EQ(table.cursor().recordCount(), 5u);
  // Yes proposes the next free number and saves.
  env->prompts->yesNoAnswers = {true};
  dialog.SaveClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(field(dialog.savedRecord(), "KVEC18"), "1000-00006");
  EXPECT_EQ(field(dialog.savedRecord(), "KVEC65"), QStringLiteral("100000006,01098765432,,가나다"));
}

// The total is what the amounts make, whichever box has the cursor when F12 saves; an
// amount longer than its box is kept whole and refused by the box's name; a total of 0
// for amounts that are not is refused.
TEST_F(CashScreensTest, TheEntrySavesTheTotalOfItsAmountsAndRefusesAmountsItCannotTake) {
  office();
  const std::uint32_t before = table.cursor().recordCount();
  TFormKVECashData dialog(QStringLiteral("신규"), &table, nullptr);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialog.xEditEC04->SetText("010-9876-5432");
  auto type = [&](TxEdit* box, const char* keys) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QString::fromLatin1(keys));
  };
  auto digits = [](TxEdit* box) { return box->Text().remove(QLatin1Char(',')).trimmed(); };

  // 20 digits in the supply box: kept whole, and F12 refuses them naming the box.
  type(dialog.xEditEC06, "12345678901234567890");
  EXPECT_EQ(digits(dialog.xEditEC06), "12345678901234567890");
  QTest::keyClick(dialog.xEditEC06, Qt::Key_F12);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(env->prompts->lastText().startsWith(QStringLiteral("공급가액"))) << env->prompts->lastText().toStdString();
  EXPECT_EQ(digits(dialog.xEditEC06), "12345678901234567890");
  EXPECT_EQ(table.cursor().recordCount(), before);

  // A total of 0 typed for amounts that are not: refused naming the total.
  type(dialog.xEditEC06, "100000");
  type(dialog.xEditEC07, "10000");
  type(dialog.xEditEC09, "0");
  QTest::keyClick(dialog.xEditEC09, Qt::Key_F12);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(env->prompts->lastText(),
            QStringLiteral("합계금액이 0원입니다. 공급가액과 부가세를 더한 110,000원을 합계금액에 입력하세요."));
  EXPECT_TRUE(dialog.xEditEC09->hasFocus());
  EXPECT_EQ(table.cursor().recordCount(), before);

  // The supply amount typed and F12 while its box still has the cursor: the total of
  // both amounts is stored.
  type(dialog.xEditEC06, "250000");
  ASSERT_TRUE(dialog.xEditEC06->hasFocus());
  QTest::keyClick(dialog.xEditEC06, Qt::Key_F12);
  ASSERT_EQ(dialog.result(), QDialog::Accepted) << env->prompts->lastText().toStdString();
  EXPECT_EQ(field(dialog.savedRecord(), "KVEC06"), "250000");
  EXPECT_EQ(field(dialog.savedRecord(), "KVEC09"), "260000");
}

TEST_F(CashScreensTest, AnApprovedReceiptShowsWhatItsApprovalCarriesReadOnly) {
  office();
  table.cursor().go(1);
  TFormKVECashData dialog(QStringLiteral("수정"), &table, nullptr);
  dialog.show();
  EXPECT_TRUE(dialog.fieldsFixed());
  EXPECT_TRUE(dialog.xEditEC06->isReadOnly());
  EXPECT_TRUE(dialog.xEditEC04->isReadOnly());
  EXPECT_FALSE(dialog.ComboBoxEC03->isEnabled());
  EXPECT_FALSE(dialog.xEditEC15->isReadOnly());
  EXPECT_FALSE(dialog.LabelFixed->isHidden());
  EXPECT_EQ(dialog.StaticTextEC14->text(), QStringLiteral("고객번호"));
  dialog.xEditEC15->SetText(QStringLiteral("김민수님"));
  dialog.SaveClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(field(1, "KVEC15"), QStringLiteral("김민수님"));
  EXPECT_EQ(field(1, "KVEC06"), "50000");
  table.cursor().go(4);
  TFormKVECashData open(QStringLiteral("수정"), &table, nullptr);
  open.show();
  EXPECT_FALSE(open.fieldsFixed());
  EXPECT_FALSE(open.xEditEC06->isReadOnly());
}

TEST_F(CashScreensTest, TheApprovalWindowSendsTheSelectionAndCannotBeClosedWhileSending) {
  office();
  for (std::uint32_t r : {3u, 4u}) {
    table.cursor().go(r);
    table.cursor().lockRecord();
    table.setText("KVEC99", "0042");
    table.cursor().unlockRecord();
  }
  TFormKVECashKT window;
  window.SelectionCode = "0042";
  window.SelectedCount = 2;
  window.show();
  EXPECT_EQ(window.LabelQuery->text(), QStringLiteral("전송대상은 다음과 같습니다"));
  EXPECT_EQ(window.LabelCount->text(), "2");
  EXPECT_EQ(window.PageControl1->tabText(0), QStringLiteral(" 1.현금영수증 발행"));
  keepScreenshot(window, "cash-approval.png", 200);
  int requests = 0;
  cashapproval::setFactory([&] {
    auto lib = std::make_unique<BusyLibrary>();
    lib->during = [&] {
      ++requests;
      QTest::keyClick(&window, Qt::Key_Escape);
      window.close();
      window.reject();
    };
    return lib;
  });
  window.SendClick();
  EXPECT_EQ(requests, 2);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.table().isOpen());
  EXPECT_EQ(window.LabelQuery->text(), QStringLiteral("전송결과: 완료(2), 실패(0)"));
  EXPECT_EQ(field(3, "KVEC10"), cash::kApproved);
  EXPECT_EQ(field(4, "KVEC10"), cash::kApproved);
  EXPECT_EQ(field(5, "KVEC10"), "");  // not selected
  keepScreenshot(window, "cash-approval-sent.png", 200);
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.table().isOpen());
}

// A receipt left "전송중" by a program that ended mid-request: KT로 전송 asks about it
// by its number before anything goes; "no" sends nothing for it and the result says so.
TEST_F(CashScreensTest, TheApprovalWindowAsksAboutAReceiptOfUnknownOutcome) {
  office();
  table.cursor().go(5);
  table.cursor().lockRecord();
  table.setText("KVEC10", cash::kSending);
  table.setText("KVEC24", "20240509170000");
  table.setText("KVEC99", "0043");
  table.cursor().unlockRecord();
  const QString number = field(5, "KVEC18");
  TFormKVECashKT window;
  window.SelectionCode = "0043";
  window.SelectedCount = 1;
  window.show();
  QStringList calls;
  struct Recording : FakeCashApprovalLibrary {
    QStringList* out = nullptr;
    ~Recording() override { *out = calls(); }
  };
  cashapproval::setFactory([&] {
    auto lib = std::make_unique<Recording>();
    lib->out = &calls;
    return lib;
  });
  env->prompts->yesNoAnswers = {false};
  window.SendClick();
  const QStringList asked = env->prompts->texts("yesno");
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith(QStringLiteral("영수증번호 %1은(는) 2024.05.09 17:00:00에 승인요청을 보낸 뒤").arg(number)))
      << asked[0].toStdString();
  EXPECT_EQ(window.LabelQuery->text(), QStringLiteral("전송결과: 완료(0), 실패(0), 승인여부 확인필요(1)"));
  EXPECT_EQ(field(5, "KVEC10"), cash::kSending);
  for (const QString& call : calls) EXPECT_FALSE(call.startsWith(QLatin1String("CaUser"))) << call.toStdString();
}

TEST_F(CashScreensTest, WithoutTheLibraryTheApprovalWindowTellsAndChangesNothing) {
  office();
  qunsetenv("QUORVELA_ECASH");
  TFormKVECashKT window;
  window.show();
  EXPECT_EQ(window.LabelCount->text(), "3");  // blank, failed: neither approved nor cancelled
  window.SendClick();
  EXPECT_TRUE(env->prompts->lastText().contains(QStringLiteral("사용할 수 없습니다")));
  EXPECT_EQ(field(3, "KVEC10"), cash::kFailed);
  EXPECT_EQ(field(4, "KVEC10"), "");
  EXPECT_EQ(field(4, "KVEC01"), "");
  window.PageControl1->setCurrentIndex(1);
  window.SpeedButtonCheck->click();
  EXPECT_TRUE(window.LabelMsg->text().contains(QStringLiteral("사용할 수 없습니다")));
  window.xEditECashNo->SetText("12");  // shown as "12 -  -     "
  window.SpeedButtonLoginRep->click();
  EXPECT_EQ(env->prompts->lastText(), QStringLiteral("오류: 사업자등록번호"));
  window.xEditECashNo->SetText("123-45-67891");
  window.SpeedButtonLoginRep->click();
  EXPECT_EQ(window.MerchantDigits, "1234567891");
  keepScreenshot(window, "cash-approval-merchant.png", 200);
  window.reject();
}

TEST_F(CashScreensTest, TheIssueHistoryOfACustomerNumber) {
  office();
  table.close();
  TFormKVECash w;
  TFormKVECashPri history;
  w.ShowIssueHistory = [&](const QString& name, const QString& number) {
    history.CustomerName = name;
    history.CustomerNo = number;
    history.show();
    history.ApplyHistoryFilter();
  };
  w.ShowRegister();
  w.GoToRecord(1);
  w.SpeedButtonPri->click();
  EXPECT_TRUE(history.isVisible());
  EXPECT_EQ(history.windowTitle(), QStringLiteral(" 개별발행이력 : 김민수"));
  EXPECT_EQ(history.model()->rowCount(), 2);
  EXPECT_EQ(history.StaticTextRec->text(), "2");
  keepScreenshot(history, "cash-history.png", 200);
  history.close();
  EXPECT_FALSE(history.isVisible());
  EXPECT_FALSE(history.table().isOpen());
  w.close();
}

TEST_F(CashScreensTest, TheSmallDialogsAsShown) {
  TFormKVECashSet settings;
  settings.show();
  EXPECT_EQ(settings.windowTitle(), QStringLiteral(" 현금영수증 환경설정"));
  keepScreenshot(settings, "cash-settings.png", 200);
  settings.PageControl1->setCurrentIndex(1);
  keepScreenshot(settings, "cash-settings-issuer.png", 200);
  settings.reject();
  TFormKVScope46 range;
  range.show();
  keepScreenshot(range, "cash-range.png", 200);
  range.reject();
  TFormKVECashCancel reason;
  reason.show();
  keepScreenshot(reason, "cash-cancel-reason.png", 200);
  reason.reject();
}

TEST_F(CashScreensTest, TheRegistersCommandsActOnTheReceiptAsStored) {
  office();
  TFormKVECash w;
  w.ShowRegister();
  w.GoToRecord(4);  // waiting for its approval, 60,000 + 6,000
  ASSERT_EQ(w.currentRecord(), 4u);
  // Another window approves it (and its amounts were corrected before).
  table.cursor().go(4);
  table.cursor().lockRecord();
  table.setText("KVEC10", cash::kApproved);
  table.setText("KVEC05", "204813600");
  table.setText("KVEC01", "2024.05.10");
  table.setText("KVEC24", "20240510093000");
  table.cursor().setNumber("KVEC06", 70000);
  table.cursor().setNumber("KVEC07", 7000);
  table.cursor().setNumber("KVEC09", 77000);
  table.cursor().unlockRecord();
  table.cursor().commit();

  // F3 offers the stored amounts.
  QString supply;
  auto editor = whenShown<TFormKVECashData>([&](TFormKVECashData& d) {
    supply = d.xEditEC06->text();
    d.reject();
  });
  QTest::keyClick(w.DBGrid1, Qt::Key_F3);
  EXPECT_TRUE(editor->fired);
  EXPECT_EQ(supply.remove(QLatin1Char(',')).trimmed(), "70000");

  // F7 on the receipt printer prints the stored date, approval number and state.
  const QString port = env->home.file("lpt1.prn");
  qputenv("QUORVELA_LPT1", QFile::encodeName(port));
  IniFile ini(settings::programLogFile(QStringLiteral("KVTYPE.INI")));
  ini.writeString("ECASH", "PR1ON", "Y");
  ini.writeString("ECASH", "P1Port", "LPT1");
  {
    QFile f(PrintFormPath(cash::kReceiptFormName));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cp949::encode(QStringLiteral("일자 .EC01\r\n승인 .EC05\r\n상태 .EC10\r\n.EOF\r\n")));
  }
  QTest::keyClick(w.DBGrid1, Qt::Key_F7);
  qunsetenv("QUORVELA_LPT1");
  const QString printed = cp949::decode(env->home.read("lpt1.prn"));
  EXPECT_TRUE(printed.contains(QStringLiteral("일자 2024.05.10"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("승인 204813600"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("상태 승인완료"))) << printed.toStdString();

  // Ctrl+A cancels the approval the table holds, without moving away first.
  cashapproval::setFactory([] { return std::make_unique<FakeCashApprovalLibrary>(); });
  env->prompts->asked.clear();
  auto reason = whenShown<TFormKVECashCancel>([](TFormKVECashCancel& d) {
    d.RadioButtonS1->click();
    d.BitBtnOK->click();
  });
  QTest::keyClick(w.DBGrid1, Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(reason->fired);
  EXPECT_FALSE(env->prompts->texts().contains(cash::NotCancellableText()));
  EXPECT_EQ(field(4, "KVEC10"), cash::kCancelled);
  EXPECT_EQ(w.model()->text(w.model()->rowOfRecord(4), "KVEC10"), cash::kCancelled);
  w.close();
}

TEST_F(CashScreensTest, AnotherWorkstationsCancelShowsInTheRegister) {
  office();
  TFormKVECash w;
  w.ShowRegister();
  w.GoToRecord(1);
  const int row = w.model()->rowOfRecord(1);
  ASSERT_EQ(w.model()->text(row, "KVEC10"), cash::kApproved);
  // The second workstation cancels receipt 1.
  QProcess probe;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  e.insert("QUORVELA_ECASH", "loopback");
  probe.setProcessEnvironment(e);
  probe.start(QV_CASH_PROBE, {"cancel", data, "1", QStringLiteral("거래취소")});
  ASSERT_TRUE(probe.waitForReadyRead(60000));
  ASSERT_EQ(probe.readLine().trimmed(), "ready");
  probe.write("go\n");
  probe.closeWriteChannel();
  ASSERT_TRUE(probe.waitForFinished(60000));
  EXPECT_EQ(probe.readAllStandardOutput().trimmed(), "cancelled");
  // The register shows it by itself, on the row the user is on.
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.model()->text(row, "KVEC10") == cash::kCancelled; }, 10000));
  EXPECT_EQ(w.currentRecord(), 1u);
  // And its commands see it: the cancelled receipt cannot be cancelled again.
  env->prompts->asked.clear();
  cashapproval::setFactory([] { return std::make_unique<FakeCashApprovalLibrary>(); });
  auto reason = whenShown<TFormKVECashCancel>([](TFormKVECashCancel& d) { d.reject(); });
  w.CancelApproval();
  EXPECT_FALSE(reason->fired);
  EXPECT_EQ(env->prompts->lastText(), cash::NotCancellableText());
  // A receipt added there appears as well.
  const std::uint32_t added = add({.identity = QStringLiteral("010-7777-8888"), .name = QStringLiteral("새고객")});
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.model()->rowOfRecord(added) >= 0; }, 10000));
  EXPECT_EQ(w.currentRecord(), 1u);
  w.close();
}
