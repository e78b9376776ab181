/*
 * Turns a snapshot of the SMS window into a checked request and routes it to one number or to the
 * recipient list, asking and telling through the host. SendFromForm fills one SmsSendRequest step
 * by step, passes it to the service's SendOne or SendGroup, and then copies it for the right-hand
 * message. Unless Silent is set, a send is wrapped in a request mark: takeMark before it goes,
 * endMark after its result is known. A group send takes its mark inside groupCount, so the service
 * has to call that from SendGroup, while groupRequest_ is set. The result of a single send comes
 * back through reportSend, which must run before SendOne returns.
 */
#include "sms/SmsServiceLogic.h"
#include "core/lib/Cp949.h"

#include "core/data/RequestMark.h"
#include "core/lib/Clock.h"
#include "core/lib/Settings.h"
#include "core/lib/IniFile.h"
#include "core/lib/MemoText.h"
#include "core/lib/Paths.h"
#include "core/lib/TextHelpers.h"
#include "sms/SmsRules.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QChar CR(QLatin1Char('\r'));
}

SmsServiceLogic::SmsServiceLogic(SmsWindowHost& host) : host_(host) {}

SmsServiceLogic::~SmsServiceLogic() = default;

QString SmsSentText(SmsKind kind) { return SmsKindName(kind) + QStringLiteral(" 전송을 완료하였습니다"); }

bool SmsServiceLogic::readAccount() {
  const QString folder = paths::programFolder();
  QDir().mkpath(paths::resolvePath(folder, "LOG"));
  const IniFile ini(paths::resolvePath(folder, "LOG\\KVUSER.INI"));
  const QString id = ini.readString("SMS", userIdKey(), "_").trimmed();
  const QString pass = ini.readString("SMS", userPassKey(), "_").trimmed();
  // Both options are taken over before the account is checked, so they change even when a blank
  // account is refused; UserID and UserPass then keep their earlier values. Anything but a capital
  // "Y" switches an option off.
  AskBeforeSend = ini.readString("SMS", "ANSW", "N") == QLatin1String("Y");
  SkipDuplicates = ini.readString("SMS", "DUPE", "Y") == QLatin1String("Y");
  if (id.isEmpty() || pass.isEmpty()) {
    Notify(rules_.blankAccountText);
    return false;
  }
  UserID = id;
  UserPass = pass;
  return true;
}

void SmsServiceLogic::tellLoginOutcome(const LoginOutcome& outcome, bool showSuccess) {
  if (outcome.ok) {
    if (showSuccess) Notify(CR + QStringLiteral("로그인에 성공하였습니다.") + CR + CR);
    return;
  }
  Notify(outcome.failure + CR + CR + QStringLiteral("인터넷에 정상적으로 연결되는지 확인하시고") + CR + rules_.loginCheckText);
}

bool SmsServiceLogic::LoginService(bool showSuccess) {
  if (!readAccount()) return false;
  // The buttons come back only after a successful log-in, so a failed one leaves them off until a
  // later attempt succeeds. A blank account returns earlier and leaves them as they were.
  host_.setServiceButtonsEnabled(false);
  const LoginOutcome outcome = loginRequest();
  host_.setAccountCaption(QStringLiteral(" 전송정보 / ") + UserID);
  if (outcome.ok) host_.setServiceButtonsEnabled(true);
  tellLoginOutcome(outcome, showSuccess);
  return outcome.ok;
}

QString SmsServiceLogic::messageOf(const QString& memo) const { return GetMessageText(memo); }

QString SmsServiceLogic::reserveTimeText(const QString& date, const QString& time) const {
  return ReserveTimeDigits(date, time);
}

bool SmsServiceLogic::takeTitle(const SmsFormSnapshot& form, SmsSendRequest& r) {
  // Only a blank title of an LMS or MMS is derived from the memo. It is also written to the
  // window, so the user sees the title that goes.
  if (!form.smsSelected && IsBlank(form.title)) {
    r.title = TitleFromMemo(form.memo);
    host_.setTitleText(r.title);
  }
  return true;
}

