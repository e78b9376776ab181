/*
 * Turns clock moments into order numbers and back, and proposes a number that PJDS.DBF does not
 * hold yet. A proposal starts at the clock's time, or just past a refused number, and moves
 * forward until the lookup finds nothing. Nothing is reserved, so the answer holds only until
 * someone else writes an order.
 */
#include "staffing/orders/OrderNumber.h"

#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/Prompter.h"
#include "core/lib/SystemServices.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Error.h"
#include "engine/xbase/Table.h"

#include <QRegularExpression>

namespace {

// Counts the first proposal too, so the search moves forward at most 19 times.
constexpr int kMaxAttempts = 20;

// The moment of an order number ("YYMMDD-HHMMSSZZZ"); invalid when it is not one.
QDateTime OrderNumberMoment(const QString& orderNo) {
  const QString n = orderNo.trimmed();
  static const QRegularExpression shape(QStringLiteral("^\\d{6}-\\d{9}$"));
  if (!shape.match(n).hasMatch()) return {};
  auto part = [&](int from, int size) { return n.mid(from, size).toInt(); };
  // The century is fixed: "240315-093005123" gives 15 March 2024, 09:30:05.123.
  const QDate day(2000 + part(0, 2), part(2, 2), part(4, 2));
  const QTime time(part(7, 2), part(9, 2), part(11, 2), part(13, 3));
  if (!day.isValid() || !time.isValid()) return {};
  return QDateTime(day, time);
}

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

QString NewOrderNumber(DataSet& dayOrders, const QString& taken) {
  QDateTime candidate = appclock::get().now();
  // With the clock and the refused number both at ...123, the proposal starts at ...124.
  if (const QDateTime after = OrderNumberMoment(taken); after.isValid() && after >= candidate)
    candidate = after.addMSecs(1);
  QString number = OrderNumberAt(candidate);
  int attempts = 0;
  while (OrderNumberTaken(dayOrders, number)) {
    if (++attempts >= kMaxAttempts) {
      MessageOk(QStringLiteral("접수번호 부여에 문제가 발생하였습니다. 고객지원실(☏") + SupportOfficePhone() +
                QStringLiteral(")로 문의하세요"));
      break;
    }
    const QDateTime now = appclock::get().now();
    // Moves strictly forward, so a stalled clock still yields a new candidate.
    candidate = now > candidate ? now : candidate.addMSecs(1);
    number = OrderNumberAt(candidate);
  }
  return PadLeft(number, 16);
}

