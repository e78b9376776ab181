/*
 * Works out the texts, line states and forwarding steps of the telephone panels from plain values,
 * without touching a widget. The fields of an LG U+ event are folded into the caller's TLGCen by
 * the Apply functions, and LgRowOf turns that state into captions and enabled flags. Forwarding is
 * planned one line at a time by PlanLgForward, and LgForwardMessage sums up the resulting steps.
 * The functions keep no state of their own: what lasts from one event to the next is in the
 * TLGCen.
 */
#include "frontdesk/settings/TelephonePanels.h"
#include "core/lib/Cp949.h"

#include "core/lib/PhoneNumbers.h"
#include "frontdesk/settings/CallerSetValues.h"
#include "frontdesk/devices/RingEvent.h"

#include <QDate>

namespace {

bool isKey(const EventField& f, const char* key) { return f.key.compare(QLatin1String(key), Qt::CaseInsensitive) == 0; }

QString two(int line) { return QStringLiteral("%1").arg(line, 2, 10, QLatin1Char('0')); }

}  // namespace

// ---- KT ------------------------------------------------------------------------

QString KtPanelResultText(int code) {
  switch (code) {
    case 200: return QStringLiteral("서버로 요청성공함");
    case 301: return QStringLiteral("다른 위치에서 로그인");
    case 401: return QStringLiteral("미등록 아이디로 로그인");
    case 402: return QStringLiteral("비밀번호 오류횟수 초과(5회 제한)");
    case 403: return QStringLiteral("임시비밀번호 로그인");
    case 404: return QStringLiteral("임시비밀번호 설정");
    case 405: return QStringLiteral("비밀번호 오류");
    case 407: return QStringLiteral("접속 IP 오류");
    case 408: return QStringLiteral("미등록 PC");
    case 500: return QStringLiteral("기타(https/http 요청실패)");
    case 502: return QStringLiteral("협정 만료일이 지났음");
    case 503: return QStringLiteral("인증키 유효기간이 지났음");
    case 504: return QStringLiteral("인증키 비활성");
    case 505: return QStringLiteral("인증키 타입이 틀릴 경우");
    default: return QStringLiteral("기타 요청 실패");
  }
}

QString KtConnectText(int result) {
  return result == 1 ? QStringLiteral("서버 접속 성공") : QStringLiteral("서버 접속 중");
}

// These codes are a separate set from those of KtPanelResultText: 401 is a forced log-out here but
// an unregistered ID there, so the two tables cannot be merged.
QString KtLoginEventText(int result) {
  switch (result) {
    case 300: return QStringLiteral("로그아웃");
    case 400: return QStringLiteral("다른곳에서 로그인함");
    case 401: return QStringLiteral("인증키 차단으로 인한 강제 로그아웃");
    default: return {};
  }
}

// ---- LG U+ lines -----------------------------------------------------------------

QStringList LgForwardModes() {
  // The order carries meaning: PlanLgForward takes index 0 as off, sends index minus one as the
  // mode code and uses the list's size as the upper bound. Inserting or moving a name changes what
  // is sent and what a stored FW number means.
  return {QStringLiteral("해제"), QStringLiteral("무조건"), QStringLiteral("무응답"), QStringLiteral("통화중"),
          QStringLiteral("동시링")};
}

LgLoginResult ParseLgLoginResult(const QString& text) {
  LgLoginResult r;
  for (const EventField& f : SplitEventText(text)) {
    if (isKey(f, "STATUS")) r.status = f.value.trimmed();
    else if (isKey(f, "EXTEN")) {
      // "EXTEN:" takes up six of the eleven characters skipped, so the first five characters of
      // the value go too: "07012345678" leaves "345678". A value of five characters or fewer
      // leaves an empty extension, yet hasExtension is still set.
      r.extension = (QStringLiteral("EXTEN:") + f.value).mid(11).trimmed();
      r.hasExtension = true;
    }
    else if (isKey(f, "CALLERID")) r.number = f.value.trimmed();
    else if (isKey(f, "MSG")) r.message = f.value.trimmed();
    // DOMAIN and anything else: not used.
  }
  // The result is judged after the loop because the success text needs CALLERID and EXTEN, which
  // may come after STATUS. An empty or non-numeric status leaves number false and counts as a
  // failure, as does "0"; both show the MSG text.
  bool number = false;
  const long long status = r.status.toLongLong(&number);
  r.success = number && status > 0;
  if (r.success)
    r.statusText = QStringLiteral("로그인 성공함 전화번호(") + r.number + QStringLiteral(")  내선번호(") + r.extension +
                   QStringLiteral(")");
  else if (r.status == QLatin1String("-1"))
    r.statusText = QStringLiteral("로그인 실패함 ( 계정없음 )");
  else if (r.status == QLatin1String("-2"))
    r.statusText = QStringLiteral("로그인 실패함 ( 패스워드 오류 )");
  else
    r.statusText = QStringLiteral("로그인 실패함 ( ") + r.message + QStringLiteral(" )");
  return r;
}

