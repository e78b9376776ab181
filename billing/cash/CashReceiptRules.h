#pragma once
// The rules of the cash-receipt table KVECASH.DBF that every cash-receipt window
// shares: the approval states and what may happen to a record in each, the search
// key, the checks of typed input, the identity as the approval library gets it, the
// masking of the identity on a printed receipt, and filter texts.
//
// Fields (widths in bytes): KVEC01 issue date (10), KVEC02 month "YYYY.MM" (7), KVEC03
// kind "개인"/"사업" (4), KVEC04 identity (20), KVEC05 approval number (9), KVEC06
// supply, KVEC07 VAT, KVEC08 service charge, KVEC09 total (whole won), KVEC10 state
// (8), KVEC11/KVEC12 earlier transaction, KVEC13 result message (20), KVEC14 customer
// number (10, right-aligned), KVEC15 name (30), KVEC16 "P"/"C", KVEC17 item (20),
// KVEC18 receipt number (10, unique), KVEC21 cancel date, KVEC22 cancel approval
// number, KVEC23 cancel reason, KVEC24 stamp of the last issue request
// "YYYYMMDDHHMMSS", KVEC65 search key (70), KVEC99 selection mark (4).

#include <QString>
#include <QtGlobal>

namespace cash {

// Approval states (KVEC10). Blank: entered, not yet sent.
inline const QString kApproved = QStringLiteral("승인완료");
inline const QString kFailed = QStringLiteral("승인실패");
inline const QString kCancelled = QStringLiteral("승인취소");
inline const QString kCancelPending = QStringLiteral("취소예정");
// An issue request is with the library: written (and synced) before the request goes,
// with the request's stamp in KVEC24, and replaced by its result. A receipt found so
// while no workstation holds its record was left by a program that ended before the
// answer came: whether it was approved is not known, and it is never sent again
// without the user (see CashSendRun).
inline const QString kSending = QStringLiteral("전송중");
inline const QString kSendingMessage = QStringLiteral("승인요청중");
// A cancel request is with the library: KVEC13 says so (written and synced before the
// request goes, KVEC21 the request's date), the state stays; the answer replaces it
// (a failure puts the earlier KVEC13 and KVEC21 back).
inline const QString kCancelSendingMessage = QStringLiteral("취소요청중");
// A network cancel is with the library: KVEC13 says so, the state stays; a failure puts
// the earlier KVEC13 back.
inline const QString kNetworkCancelSendingMessage = QStringLiteral("망취소요청중");
// KVEC13 of a receipt the user let go again after its network cancel failed.
inline const QString kResentByUser = QStringLiteral("사용자확인후재전송");
// KVEC13 of a request the library cancelled itself: the next send cancels it on the
// network first.
inline const QString kAutoCancelled = QStringLiteral("자동취소");
inline const QString kNetworkCancelDone = QStringLiteral("망취소성공");
// The reason of the cancels the send sends for "취소예정" records.
inline const QString kBatchCancelReason = QStringLiteral("거래취소");

constexpr int kReceiptNumberWidth = 10;
constexpr int kCustomerNumberWidth = 10;
constexpr int kIdentityWidth = 20;
// The largest amount the approval library and the entry take (whole won).
constexpr qint64 kMaxAmount = 999999999;
// The largest VAT the entry's box takes (its grouping "99,999,999").
constexpr qint64 kMaxVat = 99999999;
// The first receipt number of an empty table is the next after this one.
inline const QString kNumberBase = QStringLiteral("1000-00000");

// States, as stored (blanks around them ignored).
QString stateOf(const QString& stored);
// A record the register's cancel (and the send's cancel of "취소예정") may cancel.
bool cancellable(const QString& state);
// A record waiting for the network cancel of a request the library cancelled itself.
bool awaitsNetworkCancel(const QString& state, const QString& message);
// A cancel, or a network cancel, marked as under way (found so while no workstation
// holds the record: its answer never came).
bool cancelUnderWay(const QString& state, const QString& message);
bool networkCancelUnderWay(const QString& state, const QString& message);
// Approved, cancelled, waiting to be cancelled, or with a request under way (or of
// unknown outcome): the amounts, kind and identity its approval (and a later cancel)
// carries stay as they are; the entry shows them read-only and never writes them.
bool approvalFixed(const QString& state);
// Approved or cancelled: the send passes it over.
bool notToSend(const QString& state);
// The xBase filter of the send list: neither approved nor cancelled.
QString sendFilter();
// The send list of the approval window: sendFilter(), narrowed to the register's
// selection while it has one (selectedCount > 0), otherwise to a list narrowing in
// force (filterCount > 0).
QString SendListFilter(const QString& selectionCode, int selectedCount, const QString& filterText, int filterCount);

// KVEC65: receipt number, identity, approval number and name joined by ",", every
// blank and "-" removed.
QString SearchKeyOf(const QString& receiptNo, const QString& identity, const QString& approvalNo,
                    const QString& name);

// The kind a typed identity proposes: "사업" when it reads as a business registration
// number (a blank text and "000-00-00000" included), otherwise "개인".
QString KindOfIdentity(const QString& identity);
// The kind as the library takes it: 0 for "개인", 1 for anything else.
int KindCode(const QString& kind);
// The identity as the library takes it: its digits ("0" when it has none).
QString IdentityDigits(const QString& identity);

// Checks of typed input; each gives an empty text when the input is good, otherwise
// the message for the user.
// An identity: digits and "-" only, 10 to 19 digits, at most 20 bytes.
QString CheckIdentity(const QString& identity);
// An amount box: blank (0) or digits with grouping commas, not negative, at most
// limit (the box's own: 999,999,999, the VAT's 99,999,999). value receives the amount.
QString CheckAmount(const QString& caption, const QString& typed, qint64* value, qint64 limit = kMaxAmount);
// A total that is not the supply amount plus VAT (a receipt with it is never stored or
// sent). The message naming the sum; empty when the total stands.
QString TotalProblem(qint64 supply, qint64 vat, qint64 total);
// A total of 0 for amounts that are not (a receipt with it is never printed; one with
// another total that disagrees, stored by an older program or another tool, prints and
// reports what it stores). The message naming the sum; empty otherwise.
QString ZeroTotalProblem(qint64 supply, qint64 vat, qint64 total);
// A receipt number: not blank, at most 10 bytes, every character storable.
QString CheckReceiptNumber(const QString& typed);

// The identity as a printed receipt shows it: counting only the digits from the left,
// 13 digits (a resident registration number) lose the 7th and every later digit; a
// value starting with "0" (a telephone number) the 4th to the 7th; 10 digits (a
// business registration number) the 3rd to the 6th; anything else (card numbers) the
// 9th to the 12th. Masked digits become "*"; other characters stay.
QString MaskIdentity(const QString& identity);

// The text as an xBase text literal (core of every filter built from typed text).
QString Literal(const QString& text);

// Stamps: now as "YYYYMMDDHHMMSS"; its date as "YYYY.MM.DD"; a "YYYY.MM.DD" date as
// "YYYYMMDD" (characters 1-4, 6-7 and 9-10).
QString StampNow();
QString DateOfStamp(const QString& stamp);
QString CompactDate(const QString& date);

}  // namespace cash