QString SmsServiceLogic::numberOf(const QString& typed) const {
  // With digitsOnly "010-1234-5678" goes as "01012345678"; without it the hyphens stay and only
  // the outer blanks are cut.
  return rules_.digitsOnly ? PhoneDigits(typed) : typed.trimmed();
}

bool SmsServiceLogic::takeRecipient(const QString& typed, QString* number) const {
  *number = numberOf(typed);
  // The services that take digits alone take them as typed with blanks too.
  if (rules_.digitsOnly) return IsPhoneNumberText(typed, 1, 12) && IsRecipientNumber(*number);
  return IsRecipientNumber(*number);
}

// The earlier mark is not remembered: a "?" entry becomes "x" and, on the next call, " ". Excluded
// moves by one with each change to or from "x", so a mark set elsewhere must keep that count in
// step.
bool SmsServiceLogic::ToggleExclusion(int entry) {
  if (entry < 1 || entry > Recipients.Count) return false;
  QString& mark = Recipients.entry(entry).Mark;
  if (mark == QLatin1String("x")) {
    mark = QStringLiteral(" ");
    --Recipients.Excluded;
  } else {
    mark = QStringLiteral("x");
    ++Recipients.Excluded;
  }
  host_.recipientsChanged();
  return true;
}

// A return in steps 1 to 7 ends the whole send, the right-hand message included. The left
// message's own checks sit in a lambda, so that their returns only skip the left send.
void SmsServiceLogic::SendFromForm(const SmsFormSnapshot& form) {
  if (!readyToSend()) return;
  // True means refused and already told. The moment is checked only when it will be used: a send
  // at once passes step 1 whatever the date fields hold, and step 4 checks them after the user has
  // agreed to reserve.
  const auto reserveRefused = [&] {
    if (IsValidReserveMoment(form.date, form.time)) return false;
    Notify(QStringLiteral("오류 : 예약전송의 날짜와 시간이 올바르지 않습니다 ( ") + form.date + QLatin1Char(' ') + form.time +
           QStringLiteral(" )"));
    return true;
  };
  SmsSendRequest r;
  bool reserved = form.reserveSelected;
  // 1. The reservation.
  r.reserveTime = rules_.immediateReserveTime;
  if (reserved) {
    if (reserveRefused()) return;
    r.reserveTime = reserveTimeText(form.date, form.time);
  }
  // 2. Sender and message.
  r.sender = numberOf(form.from);
  r.message = messageOf(form.memo);
  // The size is measured on the memo as typed, not on what messageOf returns, so a service that
  // replaces messageOf does not change the figure the limits below use.
  r.messageBytes = SmsMessageBytes(form.memo);
  r.photo = form.photo;
  if (rules_.hasTitle) r.title = form.title.trimmed();
  r.closeAfterSend = form.closeAfterSend;
  // Memo and title are joined so that one call checks both. It comes before the questions, so the
  // user is not asked about a message that cannot go.
  if (const QString refusal = UnsendableCharactersText(form.memo + (rules_.hasTitle ? form.title : QString()));
      !refusal.isEmpty()) {
    Notify(refusal);
    return;
  }
  if (rules_.formQuestions) {
    // 3. An SMS over the limit.
    if (form.smsSelected && r.messageBytes > kSmsByteLimit) {
      Notify(QStringLiteral("SMS 문자전송 글자수(") + QString::number(kSmsByteLimit) + QStringLiteral(")를 초과하였습니다"));
      return;
    }
    // 4. "At once" with a later moment: reserve?
    if (!reserved && IsLaterThanNow(form.date, form.time, appclock::get().now())) {
      // Answering no ends the send; it does not fall back to sending at once.
      if (!host_.askYesNo(QStringLiteral("바로 전송하지않고 ") + form.date + QLatin1Char(' ') + form.time +
                          QStringLiteral(" 예약전송하시겠습니까 ?")))
        return;
      host_.selectReserved();
      reserved = true;
      if (reserveRefused()) return;
      r.reserveTime = reserveTimeText(form.date, form.time);
    }
    // 5. A photo with SMS.
    if (form.smsSelected && !r.photo.isEmpty()) {
      if (!host_.askYesNo(QStringLiteral("사진을 보내려면 MMS를 체크해야합니다.  사진은 빼고 SMS로 보내겠습니까 ?"))) return;
      r.photo.clear();
    }
  }
  // 6. The title of an LMS or MMS.
  if (rules_.hasTitle && !takeTitle(form, r)) return;
  // 7. Questions.
  if (rules_.formQuestions) {
    // The price question takes the place of the general one, so the user answers at most one of
    // them here. It looks at r.photo, which step 5 may have emptied, not at the form's photo.
    if (!form.smsSelected && r.photo.isEmpty() && r.messageBytes <= kSmsByteLimit) {
      if (!host_.askYesNo(QString::number(kSmsByteLimit) +
                          QStringLiteral("바이트 미만은 SMS로 전송하시면 금액이 저렴합니다. 확실히 MMS로 전송하겠습니까 ?")))
        return;
    } else if (AskBeforeSend) {
      if (!host_.askYesNo(QStringLiteral("확실히 전송하겠습니까 ?"))) return;
    }
  }
  // With MMS chosen and no photo, the kind is LMS if the service has it, else MMS; with a photo it
  // is MMS either way.
  r.kind = form.smsSelected ? SmsKind::SMS : (r.photo.isEmpty() && rules_.hasLms ? SmsKind::LMS : SmsKind::MMS);
  const bool group = IsGroupMarker(form.to);

  // 8-10. The left message; a refusal stops the left message only.
  [&] {
    // The length is tested on the number as it goes, the next check on the text as typed. With a
    // minimum of 4, a three-digit sender therefore gets the text about length and not the one
    // about digits.
    if (r.sender.size() < rules_.senderMinLength) {
      Notify(rules_.shortSenderText);
      return;
    }
    if (!IsPhoneNumberText(form.from, rules_.senderMinLength, 12)) {
      Notify(QStringLiteral("오류 : 보내는 사람 전화번호는 숫자로 입력하세요 ( ") + form.from.trimmed() + QStringLiteral(" )"));
      return;
    }
    // Both are tested because the text taken from a memo can be blank although the memo itself is
    // not.
    if (IsBlank(form.memo) || IsBlank(r.message)) {
      Notify(QStringLiteral("오류 : 보낼 메시지가 공백이면 안됩니다"));
      return;
    }
    if (!group && !takeRecipient(form.to, &r.recipient)) {
      Notify(QStringLiteral("오류 : 받을사람 전화번호가 올바르지 않습니다"));
      return;
    }
    if (r.kind == SmsKind::MMS && !r.photo.isEmpty() && !QFileInfo(r.photo).isFile()) {
      Notify(QStringLiteral("오류 : 첨부된 사진파일을 찾을 수 없습니다") + CR + CR + r.photo);
      return;
    }
    r.name = NameFromList(form.firstListLine, form.listHasLines, form.to);
    if (group) {
      // groupCount reads the request through this pointer to build the key of the mark. It points
      // at a local variable, so it is cleared as soon as SendGroup returns and must not be kept.
      groupRequest_ = &r;
      SendGroup(r);
      groupRequest_ = nullptr;
      // More "?" entries than when the mark was taken means that some numbers got no answer, so
      // the mark is left. With 2 before, 3 after leaves it and 2 after settles it. If groupCount
      // refused, no mark is held and endMark does nothing.
      if (!Silent) endMark(CountMarked(Recipients, kUnknownMark) > unknownBeforeGroup_);
    } else {
      sendOneMarked(r, 1);
    }
  }();

  // 11. The right-hand message, whatever became of the left one.
  if (!secondMessageDue(form)) return;
  // Kind, reservation, title, photo and closeAfterSend carry over from the left message; what
  // differs is replaced below.
  SmsSendRequest right = r;
  right.sender = numberOf(form.fromR);
  right.message = messageOf(form.memoR);
  right.messageBytes = SmsMessageBytes(form.memoR);
  right.name = form.toR;
  if (right.sender.isEmpty()) {
    Notify(rules_.blankRightSenderText);
    return;
  }
  if (IsBlank(form.memoR) || IsBlank(right.message)) {
    Notify(QStringLiteral("오류 : 오른쪽의 보낼 메시지가 공백이면 안됩니다"));
    return;
  }
  if (!takeRecipient(form.toR, &right.recipient)) {
    Notify(QStringLiteral("오류 : 오른쪽의 받을사람 전화번호가 올바르지 않습니다"));
    return;
  }
  if (const QString refusal = UnsendableCharactersText(form.memoR, QStringLiteral("오른쪽 메시지에")); !refusal.isEmpty()) {
    Notify(refusal);
    return;
  }
  sendOneMarked(right, 2);
  secondMessageSent(form);
}

