// The electronic tax-invoice window keeps the office's account file as it was when
// nothing is changed, and shows again what was typed into the account boxes and the
// options.

#include "billing/etax/KVTaxBaro.h"
#include "core/lib/Cp949.h"
#include "core/lib/IniFile.h"
#include "core/ui/xEdit.h"
#include "platform/WebPageOpener.h"
#include "tests/StoredRecord.h"
#include "tests/billing/ETaxFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>

using namespace etaxtest;

namespace {

// open builds a new window on the same home folder, settings and fake service, and close destroys
// it, so in a second open no box can carry over its text from the first window object.
struct AccountWindow : ETaxRun {
  std::unique_ptr<TFormKVTaxBaro> w;

  void open() {
    w = std::make_unique<TFormKVTaxBaro>();
    // These members are replaced before show(), so whatever showing the window sets off already
    // meets the test service, the recording opener and an empty ftp.
    w->makeService = MakeTestService;
    w->pages = std::make_shared<RecordingWebPageOpener>();
    w->ftp.reset();
    w->Settings = settings;
    w->OpenOnMemberPage = true;
    w->show();
    QApplication::processEvents();
  }
  void close() {
    // close() comes before the reset because destroying a widget sends it no close event, and what
    // the window stores on closing would then not be written.
    w->close();
    QApplication::processEvents();
    w.reset();
  }
  QByteArray file() {
    // The bytes are read without the Text flag, so the CRLF line ends and the CP949 text come back
    // as they lie on disk. A file that cannot be opened gives an empty array.
    QFile f(ETaxIniPath(home.path()));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  // A failed ASSERT leaves the test body early with the window still open. This destructor runs
  // before that of ETaxRun, so the closing still finds the folder and the service. After close()
  // the pointer is null and nothing is done twice.
  ~AccountWindow() {
    if (w) close();
  }
};

TEST(ETaxAccountRoundTrip, AnAccountFileOpenedAndClosedWithoutAChangeIsTheFileItWas) {
  struct Case {
    const char* name;
    const char* mode;
    const char* options;  // FILE, ETC1, ETC2
  };
  for (const Case& c : {Case{"not yet a member, every option on", "NO", "YYY"},
                        Case{"a member, the options mixed", "OK", "NYN"}}) {
    SCOPED_TRACE(c.name);
    AccountWindow t;
    // Picks one letter of the options: "NYN" gives FILE=N, ETC1=Y, ETC2=N.
    const auto yn = [&c](int i) { return QString(QLatin1Char(c.options[i])); };
    // Each arg() belongs to the literal it follows, since a member call binds tighter than +. The
    // %1 of MODE and the %1 of FILE are therefore filled separately.
    const QString text =
        QStringLiteral("[HOST]\r\nURL=") + t.fake.url() +
        QStringLiteral("\r\nFTP=127.0.0.1:9030\r\n\r\n[ETAX]\r\nMODE=%1\r\nNO=123-45-67890\r\n").arg(QLatin1String(c.mode)) +
        QStringLiteral("COMP=한빛종합인력개발주식회사\r\nNAME=김대표\r\nPOST=135-080\r\n"
                       "ADDR1=서울특별시 강남구 테헤란로 백오십이길\r\nADDR2=강남파이낸스센터 이십층\r\n"
                       "UP=서비스업\r\nJONG=인력공급및용역\r\nCONTACT=이담당\r\nJUMIN=800101-1234567\r\n"
                       "TEL1=02-555-0101\r\nTEL2=02-555-0102\r\nMOBILE=010-2000-0001\r\nEMAIL=tax@example.co.kr\r\n"
                       "ID=office\r\nPW=pw1234\r\nFILE=%1\r\nETC1=%2\r\nETC2=%3\r\n")
            .arg(yn(0), yn(1), yn(2));
    QFile f(ETaxIniPath(t.home.path()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cp949::encode(text));
    f.close();
    const QByteArray before = t.file();
    t.open();
    EXPECT_EQ(t.w->xEditETaxComp->Text(), QStringLiteral("한빛종합인력개발주식회사"));
    EXPECT_EQ(t.w->CheckBoxFile->isChecked(), c.options[0] == 'Y');
    t.close();
    // Decoding both sides makes a mismatch print as readable Korean instead of CP949 bytes.
    EXPECT_EQ(cp949::decode(t.file()).toStdString(), cp949::decode(before).toStdString());
  }
}

TEST(ETaxAccountRoundTrip, WhatIsTypedIntoTheAccountBoxesIsShownWhenTheWindowOpensAgain) {
  AccountWindow t;
  IniFile(ETaxIniPath(t.home.path()))
      .writeEntries({IniEntry::text("HOST", "URL", t.fake.url()), IniEntry::text("ETAX", "MODE", "NO")});
  t.open();
  using storedrecord::type;
  type(t.w->xEditETaxNo, "2223334444");
  type(t.w->xEditETaxComp, QStringLiteral("새 회사 인력"));
  type(t.w->xEditETaxName, QStringLiteral("박대표"));
  type(t.w->xEditETaxPost, "135080");
  type(t.w->xEditETaxAddr1, QStringLiteral("서울 강남구"));
  type(t.w->xEditETaxAddr2, QStringLiteral("이층"));
  type(t.w->xEditETaxUp, QStringLiteral("서비스"));
  type(t.w->xEditETaxJong, QStringLiteral("인력공급"));
  type(t.w->xEditETaxTel1, "02-555-0101");
  type(t.w->xEditETaxTel2, "02-555-0102");
  type(t.w->xEditETaxContact, QStringLiteral("이담당"));
  type(t.w->xEditETaxJumin, "8001011234567");
  type(t.w->xEditETaxMobile, "010-2000-0001");
  type(t.w->xEditETaxEMail, "a@b.kr");
  type(t.w->xEditETaxID, "newoffice");
  type(t.w->xEditETaxPW, "pw5678");
  // The list is built anew on each call, because close() destroys the boxes and pointers taken
  // from the first window would dangle.
  const auto boxes = [&t] {
    return std::vector<const TxEdit*>{t.w->xEditETaxNo,      t.w->xEditETaxComp,  t.w->xEditETaxName,
                                      t.w->xEditETaxPost,    t.w->xEditETaxAddr1, t.w->xEditETaxAddr2,
                                      t.w->xEditETaxUp,      t.w->xEditETaxJong,  t.w->xEditETaxTel1,
                                      t.w->xEditETaxTel2,    t.w->xEditETaxContact, t.w->xEditETaxJumin,
                                      t.w->xEditETaxMobile,  t.w->xEditETaxEMail, t.w->xEditETaxID,
                                      t.w->xEditETaxPW};
  };
  // What the boxes show is kept, not what was typed, since a box may format its input.
  std::vector<QString> texts;
  for (const TxEdit* box : boxes()) texts.push_back(storedrecord::seen(box));
  t.w->SpeedButtonLoginNew->click();
  ASSERT_EQ(t.prompts->lastText(), QStringLiteral("정상적으로 회원가입이 되었습니다"));
  // The options (a membership function shows them again as the file has them, so they
  // are ticked after it) are kept when the window closes.
  t.w->CheckBoxFile->setChecked(true);
  t.w->CheckBoxEtc2->setChecked(true);
  t.close();

  t.open();
  const std::vector<const TxEdit*> again = boxes();
  // Both lists come from the same lambda, so index i means the same box: 0 is the number and 15
  // the password.
  for (std::size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(storedrecord::seen(again[i]).toStdString(), texts[i].toStdString()) << "box " << i;
  EXPECT_TRUE(t.w->CheckBoxFile->isChecked());
  // This option was never ticked, so a mix-up among the three stored options would show here.
  EXPECT_FALSE(t.w->CheckBoxEtc1->isChecked());
  EXPECT_TRUE(t.w->CheckBoxEtc2->isChecked());
}

}  // namespace
