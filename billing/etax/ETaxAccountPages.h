#pragma once
// The plain logic of the account pages of the electronic tax-invoice window: the
// membership field check, the membership calls, the balance and prices, the
// certificate and the service's page addresses. The window shows what these return.

#include "billing/etax/ETaxAccount.h"
#include "platform/ETaxService.h"

#include <QString>

#include <optional>

// The first failing box's message ("오류: 업체명", ...), empty when every box passes:
// each trimmed text longer than 3 bytes of CP949, the post code longer than 6.
QString CheckMemberFields(const ETaxAccountBoxes& boxes);
// The membership arguments from the boxes (trimmed; the business and the resident
// numbers without "-"; Grade "담당자").
ETaxMember MemberFromBoxes(const ETaxAccountBoxes& boxes);

// The message of a membership check answer.
QString MembershipCheckText(qint64 answer);
// "code : text" of an error answer.
QString ErrorLine(ETaxService& service, qint64 code);

// The texts of the balance page; a count label is set only when both its prices are
// above 0 (nothing set: the label keeps its text).
struct ETaxBalanceView {
  QString cash, dan1, dan2;
  std::optional<QString> cnt1, cnt2, cnt3;
  QString failure;  // no answer from the service (the labels are then not changed)
};
ETaxBalanceView ReadBalance(ETaxService& service, const QString& corpNum);

// "등록된 인증서가 없습니다" for "-31100" (blanks around it too), else the answer.
QString CertificateText(const QString& answer);
