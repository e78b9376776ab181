#pragma once
// Tax documents in a data folder and the fake electronic tax-invoice service, for the
// sending tests.

#include "billing/etax/ETaxExchange.h"
#include "core/lib/Clock.h"
#include "tests/billing/TaxFixture.h"
#include "tools/etaxfake/ETaxFakeServer.h"

#include <memory>

namespace etaxtest {

inline constexpr char kCorp[] = "1234567890";

// The window's service maker for tests: the SOAP client over a background HTTP client,
// answers awaited up to 5 s.
inline std::unique_ptr<ETaxService> MakeTestService(const QString& url) {
  net::TransferOptions o;
  o.answerTimeoutMs = 5000;
  return std::make_unique<SoapETaxService>(
      url, std::make_shared<BackgroundHttpFormClient>(std::make_shared<CurlHttpFormClient>(o)));
}

struct ETaxRun : taxtest::TaxTables {
  ETaxFakeServer fake;
  std::unique_ptr<SoapETaxService> service;
  ETaxAccount account;
  TSGSet settings;

  ETaxRun() {
    EXPECT_TRUE(fake.start());
    fake.addMember(kCorp, "office", "pw1234");
    net::TransferOptions o;
    o.answerTimeoutMs = 5000;
    service = std::make_unique<SoapETaxService>(fake.url(), std::make_shared<CurlHttpFormClient>(o));
    account.NO = kCorp;
    account.ID = "office";
    account.PW = "pw1234";
    account.url = fake.url();
    settings[TSGSet::SGS_DETOK] = "Y";
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 16), QTime(10, 0, 0, 0))));
  }
  ~ETaxRun() { appclock::install(nullptr); }

  QString docFolder() const { return home.path() + "/DOC"; }

  ETaxExchange exchange(FtpClient* ftp = nullptr) {
    ETaxExchange x(*service, ftp, docFolder());
    x.account = account;
    x.settings = settings;
    return x;
  }
  ETaxRunResult send(const QString& filter = PendingFilter({}, 0, {}, 0), FtpClient* ftp = nullptr) {
    return exchange(ftp).SendPending(header, lines, filter);
  }

  // A document in the given state (one line).
  std::uint32_t document(const QString& number, const QString& state) {
    TaxDocumentInput in = taxtest::NewDocument(number, {taxtest::Row(QStringLiteral("볼트"), 1000, 3)});
    in.issueState = state;
    return save(in);
  }
  void setField(std::uint32_t recno, const char* name, const QString& value) {
    xbase::Cursor c(header.sharedTable());
    c.go(recno);
    c.lockRecord();
    c.setString(name, cp949::encode(value).toStdString());
    c.unlockRecord();
    c.commit();
  }
  QString text(std::uint32_t recno, const char* name) { return headerText(recno, name).trimmed(); }
};

}  // namespace etaxtest