void ApplyLgLoginResult(TLGCen& line, const QString& text) {
  const LgLoginResult r = ParseLgLoginResult(text);
  line.LoggedIn = r.success;
  line.StatusText = r.statusText;
  // An answer without EXTEN keeps the extension the line already had, while the log-in flag and
  // status text are replaced by every answer.
  if (r.hasExtension) line.Extension = r.extension;
}

// Ringing is set by the CALLERID field alone; an event without it leaves both the number and the
// flag as they were.
void ApplyLgRing(TLGCen& line, const QString& text) {
  for (const EventField& f : SplitEventText(text)) {
    if (isKey(f, "ISDIAL")) {
      line.IsDial = f.value.trimmed();
    } else if (isKey(f, "CALLERID")) {
      line.PartyNumber = FormatPhoneNumber(f.value.trimmed());
      line.Ringing = true;
    }
  }
}

void ApplyLgChannelList(TLGCen& line, const QString& text) {
  for (const EventField& f : SplitEventText(text))
    if (isKey(f, "CALLER1ID")) line.PartyNumber = FormatPhoneNumber(f.value.trimmed());
  // This runs whether or not CALLER1ID came, so a connected line may go on showing the number from
  // its ring. Ringing has to go off here, or LgRowOf would keep the reject button enabled during
  // the call.
  line.Ringing = false;
  line.Connected = true;
}

void ApplyLgChannelOut(TLGCen& line) {
  line.Ringing = false;
  line.Connected = false;
}

LgRowView LgRowOf(int line, const TLGCen& s) {
  LgRowView v;
  v.extension = s.Extension;
  v.useHint = s.StatusText;
  if (s.InUse && s.LoggedIn) v.useCaption = QStringLiteral("성공") + two(line);
  else if (s.InUse) v.useCaption = QStringLiteral("실패") + two(line);
  else v.useCaption = QStringLiteral("회선") + two(line);
  // A line that is not logged in gets its caption, hint and extension only. The other texts stay
  // unset, so their controls keep what they show, and the button flags stay false.
  if (!s.LoggedIn) return v;
  if (s.Connected) {
    v.party = s.PartyNumber;
    v.holdCaption = s.OnHold ? QStringLiteral("해지") : QStringLiteral("보류");
    v.holdEnabled = true;
    v.recordCaption = s.Recording ? QStringLiteral("종료") : QStringLiteral("시작");
    v.recordEnabled = true;
  }
  v.loggedIn = true;
  if (s.Ringing) {
    v.party = s.PartyNumber;
    // Just the value "0" gives "거부"; anything else, an empty IsDial included, gives "발신". The
    // button is enabled in both cases.
    v.rejectCaption = s.IsDial != QLatin1String("0") ? QStringLiteral("발신") : QStringLiteral("거부");
    v.rejectEnabled = true;
  }
  return v;
}

QString LgDigitsOnly(const QString& text) {
  QString out = text;
  // "010-1234 5678" becomes "01012345678". Other characters, such as "+" or brackets, stay in and
  // make PlanLgForward refuse the number.
  out.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
  return out;
}

// ---- call forwarding -------------------------------------------------------------

