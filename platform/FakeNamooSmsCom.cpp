/*
 * Plays the SMS server in memory: each server object keeps its own log-in and last error, while
 * accounts, scripted answers and records sit in one State held by shared pointers. Log-in, send
 * and balance look at their script queue first and fall back to the ordinary account rules when it
 * is empty. A send or balance call under those rules needs an earlier successful log-in on the
 * same object.
 */
#include "platform/FakeNamooSmsCom.h"

#include "core/lib/Cp949.h"

namespace {

class FakeServer : public NamooSmsServer {
 public:
  // Raised here and lowered in the destructor, so objectsAlive shows whether a caller let go of
  // its object.
  explicit FakeServer(std::shared_ptr<FakeNamooSmsCom::State> state) : s_(std::move(state)) { ++s_->objectsAlive; }
  ~FakeServer() override { --s_->objectsAlive; }

  bool login(const QString& partnerNo, const QString& partnerKey, const QString& userId, const QString& userPass) override {
    s_->logins << partnerNo + QLatin1Char('|') + partnerKey + QLatin1Char('|') + userId;
    bool ok;
    // A forced true also sets user_, even for an ID without an account; an ordinary send by that
    // object is then still refused with 300.
    if (!s_->loginAnswers.empty()) {
      ok = s_->loginAnswers.front();
      s_->loginAnswers.pop_front();
    } else if (s_->accounts.isEmpty()) {
      ok = !userId.trimmed().isEmpty();
      // The first log-in creates the only account, so from then on the list is not empty: another
      // ID or password gets 201.
      if (ok) s_->accounts.insert(userId, {userPass, 50000, 0});
    } else {
      ok = s_->accounts.contains(userId) && s_->accounts[userId].password == userPass;
    }
    if (ok) {
      user_ = userId;
      setError(0, {});
    } else {
      user_.clear();
      setError(201, QStringLiteral("아이디 또는 비밀번호 오류"));
    }
    return ok;
  }

  bool send(const QString& reserve, const QString& recipient, const QString& sender, const QString& text,
            NamooSendResult* result) override {
    FakeNamooSmsCom::SendRecord record{reserve, recipient, sender, text, false};
    NamooSendResult refusal;
    if (!s_->sendRefusals.empty()) {
      refusal = s_->sendRefusals.front();
      s_->sendRefusals.pop_front();
      // Acceptance is judged by code 0 alone, so a refusal left at code 0 would otherwise count as
      // accepted.
      if (!refusal.present) refusal.code = -1;  // refused without a result object
    } else if (user_.isEmpty() || !s_->accounts.contains(user_)) {
      refusal = {true, 300, QStringLiteral("로그인 필요")};
    } else if (cp949::byteLength(text) > 80) {
      // The checks run in order and the first failure decides: a long text to a short number gives
      // 303, not 301.
      refusal = {true, 303, QStringLiteral("80바이트 초과")};
    } else if (recipient.size() < 10) {
      refusal = {true, 301, QStringLiteral("전화번호 오류")};
    } else {
      FakeNamooSmsCom::Account& a = s_->accounts[user_];
      const qint64 price = s_->unitPrice;
      // With cash 30, extra 1 and price 20, the first send leaves cash 10, the second takes the
      // one extra whatever the price, and the third is refused with 302.
      if (a.cash >= price) a.cash -= price;
      else if (a.extra >= 1) a.extra -= 1;
      else refusal = {true, 302, QStringLiteral("잔액부족")};
    }
    record.accepted = refusal.code == 0;
    s_->sends << record;
    if (record.accepted) {
      setError(0, {});
      return true;
    }
    setError(refusal.code, refusal.present ? refusal.text : QStringLiteral("전송실패"));
    // The caller's result stays untouched on success and on a refusal without a result object; the
    // last error tells those two apart.
    if (result && refusal.present) *result = refusal;
    return false;
  }

  bool balance(qint64* cash, qint64* extra) override {
    if (!s_->balanceAnswers.empty()) {
      const bool forced = s_->balanceAnswers.front();
      s_->balanceAnswers.pop_front();
      // A forced true only falls through to the ordinary check, so it still needs a log-in.
      if (!forced) {
        setError(500, QStringLiteral("잔액조회 실패"));
        return false;
      }
    }
    if (user_.isEmpty() || !s_->accounts.contains(user_)) {
      setError(300, QStringLiteral("로그인 필요"));
      return false;
    }
    *cash = s_->accounts[user_].cash;
    *extra = s_->accounts[user_].extra;
    return true;
  }

  int lastErrorCode() override { return code_; }
  QString lastErrorText() override { return text_; }
  int unitPrice() override { return s_->unitPrice; }
  void showResultsPage(const QString& argument) override { s_->pages << QStringLiteral("results:") + argument; }
  void showChargingPage(const QString& argument) override { s_->pages << QStringLiteral("charging:") + argument; }

 private:
  void setError(int code, const QString& text) {
    code_ = code;
    text_ = text;
  }
  std::shared_ptr<FakeNamooSmsCom::State> s_;
  QString user_;
  int code_ = 0;
  QString text_;
};

}  // namespace

bool FakeNamooSmsCom::registerServer(const QString& path) {
  state_->registered << path;
  state_->registeredClass = QString::fromLatin1(kClassName);
  return true;
}

std::unique_ptr<NamooSmsServer> FakeNamooSmsCom::create() {
  ++state_->objectsMade;
  return std::make_unique<FakeServer>(state_);
}
