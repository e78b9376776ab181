#include "sms/SmsServiceLogic.h"
#include "core/lib/Cp949.h"

#include "core/lib/Clock.h"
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

bool SmsServiceLogic::LoginService(bool showSuccess) {
  const QString folder = paths::programFolder();
  QDir().mkpath(paths::resolvePath(folder, "LOG"));
  const IniFile ini(paths::resolvePath(folder, "LOG\\KVUSER.INI"));
  const QString id = ini.readString("SMS", userIdKey(), "_").trimmed();
  const QString pass = ini.readString("SMS", userPassKey(), "_").trimmed();
  AskBeforeSend = ini.readString("SMS", "ANSW", "N") == QLatin1String("Y");
  SkipDuplicates = ini.readString("SMS", "DUPE", "Y") == QLatin1String("Y");
  if (id.isEmpty() || pass.isEmpty()) {
    Notify(QStringLiteral("오류 : 아이디/패스워드가 공백이면 안됩니다") + CR + CR +
           QStringLiteral("{ 부가서비스-문자메시지 회원가입 및 이용안내 }에서") + CR + Spaces(9) +
           QStringLiteral("문자서비스(SMS)의 아이디/패스워드를 등록하세요"));
    return false;
  }
  UserID = id;
  UserPass = pass;
  host_.setServiceButtonsEnabled(false);
  const LoginOutcome outcome = loginRequest();
  host_.setAccountCaption(QStringLiteral(" 전송정보 / ") + UserID);
  if (outcome.ok) {
    host_.setServiceButtonsEnabled(true);
    if (showSuccess) Notify(CR + QStringLiteral("로그인에 성공하였습니다.") + CR + CR);
  } else {
    Notify(outcome.failure + CR + CR + QStringLiteral("인터넷에 정상적으로 연결되는지 확인하시고") + CR +
           QStringLiteral("{ 부가서비스-문자메시지 회원가입 및 이용안내 }에서 아이디/패스워드를 확인하세요"));
  }
  return outcome.ok;
}

QString SmsServiceLogic::reserveTimeText(const QString& date, const QString& time) const {
  return ReserveTimeDigits(date, time);
}

bool SmsServiceLogic::takeTitle(const SmsFormSnapshot& form, SmsSendRequest& r) {
  if (!form.smsSelected && IsBlank(form.title)) {
    r.title = TitleFromMemo(form.memo);
    host_.setTitleText(r.title);
  }
  return true;
}

QString SmsServiceLogic::senderRefusal(const QString& sender) const {
  if (sender.size() < 4) return QStringLiteral("오류 : 보내는 사람 전화번호를 4자리 이상 입력하세요");
  if (!IsPhoneNumberText(sender, 4, 12))
    return QStringLiteral("오류 : 보내는 사람 전화번호는 숫자로 입력하세요 ( ") + sender + QStringLiteral(" )");
  return {};
}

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

