/*
 * Turns what order entry's user does into changes of one OrderInput held in memory; tables are
 * read here but not written. An order starts in StartNewOrder or LoadOrder, and the other
 * functions then edit its header and lines in place. The status rules look at orderStatus, while a
 * choice lands in checkedStatus, so the rules keep judging by the loaded or last saved status
 * until a save moves it on. Line times are the source of points, and marks, 특기 boxes and age
 * classes are the source of the dispatched counts, so an edit of the former is followed by
 * recomputing the latter where it matters.
 */
#include "staffing/orders/OrderSheet.h"

#include "core/data/FieldKey.h"
#include "core/data/StaffingOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/PhoneNumbers.h"
#include "core/lib/TextHelpers.h"

namespace {

// A cell or box without a date: its first four characters sort before "0000".
bool noDate(const QString& text) { return text.left(4) < QLatin1String("0000"); }

// The cast cuts off any fraction instead of rounding: 2.9 shows as "2".
QString countText(double value) { return QString::number(qint64(value)); }

// The length and the blank at position 10 are checked first, so the date and time can then be cut
// out at fixed positions.
bool validStamp(const QString& text) {
  return text.size() == 16 && text.at(10) == QLatin1Char(' ') && IsOrderDate(text.left(10)) &&
         IsOrderTime(text.mid(11, 5));
}

// The rule of a status radio; false (order untouched) when the change is refused,
// with the reason in *refusal.
bool applyStatusRule(OrderInput& order, const QString& chosen, const QDateTime& now, QString* refusal) {
  // The decision rests on the loaded status, not on checkedStatus, which may hold a choice that is
  // not saved yet.
  const QString loaded = order.orderStatus.trimmed();
  const QString refused = QStringLiteral("접수상태가 <%1>이므로 변경이 안됩니다").arg(loaded);
  const QString today = DateToText(now.date());
  const QString time = now.time().toString(QStringLiteral("HH:mm"));
  if (chosen == kOrderReceived) {
    // Going back to 접수 wipes times, so it is accepted only while the order is still 접수.
    if (loaded != kOrderReceived) {
      *refusal = refused;
      return false;
    }
    order.D05.clear();
    order.D06.clear();
    order.D07.clear();
    order.D08.clear();
    for (OrderLineInput& l : order.lines) {
      // A marked line keeps its start and end, as they record when the member was replaced or
      // cancelled. The points of the unmarked lines are not touched here.
      if (!LineMark(l).isEmpty()) continue;
      l.start.clear();
      l.end.clear();
    }
    return true;
  }
  if (chosen == kOrderInProgress) {
    if (loaded == kOrderCompleted || loaded == kOrderCancelled) {
      *refusal = refused;
      return false;
    }
    // A blank masked date begins with spaces, which sort before "0", so this is true for empty and
    // blank boxes alike. The end is filled only together with the start; a start already entered
    // leaves all four boxes alone.
    if (order.D05 < QLatin1String("0000.00.00")) {
      order.D05 = today;
      order.D06 = time;
      StartPlusOneHour(order.D05, order.D06, order.D07, order.D08);
    }
    const QString start = order.D05 + QLatin1Char(' ') + order.D06;
    for (OrderLineInput& l : order.lines) {
      if (!LineMark(l).isEmpty()) continue;
      // A line with its own start keeps it; only lines without one take the header's start.
      if (noDate(l.start)) l.start = start;
      // An end holding only the mask's blanks and separators becomes truly empty; a real end
      // stays.
      if (noDate(l.end)) l.end.clear();
    }
    return true;
  }
  if (chosen == kOrderCompleted) {
    if (order.D11.trimmed().isEmpty()) {
      *refusal = QStringLiteral("현장이 미지정 상태이므로 완료가 안됩니다");
      return false;
    }
    if (order.D05 < QLatin1String("0000.00.00")) {
      order.D05 = today;
      order.D06 = time;
    }
    // This must come after the start has been filled, because the end is derived from it. With a
    // start of 14:20 and no end date, the end becomes 15:20 of the same day.
    if (order.D07 < QLatin1String("0000.00.00")) StartPlusOneHour(order.D05, order.D06, order.D07, order.D08);
    const QString start = order.D05 + QLatin1Char(' ') + order.D06;
    const QString end = order.D07 + QLatin1Char(' ') + order.D08;
    for (OrderLineInput& l : order.lines) {
      if (!LineMark(l).isEmpty()) continue;
      if (noDate(l.start)) l.start = start;
      // Unlike the start, the end is overwritten even when the line already has one, so every
      // unmarked line ends with the order. Points come last because they are computed from both
      // cells.
      l.end = end;
      l.points = FormatPoints(LinePoints(l));
    }
    return true;
  }
  // Cancelling changes no header box or line. Any other text, such as a blank one, is refused with
  // no message set.
  return chosen == kOrderCancelled;
}

}  // namespace

