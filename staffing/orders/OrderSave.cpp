/*
 * Checks an order as typed and writes it to six tables: the order, its day row, the member and
 * site histories, the roster and the order lines. Control runs in one direction: check the input,
 * take the order-number lock, compare with what is stored, lock the records to be changed, and
 * only then write. The bytes kept in order.stored tie one save to the next, since they tell a
 * change made elsewhere from this window's own writes. The roster's points are changed by
 * differences, with the stored order line as the record of what was already credited. If a write
 * fails, credits without a written line are taken back, and the order can be saved again to
 * complete it.
 */
#include "staffing/orders/OrderSave.h"

#include "core/data/FieldKey.h"
#include "core/data/LockedWrite.h"
#include "core/data/StaffingOpeners.h"
#include "core/data/TableCatalog.h"
#include "core/lib/DateTimeRule.h"
#include "core/lib/Cp949.h"
#include "core/lib/NumberText.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Error.h"
#include "staffing/orders/OrderNumber.h"

#include <QDate>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>

namespace {

// These words are both written to the tables and compared with what is read back, so another
// spelling would no longer match records already stored. The first four are order statuses; 교체 is
// only a mark on a line, and 취소 serves as both.
const QString kReceived = QStringLiteral("접수");
const QString kInProgress = QStringLiteral("진행");
const QString kCompleted = QStringLiteral("완료");
const QString kCancelled = QStringLiteral("취소");
const QString kReplaced = QStringLiteral("교체");

// ---- input checks --------------------------------------------------------------

const xbase::FieldDef* catalogField(const xbase::TableDef& def, const char* name) {
  // The pointer leads into def.fields and lives only as long as def does; an unknown name gives
  // null.
  for (const auto& f : def.fields)
    if (f.name == name) return &f;
  return nullptr;
}

// Largest value a numeric field holds (whole part digits only; no sign needed).
double fieldMaximum(const xbase::TableDef& def, const char* name) {
  // A width of 5 with 1 decimal leaves 3 whole digits beside the point, so the result is (1000 *
  // 10 - 1) / 10 = 999.9. Without decimals the whole width counts: width 3 gives 999. An unknown
  // field gives 0, which lets no value above zero through.
  const xbase::FieldDef* f = catalogField(def, name);
  if (!f) return 0;
  const int whole = f->decimals > 0 ? f->width - f->decimals - 1 : f->width;
  const double scale = std::pow(10.0, f->decimals);
  return (std::pow(10.0, whole) * scale - 1) / scale;
}

// Builds the caption used in the messages. Indexes 0 to 4 are numbered from 1, so group 0 with
// index 1 gives "인원(2)"; the sixth count has a name of its own in both groups.
QString countName(int group, int index) {
  if (group == 0) return index < 5 ? QStringLiteral("인원(%1)").arg(index + 1) : QStringLiteral("인원");
  return index < 5 ? QStringLiteral("파견(%1)").arg(index + 1) : QStringLiteral("특기파견");
}

// A count: blank, or digits giving 0..maximum.
QString checkCount(const QString& text, const QString& name, double maximum) {
  // An empty return means the text is acceptable, a blank one included; otherwise the return is
  // the message to show.
  const QString t = text.trimmed();
  if (t.isEmpty()) return {};
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  const QString range = QStringLiteral("%1에는 0부터 %2까지의 숫자만 입력할 수 있습니다.\r(입력한 값: %3)")
                            .arg(name)
                            .arg(qint64(maximum))
                            .arg(t);
  if (t.startsWith(QLatin1Char('-')) && t.size() > 1) return range;
  if (!digits.match(t).hasMatch()) return range;
  // The length is tested before the conversion, because a number too long for toLongLong would
  // come back as 0 and pass as in range.
  if (t.size() > 9 || t.toLongLong() > qint64(maximum)) return range;
  return {};
}

// Needs the full "YYYY.MM.DD HH:MM" form and a day that exists in the calendar. "2024.02.30 09:00"
// fails on the day; "2024.03.15 24:00" passes as the end of a day, while "2024.03.15 24:01" does
// not.
bool validDateTime(const QString& text) {
  static const QRegularExpression form(QStringLiteral("^(\\d{4})\\.(\\d{2})\\.(\\d{2}) (\\d{2}):(\\d{2})$"));
  const auto m = form.match(text.trimmed());
  if (!m.hasMatch()) return false;
  if (!QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid()) return false;
  const int h = m.captured(4).toInt(), mi = m.captured(5).toInt();
  return mi < 60 && (h < 24 || (h == 24 && mi == 0));
}

// Blank counts as 0 points, while nullopt means the text is not a number. Digits are needed on
// both sides of a point, so ".5" is refused. The value is rounded to one decimal: 7.26 becomes 73
// tenths, that is 7.3.
std::optional<double> readPoints(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0.0;
  static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
  if (!number.match(t).hasMatch()) return std::nullopt;
  return std::round(t.toDouble() * 10.0) / 10.0;
}

// Grid rows without a member number are passed over by the checks and by the save, but they still
// count when positions are numbered.
bool isActive(const OrderLineInput& line) { return !line.memberNo.trimmed().isEmpty(); }

QString lineName(int position, const OrderLineInput& line) {
  return QStringLiteral("%1번째 줄(%2)").arg(position).arg(line.memberName.trimmed());
}

// ---- table helpers -----------------------------------------------------------

// Writes one record: the record held at `recno` (locked beforehand) or, for 0, a new
// one appended. Every lock stays held until the save releases them all at its end
// (unlocking would drop every lock of the cursor), but for an appended record's, which
// the cursor's next append lets go. A new record is written whole or not at all (one
// whose sync failed is removed again); a changed one keeps what it had.
void writeRecord(DataSet& ds, std::uint32_t recno, const std::function<void()>& fill) {
  xbase::Cursor& c = ds.cursor();
  // recno must be a number returned by holdCurrent, or 0. Passing 0 for a record that does exist
  // would append a second one under the same key.
  if (recno != 0) {
    c.go(recno);
    if (!c.locked()) c.lockRecord();
  } else {
    c.appendOnPost();  // written whole by the commit
  }
  try {
    fill();
    c.commit();
  } catch (...) {
    try {
      // A new record not written is dropped by the cancel; one written whose sync
      // failed is removed again.
      c.cancel();
      if (recno == 0 && !c.eof()) c.remove();
    } catch (...) {
    }
    // The error goes on to SaveOrder, whose handler builds the message and undoes roster credits;
    // problems during the clean-up above are dropped so that the first cause is the one reported.
    throw;
  }
}

// A record that another workstation holds: what it is, for the message.
struct RecordInUse : std::runtime_error {
  // Being a runtime_error, it would also fit SaveOrder's outer handler. The inner handler around
  // the locking phase must catch it first, because only that one uses the record's name.
  RecordInUse(const QString& what, const char* engine) : std::runtime_error(engine), record(what) {}
  QString record;
};

// Locks the current record of ds; its number, or RecordInUse naming `what`.
std::uint32_t holdCurrent(DataSet& ds, const QString& what) {
  // The cursor must already stand on the wanted record, so callers seek first and call this only
  // when the seek succeeded. The returned number lets writeRecord come back to the record after
  // the cursor has moved on.
  xbase::Cursor& c = ds.cursor();
  const std::uint32_t recno = c.recno();
  try {
    c.lockRecord();
  } catch (const xbase::Error& e) {
    throw RecordInUse(what, e.what());
  }
  return recno;
}

// The plan for one active line, filled in stages: input values first, then the earlier credit,
// then the record numbers, and last what was really written. The line pointer leads into
// order.lines, so that vector must not change size during a save.
struct LineWork {
  const OrderLineInput* line = nullptr;
  int position = 0;     // 1-based grid position
  QString mark;         // "취소", "교체" or blank
  QString skillFlag;    // "Y" / "N"
  double points = 0;    // the line's points
  double credited = 0;  // what the stored line had credited before this save
  // The records this save writes, locked before anything is written (0: appended).
  std::uint32_t historyRecno = 0;  // PJPS
  std::uint32_t lineRecno = 0;     // PJH
  std::uint32_t rosterRow = 0;     // PJG; 0: the roster is not written for this line
  bool otherOpenOrder = false;     // the roster row shows the member on another open order
  // Roster credit applied by this save: the row and the value it had.
  std::uint32_t rosterRecno = 0;
  double rosterChange = 0;  // what PJG11 was changed by
  bool credit = false;
  bool lineWritten = false;
};

// Used only once writing has begun; before that, SaveOrder says that nothing was saved.
QString failureText(const QString& orderNo, const QString& table, const QString& detail) {
  return QStringLiteral("접수번호(%1)의 오더가 완전히 저장되지 않았습니다.\r\r%2 저장 중 문제가 발생하였습니다:\r%3\r\r"
                        "원인을 확인한 후 다시 저장하면 나머지 내용이 저장됩니다.")
      .arg(orderNo.trimmed(), table, detail);
}

}  // namespace

