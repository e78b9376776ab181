/*
 * Builds order numbers from the clock, checks them against index tag PJDS01 and provides the lock
 * that guards claiming one. NewOrderNumber takes no lock itself, so its result is only a proposal.
 */
#include "staffing/OrderNumber.h"

#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/Prompter.h"
#include "core/lib/SystemServices.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Error.h"
#include "engine/xbase/OfdLock.h"
#include "engine/xbase/Table.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kMaxAttempts = 20;

// The order-number lock: a byte beside the engine's open and file lock bytes
// (kOpenLockByte, kFileLockByte) and below the record locks (kRecordLockBase + n).
constexpr std::int64_t kOrderNumberLockByte = xbase::kFileLockByte + 0x0F;
static_assert(kOrderNumberLockByte < xbase::kRecordLockBase);

}  // namespace

QString OrderNumberAt(const QDateTime& at) {
  // 5 March 2024, 14:07:09.042 gives "240305-140709042": 6 + 1 + 9 = 16 characters.
  return at.toString(QStringLiteral("yyMMdd-HHmmsszzz"));
}

bool OrderNumberTaken(DataSet& dayOrders, const QString& orderNo) {
  xbase::Cursor& c = dayOrders.cursor();
  c.setOrder("PJDS01");
  // The seek compares bytes, so the number is padded to 16 and encoded as CP949 first.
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
    // The candidate strictly increases, even if the clock stands still or goes back: .042 taken at
    // .042 is followed by .043.
    candidate = now > candidate ? now : candidate.addMSecs(1);
    number = OrderNumberAt(candidate);
  }
  return PadLeft(number, 16);
}

OrderNumberLock::OrderNumberLock(const QString& dayOrderTablePath, int timeoutMs) {
  const QByteArray path = dayOrderTablePath.toLocal8Bit();
  fd_ = ::open(path.constData(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0)
    throw xbase::Error(xbase::Error::Kind::Io,
                       "접수번호를 확인할 테이블을 열 수 없습니다: " + dayOrderTablePath.toStdString());
  try {
    // An object whose constructor throws gets no destructor call, so the descriptor must be closed
    // here before rethrowing.
    xbase::ofd::lock(fd_, kOrderNumberLockByte, 1, xbase::ofd::LockType::Write, timeoutMs);
  } catch (...) {
    ::close(fd_);
    fd_ = -1;
    throw;
  }
}

OrderNumberLock::~OrderNumberLock() {
  if (fd_ < 0) return;
  // An exception must not leave a destructor; the close that follows runs either way.
  try {
    xbase::ofd::unlock(fd_, kOrderNumberLockByte, 1);
  } catch (...) {
  }
  ::close(fd_);
}
