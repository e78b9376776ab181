#pragma once
// What an SMS job needs of a service window. Each service's window implements it
// and registers itself under its target letter ("S" services 1/2, "N" service 3,
// "M" service 4, "J" service 5).

#include "sms/SmsRecipients.h"

#include <QString>
#include <QStringList>
#include <functional>

// A job is told as a run of the setters, ending with showWindow() (and
// sendAutomatically() right after it when the job asks to be sent at once).
class SmsServiceWindow {
 public:
  virtual ~SmsServiceWindow() = default;

  virtual void setJobWidth(int width) = 0;          // window width for the job
  virtual void clearRecipientList() = 0;            // ListBoxNames
  virtual void addRecipientLine(const QString& line) = 0;
  virtual void setRecipientLines(const QStringList& lines) = 0;
  virtual void setMessage(const QString& text) = 0;  // MemoMessage
  virtual void setRecipientBox(const QString& text) = 0;  // xEditTo
  virtual void setSenderBox(const QString& text) = 0;     // xEditFrom
  virtual void setRecipients(const SmsRecipients& block) = 0;
  // The same, the block handed over whole by a job that is done with it: a window that
  // keeps the block takes it without copying its entries.
  virtual void takeRecipients(SmsRecipients&& block) { setRecipients(block); }
  // The second recipient's pane (MemoMessageR, xEditToR, xEditFromR); sets HasSecondMessage.
  virtual void setSecondMessage(const QString& message, const QString& to, const QString& from) = 0;
  virtual void setAccount(const QString&) {}                 // services 1/2
  virtual void setKeepJobSender(bool) {}                     // service 3
  virtual void setKeepJobSecondSender(bool) {}               // service 3
  virtual void setOnEntryMessage(std::function<QString(const QString&, const QString&)>) {}  // service 3
  // True when the window shows a group list from the recipient block itself: the job
  // then builds no list lines for it.
  virtual bool viewsRecipientBlock() const { return false; }
  virtual void showWindow() = 0;
  virtual void sendAutomatically() = 0;
  // Ends a job in place of showWindow() and sendAutomatically(): the job's message is
  // sent at once without the window coming up, and the window is left as it was
  // (shown or hidden, with the message and recipients it had).
  virtual void sendWithoutShowing() {
    showWindow();
    sendAutomatically();
  }
};

namespace smsservices {
// The window registered for a target letter, or nullptr.
SmsServiceWindow* window(const QString& target);
void registerWindow(const QString& target, SmsServiceWindow* window);  // nullptr removes it
}  // namespace smsservices