QString DateTimeStamp(const QDateTime& at) { return at.toString(QStringLiteral("yyyy.MM.dd HH:mm")); }

QString FormatPoints(double points) { return QString::asprintf("%6.1f", points); }

double LinePoints(const OrderLineInput& line) {
  // An open line, with its end still empty, earns 0.0 rather than an error.
  if (!validStamp(line.start) || !validStamp(line.end)) return 0.0;
  return PointsForTime(line.start.left(10), line.start.mid(11, 5), line.end.left(10), line.end.mid(11, 5));
}

QString LineMark(const OrderLineInput& line) {
  // When both boxes are checked, 취소 wins over 교체.
  return line.cancelled ? kOrderCancelled : line.replaced ? QStringLiteral("교체") : QString();
}

// D17 is not part of the site and keeps what it held.
void ApplySite(OrderInput& order, const OrderSite& site) {
  order.D11 = site.number;
  order.D12 = site.name;
  order.D13 = site.area.trimmed();
  order.D14 = site.contact;
  order.D15 = PhoneBoxValue(site.phone);
  order.D16 = PhoneBoxValue(site.mobile);
  order.D18 = site.grade;
}

bool FindOrderSite(const QString& folder, const QString& siteNo, OrderSite& site) {
  if (siteNo.trimmed().isEmpty()) return false;
  DataSet sites;
  OpenSiteTable(folder, sites, false, false);
  if (!SeekNumber(sites, "KVM05", siteNo)) return false;
  // The order stores the number in the one form the tables use.
  site.number = StoredNumber(sites.text("KVM05"));
  site.name = sites.trimmed("KVM01");
  site.area = sites.trimmed("PJS41");
  site.contact = sites.trimmed("PJS01");
  site.phone = sites.trimmed("KVM27");
  site.mobile = sites.trimmed("PJS02");
  site.grade = sites.trimmed("PJS42");
  return true;
}

void StartNewOrder(OrderInput& order, const std::vector<TAgeTable>& requestTypes,
                   const std::vector<TTukTable>& skills, const QDateTime& now) {
  // The number and business day are copied out first, since the reset below wipes the whole order,
  // including numberClaimed and the stored state of the order shown before.
  const QString orderNo = order.orderNo;
  const QString day = order.businessDay;
  order = OrderInput{};
  order.entryMode = QStringLiteral("ADD");
  order.orderNo = orderNo;
  order.businessDay = day;
  order.orderStatus = kOrderReceived;
  order.checkedStatus = kOrderReceived;
  order.D02 = DateToText(now.date());
  order.D03 = now.time().toString(QStringLiteral("HH:mm"));
  // With fewer than five request types the remaining boxes stay blank; index 5 is the skill line
  // and is filled from the skills instead.
  for (std::size_t i = 0; i < 5; ++i) order.requests[i] = i < requestTypes.size() ? requestTypes[i].BIGO : QString();
  order.requests[5] = skills.empty() ? QString() : skills.front().BIGO;
  order.headCounts.fill(QStringLiteral("0"));
  order.dispatched.fill(QStringLiteral("0"));
}

