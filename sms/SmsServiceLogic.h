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
// loginRequest), ReadBalance, SendOne and SendGroup. Services whose checks differ
// (services 1 to 3: digits-only numbers, other byte limits, no reservation question)
// replace SendFromForm, and those that log in through their own servers replace
// LoginService; service 4 keeps SendFromForm and its frame.

#include "sms/MunjaneExchange.h"
#include "sms/SmsRecipients.h"

#include <QString>
#include <memory>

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

// What a send of one message carries once the checks have passed.
struct SmsSendRequest {
  SmsKind kind = SmsKind::SMS;
  QString sender, recipient, name, message, reserveTime, title, photo;
  int messageBytes = 0;
  bool closeAfterSend = false;
};

class SmsServiceLogic {
 public:
  explicit SmsServiceLogic(SmsWindowHost& host) : host_(host) {}
  virtual ~SmsServiceLogic() = default;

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
  // right-hand message).
  virtual void SendFromForm(const SmsFormSnapshot& form);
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
  // ReserveTime of a reserved send from the date and time fields.
  virtual QString reserveTimeText(const QString& date, const QString& time) const;
  // The title of an LMS or MMS (step 6); false stops the send, the service told why.
  virtual bool takeTitle(const SmsFormSnapshot& form, SmsSendRequest& request);
  // The refusal of a sender (step 8); empty when it passes.
  virtual QString senderRefusal(const QString& sender) const;
  // Step 11's gate: true when a second recipient came with the right-hand message.
  // Otherwise a right-hand message the user typed is told as not sent (unless it is
  // the one that went already).
  bool secondMessageDue(const SmsFormSnapshot& form);
  // After the right-hand message went: a later send carries only the left one.
  void secondMessageSent(const SmsFormSnapshot& form);

  SmsWindowHost& host_;

 private:
  QString sentRight_;  // the right-hand message that went last
};
