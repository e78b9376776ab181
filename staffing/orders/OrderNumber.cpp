#include "staffing/orders/OrderNumber.h"

#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/Prompter.h"
#include "core/lib/SystemServices.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Error.h"
#include "engine/xbase/Table.h"

namespace {

constexpr int kMaxAttempts = 20;

}  // namespace

QString OrderNumberAt(const QDateTime& at) {
  return at.toString(QStringLiteral("yyMMdd-HHmmsszzz"));
}

bool OrderNumberTaken(DataSet& dayOrders, const QString& orderNo) {
  xbase::Cursor& c = dayOrders.cursor();
  c.setOrder("PJDS01");
  const QByteArray key = cp949::encode(PadRight(orderNo, 16));
  return c.seek(std::string_view(key.constData(), std::size_t(key.size())), false);
}

QString NewOrderNumber(DataSet& dayOrders) {
  QDateTime candidate = appclock::get().now();
  QString number = OrderNumberAt(candidate);
  int attempts = 0;
  while (OrderNumberTaken(dayOrders, number)) {
    if (++attempts >= kMaxAttempts) {
      MessageOk(QStringLiteral("접수번호 부여에 문제가 발생하였습니다. 고객지원실(☏") + SupportOfficePhone() +
                QStringLiteral(")로 문의하세요"));
      break;
    }
    const QDateTime now = appclock::get().now();
    candidate = now > candidate ? now : candidate.addMSecs(1);
    number = OrderNumberAt(candidate);
  }
  return PadLeft(number, 16);
}

