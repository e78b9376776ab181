#pragma once
// The send logic shared by the SMS service windows, without a window: the checks
// and questions of a send and its routing to one number or a list, the log-in frame,
// the exclusion of list entries and the counting of a group send. A service derives
// from it and adds its exchange (log-in, balance, single and group sends); the window
// holds the controls and hands the logic a snapshot of them at each send.
//
// The logic talks to its window through SmsWindowHost, so tests drive it with a
// host of their own.
//
// What a service adds: its account keys and log-in request (userIdKey, userPassKey,
// loginRequest), ReadBalance, SendOne and SendGroup, and its texts and limits as
// SmsServiceRules. The flow of a send (SendFromForm) is one for every service; where
// a service reads the form its own way it replaces one of the small hooks
// (readyToSend, messageOf, reserveTimeText, takeTitle). Services that log in through
// their own servers replace LoginService and share its pieces (readAccount,
// tellLoginOutcome).

#include "sms/MunjaneExchange.h"
#include "sms/SmsRecipients.h"

#include <QString>
#include <memory>

namespace requestmark {
class RequestMarks;
}

// What a send reads from the window's controls.
struct SmsFormSnapshot {
  QString memo;                   // MemoMessage (line breaks as CR LF)
  QString title;                  // xEditHead
  QString to, from;               // xEditTo, xEditFrom
  bool smsSelected = true;        // RadioButtonSMS (else RadioButtonMMS)
  bool reserveSelected = false;   // RadioButtonS1 (else RadioButtonS0)
  QString date, time;             // xEditDate "YYYY.MM.DD", xEditTime "HH:MM"
  QString photo;                  // the attached photo's file; empty when none
  QString firstListLine;          // ListBoxNames' first line
  bool listHasLines = false;
  bool closeAfterSend = false;    // CheckBoxDown
  QString memoR, toR, fromR;      // the right-hand pane
};

// The progress window of a group send.
class SmsProgress {
 public:
  virtual ~SmsProgress() = default;
  virtual void setProgress(int n) = 0;   // lets pending window messages through
  virtual bool stopRequested() = 0;
};

class SmsWindowHost {
 public:
  virtual ~SmsWindowHost() = default;
  virtual void showOk(const QString& text) = 0;       // the OK box (Notify drops it while silent)
  virtual bool askYesNo(const QString& text) = 0;
  virtual void selectReserved() = 0;                  // RadioButtonS1
  virtual void setTitleText(const QString& title) = 0;  // xEditHead
  virtual void setServiceButtonsEnabled(bool on) = 0;   // Disable/EnableServiceButtons
  virtual void setAccountCaption(const QString& caption) = 0;  // GroupBoxBase
  virtual void setBalanceLabels(const QString& cost, const QString& price, const QString& count) = 0;
  virtual void recipientsChanged() = 0;               // marks of the list changed
  virtual std::unique_ptr<SmsProgress> openProgress(const QString& title, int total) = 0;
  virtual void closeWindow() = 0;                     // as SpeedButtonClose
  virtual void openPage(const QString& address) = 0;  // in the web browser
  virtual void focusTitle() {}                        // xEditHead takes the focus
  virtual void setCaption(const QString&) {}          // the window's caption
};

// What sets one service's send apart from another's: texts and limits. The defaults
// are service 5's.
struct SmsServiceRules {
  // Numbers go as their digits alone, typed with blanks or "-" between them (the
  // services reached through their own server objects); otherwise as typed and trimmed. Either way the number is a recipient's
  // by IsRecipientNumber.
  bool digitsOnly = false;
  // The least length of the sender (characters as typed, or digits), its digits
  // counted from there, and the refusal of a shorter sender.
  int senderMinLength = 4;
  QString shortSenderText = QStringLiteral("오류 : 보내는 사람 전화번호를 4자리 이상 입력하세요");
  QString blankRightSenderText = QStringLiteral("오류 : 오른쪽의 보내는 사람 전화번호가 공백이면 안됩니다");
  // The SMS byte limit, the reservation and photo questions and the questions before
  // sending (the services whose window has the kind choice and the questions).
  bool formQuestions = true;
  // A long message without a photo goes as LMS; without LMS it goes as MMS.
  bool hasLms = true;
  // The window has a title: it is taken (takeTitle) and checked for unsendable characters.
  bool hasTitle = true;
  // ReserveTime of a send at once.
  QString immediateReserveTime;
  // Log-in: the refusal of a blank account, and the last line of a failed log-in.
  QString blankAccountText = QStringLiteral("오류 : 아이디/패스워드가 공백이면 안됩니다\r\r"
                                            "{ 부가서비스-문자메시지 회원가입 및 이용안내 }에서\r         "
                                            "문자서비스(SMS)의 아이디/패스워드를 등록하세요");
  QString loginCheckText = QStringLiteral("{ 부가서비스-문자메시지 회원가입 및 이용안내 }에서 아이디/패스워드를 확인하세요");
};

// How a single send went, as its service tells it.
struct SmsSendOutcome {
  bool sent = false;
  QString text;         // the service's text of the outcome
  QString leftFailure;  // told instead of text while the right-hand message follows
  bool uncertain = false;  // the request went out and no usable answer came
};

// "SMS 전송을 완료하였습니다" and the same for LMS and MMS.
QString SmsSentText(SmsKind kind);

// What a send of one message carries once the checks have passed.
struct SmsSendRequest {
  SmsKind kind = SmsKind::SMS;
  QString sender, recipient, name, message, reserveTime, title, photo;
  int messageBytes = 0;
  bool closeAfterSend = false;
};