namespace {
// What identifies a message as a service receives it (the same message to the same
// number gives the same key).
QString messageKey(const SmsSendRequest& r) {
  // The name and closeAfterSend are not part of the key, so changing only those still counts as
  // the same message. A photo counts by its path, and another reservation time makes a new key.
  return QString::number(int(r.kind)) + QLatin1Char('|') + r.sender + QLatin1Char('|') + r.reserveTime +
         QLatin1Char('|') + r.title + QLatin1Char('|') + r.message + QLatin1Char('|') + r.photo;
}
}  // namespace

bool SmsServiceLogic::takeMark(const QString& key, const QString& what, const QString& outcome, const QString& yes,
                               bool confirmed) {
  // Held in a member because the mark has to outlast this call, until endMark settles or leaves
  // it.
  mark_ = std::make_unique<requestmark::RequestMarks>(GetDataFolder());
  if (mark_->gate(
          key, what, QStringLiteral("전송요청"), outcome, yes,
          [this](const QString& q) { return host_.askYesNo(q); }, [this](const QString& t) { Notify(t); }, confirmed))
    return true;
  mark_.reset();  // refused: no mark is held
  return false;
}

void SmsServiceLogic::endMark(bool unanswered) {
  if (!mark_) return;
  // Only a missing answer leaves the mark. A send that the service clearly refused is settled like
  // a successful one, so trying it again raises no question.
  unanswered ? mark_->leave() : mark_->settle();
  mark_.reset();
}

