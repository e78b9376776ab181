// The auto-close confirmation over a real log window: a call of a known caller
// arriving while a register's command has a dialog open; Yes cancels the dialog and
// closes the working windows only once that command has returned, opening the call
// that was shown when Yes was pressed. Run inside an event loop of its own, as the
// program runs in its main loop.
#include "core/lib/IniFile.h"
#include "frontdesk/popups/KVCallerBig.h"
#include "frontdesk/popups/KVCallerYN.h"
#include "frontdesk/calllog/RunningWork.h"
#include "tests/frontdesk/calllog/KVCallerCommandsFixture.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// A register whose command opens a dialog and, once it is answered, still works on
// its table before it ends.
class WorkingWindow : public QWidget {
 public:
  bool working = false;
  int closes = 0;
  bool closedWhileWorking = false;
  int dialogResult = -1;
  std::function<void()> afterDialog;

  WorkingWindow() { setObjectName(QStringLiteral("FormPJTestRegister")); }
  void command(const std::function<void(QDialog&)>& whileOpen) {
    working = true;
    {
      QDialog dialog(this);
      dialog.setObjectName(QStringLiteral("FormTestImport"));
      QTimer::singleShot(0, &dialog, [&] { whileOpen(dialog); });
      dialogResult = dialog.exec();
    }
    if (afterDialog) afterDialog();
    working = false;  // the table is closed only now
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++closes;
    closedWhileWorking = working;
    QWidget::closeEvent(event);
  }
};

class AutoCloseTest : public CallerCommandsTest {
 protected:
  TFormKVCallerYN yn;
  QStringList opened;

  void makeWindow() {
    settings("CIDP1=N\r\nSCRON=N\r\nAUTGO=Y\r\n");
    make();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);  // as on the start-up list
    window->OnLookupCaller = [](const QString& n, const QString&, TCallerData& c) {
      c = TCallerData{};
      c.Mode = "N";
      if (n == "0227775861") c = siteCaller();
      if (n == "0311112222") {
        c.CustomerNo = "T-0002";
        c.CustomerName = QStringLiteral("하늘팀");
        c.InfoText = QStringLiteral(" 소속번호 : T-0002");
        c.Mode = "T";
      }
    };
    window->OnShowCustomer = [this](const QString& d, const QString& t, const QString& no, const QString& m,
                                    const QString& l, const QString& s) {
      opened = {d, t, no, m, l, s};
      return true;
    };
    window->OnOfferAutoClose = [this](const AutoCloseRequest& r) { yn.Offer(r); };
    window->show();
  }
  // Runs body inside an event loop of its own until the confirmation has nothing
  // left to do (at most 20 seconds).
  void inMainLoop(const std::function<void()>& body) {
    QEventLoop loop;
    bool ran = false;
    QTimer::singleShot(0, &loop, [&] {
      body();
      ran = true;
    });
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if ((ran && !yn.closePending()) || waited.elapsed() > 20000) loop.quit();
    });
    poll.start(10);
    loop.exec();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(yn.closePending());
  }
};

TEST_F(AutoCloseTest, ADialogInsideARunningCommandIsCancelledAndItsWindowClosedAfterTheCommand) {
  makeWindow();
  QWidget mainBar;
  mainBar.setObjectName(QStringLiteral("TFormMainQuorvela"));
  mainBar.show();
  WorkingWindow reg;
  reg.show();
  TFormKVCallerBig big;  // shown once before, now hidden: it is closed too and stores its settings
  big.show();
  big.hide();
  QFile::remove(home.path() + "/LOG/KVCALLER.INI");
  settings("CIDP1=N\r\nSCRON=N\r\nAUTGO=Y\r\n");  // the program folder is the data folder here

  QString firstSerial;
  inMainLoop([&] {
    reg.afterDialog = [&] {
      // The command still runs: a second caller calls meanwhile.
      EXPECT_EQ(reg.closes, 0);
      call("0311112222", "2026.03.05 10:22:00");
      EXPECT_TRUE(yn.isVisible());
      EXPECT_EQ(yn.CallCustomerNumber, "T-0002");
    };
    reg.command([&](QDialog& dialog) {
      call("0227775861");  // a known caller while the dialog is open
      firstSerial = field(1, "CIDSNUM");
      ASSERT_TRUE(yn.isVisible());
      EXPECT_TRUE(yn.isModal());  // answerable over the dialog
      EXPECT_TRUE(yn.MemoCID2->toPlainText().contains(QStringLiteral("한빛건설")));
      yn.AdvSmoothButtonYes->click();
      EXPECT_FALSE(dialog.isVisible());  // cancelled
      EXPECT_EQ(reg.closes, 0);          // not under its command
      EXPECT_TRUE(opened.isEmpty());
    });
  });

  EXPECT_EQ(reg.dialogResult, QDialog::Rejected);
  EXPECT_EQ(reg.closes, 1);
  EXPECT_FALSE(reg.closedWhileWorking);
  EXPECT_FALSE(reg.isVisible());
  // The call shown when Yes was pressed, not the one that came after.
  EXPECT_EQ(opened, (QStringList{"", "", "    S-0001", "S", QStringLiteral("회선1x1"), firstSerial}));
  EXPECT_TRUE(mainBar.isVisible());
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(yn.isVisible());
  EXPECT_TRUE(QFile::exists(home.path() + "/LOG/KVCALLER.INI"));
  EXPECT_EQ(IniFile(home.path() + "/LOG/KVCALLER.INI").readString("BIG", "FormWidth"), QString::number(big.width()));
  EXPECT_EQ(records(), 2u);
}

TEST_F(AutoCloseTest, WorkHeldByAWindowIsWaitedFor) {
  makeWindow();
  WorkingWindow reg;
  reg.show();
  inMainLoop([&] {
    RunningWork work;  // a long loop of the register's, events processed as it goes
    reg.working = true;
    call("0227775861");
    ASSERT_TRUE(yn.isVisible());
    EXPECT_FALSE(yn.isModal());
    yn.AdvSmoothButtonYes->click();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 150) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(reg.closes, 0);
    reg.working = false;
  });
  EXPECT_EQ(reg.closes, 1);
  EXPECT_FALSE(reg.closedWhileWorking);
  EXPECT_EQ(opened.value(2), "    S-0001");
}

TEST_F(AutoCloseTest, NoOnlyClosesTheQuestion) {
  makeWindow();
  WorkingWindow reg;
  reg.show();
  call("0227775861");
  ASSERT_TRUE(yn.isVisible());
  QTest::keyClick(&yn, Qt::Key_N);
  EXPECT_FALSE(yn.isVisible());
  EXPECT_TRUE(reg.isVisible());
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(AutoCloseTest, KeptWindowsByName) {
  struct Case {
    const char* name;
    bool closed;
  } cases[] = {{"TFormMainQuorvela", false}, {"FormMainQuorvela", false}, {"FormKVCallerMain", false},
               {"FormKVCallerYN", false},    {"", false},                {"  ", false},
               {"FormKVCallerBig", true},    {"TFormKVMemo", true},      {"FormPJPart", true}};
  for (const Case& c : cases) {
    QWidget w;
    w.setObjectName(QString::fromLatin1(c.name));
    EXPECT_EQ(TFormKVCallerYN::closedByYes(&w), c.closed) << c.name;
  }
  QDialog modal;
  modal.setObjectName("FormSomeDialog");
  modal.setModal(true);
  EXPECT_FALSE(TFormKVCallerYN::closedByYes(&modal));  // cancelled, not closed
}

}  // namespace
