/*
 * Holds the rules on a receipt's state and typed values as functions that neither read nor write
 * the table. State and message text together tell how far a request has come, and the predicates
 * decide from them what may be sent, cancelled or edited. The Check and Problem functions return
 * an empty string for good input and otherwise the message to show. The rest builds filters,
 * search keys, masked identities and date forms; states are trimmed before they are compared, as
 * stored fields may carry blanks.
 */
#include "billing/cash/CashReceiptRules.h"

#include "core/data/RequestMark.h"
#include "core/lib/BusinessNo.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/NumberText.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Expression.h"

namespace cash {

QString stateOf(const QString& stored) { return stored.trimmed(); }

bool cancellable(const QString& state) {
  const QString s = stateOf(state);
  return s == kApproved || s == kCancelPending;
}

bool awaitsNetworkCancel(const QString& state, const QString& message) {
  return stateOf(state) == kFailed && message.trimmed() == kAutoCancelled;
}

// The state alone cannot tell a cancel on its way from an approval at rest; only the message does.
bool cancelUnderWay(const QString& state, const QString& message) {
  return cancellable(state) && message.trimmed() == kCancelSendingMessage;
}

// Sending counts as well as failed here, so a receipt still marked as sending is recognised once
// its message says a network cancel is on its way.
bool networkCancelUnderWay(const QString& state, const QString& message) {
  const QString s = stateOf(state);
  return (s == kFailed || s == kSending) && message.trimmed() == kNetworkCancelSendingMessage;
}

// Wider than notToSend: a receipt being sent or waiting for its cancel is frozen too, because the
// request carries its amounts.
bool approvalFixed(const QString& state) {
  const QString s = stateOf(state);
  return s == kApproved || s == kCancelled || s == kCancelPending || s == kSending;
}

bool notToSend(const QString& state) {
  const QString s = stateOf(state);
  return s == kApproved || s == kCancelled;
}

// The same rule as notToSend in the table's filter language; a change to one has to be made in the
// other.
QString sendFilter() {
  return QStringLiteral("( KVEC10 <> \"%1\" ) .and. ( KVEC10 <> \"%2\" )").arg(kApproved, kCancelled);
}

// Marked receipts outrank the user's filter: with 3 marked, filterText is ignored. The state
// condition stays in both cases. The brackets around filterText keep an .or. inside it from
// undoing that condition.
QString SendListFilter(const QString& selectionCode, int selectedCount, const QString& filterText, int filterCount) {
  QString filter = sendFilter();
  if (selectedCount > 0)
    filter += QStringLiteral(" .and. ( KVEC99 = %1 )").arg(Literal(selectionCode));
  else if (filterCount > 0 && !filterText.trimmed().isEmpty())
    filter += QStringLiteral(" .and. ( %1 )").arg(filterText);
  return filter;
}

// Blanks and hyphens go, commas stay: "1000-00001", "010-1234-5678", no approval number and "A B"
// give "100000001,01012345678,,AB".
QString SearchKeyOf(const QString& receiptNo, const QString& identity, const QString& approvalNo,
                    const QString& name) {
  QString key = receiptNo + QLatin1Char(',') + identity + QLatin1Char(',') + approvalNo + QLatin1Char(',') + name;
  key = ReplaceAll(key, QStringLiteral(" "), QString());
  return ReplaceAll(key, QStringLiteral("-"), QString());
}

QString KindOfIdentity(const QString& identity) {
  return IsValidBusinessNo(identity) ? QStringLiteral("사업") : QStringLiteral("개인");
}

int KindCode(const QString& kind) { return kind.trimmed() == QStringLiteral("개인") ? 0 : 1; }

QString IdentityDigits(const QString& identity) { return DigitsOnly(identity); }

QString CheckIdentity(const QString& identity) {
  const QString t = identity.trimmed();
  const QString hint = QStringLiteral(
      "\r\r휴대폰번호, 주민등록번호, 사업자등록번호 또는 카드번호를\r숫자와 \"-\"로 입력하세요 (숫자 10~19자리).");
  if (t.isEmpty()) return QStringLiteral("신분확인 번호가 없습니다.") + hint;
  int digits = 0;
  for (QChar c : t) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
      ++digits;
    else if (c != QLatin1Char('-'))
      return QStringLiteral("신분확인 번호에 숫자와 \"-\" 아닌 글자가 있습니다: \"%1\"").arg(c) + hint;
  }
  // Digits and bytes are limited apart, since hyphens take room in the field without counting as
  // digits: "010-1234-5678" has 11 digits but 13 bytes.
  if (digits < 10 || digits > 19 || ByteLength(t) > kIdentityWidth)
    return QStringLiteral("신분확인 번호의 자릿수가 맞지 않습니다 (숫자 %1자리).").arg(digits) + hint;
  return {};
}