void SmsServiceLogic::SendFromForm(const SmsFormSnapshot& form) {
  SmsSendRequest r;
  bool reserved = form.reserveSelected;
  // 1. The reservation.
  if (reserved) {
    if (!IsValidReserveMoment(form.date, form.time)) {
      Notify(QStringLiteral("오류 : 예약전송의 날짜와 시간이 올바르지 않습니다 ( ") + form.date + QLatin1Char(' ') +
             form.time + QStringLiteral(" )"));
      return;
    }
    r.reserveTime = reserveTimeText(form.date, form.time);
  }
  // 2. Sender and message.
  r.sender = form.from.trimmed();
  r.message = GetMessageText(form.memo);
  r.messageBytes = SmsMessageBytes(form.memo);
  r.photo = form.photo;
  r.title = form.title.trimmed();
  r.closeAfterSend = form.closeAfterSend;
  if (const QString refusal = UnsendableCharactersText(r.message + form.title); !refusal.isEmpty()) {
    Notify(refusal);
    return;
  }
  // 3. An SMS over the limit.
  if (form.smsSelected && r.messageBytes > kSmsByteLimit) {
    Notify(QStringLiteral("SMS 문자전송 글자수(") + QString::number(kSmsByteLimit) + QStringLiteral(")를 초과하였습니다"));
    return;
  }
  // 4. "At once" with a later moment: reserve?
  if (!reserved && IsLaterThanNow(form.date, form.time, appclock::get().now())) {
    if (!host_.askYesNo(QStringLiteral("바로 전송하지않고 ") + form.date + QLatin1Char(' ') + form.time +
                        QStringLiteral(" 예약전송하시겠습니까 ?")))
      return;
    host_.selectReserved();
    reserved = true;
    if (!IsValidReserveMoment(form.date, form.time)) {
      Notify(QStringLiteral("오류 : 예약전송의 날짜와 시간이 올바르지 않습니다 ( ") + form.date + QLatin1Char(' ') +
             form.time + QStringLiteral(" )"));
      return;
    }
    r.reserveTime = reserveTimeText(form.date, form.time);
  }
  // 5. A photo with SMS.
  if (form.smsSelected && !r.photo.isEmpty()) {
    if (!host_.askYesNo(QStringLiteral("사진을 보내려면 MMS를 체크해야합니다.  사진은 빼고 SMS로 보내겠습니까 ?"))) return;
    r.photo.clear();
  }
  // 6. The title of an LMS or MMS.
  if (!takeTitle(form, r)) return;
  // 7. Questions.
  if (!form.smsSelected && r.photo.isEmpty() && r.messageBytes <= kSmsByteLimit) {
    if (!host_.askYesNo(QString::number(kSmsByteLimit) +
                        QStringLiteral("바이트 미만은 SMS로 전송하시면 금액이 저렴합니다. 확실히 MMS로 전송하겠습니까 ?")))
      return;
  } else if (AskBeforeSend) {
    if (!host_.askYesNo(QStringLiteral("확실히 전송하겠습니까 ?"))) return;
  }
  r.kind = form.smsSelected ? SmsKind::SMS : (r.photo.isEmpty() ? SmsKind::LMS : SmsKind::MMS);
  const bool group = IsGroupMarker(form.to);

  // 8-10. The left message.
  [&] {
    if (const QString refusal = senderRefusal(r.sender); !refusal.isEmpty()) {
      Notify(refusal);
      return;
    }
    if (IsBlank(r.message)) {
      Notify(QStringLiteral("오류 : 보낼 메시지가 공백이면 안됩니다"));
      return;
    }
    if (!group) {
      r.recipient = form.to.trimmed();
      if (!IsRecipientNumber(r.recipient)) {
        Notify(QStringLiteral("오류 : 받을사람 전화번호가 올바르지 않습니다"));
        return;
      }
    }
    if (r.kind == SmsKind::MMS && !QFileInfo(r.photo).isFile()) {
      Notify(QStringLiteral("오류 : 첨부된 사진파일을 찾을 수 없습니다") + CR + CR + r.photo);
      return;
    }
    r.name = NameFromList(form.firstListLine, form.listHasLines, form.to);
    if (group) SendGroup(r);
    else SendOne(r, 1);
  }();

  // 11. The right-hand message.
  if (!secondMessageDue(form)) return;
  SmsSendRequest right = r;
  right.sender = form.fromR.trimmed();
  right.message = GetMessageText(form.memoR);
  right.messageBytes = SmsMessageBytes(form.memoR);
  right.recipient = form.toR.trimmed();
  right.name = form.toR;
  if (IsBlank(right.sender)) {
    Notify(QStringLiteral("오류 : 오른쪽의 보내는 사람 전화번호가 공백이면 안됩니다"));
    return;
  }
  if (IsBlank(right.message)) {
    Notify(QStringLiteral("오류 : 오른쪽의 보낼 메시지가 공백이면 안됩니다"));
    return;
  }
  if (!IsRecipientNumber(right.recipient)) {
    Notify(QStringLiteral("오류 : 오른쪽의 받을사람 전화번호가 올바르지 않습니다"));
    return;
  }
  if (const QString refusal = UnsendableCharactersText(right.message, QStringLiteral("오른쪽 메시지에"));
      !refusal.isEmpty()) {
    Notify(refusal);
    return;
  }
  SendOne(right, 2);
  secondMessageSent(form);
}

bool SmsServiceLogic::secondMessageDue(const SmsFormSnapshot& form) {
  if (HasSecondMessage) return true;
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
