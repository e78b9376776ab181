/*
 * Turns the fields of one job into calls on the configured service's window. Execute() reads the
 * service number and default sender from the user's INI file, maps the number to a target letter
 * and looks up the window registered under it. handOver() then fills the window according to Mode,
 * using BuildFromNumbers() or BuildFromTable() for groups, and ends by showing it, sending, or
 * both. The recipient block may be moved into the window on the way, so a job should be dropped
 * after one Execute().
 */
#include "sms/TxSMS.h"

#include "core/lib/IniFile.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/PhoneNumbers.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/HourglassCursor.h"
#include "core/ui/ProgressTerm.h"
#include "sms/SmsRecordSource.h"
#include "sms/SmsServiceWindow.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>

#include <utility>

namespace {

struct WindowInfo {
  int width;        // 0: unchanged
  int secondWidth;  // with a second recipient
};

WindowInfo windowInfo(const QString& target) {
  if (target == "N") return {563, 766};
  if (target == "M") return {558, 759};
  return {0, 968};  // "S" and "J"
}

// Services 1 and 2 share a window, and handOver() tells it which account to use. Any other text,
// such as the "0" from ReadServiceNumber(), gives an empty target, meaning no service.
QString targetOf(const QString& service) {
  if (service == "1" || service == "2") return "S";
  if (service == "3") return "N";
  if (service == "4") return "M";
  if (service == "5") return "J";
  return {};
}

// The mark of an entry to send: one text shared by every entry of a group (a literal
// copied without allocating), not 69,999 texts of one blank each.
const QString kSendMark = QStringLiteral(" ");

QString userIni() { return paths::resolvePath(paths::programFolder(), "LOG\\KVUSER.INI"); }

bool programLogExists() {
  return QFileInfo(paths::resolvePath(paths::programFolder(), "LOG")).isDir();
}

}  // namespace

// Without the LOG folder the answer is "0", which has no target; with the folder but no setting it
// is service 5.
QString TxSMS::ReadServiceNumber() {
  if (!programLogExists()) return "0";
  return IniFile(userIni()).readString("SMS", "SMS", "5");
}

QString TxSMS::unavailableMessage(const QString& service) {
  return QString::fromUtf8("문자메시지 서비스(%1번)를 이 시스템에서는 사용할 수 없습니다.\r문자메시지는 전송되지 않았습니다.")
      .arg(service);
}

bool TxSMS::Execute() {
  HourglassCursor cursor;
  QString defaultSender;
  if (programLogExists()) {
    IniFile ini(userIni());
    // The stored number counts only when the switch is exactly "Y"; otherwise the default stays
    // empty and a job with a blank Sender fills the box with nothing.
    if (ini.readString("SMS", "OKTele", "N") == "Y") defaultSender = ini.readString("SMS", "UserTele", "0");
  }
  const QString service = ReadServiceNumber();
  const QString target = targetOf(service);
  // No service is configured, so the job ends without a message; a configured service whose window
  // is not registered is reported below.
  if (target.isEmpty()) return true;
  SmsServiceWindow* window = smsservices::window(target);
  if (!window) {
    MessageOk(unavailableMessage(service));
    return true;
  }
  handOver(*window, target, service, defaultSender);
  return true;
}

// Brings the window up without touching its contents. Unlike Execute(), it stays silent when no
// window is registered.
void TxSMS::ShowServiceForm() {
  const QString target = targetOf(ReadServiceNumber());
  if (target.isEmpty()) return;
  if (SmsServiceWindow* window = smsservices::window(target)) window->showWindow();
}

void TxSMS::handOver(SmsServiceWindow& window, const QString& target, const QString& service,
                     const QString& defaultSender) {
  const WindowInfo info = windowInfo(target);
  if (info.width) window.setJobWidth(info.width);
  // List, message and sender are set in every mode, so nothing of these remains from the job
  // before.
  window.clearRecipientList();
  window.setMessage(Message);
  window.setSenderBox(IsBlank(Sender) ? defaultSender : Sender);
  if (Mode == "N") {
    window.setRecipientBox({});
  } else if (Mode == "P") {
    // Three numbers become a group only on target "S". Other targets go to the branch below, which
    // takes Phone1 and, where given, SecondPhone.
    if (target == "S" && !Phone3.isEmpty()) {
      BuildFromNumbers();
      window.setRecipientLines([this] {
        QStringList lines;
        for (int i = 1; i <= Recipients.Count; ++i)
          lines << SmsListLine(Recipients.entry(i).Mark, i, Recipients.entry(i).Phone, Recipients.entry(i).Name);
        return lines;
      }());
      window.setRecipientBox(QString::fromUtf8("단체발송(%1)").arg(Recipients.Count));
      window.setRecipients(Recipients);
    } else {
      window.addRecipientLine(SmsListLine(" ", 1, Phone1, Name1));
      window.setRecipientBox(Phone1.trimmed());
      // More than ten characters are needed, so ten bare digits do not count as a second
      // recipient, while eleven digits do.
      if (SecondPhone.trimmed().size() > 10) {
        window.setJobWidth(info.secondWidth);
        window.setSecondMessage(SecondMessage, SecondPhone.trimmed(), SecondSender);
        window.addRecipientLine(SmsListLine(" ", 2, SecondPhone, SecondName));
        if (target == "N") window.setKeepJobSecondSender(!IsBlank(SecondSender));
      }
    }
  } else if (Mode == "A") {
    if (target == "N" && OnEntryMessage) window.setOnEntryMessage(OnEntryMessage);
    BuildFromTable(target);
    // The count has to be read before the block is handed over, because takeRecipients() below
    // leaves Recipients empty.
    window.setRecipientBox(QString::fromUtf8("단체발송(%1)").arg(Recipients.Count));
    if (!window.viewsRecipientBlock()) {
      QStringList lines;
      lines.reserve(Recipients.Count);
      for (int i = 1; i <= Recipients.Count; ++i)
        lines << SmsListLine(Recipients.entry(i).Mark, i, Recipients.entry(i).Phone, Recipients.entry(i).Name);
      window.setRecipients(Recipients);
      window.setRecipientLines(lines);
    } else {
      // The window lists the block itself: it is handed over whole, the job being
      // done with it.
      window.takeRecipients(std::exchange(Recipients, SmsRecipients()));
    }
    if (target == "N") window.setKeepJobSender(!IsBlank(Sender));
  }
  if (target == "S") window.setAccount(service);
  // Unseen has no effect without AutoSend: such a job still brings the window up.
  if (AutoSend && Unseen) {
    window.sendWithoutShowing();
    return;
  }
  window.showWindow();
  if (AutoSend) window.sendAutomatically();
}