// An input mask left empty still holds its separators, so "    .  .  " and "  :  " count as blank,
// as does an empty string.
bool IsBlankOrderText(const QString& text) {
  for (QChar ch : text)
    if (ch != QLatin1Char(' ') && ch != QLatin1Char('.') && ch != QLatin1Char(':')) return false;
  return true;
}

bool IsOrderDate(const QString& text) { return datetime::isDate(text); }

bool IsOrderTime(const QString& text) {
  // The shared rule, and "24:00" for a day's end.
  const QString t = text.trimmed();
  // The length test holds the trimmed text to five characters, so "9:30" is refused whatever the
  // shared rule would accept.
  return t.size() == 5 && (datetime::isTime(t) || t == QLatin1String("24:00"));
}

// Returns the message for the first problem found, or an empty string when the order can be saved.
// It compares the input with the rules and the catalog's field sizes only; whether the order still
// matches the tables is decided later, under the lock.
QString CheckOrderInput(const OrderInput& order) {
  if (order.orderNo.trimmed().isEmpty()) return QStringLiteral("접수번호가 없는 오더는 저장할 수 없습니다.");
  if (order.entryMode != QLatin1String("ADD") && order.entryMode != QLatin1String("REP"))
    return QStringLiteral("오더의 입력 구분(%1)이 올바르지 않습니다.").arg(order.entryMode);
  // A status chosen in the window wins over the one the order already has. SaveOrder makes the
  // same choice, and the two must stay alike, or a status could be stored that was not checked
  // here.
  const QString status = order.checkedStatus.trimmed().isEmpty() ? order.orderStatus : order.checkedStatus;
  const QStringList known{kReceived, kInProgress, kCompleted, kCancelled};
  if (!known.contains(status.trimmed()))
    return QStringLiteral("접수상태(%1)가 올바르지 않습니다. 접수, 진행, 완료, 취소 중에서 선택하세요.").arg(status);
  // The business day is matched untrimmed and in exact form because it becomes part of the roster
  // key and is written to the day row. fromString then rejects days that do not exist, such as
  // "2024.02.30".
  static const QRegularExpression day(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$"));
  if (!day.match(order.businessDay).hasMatch() ||
      !QDate::fromString(order.businessDay, QStringLiteral("yyyy.MM.dd")).isValid())
    return QStringLiteral("영업일자(%1)가 올바르지 않습니다.").arg(order.businessDay);

  const struct {
    const QString* value;
    const char* caption;
    bool date;
  } header[] = {{&order.D02, "접수날짜", true}, {&order.D03, "접수시간", false}, {&order.D05, "시작날짜", true},
                {&order.D06, "시작시간", false}, {&order.D07, "종료날짜", true}, {&order.D08, "종료시간", false}};
  for (const auto& h : header) {
    // Header dates and times may be left out; only those with some content are checked.
    if (IsBlankOrderText(*h.value)) continue;
    if (h.date ? !IsOrderDate(*h.value) : !IsOrderTime(*h.value))
      return QStringLiteral("%1(%2)가 올바르지 않습니다. %3 형식으로 입력하세요.")
          .arg(QString::fromUtf8(h.caption), h.value->trimmed(),
               h.date ? QStringLiteral("\"YYYY.MM.DD\"") : QStringLiteral("\"HH:MM\""));
  }

  const xbase::TableDef& pjd = catalog::orderTable();
  static const char* const kHeadFields[6] = {"PJD31", "PJD32", "PJD33", "PJD34", "PJD35", "PJD36"};
  static const char* const kSentFields[6] = {"PJD41", "PJD42", "PJD43", "PJD44", "PJD45", "PJD46"};
  for (int i = 0; i < 6; ++i) {
    // The limit comes from the field the count will be stored in, so widening a field in the
    // catalog widens the check with it.
    QString m = checkCount(order.headCounts[std::size_t(i)], countName(0, i), fieldMaximum(pjd, kHeadFields[i]));
    if (!m.isEmpty()) return m;
    m = checkCount(order.dispatched[std::size_t(i)], countName(1, i), fieldMaximum(pjd, kSentFields[i]));
    if (!m.isEmpty()) return m;
  }

  // The position is stored in PJH50 as two digits, "01" to "99". Rows without a member count here
  // too, since positions follow the grid.
  if (order.lines.size() > 99) return QStringLiteral("한 오더에는 99줄까지만 저장할 수 있습니다.");
  const double maxPoints = fieldMaximum(catalog::orderLineTable(), "PJH51");
  QSet<QString> members;
  for (std::size_t k = 0; k < order.lines.size(); ++k) {
    const OrderLineInput& line = order.lines[k];
    if (!isActive(line)) continue;
    const int pos = int(k) + 1;
    const QString member = line.memberNo.trimmed();
    // The member number together with the order number, or with the business day, is the key by
    // which a line's records are found. Two lines for one member would therefore land on the same
    // records, and the second would overwrite the first.
    if (members.contains(member))
      return QStringLiteral("%1: 멤버번호(%2)가 이 오더에 두 번 들어 있습니다.").arg(lineName(pos, line), member);
    members.insert(member);
    const auto points = readPoints(line.points);
    if (!points || *points > maxPoints)
      return QStringLiteral("%1의 포인트(%2)가 올바르지 않습니다. 0부터 %3까지의 숫자여야 합니다.")
          .arg(lineName(pos, line), line.points.trimmed(), QString::number(maxPoints, 'f', 1));
    if (!IsBlankOrderText(line.start) && !validDateTime(line.start))
      return QStringLiteral("%1의 시작일시(%2)가 올바르지 않습니다. \"YYYY.MM.DD HH:MM\"으로 입력하세요.")
          .arg(lineName(pos, line), line.start.trimmed());
    if (!IsBlankOrderText(line.end) && !validDateTime(line.end))
      return QStringLiteral("%1의 종료일시(%2)가 올바르지 않습니다. \"YYYY.MM.DD HH:MM\"으로 입력하세요.")
          .arg(lineName(pos, line), line.end.trimmed());
  }
  return {};
}

// Takes a picture of the order record and its lines as raw bytes, so that a change to any field
// shows up when two pictures are compared. An order that is not found leaves state.order as it was
// constructed. Both cursors are moved.
StoredOrderState ReadStoredOrderState(DataSet& orders, DataSet& lines, const QString& orderNo) {
  StoredOrderState state;
  state.known = true;
  if (SeekKeyBytes(orders, "PJD01", FieldKeyBytes(orders, "PJD01", orderNo))) state.order = orders.cursor().recordBytes();
  const QByteArray key = FieldKeyBytes(lines, "PJH01", orderNo);
  xbase::Cursor& c = lines.cursor();
  // The walk follows tag PJH01, where the lines of one order stand together, so the first record
  // with another number ends it. The comparison uses the key bytes as built for the field, not
  // trimmed text.
  for (bool on = SeekKeyBytes(lines, "PJH01", key); on && !c.eof(); c.next()) {
    if (c.getString("PJH01") != std::string(key.constData(), std::size_t(key.size()))) break;
    // Keyed by trimmed member number, the same key SaveOrder uses when it refreshes the picture
    // after writing a line.
    state.lines[lines.trimmed("PJH21")] = c.recordBytes();
  }
  return state;
}

// Apart from writing the tables, a save updates the caller's order: orderStatus, numberClaimed and
// stored. The caller must keep that same order object for a retry, because these fields tell the
// next call what has already been written. Failures come back as an outcome with a message.
OrderSaveResult SaveOrder(const QString& folder, OrderInput& order, DataSet& orders, DataSet& dayOrders,
                          const OrderSaveOptions& options) {
  OrderSaveResult result;
  if (const QString bad = CheckOrderInput(order); !bad.isEmpty()) {
    result.outcome = OrderSaveOutcome::Invalid;
    result.message = bad;
    return result;
  }

  // 1. Status (taken into order.orderStatus once writing begins); 2. marks and skill
  // flags of the active lines.
  const QString newStatus = order.checkedStatus.trimmed().isEmpty() ? order.orderStatus : order.checkedStatus;
  const QString status = newStatus.trimmed();
  // Received and in progress are the two statuses that keep members occupied; completed and
  // cancelled orders do not.
  const bool open = status == kReceived || status == kInProgress;
  std::vector<LineWork> work;
  for (std::size_t k = 0; k < order.lines.size(); ++k) {
    const OrderLineInput& line = order.lines[k];
    if (!isActive(line)) continue;
    LineWork w;
    w.line = &line;
    w.position = int(k) + 1;
    // Cancelled wins when both boxes are set.
    w.mark = line.cancelled ? kCancelled : line.replaced ? kReplaced : QString();
    w.skillFlag = line.skill ? QStringLiteral("Y") : QStringLiteral("N");
    // CheckOrderInput has already refused unreadable points, so the fallback of 0 has no case left
    // to cover.
    w.points = readPoints(line.points).value_or(0.0);
    work.push_back(w);
  }

  // Names the work in hand and is changed before each phase, so that the handler at the end can
  // say where the save stopped.
  QString step = QStringLiteral("테이블 열기");
  // Chooses between the two failure messages: before it is set the user is told that nothing was
  // saved, afterwards that the order is incomplete.
  bool writing = false;  // something may have been written
  DataSet memberHistory, siteHistory, roster, lines;
  // Points at elements of work, which is complete by now; adding to work later could move its
  // elements and leave these pointers dangling.
  std::vector<LineWork*> credited;  // roster rows changed by this save, for taking back
  // Lets go of every record this save holds (nothing pending is written).
  auto releaseAll = [&] {
    // A failure may come before each table has been opened, so tables that are not open are passed
    // over.
    for (DataSet* ds : {&orders, &dayOrders, &memberHistory, &siteHistory, &roster, &lines})
      if (ds->isOpen()) DropChangesAndUnlock(ds->cursor());
  };
  try {
    OpenMemberHistoryTable(folder, memberHistory, false);
    OpenSiteHistoryTable(folder, siteHistory, false);
    OpenAttendanceTable(folder, roster, false);
    OpenOrderLineTable(folder, lines, false);
    // A negative limit leaves each cursor with its own waiting time.
    if (options.lockTimeoutMs >= 0) {
      for (DataSet* ds : {&orders, &dayOrders, &memberHistory, &siteHistory, &roster, &lines})
        ds->cursor().setLockTimeout(options.lockTimeoutMs);
    }

    // The whole save holds the order-number lock: no other save of any order runs
    // between the checks below and the last write.
    step = QStringLiteral("오더 저장 잠금");
    // Declared inside the try block, so leaving the block by any path, an early return included,
    // lets the lock go.
    std::optional<OrderNumberLock> numberLock;
    try {
      numberLock.emplace(dayOrders.path(), dayOrders.cursor().lockTimeout());
    } catch (const xbase::Error& e) {
      result.outcome = OrderSaveOutcome::Failed;
      result.message = QStringLiteral("다른 곳에서 오더를 저장하고 있어 접수번호(%1)의 오더를 저장하지 못했습니다.\r"
                                      "아무것도 저장되지 않았습니다. 잠시 후 다시 저장하세요.\r\r%2")
                           .arg(order.orderNo.trimmed(), QString::fromUtf8(e.what()));
      return result;
    }

    const QByteArray orderKey = FieldKeyBytes(orders, "PJD01", order.orderNo);
    const QByteArray dayKey = FieldKeyBytes(dayOrders, "PJDS01", order.orderNo);
    // A new order claims its number once. If a later step fails, numberClaimed is already true,
    // and the next save takes the path of a changed order instead of finding its own number taken.
    const bool claiming = order.entryMode == QLatin1String("ADD") && !order.numberClaimed;

    // The number of a new order is free; a changed order still exists and is as this
    // window knows it.
    step = QStringLiteral("오더 확인");
    if (claiming) {
      // Both tables are asked, because a number present in just one of them is in use as well. The
      // answer stays true until the writes, since other saves wait for the order-number lock.
      if (SeekKeyBytes(dayOrders, "PJDS01", dayKey) || SeekKeyBytes(orders, "PJD01", orderKey)) {
        result.outcome = OrderSaveOutcome::NumberTaken;
        result.message = QStringLiteral("접수번호(%1)는 이미 다른 오더에서 사용하고 있습니다.").arg(order.orderNo.trimmed());
        return result;
      }
      // Starts from a known but empty picture, which the writes below fill in as they succeed.
      order.stored = StoredOrderState{};
      order.stored.known = true;
    } else {
      if (!SeekKeyBytes(orders, "PJD01", orderKey)) {
        result.outcome = OrderSaveOutcome::NotFound;
        result.message = QStringLiteral("접수번호(%1)의 오더를 찾을 수 없어 저장하지 않았습니다.\r"
                                        "다른 곳에서 삭제되었는지 확인하세요.")
                             .arg(order.orderNo.trimmed());
        return result;
      }
      const StoredOrderState now = ReadStoredOrderState(orders, lines, order.orderNo);
      // Without an earlier picture the present state is taken as the starting point. With one, any
      // difference in the order record or its lines stops the save, so that changes made elsewhere
      // are not overwritten.
      if (!order.stored.known) {
        order.stored = now;
      } else if (!(now == order.stored)) {
        result.outcome = OrderSaveOutcome::Changed;
        result.message = QStringLiteral("접수번호(%1)의 오더는 이 창에서 불러온 뒤에 다른 곳에서 변경되었습니다.\r"
                                        "이 창의 내용은 저장하지 않았습니다.\r\r"
                                        "창을 닫고 오더를 다시 열어 변경된 내용을 확인한 후 입력하세요.")
                             .arg(order.orderNo.trimmed());
        return result;
      }
    }

    // A member put on this open order must not be on another open order that day.
    step = QStringLiteral("출근부(PJG) 확인");
    // Completed and cancelled orders skip this check because they do not occupy anyone; for the
    // same reason a line marked as cancelled or replaced is passed over in the loop.
    if (open) {
      for (const LineWork& w : work) {
        if (!w.mark.isEmpty()) continue;
        const OrderLineInput& l = *w.line;
        // The key is the business day followed by the member number, each built to its field. A
        // member without a roster row that day cannot be shown as busy and passes.
        if (!SeekKeyBytes(roster, "PJG00",
                       FieldKeyBytes(roster, "PJG00", order.businessDay) + FieldKeyBytes(roster, "PJG01", l.memberNo)))
          continue;
        const QString other = roster.trimmed("PJG07");
        const QString otherStatus = roster.trimmed("PJG18");
        // A row that names no order, or names this very order, is no conflict. Saving the same
        // open order again therefore does not trip over its own roster entries.
        if (other.isEmpty() || other == order.orderNo.trimmed()) continue;
        if (otherStatus != kReceived && otherStatus != kInProgress) continue;
        result.outcome = OrderSaveOutcome::MemberBusy;
        result.message = QStringLiteral("%1(%2) 멤버는 다른 오더(접수번호 %3, %4)에 %5 상태로 배정되어 있어\r"
                                        "이 오더에 배정할 수 없습니다. 아무것도 저장되지 않았습니다.\r\r"
                                        "이 멤버의 줄을 교체나 취소로 표시하거나, 다른 오더를 먼저 정리한 후 저장하세요.")
                             .arg(l.memberName.trimmed(), l.memberNo.trimmed(), other, roster.trimmed("PJG13"),
                                  otherStatus);
        return result;
      }
    }

    // What each stored line has credited so far.
    for (LineWork& w : work) {
      if (SeekKeyBytes(lines, "PJH21",
                    FieldKeyBytes(lines, "PJH21", w.line->memberNo) + FieldKeyBytes(lines, "PJH01", order.orderNo))) {
        // Points count as credited only if the stored line belongs to a completed order. A line
        // stored as completed with 3.0 points gives 3.0 here; a line in another status, or one not
        // stored yet, leaves 0.
        if (lines.trimmed("PJH04") == kCompleted) w.credited = lines.cursor().getNumber("PJH51");
      }
    }

    // Every record this save changes is locked before anything is written: a record
    // held elsewhere stops the save with nothing written.
    step = QStringLiteral("자료 잠금");
    const QString orderName = QStringLiteral("접수번호 %1").arg(order.orderNo.trimmed());
    auto memberName = [](const OrderLineInput& l) {
      return QStringLiteral("%1(%2)").arg(l.memberName.trimmed(), l.memberNo.trimmed());
    };
    // A number that stays 0 means no record was found, and the write phase then appends one.
    std::uint32_t orderRecno = 0, dayRecno = 0, siteHistoryRecno = 0;
    try {
      if (!claiming) {
        SeekKeyBytes(orders, "PJD01", orderKey);
        orderRecno = holdCurrent(orders, QStringLiteral("오더(PJD) ") + orderName);
        // A missing day row does not stop the save: dayRecno stays 0 and the row is created again
        // in step 4.
        if (SeekKeyBytes(dayOrders, "PJDS01", dayKey))
          dayRecno = holdCurrent(dayOrders, QStringLiteral("영업일 오더(PJDS) ") + orderName);
      }
      // Record numbers are kept per line because one cursor serves the whole table: it moves on
      // with each member, and the write phase has to return to each record later.
      for (LineWork& w : work) {
        const OrderLineInput& l = *w.line;
        if (SeekKeyBytes(memberHistory, "PJPS01",
                      FieldKeyBytes(memberHistory, "PJPS01", order.orderNo) + FieldKeyBytes(memberHistory, "PJPS02", l.memberNo)))
          w.historyRecno = holdCurrent(memberHistory, QStringLiteral("멤버 오더내역(PJPS) ") + memberName(l));
      }
      if (SeekKeyBytes(siteHistory, "PJSS01", FieldKeyBytes(siteHistory, "PJSS01", order.orderNo)))
        siteHistoryRecno = holdCurrent(siteHistory, QStringLiteral("현장 오더내역(PJSS) ") + orderName);
      // Roster rows of the business day only; a row that shows the member on another
      // open order is written only when its points change.
      for (LineWork& w : work) {
        const OrderLineInput& l = *w.line;
        // Roster rows are only changed, not created. Without one for that day, rosterRow stays 0
        // and step 7 leaves the line out, points included.
        if (!SeekKeyBytes(roster, "PJG00",
                       FieldKeyBytes(roster, "PJG00", order.businessDay) + FieldKeyBytes(roster, "PJG01", l.memberNo)))
          continue;
        auto showsOtherOpenOrder = [&] {
          const QString shownOrder = roster.trimmed("PJG07");
          const QString shownStatus = roster.trimmed("PJG18");
          return !shownOrder.isEmpty() && shownOrder != order.orderNo.trimmed() &&
                 (shownStatus == kReceived || shownStatus == kInProgress);
        };
        // Only the difference from the earlier credit is due. With 3.0 credited before, completing
        // with 5.0 gives 2.0, saving the same 3.0 again gives 0, and reopening the order gives
        // -3.0.
        const double delta = (status == kCompleted ? w.points : 0.0) - w.credited;
        // Such a row has nothing to receive, so it is not locked and does not hold up the other
        // order's work.
        if (showsOtherOpenOrder() && delta == 0.0) continue;
        w.rosterRow = holdCurrent(roster, QStringLiteral("출근부(PJG) ") + memberName(l));
        w.otherOpenOrder = showsOtherOpenOrder();  // as it stands now that it is held
      }
      for (LineWork& w : work) {
        const OrderLineInput& l = *w.line;
        if (SeekKeyBytes(lines, "PJH21", FieldKeyBytes(lines, "PJH21", l.memberNo) + FieldKeyBytes(lines, "PJH01", order.orderNo)))
          w.lineRecno = holdCurrent(lines, QStringLiteral("오더 멤버내역(PJH) ") + memberName(l));
      }
    } catch (const RecordInUse& e) {
      result.outcome = OrderSaveOutcome::Failed;
      result.message = QStringLiteral("다른 곳에서 사용 중인 자료가 있어 접수번호(%1)의 오더를 저장하지 못했습니다.\r"
                                      "아무것도 저장되지 않았습니다.\r\r사용 중인 자료: %2\r%3\r\r"
                                      "다른 곳의 작업이 끝난 후 다시 저장하세요.")
                           .arg(order.orderNo.trimmed(), e.record, QString::fromUtf8(e.what()));
      // No write has started yet, so letting go of the locks is all the clean-up there is.
      releaseAll();
      return result;
    }

    // The status reaches the caller's order only here, after the checks and locks have succeeded;
    // a refused save leaves the old one in place.
    order.orderStatus = newStatus;
    writing = true;

    // 3. PJD.DBF and 4. PJDS.DBF.
    auto fillOrder = [&] {
      // Runs inside writeRecord for new and changed orders alike, with the cursor already on the
      // record to fill. It sets fields only; the commit belongs to writeRecord.
      orders.setText("PJD01", order.orderNo);
      orders.setText("PJD02", order.D02);
      orders.setText("PJD03", order.D03);
      orders.setText("PJD04", order.orderStatus);
      orders.setText("PJD05", order.D05);
      orders.setText("PJD06", order.D06);
      orders.setText("PJD07", order.D07);
      orders.setText("PJD08", order.D08);
      orders.setText("PJD11", order.D11);
      orders.setText("PJD12", order.D12);
      orders.setText("PJD13", order.D13);
      orders.setText("PJD14", order.D14);
      orders.setText("PJD15", order.D15);
      orders.setText("PJD16", order.D16);
      orders.setText("PJD17", order.D17);
      orders.setText("PJD18", order.D18);
      static const char* const kText[6] = {"PJD21", "PJD22", "PJD23", "PJD24", "PJD25", "PJD26"};
      static const char* const kHead[6] = {"PJD31", "PJD32", "PJD33", "PJD34", "PJD35", "PJD36"};
      static const char* const kSent[6] = {"PJD41", "PJD42", "PJD43", "PJD44", "PJD45", "PJD46"};
      for (std::size_t i = 0; i < 6; ++i) {
        orders.setText(kText[i], order.requests[i]);
        orders.cursor().setNumber(kHead[i], StrToIntLenient(order.headCounts[i]));
        orders.cursor().setNumber(kSent[i], StrToIntLenient(order.dispatched[i]));
      }
    };
    auto fillDayOrder = [&] {
      static const char* const kFrom[7] = {"PJD02", "PJD03", "PJD04", "PJD05", "PJD06", "PJD07", "PJD08"};
      static const char* const kTo[7] = {"PJDS02", "PJDS03", "PJDS04", "PJDS05", "PJDS06", "PJDS07", "PJDS08"};
      // Copies from the order record under the orders cursor, not from the input. The order must
      // therefore be written first, and its cursor must not move before this runs.
      dayOrders.setText("PJDS01", orders.text("PJD01"));
      for (int i = 0; i < 7; ++i) dayOrders.setText(kTo[i], orders.text(kFrom[i]));
      // Comes from the input, unlike the fields around it, because the order record is not given
      // the business day.
      dayOrders.setText("PJDS10", order.businessDay);
      dayOrders.setText("PJDS11", orders.text("PJD11"));
      dayOrders.setText("PJDS12", orders.text("PJD12"));
      dayOrders.setText("PJDS13", orders.text("PJD13"));
    };

    if (claiming) {
      step = QStringLiteral("오더(PJD)");
      // The order record goes first because the day row is copied from it. Both must exist before
      // the number counts as claimed.
      writeRecord(orders, 0, fillOrder);
      step = QStringLiteral("영업일 오더(PJDS)");
      try {
        writeRecord(dayOrders, 0, fillDayOrder);
      } catch (...) {
        // Give the number back: the order record goes again.
        try {
          // The cursor may have moved, so the record is looked up again by its number before it is
          // removed. Trouble here is swallowed, and the error from the day row is the one passed
          // on.
          if (SeekKeyBytes(orders, "PJD01", orderKey)) {
            orders.cursor().lockRecord();
            orders.cursor().remove();
          }
        } catch (...) {
        }
        throw;
      }
      // Set only after both records are written. Any earlier, and a failed claim would make the
      // next save look for an order that had just been removed.
      order.numberClaimed = true;
      if (SeekKeyBytes(orders, "PJD01", orderKey)) order.stored.order = orders.cursor().recordBytes();
    } else {
      step = QStringLiteral("오더(PJD)");
      writeRecord(orders, orderRecno, fillOrder);
      // The picture follows this save's own write, so that a retry after a later failure does not
      // take it for a change made elsewhere.
      order.stored.order = orders.cursor().recordBytes();
      step = QStringLiteral("영업일 오더(PJDS)");
      writeRecord(dayOrders, dayRecno, fillDayOrder);
    }

    // 5. PJPS.DBF, one row per active line.
    step = QStringLiteral("멤버 오더내역(PJPS)");
    for (const LineWork& w : work) {
      const OrderLineInput& l = *w.line;
      // The lambda sees the same line whose record was locked; a historyRecno of 0 makes this an
      // append.
      writeRecord(memberHistory, w.historyRecno, [&] {
        memberHistory.setText("PJPS01", order.orderNo);
        memberHistory.setText("PJPS02", l.memberNo);
        memberHistory.setText("PJPS03", order.orderStatus);
        memberHistory.setText("PJPS04", w.mark);
        // A moment is cut by position: "2024.03.15 09:30" gives "2024.03.15" from the first ten
        // characters and "09:30" from index 11, with the blank at index 10 dropped. The later
        // steps cut the start and end the same way.
        memberHistory.setText("PJPS05", l.start.mid(0, 10));
        memberHistory.setText("PJPS06", l.start.mid(11, 5));
        memberHistory.setText("PJPS07", l.end.mid(0, 10));
        memberHistory.setText("PJPS08", l.end.mid(11, 5));
        memberHistory.setText("PJPS12", order.D12);
      });
    }

    // 6. PJSS.DBF, one row per order.
    step = QStringLiteral("현장 오더내역(PJSS)");
    writeRecord(siteHistory, siteHistoryRecno, [&] {
      siteHistory.setText("PJSS01", order.orderNo);
      siteHistory.setText("PJSS02", order.D11);
      siteHistory.setText("PJSS03", order.orderStatus);
      siteHistory.setText("PJSS05", order.D05);
      siteHistory.setText("PJSS06", order.D06);
      siteHistory.setText("PJSS07", order.D07);
      siteHistory.setText("PJSS08", order.D08);
      siteHistory.setText("PJSS17", order.D17);
    });

    // 7. PJG.DBF, the rows held above. A row that shows the member on another open
    // order keeps that order; only its points change.
    step = QStringLiteral("출근부(PJG)");
    for (LineWork& w : work) {
      // Either there was no roster row that day, or the row shows another open order and no points
      // are due.
      if (w.rosterRow == 0) continue;
      const OrderLineInput& l = *w.line;
      // The code becomes "005" only for an unmarked line of an order that is received or in
      // progress. A marked line, and any line of a completed or cancelled order, gets "001".
      const bool off = status == kCancelled || w.mark == kReplaced || w.mark == kCancelled;
      const QString code = off ? QStringLiteral("001")
                               : (status == kReceived || status == kInProgress) ? QStringLiteral("005")
                                                                                 : QStringLiteral("001");
      QString rosterStatus;
      // When the order is cancelled, a replaced line stays 교체 and the others become 취소. Otherwise
      // a mark on the line wins over the order's status, so an unmarked line of a completed order
      // shows 완료.
      if (status == kCancelled) rosterStatus = w.mark == kReplaced ? kReplaced : kCancelled;
      else rosterStatus = w.mark.isEmpty() ? order.orderStatus : w.mark;
      const double earned = status == kCompleted ? w.points : 0.0;
      const double delta = earned - w.credited;
      xbase::Cursor& c = roster.cursor();
      writeRecord(roster, w.rosterRow, [&] {
        // These fields say where the member is now. Overwriting them would hide the other open
        // order from the busy check above.
        if (!w.otherOpenOrder) {
          roster.setText("PJG07", order.orderNo);
          roster.setText("PJG12", order.D11);
          roster.setText("PJG13", order.D12);
          roster.setText("PJG14", l.start.mid(0, 10));
          roster.setText("PJG15", l.start.mid(11, 5));
          roster.setText("PJG16", l.end.mid(0, 10));
          roster.setText("PJG17", l.end.mid(11, 5));
          roster.setText("PJG18", rosterStatus);
          roster.setText("PJG19", order.D02);
          roster.setText("PJG20", order.D03);
          roster.setText("PJG77", code);
        }
        if (delta != 0.0) {
          const double before = c.getNumber("PJG11");
          // Rounding to a tenth stops binary fractions from piling up, and the total does not drop
          // below 0.
          const double after = std::max(0.0, std::round((before + delta) * 10.0) / 10.0);
          c.setNumber("PJG11", after);
          // Keeps the real change, which may be smaller than delta. With 1.0 on the row and a
          // delta of -3.0 the total stops at 0 and the change is -1.0, so an undo gives back 1.0
          // and not 3.0.
          w.rosterChange = after - before;
        }
      });
      // Reached only after the row has been written; a write that failed must not be undone as
      // though it had counted.
      if (delta != 0.0) {
        w.rosterRecno = w.rosterRow;
        w.credit = true;
        credited.push_back(&w);
      }
    }

    // 8. PJH.DBF, one row per active line.
    step = QStringLiteral("오더 멤버내역(PJH)");
    for (LineWork& w : work) {
      const OrderLineInput& l = *w.line;
      // The mark stored with the line differs from the roster's status on one point: a cancelled
      // order sets 취소 on each of its lines, replaced ones included. On a completed order an
      // unmarked line gets 완료, and existing marks stay.
      QString mark = w.mark;
      if (status == kCompleted && mark.isEmpty()) mark = kCompleted;
      if (status == kCancelled) mark = kCancelled;
      writeRecord(lines, w.lineRecno, [&] {
        lines.setText("PJH01", order.orderNo);
        lines.setText("PJH02", order.D02);
        lines.setText("PJH04", order.orderStatus);
        lines.setText("PJH05", l.start.mid(0, 10));
        lines.setText("PJH06", l.start.mid(11, 5));
        lines.setText("PJH07", l.end.mid(0, 10));
        lines.setText("PJH08", l.end.mid(11, 5));
        lines.setText("PJH09", mark);
        lines.setText("PJH11", order.D11);
        lines.setText("PJH12", order.D12);
        lines.setText("PJH13", order.D18);
        lines.setText("PJH21", l.memberNo);
        lines.setText("PJH22", l.memberName);
        lines.setText("PJH23", l.area);
        lines.setText("PJH24", l.teamName);
        // The grid position is kept with a leading zero, so position 3 is stored as "03". Blank
        // rows in between leave gaps in the numbering.
        lines.setText("PJH50", IntToStrPad(w.position, 2, QLatin1Char('0')));
        // The points are stored whatever the status is. Whether they count as credited is read
        // from PJH04 beside them, which is why the two must be written in the same record.
        lines.cursor().setNumber("PJH51", w.points);
        lines.setText("PJH58", w.skillFlag);
        lines.setText("PJH59", l.ageClass);
        lines.setText("PJH60", l.skillClass);
        lines.setText("PJH25", l.teamNo);
      });
      // From here on the stored line accounts for the roster credit, and the handler below must
      // leave that credit alone. This is also why the lines are written after the roster.
      w.lineWritten = true;
      // Updated line by line, so that after a failure halfway a retry sees the lines already
      // written as its own.
      order.stored.lines[l.memberNo.trimmed()] = lines.cursor().recordBytes();
    }
    // Records are let go only after the last write, while the order-number lock is still held.
    releaseAll();
  } catch (const std::exception& e) {
    // Credits whose line was not written are taken back, so that saving again counts
    // them once.
    bool restored = true;
    for (LineWork* w : credited) {
      // A written line already records its points as credited, so the next save subtracts them.
      // Taking the credit back as well would leave the member short.
      if (w->lineWritten) continue;
      try {
        xbase::Cursor& c = roster.cursor();
        c.go(w->rosterRecno);
        c.lockRecord();
        const double now = c.getNumber("PJG11");
        // Subtracts the recorded change from the value read just now instead of putting an old
        // total back.
        c.setNumber("PJG11", std::max(0.0, std::round((now - w->rosterChange) * 10.0) / 10.0));
        c.unlockRecord();
        c.commit();
      } catch (...) {
        // One row that cannot be restored does not stop the others; the message then asks the user
        // to check the roster's points.
        restored = false;
      }
    }
    releaseAll();
    result.outcome = OrderSaveOutcome::Failed;
    result.message = writing ? failureText(order.orderNo, step, QString::fromUtf8(e.what()))
                             : QStringLiteral("접수번호(%1)의 오더를 저장하지 못했습니다. 아무것도 저장되지 않았습니다.\r\r"
                                              "%2 중 문제가 발생하였습니다:\r%3")
                                   .arg(order.orderNo.trimmed(), step, QString::fromUtf8(e.what()));
    if (!restored)
      result.message += QStringLiteral("\r\r출근부의 포인트 일부를 되돌리지 못했습니다. 출근부의 포인트를 확인하세요.");
  }
  return result;
}

// Repeats SaveOrder with a fresh number for as long as the number turns out to be taken, the user
// agrees and the time limit is not used up. Other outcomes, success included, go straight back to
// the caller. The number finally used is left in order.orderNo.
OrderSaveResult SaveOrderRenumbering(const QString& folder, OrderInput& order, DataSet& orders, DataSet& dayOrders,
                                     const OrderSaveOptions& options,
                                     const std::function<bool(const QString& takenNumber)>& askNewNumber) {
  // A negative option falls back to the lock timeout of the day table's cursor, the same limit
  // SaveOrder then works with.
  const int limitMs = options.lockTimeoutMs >= 0 ? options.lockTimeoutMs : dayOrders.cursor().lockTimeout();
  qint64 spentNs = 0;  // trying numbers; the time a question is open does not count
  QElapsedTimer trying;
  trying.start();
  for (;;) {
    OrderSaveResult result = SaveOrder(folder, order, orders, dayOrders, options);
    if (result.outcome != OrderSaveOutcome::NumberTaken) return result;
    spentNs += trying.nsecsElapsed();
    // The limit is in milliseconds and the timer in nanoseconds: 5000 ms is compared as
    // 5,000,000,000 ns. The first attempt always runs, since the time is looked at only after it.
    if (spentNs > qint64(limitMs) * 1000000) {
      result.outcome = OrderSaveOutcome::Failed;
      result.message = QStringLiteral("%1초 동안 새 접수번호를 찾았으나 모두 다른 오더에서 사용하고 있어 "
                                      "오더를 저장하지 못했습니다.\r아무것도 저장되지 않았습니다. "
                                      "잠시 후 다시 저장하세요.\r\r%2")
                           .arg(std::max<qint64>(1, (limitMs + 999) / 1000))
                           .arg(result.message);
      return result;
    }
    // Without a callback, or when the user declines, the caller gets the NumberTaken result and
    // the order keeps its refused number.
    if (!askNewNumber || !askNewNumber(order.orderNo)) return result;
    // Restarted after the answer, so the finding of the next number and the next save are counted
    // but the user's thinking time is not.
    trying.restart();
    try {
      // Passing the refused number makes the next proposal start beyond it, even if the clock
      // still shows the same millisecond.
      order.orderNo = NewOrderNumber(dayOrders, order.orderNo);
    } catch (const xbase::Error& e) {
      result.outcome = OrderSaveOutcome::Failed;
      result.message = QString::fromUtf8(e.what());
      return result;
    }
  }
}