void SmsServiceLogic::sendOneMarked(const SmsSendRequest& r, int pane) {
  // An automatic send (the absence notice) is a new request each time, with nobody to
  // ask: it is not marked (and leaves the mark of a send under way alone).
  if (Silent) {
    SendOne(r, pane);
    return;
  }
  if (!takeMark(QStringLiteral("ONE|") + r.recipient + QLatin1Char('|') + messageKey(r),
                QStringLiteral("문자메시지(받을사람 %1)").arg(r.recipient),
                QStringLiteral("받을사람에게 전달되었는지"),
                QStringLiteral("다시 보냅니다 (받을사람이 같은 문자를 두 번 받을 수 있습니다)")))
    return;
  // Cleared first because SendOne may return without calling reportSend; a value from an earlier
  // send would otherwise decide what happens to this mark.
  reportedUncertain_ = false;
  SendOne(r, pane);
  endMark(reportedUncertain_);
}

void SmsServiceLogic::reportSend(const SmsSendRequest& r, int pane, const SmsSendOutcome& outcome) {
  reportedUncertain_ = outcome.uncertain;
  // HasSecondMessage stays true until the right-hand send is over, which is how the left one knows
  // to keep its success quiet. Returning here also keeps the window open for the second send.
  if (HasSecondMessage && pane == 1) {
    // The right-hand send reports; a failure of the left one is still told.
    if (!outcome.sent) Notify(outcome.leftFailure.isEmpty() ? outcome.text : outcome.leftFailure);
    return;
  }
  Notify(outcome.text);
  if (r.closeAfterSend && outcome.sent) host_.closeWindow();
  else ReadBalance();
}