// An empty box passes as 0. The value is zeroed first, so after a refusal the caller holds 0 and
// must go by the message. "1,234,000" gives 1234000.
QString CheckAmount(const QString& caption, const QString& typed, qint64* value, qint64 limit) {
  QString t = typed;
  t.remove(QLatin1Char(',')).remove(QLatin1Char(' '));
  if (value) *value = 0;
  if (t.isEmpty()) return {};
  if (t.startsWith(QLatin1Char('-')))
    return QStringLiteral("%1 0보다 작을 수 없습니다.").arg(WithParticle(caption, QStringLiteral("은"), QStringLiteral("는")));
  if (!IsAllDigits(t))
    return QStringLiteral("%1 숫자가 아닙니다: %2")
        .arg(WithParticle(caption, QStringLiteral("이"), QStringLiteral("가")), typed.trimmed());
  // Leading zeros aside, more than nine digits is already too much.
  QString d = t;
  while (d.size() > 1 && d.startsWith(QLatin1Char('0'))) d.remove(0, 1);
  // toLongLong() returns 0 on overflow, which would pass as a good amount; past 18 digits the
  // value is therefore set just above the limit.
  const qint64 v = d.size() > 18 ? limit + 1 : d.toLongLong();
  if (v > limit)
    return QStringLiteral("%1 %2원을 넘을 수 없습니다.")
        .arg(WithParticle(caption, QStringLiteral("은"), QStringLiteral("는")), GroupThousands(limit));
  if (value) *value = v;
  return {};
}

QString ZeroTotalProblem(qint64 supply, qint64 vat, qint64 total) {
  // All three at 0 is no fault here; only a zero total beside a supply or VAT that is not zero is
  // reported.
  if (total != 0 || (supply == 0 && vat == 0)) return {};
  return QStringLiteral("합계금액이 0원입니다. 공급가액과 부가세를 더한 %1원을 합계금액에 입력하세요.")
      .arg(GroupThousands(supply + vat));
}

QString TotalProblem(qint64 supply, qint64 vat, qint64 total) {
  // The zero case comes first because its message is the plainer one; otherwise 10000 + 1000 needs
  // exactly 11000.
  if (QString zero = ZeroTotalProblem(supply, vat, total); !zero.isEmpty()) return zero;
  if (total == supply + vat) return {};
  return QStringLiteral("합계금액 %1원이 공급가액과 부가세를 더한 %2원과 다릅니다. 합계금액에 %2원을 입력하세요.")
      .arg(GroupThousands(total), GroupThousands(supply + vat));
}

QString CheckReceiptNumber(const QString& typed) {
  const QString t = typed.trimmed();
  if (t.isEmpty()) return QStringLiteral("문서번호가\r공백이면 안됩니다.!");
  const QString bad = cp949::unencodable(t);
  if (!bad.isEmpty()) return QStringLiteral("문서번호에 저장할 수 없는 글자가 있습니다: %1").arg(bad);
  if (ByteLength(t) > kReceiptNumberWidth)
    return QStringLiteral("문서번호는 %1바이트(영문·숫자 %1자, 한글 %2자)를 넘을 수 없습니다.")
        .arg(kReceiptNumberWidth)
        .arg(kReceiptNumberWidth / 2);
  return {};
}

// Positions count digits only, from 1, so hyphens stay in place. "010-1234-5678" becomes
// "010-****-5678", "123-45-67890" becomes "12*-**-*7890", and 16 digits lose the 9th to the 12th.
QString MaskIdentity(const QString& identity) {
  int count = 0;
  for (QChar c : identity)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ++count;
  int from = 9, to = 12;  // card numbers and others
  // Tested before the leading 0, as a 13-digit number can start with 0 too and must lose
  // everything from its 7th digit.
  if (count == 13) {
    from = 7;
    to = count;
  } else if (identity.trimmed().startsWith(QLatin1Char('0'))) {
    from = 4;
    to = 7;
  } else if (count == 10) {
    from = 3;
    to = 6;
  }
  QString out = identity;
  int n = 0;
  for (QChar& c : out) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) continue;
    ++n;
    if (n >= from && n <= to) c = QLatin1Char('*');
  }
  return out;
}

// xbase::literal works on bytes, so the text goes through code page 949 and back before it joins a
// filter.
QString Literal(const QString& text) {
  const QByteArray bytes = cp949::encode(text);
  const std::string lit = xbase::literal(std::string_view(bytes.constData(), std::size_t(bytes.size())));
  return cp949::decode(QByteArray::fromStdString(lit));
}

QString StampNow() { return requestmark::StampNow(); }

// Cuts by position without checking: "20240501093000" gives "2024.05.01".
QString DateOfStamp(const QString& stamp) {
  return stamp.mid(0, 4) + QLatin1Char('.') + stamp.mid(4, 2) + QLatin1Char('.') + stamp.mid(6, 2);
}

// Skips the 5th and 8th characters whatever they are: "2024.05.01" gives "20240501".
QString CompactDate(const QString& date) { return date.mid(0, 4) + date.mid(5, 2) + date.mid(8, 2); }

}  // namespace cash