bool LoadOrder(const QString& folder, DataSet& orders, OrderInput& order) {
  if (!SeekKeyBytes(orders, "PJD01", FieldKeyBytes(orders, "PJD01", order.orderNo))) return false;
  xbase::Cursor& c = orders.cursor();
  // Everything is collected in a local order and moved over at the end, so the caller's order is
  // replaced as a whole.
  OrderInput o;
  o.entryMode = QStringLiteral("REP");
  // The business day comes from the caller, not from the PJD record.
  o.businessDay = order.businessDay;
  o.orderNo = orders.text("PJD01");
  o.orderStatus = orders.trimmed("PJD04");
  o.checkedStatus = o.orderStatus;
  o.D02 = orders.text("PJD02");
  o.D03 = orders.text("PJD03");
  o.D05 = orders.text("PJD05");
  o.D06 = orders.text("PJD06");
  o.D07 = orders.text("PJD07");
  o.D08 = orders.text("PJD08");
  o.D11 = orders.text("PJD11");
  o.D12 = orders.trimmed("PJD12");
  o.D13 = orders.trimmed("PJD13");
  o.D14 = orders.trimmed("PJD14");
  o.D15 = orders.text("PJD15");
  o.D16 = orders.text("PJD16");
  o.D17 = orders.trimmed("PJD17");
  o.D18 = orders.trimmed("PJD18");
  static const char* const kText[6] = {"PJD21", "PJD22", "PJD23", "PJD24", "PJD25", "PJD26"};
  static const char* const kHead[6] = {"PJD31", "PJD32", "PJD33", "PJD34", "PJD35", "PJD36"};
  static const char* const kSent[6] = {"PJD41", "PJD42", "PJD43", "PJD44", "PJD45", "PJD46"};
  for (std::size_t i = 0; i < 6; ++i) {
    o.requests[i] = orders.trimmed(kText[i]);
    o.headCounts[i] = countText(c.getNumber(kHead[i]));
    o.dispatched[i] = countText(c.getNumber(kSent[i]));
  }

  DataSet lines;
  OpenOrderLineTable(folder, lines, false);
  const QByteArray key = FieldKeyBytes(lines, "PJH01", o.orderNo);
  xbase::Cursor& lc = lines.cursor();
  const std::string rawKey(key.constData(), std::size_t(key.size()));
  // The seek lands on the order's first line and the walk goes on from there until the key
  // changes, the table ends or 100 lines are read.
  for (bool on = SeekKeyBytes(lines, "PJH01", key); on && !lc.eof() && o.lines.size() < 100; lc.next()) {
    // The key is compared as raw bytes, padding included, so it must be built by FieldKeyBytes for
    // this field and not from trimmed text.
    if (lc.getString("PJH01") != rawKey) break;
    OrderLineInput l;
    l.memberName = lines.text("PJH22");
    l.area = lines.trimmed("PJH23");
    l.teamName = lines.text("PJH24");
    l.skill = lines.trimmed("PJH58") == QLatin1String("Y");
    const QString mark = lines.trimmed("PJH09");
    l.replaced = mark == QStringLiteral("교체");
    l.cancelled = mark == kOrderCancelled;
    l.start = lines.text("PJH05") + QLatin1Char(' ') + lines.text("PJH06");
    l.end = lines.text("PJH07") + QLatin1Char(' ') + lines.text("PJH08");
    // Blank date and time fields joined by a space are not an empty string, so they are cleared to
    // meet the rule that a missing date-time is empty.
    if (IsBlankOrderText(l.start)) l.start.clear();
    if (IsBlankOrderText(l.end)) l.end.clear();
    // The stored points are shown as they are, not recounted from the times.
    l.points = FormatPoints(lc.getNumber("PJH51"));
    l.memberNo = lines.text("PJH21");
    l.ageClass = lines.trimmed("PJH59");
    l.skillClass = lines.trimmed("PJH60");
    l.teamNo = lines.trimmed("PJH25");
    o.lines.push_back(l);
  }
  // Reading the stored state moves both cursors, so it has to follow the last field read from
  // either table.
  o.stored = ReadStoredOrderState(orders, lines, o.orderNo);
  order = std::move(o);
  return true;
}

void StartPlusOneHour(const QString& startDate, const QString& startTime, QString& endDate, QString& endTime) {
  QString sum = AddTimeText(startTime, QStringLiteral("01:00"));
  // The comparison is strict: "23:00" gives exactly 24:00 and stays on the start date, while
  // "23:30" gives 24:30, which becomes "00:30" on the next day.
  if (sum > QLatin1String("24:00:00")) {
    sum = SubtractTimeText(sum, QStringLiteral("24:00"));
    endDate = NextDayText(startDate);
  } else {
    endDate = startDate;
  }
  endTime = sum.left(5);
}

// A refusal can still change the order. If 진행 is chosen on a 완료 order, the 완료 rule runs again, so
// unmarked lines get the header's end and new points. orderStatus itself is left alone either way.
StatusChoice ChooseOrderStatus(OrderInput& order, const QString& chosen, const QDateTime& now) {
  StatusChoice choice;
  QString refusal;
  if (applyStatusRule(order, chosen, now, &refusal)) {
    choice.checked = chosen;
  } else {
    choice.accepted = false;
    choice.message = refusal;
    choice.checked = order.orderStatus.trimmed();
    // The radio of the loaded status is checked again, which runs its rule; a radio
    // that is already the one checked does not.
    QString ignored;
    if (choice.checked != chosen) applyStatusRule(order, choice.checked, now, &ignored);
  }
  order.checkedStatus = choice.checked;
  return choice;
}

