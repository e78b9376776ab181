/*
 * Simulates telephone lines that can ring each other inside one process. dispatch() records each
 * call and acts on log-in, log-out and dialling; results come back as events whose text is made of
 * KEY:value parts joined by "|". Lines given the same exchange find each other there by number,
 * and a line must be logged in before it can dial or be found.
 */
#include "platform/FakeLgUplusControl.h"

namespace {

QString digitsOf(const QString& text) {
  QString d;
  for (QChar c : text)
    if (c.isDigit()) d += c;
  return d;
}

// Missing arguments read as empty, so a short list takes the same path as blank values.
QString argument(const QStringList& arguments, int i) { return i < arguments.size() ? arguments[i] : QString(); }

}  // namespace

void LgLoopbackExchange::attach(FakeLgUplusControl* line) {
  // Keeps a line from being listed twice. The pointers are borrowed; a line takes itself out on
  // destruction.
  if (!lines_.contains(line)) lines_.push_back(line);
}

void LgLoopbackExchange::detach(FakeLgUplusControl* line) { lines_.removeAll(line); }

FakeLgUplusControl* LgLoopbackExchange::lineWithNumber(const QString& number) const {
  // Only digits are compared, so "070-1234" finds line ID "0701234". Without the empty check, a
  // number with no digits would match a logged-in line whose ID has none.
  const QString wanted = digitsOf(number);
  if (wanted.isEmpty()) return nullptr;
  for (FakeLgUplusControl* l : lines_)
    if (l->loggedIn() && digitsOf(l->lineId()) == wanted) return l;
  return nullptr;
}

FakeLgUplusControl::FakeLgUplusControl(int line, LgLoopbackExchange* exchange, QObject* parent)
    : LgUplusControl(line, parent),
      extension(QStringLiteral("1%1").arg(line, 2, 10, QLatin1Char('0'))),
      exchange_(exchange) {
  if (exchange_) exchange_->attach(this);
}

FakeLgUplusControl::~FakeLgUplusControl() {
  if (exchange_) exchange_->detach(this);
}

QList<int> FakeLgUplusControl::members() const {
  QList<int> out;
  for (const Call& c : calls) out << c.member;
  return out;
}

QVariant FakeLgUplusControl::dispatch(int member, const QStringList& arguments) {
  calls.push_back({member, arguments});
  switch (member) {
    case Login:
      return doLogin(argument(arguments, 0), argument(arguments, 1));
    case Logout:
      loggedIn_ = false;
      return {};
    case Dial:
      doDial(argument(arguments, 0));
      return {};
    default:
      return {};
  }
}

// A forced outcome comes first, then the accounts; with no accounts, a non-empty line ID is
// enough.
bool FakeLgUplusControl::doLogin(const QString& lineId, const QString& password) {
  QString status = QStringLiteral("1");
  if (forcedLogin)
    status = *forcedLogin ? QStringLiteral("1") : QStringLiteral("0");
  else if (passwords_.isEmpty())
    status = lineId.isEmpty() ? QStringLiteral("-1") : QStringLiteral("1");
  else if (!passwords_.contains(lineId))
    status = QStringLiteral("-1");
  else if (passwords_.value(lineId) != password)
    status = QStringLiteral("-2");
  // State is stored before the event is raised. On failure lineId_ is emptied, yet the event still
  // names the ID that was tried.
  loggedIn_ = status == QLatin1String("1");
  lineId_ = loggedIn_ ? lineId : QString();
  emit loginResultEvent(QStringLiteral("STATUS:%1|EXTEN:%2|CALLERID:%3|DOMAIN:loopback|MSG:%4")
                            .arg(status, extension, lineId, loggedIn_ ? QStringLiteral("OK") : QStringLiteral("FAIL")));
  return loggedIn_;
}

// The dialling line gets its own event first (ISDIAL:1), even if nobody has the number. The other
// line then rings with ISDIAL:0 and the caller's line ID; a line dialling itself does not ring.
void FakeLgUplusControl::doDial(const QString& number) {
  if (!loggedIn_) return;
  emit ringEvent(QStringLiteral("ISDIAL:1|CALLERID:%1|EXTEN:%2").arg(number, extension));
  FakeLgUplusControl* callee = exchange_ ? exchange_->lineWithNumber(number) : nullptr;
  if (callee && callee != this)
    callee->raiseRing(QStringLiteral("ISDIAL:0|CALLERID:%1|EXTEN:%2|UNIQUEID:loopback-%3")
                          .arg(lineId_, callee->extension)
                          .arg(line()));
}