// The order matters: the "?" entries are settled with the user first, because the count, the key
// and the mark all depend on their marks. With 5 different numbers, one "x" and one "?", a yes
// gives 4 and a no gives 3.
int SmsServiceLogic::groupCount() {
  // Entries of an earlier send that got no answer go again only when the user says so.
  const int unknown = CountMarked(Recipients, kUnknownMark);
  bool unknownLeft = false, unknownAgain = false;
  if (unknown > 0) {
    if (host_.askYesNo(UnknownEntriesQuestion(unknown))) {
      unknownAgain = true;
      for (int i = 1; i <= Recipients.Count; ++i)
        if (Recipients.entry(i).Mark == kUnknownMark) Recipients.entry(i).Mark = QStringLiteral(" ");
      host_.recipientsChanged();
    } else {
      unknownLeft = true;
    }
  }
  const int m = CountToSend(Recipients, SkipDuplicates);
  if (m == 0) {
    Notify(QStringLiteral("단체발송할 전화번호가 없습니다.") + CR + CR +
           QStringLiteral("목록의 번호가 모두 발송대상에서 제외(x)되었거나 중복(*)된 번호입니다.") +
           (unknownLeft ? CR + QStringLiteral("전송여부를 알 수 없는 번호(?)는 보내지 않았습니다.") : QString()));
    return 0;
  }
  // The list as it will go: the numbers in order, with the message.
  QString key = QStringLiteral("GROUP|") + (groupRequest_ ? messageKey(*groupRequest_) : QString());
  // The key holds the phones that will go, in list order, so excluding one entry or reordering the
  // list makes it a different request.
  for (int i = 1; i <= Recipients.Count; ++i)
    if (IsEntrySent(Recipients.entry(i), SkipDuplicates)) key += QLatin1Char('|') + Recipients.entry(i).Phone;
  unknownBeforeGroup_ = CountMarked(Recipients, kUnknownMark);
  if (Silent) return m;  // automatic: not marked (see sendOneMarked)
  // unknownAgain tells the gate that the user has already agreed to a repeat. On success the mark
  // stays held after the return, and SendFromForm ends it once SendGroup is done.
  if (!takeMark(key, QStringLiteral("이 단체발송 목록(%1건)").arg(m), QStringLiteral("받을사람들에게 전달되었는지"),
                QStringLiteral("목록 전체를 다시 보냅니다 (이미 받은 사람은 두 번 받을 수 있습니다)"), unknownAgain))
    return 0;
  return m;
}

void SmsServiceLogic::tellGroupBalanceUnread(const QString& readFailure) {
  Notify(readFailure + CR + CR + QStringLiteral("잔액을 확인할 수 없어 단체발송을 하지 않았습니다."));
}

bool SmsServiceLogic::secondMessageDue(const SmsFormSnapshot& form) {
  if (HasSecondMessage) return true;
  // After a right-hand send its text may still stand in the pane. While it equals sentRight_
  // nothing is told; once it is edited, the notice appears at the next send.
  if (!IsBlank(form.memoR) && form.memoR != sentRight_)
    Notify(QStringLiteral("오른쪽 메시지는 보내지 않았습니다.") + CR + CR +
           QStringLiteral("오른쪽 칸의 메시지는 두번째 받을사람과 함께 넘어온 때에만 보내집니다.") + CR +
           QStringLiteral("보내려면 왼쪽 메시지로 옮겨 받을사람을 정한 후 [전송]하십시오."));
  return false;
}

void SmsServiceLogic::secondMessageSent(const SmsFormSnapshot& form) {
  // The right-hand message goes once: a later send carries only the left one.
  HasSecondMessage = false;
  sentRight_ = form.memoR;
}
