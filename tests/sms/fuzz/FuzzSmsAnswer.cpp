// libFuzzer target: any bytes as the answers of an SMS service. The input, cut at
// NUL bytes, gives the successive HTTP answers of service 5 to a login and the balance
// questions; the same bytes are settled as an answer and read as service 4's numbers
// and price lists. Built only by ./dev fuzz.

#include "core/lib/Prompter.h"
#include "core/lib/TextHelpers.h"
#include "sms/MSoftService.h"
#include "sms/MunjaneExchange.h"
#include "sms/MunjaneService.h"

#include <QDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <unistd.h>

namespace {

class Silent : public Prompter {
 public:
  void messageOk(const QString&) override {}
  bool messageYesNo(const QString&) override { return false; }
  QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
};

struct NoProgress : SmsProgress {
  void setProgress(int) override {}
  bool stopRequested() override { return false; }
};

// The window side: shows nothing, answers No.
struct QuietHost : SmsWindowHost {
  void showOk(const QString&) override {}
  bool askYesNo(const QString&) override { return false; }
  void selectReserved() override {}
  void setTitleText(const QString&) override {}
  void setServiceButtonsEnabled(bool) override {}
  void setAccountCaption(const QString&) override {}
  void setBalanceLabels(const QString&, const QString&, const QString&) override {}
  void recipientsChanged() override {}
  std::unique_ptr<SmsProgress> openProgress(const QString&, int) override { return std::make_unique<NoProgress>(); }
  void closeWindow() override {}
  void openPage(const QString&) override {}
};

// Gives the scripted answers in turn (then nothing).
class ScriptedClient : public HttpFormClient {
 public:
  QList<QByteArray> answers;
  HttpResult post(const QString&, const QByteArray&, const QByteArray&, const QList<QByteArray>&) override { return next(); }
  HttpResult postMultipart(const QString&, const HttpFilePart&) override { return next(); }

 private:
  HttpResult next() {
    HttpResult r;
    if (answers.isEmpty()) return r;  // nothing sent
    r.body = answers.takeFirst();
    // The first byte of an answer picks how it came: whole, as a server error, cut.
    const int how = r.body.isEmpty() ? 0 : static_cast<unsigned char>(r.body[0]) % 4;
    r.outcome = how == 3 ? net::Outcome::NoAnswer : how == 2 ? net::Outcome::Refused : net::Outcome::Answered;
    r.status = how == 2 ? 500 : 200;
    return r;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    char tmpl[] = "/dev/shm/qv-fuzz-sms-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    QDir().mkpath(QString::fromLocal8Bit(tmpl) + "/LOG");
    qputenv("QUORVELA_HOME", tmpl);
    prompter::install(std::make_unique<Silent>());
    return true;
  }();
  (void)ready;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  HttpResult whole;
  whole.outcome = net::Outcome::Answered;
  whole.status = 200;
  whole.body = bytes;
  const SmsReply settled = SettleSmsReply(whole, QStringLiteral("-21|접속오류|0"));
  // Trimmed as the program trims (characters up to the blank).
  if (settled.text != TrimText(settled.text)) __builtin_trap();
  qint64 value = 0;
  MSoftService::ReadAnswerNumber(settled.text, &value);

  QuietHost host;
  ScriptedClient client;
  client.answers = bytes.split('\0');
  MunjaneService service(host, client, QStringLiteral("http://sms5.invalid/"));
  service.Silent = true;
  service.LoginService(false);
  service.ReadBalance();
  service.ShowBalanceBox();
  return 0;
}