bool IsForwardStart(const QString& text) {
  if (text.size() != 10) return false;
  // Each character is checked because toInt alone would also take a sign, as in "+5".
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  // "2026030509" splits into 2026, 03, 05 and hour 09. "2026023009" fails on the date and
  // "2026030524" on the hour.
  const QDate date(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
  return date.isValid() && text.mid(8, 2).toInt() <= 23;
}

LgForwardStep PlanLgForward(int line, const QString& targetText, int modeIndex, const QString& startText,
                            const QDateTime& now) {
  LgForwardStep step;
  step.line = line;
  QString target = LgDigitsOnly(targetText);
  if (target == QLatin1String("_")) target.clear();  // the stored placeholder of "no number"
  QString start = startText.trimmed();
  if (start.isEmpty() || start == QLatin1String("_")) {
    start = now.toString(QStringLiteral("yyyyMMddHH"));
    // The filled start is handed back before the mode is looked at, so an Off step or a refused
    // one carries it too.
    step.filledStart = start;
  }
  // Off is decided before the number and start are checked, so forwarding can be switched off with
  // an empty or wrong number in the box. An index of -1, a combo box without a selection, also
  // ends here.
  if (modeIndex <= 0 || modeIndex >= LgForwardModes().size()) {
    step.action = LgForwardStep::Action::Off;
    return step;
  }
  const QString lineName = QStringLiteral("회선") + two(line);
  if (target.isEmpty()) {
    step.problem = lineName + QStringLiteral(": 착신전환할 번호가 없습니다.");
    // The action is still None from the step's initial value; the returns with a problem rely on
    // that, and LgForwardMessage tells refused lines by it.
    return step;
  }
  for (QChar c : target)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
      step.problem = lineName + QStringLiteral(": 착신전환할 번호가 올바르지 않습니다 (") + targetText.trimmed() +
                     QStringLiteral(").");
      return step;
    }
  if (!IsForwardStart(start)) {
    step.problem = lineName + QStringLiteral(": 착신시작일시가 올바르지 않습니다 (") + start +
                   QStringLiteral("). 2026030509 처럼 년월일시(YYYYMMDDHH)로 입력하세요.");
    return step;
  }
  step.action = LgForwardStep::Action::On;
  // Index 1 ("무조건") is sent as "0" and index 4 ("동시링") as "3".
  step.modeCode = QString::number(modeIndex - 1);
  step.target = target;
  step.start = start;
  return step;
}

QString LgForwardMessage(const std::vector<LgForwardStep>& steps) {
  if (steps.empty()) return QStringLiteral("로그인된 회선이 없어 착신전환을 하지 않았습니다.");
  QStringList problems;
  bool sent = false;
  for (const LgForwardStep& s : steps) {
    // Off counts as sent just like On, so switching off one line is enough for the success
    // message.
    if (s.action != LgForwardStep::Action::None) sent = true;
    else if (!s.problem.isEmpty()) problems << s.problem;
  }
  if (sent) {
    if (problems.isEmpty()) return QStringLiteral("착신전환 처리되었습니다");
    return QStringLiteral("착신전환 처리되었습니다\r\r다음 회선은 착신전환하지 않았습니다.\r") + problems.join(QLatin1Char('\r'));
  }
  return QStringLiteral("착신전환을 하지 않았습니다.\r") + problems.join(QLatin1Char('\r'));
}

// ---- stored log-ins ----------------------------------------------------------------

QString CheckTelephoneLogins(const TelephoneLogins& l, QString* field) {
  struct Item {
    QString key, label, text;
  };
  std::vector<Item> items = {{QStringLiteral("UserID"), QStringLiteral("KT 아이디"), l.ktUserId},
                             {QStringLiteral("UserPW"), QStringLiteral("KT 패스워드"), l.ktPassword}};
  for (int k = 1; k <= kLgLineCount; ++k) {
    const LgLineLogin& line = l.lines[std::size_t(k - 1)];
    const QString name = QStringLiteral("LG U+ 회선") + two(k) + QLatin1Char(' ');
    items.push_back({QStringLiteral("ID") + two(k), name + QStringLiteral("전화번호"), line.lineNumber});
    items.push_back({QStringLiteral("PW") + two(k), name + QStringLiteral("패스워드"), line.password});
    items.push_back({QStringLiteral("FT") + two(k), name + QStringLiteral("착신전환 번호"), line.forwardTarget});
    items.push_back({QStringLiteral("FD") + two(k), name + QStringLiteral("착신시작일시"), line.forwardStart});
  }
  for (const Item& item : items) {
    const QString bad = cp949::unencodable(item.text);
    if (bad.isEmpty()) continue;
    // The caller may pass null, and the key is written only when a bad field is found; otherwise
    // the caller's string stays untouched.
    if (field) *field = item.key;
    return QStringLiteral("%1에 저장할 수 없는 문자가 있습니다: %2\r이 문자를 지우고 다시 하세요.").arg(item.label, bad);
  }
  return {};
}