// Fills Recipients from the records that have a usable mobile number. Without a source table the
// block is just left empty.
void TxSMS::BuildFromTable(const QString&) {
  Recipients.clear();
  if (!SourceTable) return;
  SmsRecordSource& table = *SourceTable;
  // The total serves only the reservation and the progress display; the loop itself runs until
  // next() reports no more records, so an inexact count loses nobody.
  int total = table.activeCount();
  if (total == 0) total = table.recordCount();
  Recipients.reserve(total);

  TFormProgressTerm progress;
  progress.SetTitle(QString::fromUtf8("단체발송 주소록 생성중입니다."));
  progress.SetTotal(total);
  progress.show();

  // Optional fields are checked once before the loop. An empty name or a field the table does not
  // have switches that feature off.
  const bool useSecond = !Phone2.isEmpty() && table.hasField(Phone2);
  const bool useFlag = !SendFlagField.isEmpty() && table.hasField(SendFlagField);
  const bool useKey = !KeyField.isEmpty() && table.hasField(KeyField);
  // The progress window is brought up to date (and the user's stop read) every few
  // hundredths of a second rather than at every record: painting it per record cost
  // more than reading the table.
  QElapsedTimer sinceShown;
  sinceShown.start();
  bool more = table.first();
  for (int i = 1; more; ++i, more = table.next()) {
    if (i == 1 || sinceShown.elapsed() >= 25) {
      progress.SetProgress(i);
      sinceShown.restart();
    }
    // Stopping ends the reading but keeps the entries gathered so far.
    if (progress.Cancelled) break;
    const QString first = table.fieldText(Phone1);
    QString number = FormatPhoneNumber(DigitsOnly(first, false));
    // The second field is used when the first holds fewer than ten characters, and its number then
    // replaces the first whatever it contains.
    if (useSecond && first.trimmed().size() < 10) number = FormatPhoneNumber(DigitsOnly(table.fieldText(Phone2), false));
    // Checked after formatting: numbers that do not begin with "01", such as an "02" landline, are
    // left out.
    if (number.size() < 10 || !number.startsWith("01")) continue;
    // Only "0" excludes a record; a blank flag keeps it.
    if (useFlag && table.fieldText(SendFlagField).trimmed() == "0") continue;
    SmsEntry e;
    if (useKey) e.Key = table.fieldText(KeyField);
    e.Phone = number;
    e.Name = table.fieldText(Name1);
    e.Mark = kSendMark;
    // A refused add means the block is full, so reading further would be pointless.
    if (!Recipients.add(std::move(e))) {
      MessageOk(QString::fromUtf8("수신자는 %1명까지만 담을 수 있습니다.\r%1명까지만 전송대상으로 만들었습니다.")
                    .arg(SmsRecipients::kMaxEntries));
      break;
    }
    // Uses the separate copy of the number, since the entry has been moved from by now.
    Recipients.markDuplicate(number);
  }
  progress.close();
}

// Skips numbers of ten characters or fewer without leaving a gap: with Phone2 empty, Phone3
// becomes entry 2. Numbers are stored as given, untrimmed.
void TxSMS::BuildFromNumbers() {
  Recipients.clear();
  const std::pair<const QString*, const QString*> pairs[] = {{&Phone1, &Name1}, {&Phone2, &Name2}, {&Phone3, &Name3}};
  for (const auto& [phone, name] : pairs) {
    if (phone->trimmed().size() <= 10) continue;
    SmsEntry e;
    e.Phone = *phone;
    e.Name = *name;
    e.Mark = " ";
    Recipients.add(std::move(e));
  }
}
