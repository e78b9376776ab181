/*
 * Turns the named calls of a telephone line into dispatch() calls with a member number and
 * positional text arguments, so a subclass decides in one place what happens to them. The factory
 * chooses that subclass from the environment.
 */
#include "platform/LgUplusControl.h"

#include "platform/FakeLgUplusControl.h"

LgUplusControl::LgUplusControl(int line, QObject* parent) : QObject(parent), line_(line) {
  setObjectName(QStringLiteral("LGUBaseOpenApi%1").arg(line, 2, 10, QLatin1Char('0')));
}

bool LgUplusControl::login(const QString& lineId, const QString& password) {
  // An answer that holds no value converts to false, so it counts as a refused log-in.
  return dispatch(Login, {lineId, password, QString()}).toBool();
}
void LgUplusControl::logout() { dispatch(Logout, {}); }
void LgUplusControl::dial(const QString& number) { dispatch(Dial, {number, QString(), QString()}); }
void LgUplusControl::reject() { dispatch(Reject, {}); }
void LgUplusControl::forward(const QString& onOff, const QString& modeCode, const QString& target,
                             const QString& start) {
  // Arguments go by position; the two empty texts keep the count at six.
  dispatch(Forward, {onOff, modeCode, target, start, QString(), QString()});
}
void LgUplusControl::recordStart() { dispatch(RecordStart, {}); }
void LgUplusControl::recordStop() { dispatch(RecordStop, {}); }
void LgUplusControl::hold() { dispatch(Hold, {}); }
void LgUplusControl::unhold() { dispatch(Unhold, {}); }
void LgUplusControl::pickUp(const QString& extension) { dispatch(PickUp, {extension}); }

QString UnavailableLgUplusControl::unavailableText() const {
  return QStringLiteral("LG U+ 인터넷전화 발신자표시 서비스는 이 시스템에서 사용할 수 없습니다.");
}

QVariant UnavailableLgUplusControl::dispatch(int member, const QStringList&) {
  if (member == Login) return false;
  return {};
}

std::unique_ptr<LgUplusControl> CreateLgUplusControl(int line, QObject* parent) {
  if (qEnvironmentVariable("QUORVELA_TELEPHONE") == QLatin1String("loopback")) {
    // Static, so lines created later meet the earlier ones on the same exchange, which lives until
    // the program ends.
    static LgLoopbackExchange exchange;
    return std::make_unique<FakeLgUplusControl>(line, &exchange, parent);
  }
  return std::make_unique<UnavailableLgUplusControl>(line, parent);
}