void ChangeLineBox(OrderInput& order, int line, int column, bool checked, const QDateTime& now) {
  if (line < 0 || line >= int(order.lines.size())) return;
  OrderLineInput& l = order.lines[std::size_t(line)];
  if (column == 6) {
    l.skill = checked;  // only the box: the counts are made when members are picked
    return;
  } else if (column == 7 || column == 8) {
    (column == 7 ? l.replaced : l.cancelled) = checked;
    if (checked && column == 8) {
      l.points = FormatPoints(0.0);
      l.end = DateTimeStamp(now);
    } else if (checked) {
      // The end is set before the points, which are counted up to it.
      l.end = DateTimeStamp(now);
      l.points = FormatPoints(LinePoints(l));
    } else if (order.orderStatus.trimmed() != kOrderCompleted) {
      l.end.clear();
      l.points = FormatPoints(0.0);
    } else {
      l.points = FormatPoints(LinePoints(l));
    }
  } else {
    return;
  }
  RecountDispatched(order);
}

void SetLineTime(OrderInput& order, int line, int column, const QString& dateTime) {
  if (line < 0 || line >= int(order.lines.size()) || (column != 9 && column != 10)) return;
  OrderLineInput& l = order.lines[std::size_t(line)];
  (column == 9 ? l.start : l.end) = dateTime;
  // On other lines the points wait until the order is completed, so they keep their value here.
  if (l.replaced || order.orderStatus.trimmed() == kOrderCompleted) l.points = FormatPoints(LinePoints(l));
}

// A new line starts without points, and has a start only when the order is already 진행.
QStringList AddPickedMembers(OrderInput& order, const TPartArray& picked, int count, const QDateTime& now) {
  QStringList left;
  count = std::min(count, picked.count());
  for (int place = 1; place <= count; ++place) {
    const TPartTable& m = picked.at(place);
    const QString number = m.MemberNo.trimmed();
    if (number.isEmpty()) continue;
    bool present = false;
    for (const OrderLineInput& l : order.lines)
      if (l.memberNo.trimmed() == number) present = true;
    // This check comes before the limit, so a member already on a full order is not reported as
    // left out. Lines added in this loop are searched too, which drops a member picked twice.
    if (present) continue;
    if (int(order.lines.size()) >= kMaxOrderLines) {
      left << QStringLiteral("%1(%2)").arg(m.MemberName.trimmed(), number);
      continue;
    }
    OrderLineInput l;
    l.memberName = m.MemberName;
    l.area = m.Area;
    l.teamName = m.TeamName;
    l.memberNo = m.MemberNo;
    l.ageClass = m.AgeClass;
    l.skillClass = m.SkillClass;
    l.teamNo = m.TeamNo;
    if (order.orderStatus.trimmed() == kOrderInProgress) l.start = DateTimeStamp(now);
    order.lines.push_back(l);
  }
  RecountDispatched(order);
  return left;
}

std::array<int, 6> CountDispatched(const OrderInput& order) {
  std::array<int, 6> counts{};
  for (const OrderLineInput& l : order.lines) {
    if (l.memberNo.trimmed().isEmpty() || l.replaced || l.cancelled) continue;
    // The skill line is the fallback: it takes members with 특기 checked as well as those whose age
    // class matches no request.
    int slot = 5;
    if (!l.skill) {
      const QString age = l.ageClass.trimmed();
      for (int i = 0; i < 5; ++i) {
        const QString type = order.requests[std::size_t(i)].trimmed();
        // Blank types are passed over; otherwise a member with a blank age class would count on an
        // unused request line. If two request lines have the same type, the first gets every
        // match.
        if (!type.isEmpty() && type == age) {
          slot = i;
          break;
        }
      }
    }
    ++counts[std::size_t(slot)];
  }
  return counts;
}

void RecountDispatched(OrderInput& order) {
  const std::array<int, 6> counts = CountDispatched(order);
  // Whatever the boxes held before is replaced, all six of them.
  for (std::size_t i = 0; i < 6; ++i) order.dispatched[i] = QString::number(counts[i]);
}