// The message of a send as a service's exchange takes it (MSoftMessage,
// MunjaneMessage); its numbers and photo are the caller's.
template <class Message>
Message ExchangeMessage(const SmsSendRequest& r) {
  Message m;
  m.kind = r.kind;
  m.sender = r.sender;
  m.reserve = r.reserveTime;
  m.title = r.title;
  m.content = r.message;
  return m;
}

class SmsServiceLogic {
 public:
  explicit SmsServiceLogic(SmsWindowHost& host);
  virtual ~SmsServiceLogic();

  // Fields of a service window (names as the windows use them).
  QString UserID, UserPass;
  double Balance = 0;
  double PriceSMS = 18, PriceLMS = 0, PriceMMS = 0;
  bool Silent = false;
  bool AskBeforeSend = false;
  bool SkipDuplicates = true;
  bool HasSecondMessage = false;
  SmsRecipients Recipients;

  // The OK box, unless silent.
  void Notify(const QString& text) {
    if (!Silent) host_.showOk(text);
  }
  // Reads the account and the options, refuses a blank account, logs in and enables
  // the service buttons on success. ShowSuccess: tell a successful log-in too.
  virtual bool LoginService(bool showSuccess);
  virtual void ReadBalance() = 0;
  // Asked by the send button before anything else (services 1/2: AskBeforeSend);
  // false: nothing is sent.
  virtual bool ConfirmSend() { return true; }
  // The checks and questions of a send, then the single or group send (and the
  // right-hand message), by the service's rules.
  void SendFromForm(const SmsFormSnapshot& form);
  // F4 on list line `entry` (1-based): "x" becomes " ", anything else "x". False
  // when there is no such entry.
  bool ToggleExclusion(int entry);

  SmsWindowHost& host() { return host_; }

 protected:
  struct LoginOutcome {
    bool ok = false;
    QString failure;  // the service's text of a failed log-in
  };
  virtual QString userIdKey() const = 0;    // key of KVUSER.INI [SMS]
  virtual QString userPassKey() const = 0;
  virtual LoginOutcome loginRequest() = 0;
  virtual void SendOne(const SmsSendRequest& request, int pane) = 0;
  virtual void SendGroup(const SmsSendRequest& request) = 0;
  // Parts of SendFromForm that differ by service (the defaults are service 5's).
  // False (the service told why) when nothing can be sent now.
  virtual bool readyToSend() { return true; }
  // The text that goes of a memo.
  virtual QString messageOf(const QString& memo) const;
  // ReserveTime of a reserved send from the date and time fields.
  virtual QString reserveTimeText(const QString& date, const QString& time) const;
  // The title of an LMS or MMS (step 6); false stops the send, the service told why.
  virtual bool takeTitle(const SmsFormSnapshot& form, SmsSendRequest& request);
  // A number of the form as it goes: its digits, or the text trimmed.
  QString numberOf(const QString& typed) const;
  // A recipient's number as it goes; false when it is not one.
  bool takeRecipient(const QString& typed, QString* number) const;
  // The end of a single send: while the right-hand message follows (pane 1 with
  // HasSecondMessage) only a failure is told; otherwise the outcome, then the window
  // closes after a sent message when asked to, else the balance is read again.
  void reportSend(const SmsSendRequest& request, int pane, const SmsSendOutcome& outcome);
  // The messages a group send will send; 0, told, when there are none. Entries marked
  // "?" (an earlier send got no answer for them) are sent only when the user, asked
  // first, says so; they are then marked " " again. The list of the numbers that will go
  // is then marked as being sent (requestmark::RequestMarks): while another workstation
  // sends the same list, or when a send of it got no answer (the program ended) and the
  // user does not send it again, the count is 0.
  int groupCount();
  // The refusal of a group send whose balance could not be read now.
  void tellGroupBalanceUnread(const QString& readFailure);
  // The account and the options from KVUSER.INI [SMS]; false, told, for a blank account.
  bool readAccount();
  // The end of a log-in: a failure with the service's text, a success when asked.
  void tellLoginOutcome(const LoginOutcome& outcome, bool showSuccess);
  // Step 11's gate: true when a second recipient came with the right-hand message.
  // Otherwise a right-hand message the user typed is told as not sent (unless it is
  // the one that went already).
  bool secondMessageDue(const SmsFormSnapshot& form);
  // After the right-hand message went: a later send carries only the left one.
  void secondMessageSent(const SmsFormSnapshot& form);

  SmsWindowHost& host_;
  SmsServiceRules rules_;

 private:
  // A single send, marked before it goes (see groupCount); a send without an answer
  // leaves its mark, so that the next one of the same message to the same number asks.
  void sendOneMarked(const SmsSendRequest& request, int pane);
  // The mark of the request under way: taken (false: nothing may go, the user was told
  // or said no, and no mark is held), then settled, or left when no usable answer came.
  bool takeMark(const QString& key, const QString& what, const QString& outcome, const QString& yes,
                bool confirmed = false);
  void endMark(bool unanswered);

  QString sentRight_;  // the right-hand message that went last
  std::unique_ptr<requestmark::RequestMarks> mark_;
  bool reportedUncertain_ = false;  // set by reportSend
  int unknownBeforeGroup_ = 0;      // "?" entries left out when the group mark was taken
  const SmsSendRequest* groupRequest_ = nullptr;  // the group send under way
};
