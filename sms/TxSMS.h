#pragma once
// One SMS job: who receives a message and what it says. A caller fills the
// fields it needs, calls Execute() and drops the job; the configured service
// window takes it from there.

#include "sms/SmsRecipients.h"

#include <QString>
#include <functional>

class SmsRecordSource;
class SmsServiceWindow;

class TxSMS {
 public:
  // Recipient block.
  SmsRecipients Recipients;
  int& Count = Recipients.Count;
  int& Duplicates = Recipients.Duplicates;
  int& Excluded = Recipients.Excluded;

  SmsRecordSource* SourceTable = nullptr;  // mode "A": not owned
  QString Mode;                            // "P" given recipients, "A" every record of SourceTable, "N" none
  QString SendFlagField;                   // mode "A": a record whose value is "0" is left out
  QString KeyField;                        // mode "A": copied into each entry's Key
  QString Name1, Name2, Name3;             // mode "P": names; mode "A": Name1 names the name field
  QString Phone1, Phone2, Phone3;          // mode "P": numbers; mode "A": Phone1 (and Phone2) name fields
  QString Message;
  QString Sender;                          // blank: the office's default sender
  bool AutoSend = false;
  // With AutoSend: sent without the service window coming up; the window keeps what it
  // showed (the absence notice of each call).
  bool Unseen = false;
  std::function<QString(const QString& key, const QString& message)> OnEntryMessage;
  QString SecondName, SecondPhone, SecondMessage, SecondSender;

  TxSMS() = default;
  TxSMS(const TxSMS&) = delete;
  TxSMS& operator=(const TxSMS&) = delete;

  // Hands the job to the configured service window. Always true.
  bool Execute();
  void ShowServiceForm();
  static QString ReadServiceNumber();
  void BuildFromTable(const QString& target);
  void BuildFromNumbers();
  void MarkDuplicate(const QString& phone) { Recipients.markDuplicate(phone); }

  // Text shown when no window serves the configured service.
  static QString unavailableMessage(const QString& service);

 private:
  void handOver(SmsServiceWindow& window, const QString& target, const QString& service, const QString& defaultSender);
};
