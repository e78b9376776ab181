#pragma once
// What the KT and LG U+ panels of the caller-ID settings window make of the
// services' answers, without widgets: the status texts of the KT panel, the state
// of the nine LG U+ lines (TLGCen) after each event, how a line's row is drawn, the
// call forwarding of "진행" and the check of the stored log-ins.
//
// LG U+ event texts are split by SplitEventText (RingEvent.h): fields "KEY:value"
// separated by '|', keys matched exactly without regard to case, every field read
// however many there are; a key given twice takes its last value.

#include "frontdesk/settings/TelephoneSettings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// ---- KT ------------------------------------------------------------------------

// The status text of a log-in result code ("서버로 요청성공함" for 200 ...).
QString KtPanelResultText(int code);
// The status text of a connect event: 1 "서버 접속 성공", anything else "서버 접속 중".
QString KtConnectText(int result);
// The status text of a log-in event (200 none: the status stays; 300 "로그아웃",
// 400 "다른곳에서 로그인함", 401 "인증키 차단으로 인한 강제 로그아웃"); empty when
// the status stays as it is.
QString KtLoginEventText(int result);

// ---- LG U+ lines -----------------------------------------------------------------

// The names of the forwarding modes, by index of the combo box and of FW<nn>.
QStringList LgForwardModes();

struct LgLoginResult {
  QString status;     // STATUS, trimmed
  QString extension;  // EXTEN from the 12th character of its field ("EXTEN:" + value) on
  bool hasExtension = false;  // an EXTEN field came
  QString number;     // CALLERID, trimmed
  QString message;    // MSG, trimmed
  bool success = false;  // status is a whole number above 0
  QString statusText;    // the text shown as the hint of the line's 사용여부 box
};
LgLoginResult ParseLgLoginResult(const QString& text);

// The line's state after its events.
void ApplyLgLoginResult(TLGCen& line, const QString& text);
void ApplyLgRing(TLGCen& line, const QString& text);
void ApplyLgChannelList(TLGCen& line, const QString& text);
void ApplyLgChannelOut(TLGCen& line);

// How one row is drawn from its TLGCen. Values left empty (std::nullopt) keep what
// the control shows.
struct LgRowView {
  QString useCaption;  // "성공nn", "실패nn" or "회선nn"
  QString useHint;     // StatusText
  QString extension;
  std::optional<QString> party;          // 수발신정보
  std::optional<QString> rejectCaption;  // "거부" or "발신"
  std::optional<QString> holdCaption;    // "보류" or "해지"
  std::optional<QString> recordCaption;  // "시작" or "종료"
  bool rejectEnabled = false, holdEnabled = false, recordEnabled = false;
  bool loggedIn = false;  // counts for "진행", "걸기" and "당겨받기"
};
LgRowView LgRowOf(int line, const TLGCen& state);

// Blanks and "-" removed (numbers sent to the control).
QString LgDigitsOnly(const QString& text);

// ---- call forwarding ("진행") ------------------------------------------------------

struct LgForwardStep {
  enum class Action { Off, On, None };
  int line = 0;
  Action action = Action::None;
  QString modeCode, target, start;  // the arguments of an On
  QString filledStart;              // the start put into the box when it was empty
  QString problem;                  // why nothing was sent (Action::None)
};
// One logged-in line: target and start as typed, mode the combo index. An empty
// start (or the stored placeholder "_") becomes the current date and hour; a start
// that is not the "YYYYMMDDHH" of a real hour, an empty target or one that is not a
// number sends nothing.
LgForwardStep PlanLgForward(int line, const QString& targetText, int modeIndex, const QString& startText,
                            const QDateTime& now);
bool IsForwardStart(const QString& text);
// The message after "진행": "착신전환 처리되었습니다" only when something was sent,
// with the lines that were not; otherwise what was not done.
QString LgForwardMessage(const std::vector<LgForwardStep>& steps);

// ---- stored log-ins ----------------------------------------------------------------

// Empty when every ID, password, forwarding number and start can be stored (CP949);
// otherwise the message naming the field and the characters. field receives the
// key ("UserID", "ID03" ...).
QString CheckTelephoneLogins(const TelephoneLogins& logins, QString* field = nullptr);
