#pragma once
// The rules of the SMS service windows that need no window: byte counts, the group
// marker, reservation times, titles, names and who of a list is sent.

#include "sms/SmsRecipients.h"

#include <QDateTime>
#include <QString>

// A memo's text with every line break as CR LF, as the services receive it.
QString SmsMemoText(const QString& editorText);
// Bytes of the message as the counter shows them: ByteLength(GetMessageText(memo)).
int SmsMessageBytes(const QString& memo);
// The most bytes of an SMS; longer messages go as LMS or MMS.
constexpr int kSmsByteLimit = 90;

// "단체발송(" + count + ")"; a recipient box whose first 8 bytes are "단체발송" holds it.
QString GroupMarkerText(int count);
bool IsGroupMarker(const QString& recipientBox);

// A real date "YYYY.MM.DD" and time "HH:MM".
bool IsValidReserveMoment(const QString& date, const QString& time);
// YYYYMMDDhhmm00 of a valid date and time.
QString ReserveTimeDigits(const QString& date, const QString& time);
// True when date + " " + time, compared as text, is later than now ("YYYY.MM.DD HH:MM").
bool IsLaterThanNow(const QString& date, const QString& time, const QDateTime& now);

// Line 1 of the memo trimmed followed by line 2 trimmed (a missing line is empty).
QString TitleFromMemo(const QString& memo);
// The name of a single send: the first list line from character 26 on when the list
// has lines, else the recipient box.
QString NameFromList(const QString& firstLine, bool listHasLines, const QString& recipientBox);

// The mark of an entry whose message went out in a group send that got no answer for
// it: it may or may not have reached the service. A group send passes it over unless
// the user, asked, sends it again on purpose.
inline const QString kUnknownMark = QStringLiteral("?");
// The mark of an entry sent by a group send that stopped early (and of one the user
// excluded): a repeat reaches only the rest.
inline const QString kSentMark = QStringLiteral("x");

// An entry goes out unless it is marked "x" or "?", or "*" while duplicates are skipped.
bool IsEntrySent(const SmsEntry& entry, bool skipDuplicates);
// The entries that a group send will send.
int CountToSend(const SmsRecipients& recipients, bool skipDuplicates);
// The entries with this mark.
int CountMarked(const SmsRecipients& recipients, const QString& mark);
// The question before a group send of a list holding n entries marked "?".
QString UnknownEntriesQuestion(int n);

// A telephone number as typed: digits, with "-" and blanks allowed between them, and
// from minDigits to maxDigits digits.
bool IsPhoneNumberText(const QString& text, int minDigits, int maxDigits);

// The digits 0-9 of a number as typed, in order (empty when there are none).
QString PhoneDigits(const QString& text);

// A number as the services take it for a sender: its digits and dashes and nothing
// else ("02  -3168-7466" gives "02-3168-7466"; "발신자표시제한" gives "", so the
// office's own sender number stands).
QString SenderNumberText(const QString& text);

// A recipient's number as a send takes it (the same rule for a single send and every
// number of a list): trimmed, digits with "-" between them and nothing else (no
// blanks, no letters), and its digits a Korean telephone number
// (KoreanTelephoneDigits): how many digits it needs is the digits' rule alone, with or
// without dashes ("021234567" as "02-123-4567").
bool IsRecipientNumber(const QString& text);
// The digits of a Korean telephone number: a leading 0 and the count of its kind:
// mobile 010, 011, 016 to 019: 10 or 11 digits; Seoul 02: 9 or 10; personal numbers
// 050x: 11 or 12; other area and service numbers (031 ... 064, 070, 080): 10 or 11.
bool KoreanTelephoneDigits(const QString& digits);
// A number that lost its leading 0 (a workbook's number cell: 1055550010): digits
// alone, without the 0, that are a recipient's number once it is put back.
bool LostLeadingZero(const QString& text);

// The message for one entry of a group send: when it contains ".NAME" or ".DATE" (in
// capitals), every ".NAME" and ".DATE", found without regard to case, replaced by the
// entry's Name and Date, trimmed; otherwise the message unchanged.
QString PersonalizeMessage(const QString& message, const SmsEntry& entry);

// The refusal of a text holding characters without a CP949 form (they are named);
// empty when every character can be sent. what: "" for the message, or a word such
// as "오른쪽 메시지에".
QString UnsendableCharactersText(const QString& text, const QString& what = {});

// How many messages a balance buys at a price: the whole number of the quotient; -1
// when the price is not above 0 (unknown).
qint64 MessagesBought(double balance, double price);
// The refusal of a group send whose unit price is unknown (0 or less).
QString UnknownPriceText(const QString& kindName);

// The balance box of the services with one unit price: "사용 가능한 금액 : " + cost,
// "건당 금액 : " + price and "사용 가능한 횟수 : " + count, a blank line between them.
QString BalanceBoxText(const QString& cost, const QString& price, const QString& count);

// The closing lines of a group send that stopped: how the numbers it sent (marked "x":
// a repeat reaches the rest) and those without an answer (marked "?": a repeat asks
// before it sends them again) are shown in the list; with neither, nothing was sent
// and the list is as it was.
QString GroupStopClosingText(int sentMarked, int unknownMarked);
// The count lines of a group send: "<sent>개의 자료가 전송되었습니다", followed, when
// entries are without an answer, by how many.
QString GroupCountLines(int sent, int unknown);
// The line of a finished group send that passed over entries marked "?" (empty when
// none was).
QString UnknownLeftOutLine(int n);

// The report of a send whose request went out and got no usable answer: it may have
// gone, so it is not to be sent again blindly.
QString UncertainSendText();
