/*
 * Turns the open orders and their lines into ready-painted grid rows, and works out the texts that
 * go with them. LoadOrderBoardRows collects the open orders of an area in one pass, sorts them by
 * key, builds the cells and calls FillOrderMembers for the member columns, with colours taken from
 * the lists LoadOrderBoardCodes read. The remaining-time cell is left empty; RemainingTime
 * computes it from the status, end date and end time kept in the row, so it can be renewed without
 * reading the tables again.
 */
#include "staffing/orders/OrderBoard.h"

#include "core/data/DataSet.h"
#include "core/data/OrderedRecords.h"
#include "core/lib/Cp949.h"
#include "core/lib/DateHelpers.h"
#include "engine/xbase/Expression.h"
#include "staffing/orders/OrderSave.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kAll = QStringLiteral("전체");
const QString kReplaced = QStringLiteral("교체");
const QString kCancelled = QStringLiteral("취소");
const QString kDone = QStringLiteral("완료");
const QString kInProgress = QStringLiteral("진행");
const QString kReceived = QStringLiteral("접수");

// Runs one load and turns an xbase::Error into a line of problems and an empty result of the same
// type, so that one unreadable table does not stop the others. Other exceptions pass through.
template <class Load>
auto readOrNote(QStringList& problems, const QString& table, Load load) -> decltype(load()) {
  try {
    return load();
  } catch (const xbase::Error& e) {
    problems << table + QStringLiteral(": ") + QString::fromUtf8(e.what());
  }
  return {};
}

// "HH:MM" of a time text; invalid when it is not one.
QTime timeOf(const QString& text) {
  // The masked blank "  :  " has no digits, so it does not match and gives an invalid time.
  static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})\\s*$"));
  const auto m = form.match(text);
  if (!m.hasMatch()) return {};
  return QTime(m.captured(1).toInt(), m.captured(2).toInt());
}

// Whole minutes, rounded down: 5459 seconds are 90 minutes, shown "01:30". Zero and negative spans
// give "00:00", and so does anything under a minute.
QString minutesText(qint64 seconds) {
  if (seconds <= 0) return QStringLiteral("00:00");
  const qint64 minutes = seconds / 60;
  return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

OrderBoardCodes LoadOrderBoardCodes(const QString& folder) {
  OrderBoardCodes codes;
  codes.areas = readOrNote(codes.problems, QStringLiteral("PJTBL01.DBF"), [&] { return LoadAreaClasses(folder); });
  // Cut to the number of area buttons. An order in an area beyond these is still listed, but its
  // area cell gets no colour.
  if (codes.areas.size() > std::size_t(kOrderBoardAreas)) codes.areas.resize(kOrderBoardAreas);
  codes.ages = readOrNote(codes.problems, QStringLiteral("PJTBL02.DBF"),
                          [&] { return LoadAgeClasses(folder, kOrderBoardClasses); });
  codes.skills = readOrNote(codes.problems, QStringLiteral("PJTBL03.DBF"), [&] { return LoadSkillClasses(folder); });
  if (codes.skills.size() > std::size_t(kOrderBoardClasses)) codes.skills.resize(kOrderBoardClasses);
  return codes;
}

QStringList AreaButtonCaptions(const OrderBoardCodes& codes) {
  QStringList captions;
  for (int i = 0; i < kOrderBoardAreas; ++i)
    captions << (std::size_t(i) < codes.areas.size() ? codes.areas[std::size_t(i)].CODE : QString());
  return captions;
}

// Expects lines to be in PJH01 order already, as LoadOrderBoardRows sets it, and row.orderNo to be
// untrimmed, because the walk compares it with the stored bytes of PJH01. All ten cells are reset
// first, so a row filled again keeps no earlier members, and a blank number still gets its band:
// white for even row numbers, grey for odd.
void FillOrderMembers(DataSet& lines, const OrderBoardCodes& codes, int rowNumber, OrderBoardRow& row) {
  const quint32 band = rowNumber % 2 == 0 ? 0xFFFFFFu : 0xEBEBEBu;
  for (int k = 0; k < kOrderBoardMembers; ++k) {
    GridCell& cell = row.cells[std::size_t(boardcol::FirstMember + k)];
    cell = GridCell{};
    cell.coloured = true;
    cell.background = band;
  }
  if (row.orderNo.trimmed().isEmpty()) return;
  xbase::Cursor& c = lines.cursor();
  // key is only a view into encoded, which therefore has to live until the walk is over.
  const QByteArray encoded = cp949::encode(row.orderNo);
  const std::string_view key(encoded.constData(), std::size_t(encoded.size()));
  // The walk is held to the order's keys, so that it ends at the index and does not
  // read the record of the next order's first line.
  c.setScope(key, key);
  // Clears the scope on every way out, including the early return below and an exception; a scope
  // left set would hide the lines of the other orders from later seeks.
  struct ScopeCleared {
    xbase::Cursor& c;
    ~ScopeCleared() { c.clearScope(); }
  } cleared{c};
  if (!c.seek(key, false)) return;
  const xbase::Field no = lines.field("PJH01"), state = lines.field("PJH09"), name = lines.field("PJH22"),
                     age = lines.field("PJH59"), skill = lines.field("PJH60");
  int k = 0;
  // A line belongs to the order while its PJH01 holds the order's number (compared as
  // stored, without making text of it).
  for (; !c.eof() && c.view(no) == key; c.next()) {
    const QString mark = lines.trimmed(state);
    // Passed over before k is counted, so these lines use up no cell: with two cancelled lines
    // among twelve, the other ten all appear.
    if (mark == kReplaced || mark == kCancelled) continue;
    if (k == kOrderBoardMembers) break;
    GridCell& cell = row.cells[std::size_t(boardcol::FirstMember + k)];
    ++k;
    cell.text = lines.text(name);
    // A blank class matches nothing: class entries with a blank remark are no class.
    const QString ageName = lines.trimmed(age);
    if (!ageName.isEmpty()) {
      // There is no break: if several entries share the remark, each adds its code after the name
      // and the last one sets the colours. Without a match the cell keeps its band and black font.
      for (const TAgeTable& a : codes.ages) {
        if (a.BIGO != ageName) continue;
        cell.text += a.CODE;
        cell.font = a.FCOLOR;
        cell.background = a.COLOR;
      }
    }
    const QString skillName = lines.trimmed(skill);
    if (!skillName.isEmpty())
      for (const TTukTable& s : codes.skills)
        if (s.BIGO == skillName) cell.text += s.CODE;
  }
}

std::vector<OrderBoardRow> LoadOrderBoardRows(DataSet& orders, DataSet& lines, const OrderBoardCodes& codes,
                                              const QString& areaFilter) {
  const QString filter = areaFilter.trimmed();
  // A blank filter also means all areas.
  const bool allAreas = filter.isEmpty() || filter == kAll;
  const xbase::Field f01 = orders.field("PJD01"), f03 = orders.field("PJD03"), f04 = orders.field("PJD04"),
                     f06 = orders.field("PJD06"), f07 = orders.field("PJD07"), f08 = orders.field("PJD08"),
                     f12 = orders.field("PJD12"), f13 = orders.field("PJD13"), f14 = orders.field("PJD14"),
                     f15 = orders.field("PJD15"), f16 = orders.field("PJD16"), f18 = orders.field("PJD18");

  // One pass over PJD.DBF in record order (a cursor of its own: the orders' DataSet
  // keeps its order, filter and record): an order is open unless PJD04 = "완료" or
  // PJD04 = "취소" as a filter compares them (its status bytes looked at in place);
  // each open order of the area is read as the pass meets it, its texts kept with its
  // PJD01 key; then the orders are put in the order of the PJD01 tag.
  struct Open {
    QString area, orderNo, status, endDate, endTime, received, start, site, contact, telephone, mobile, statusText;
  };
  std::vector<Open> found;
  std::vector<unsigned char> keys;
  const std::size_t width = std::size_t(f01.width());
  // Encoded once, so that closed orders are skipped by comparing bytes, without decoding any of
  // their fields.
  static const std::string done = cp949::encode(kDone).toStdString(), cancelled = cp949::encode(kCancelled).toStdString();
  xbase::Cursor pass(orders.sharedTable());
  pass.setOrder(0);
  for (pass.first(); !pass.eof(); pass.next()) {
    const std::string_view status = pass.view(f04);
    if (xbase::equalsText(status, done) || xbase::equalsText(status, cancelled)) continue;
    auto text = [&](const xbase::Field& f) {
      const std::string_view bytes = pass.view(f);
      return cp949::decode(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
    };
    QString area = text(f13).trimmed();
    if (!allAreas && area != filter) continue;
    const std::string_view key = pass.view(f01);
    // keys holds width bytes for each entry of found, in the same sequence, so entry i has its key
    // at i * width. Both grow only after the filters above; adding to one alone would pair orders
    // with the wrong keys.
    keys.insert(keys.end(), key.begin(), key.end());
    Open o;
    o.area = std::move(area);
    o.orderNo = text(f01);
    o.statusText = text(f04);
    o.status = o.statusText.trimmed();
    o.endDate = text(f07);
    o.endTime = text(f08);
    o.received = text(f03);
    o.start = text(f06);
    // PJD18 "A1" with PJD12 "Main" becomes "(A1)Main"; a blank PJD18 leaves "()".
    o.site = QStringLiteral("(") + text(f18).trimmed() + QStringLiteral(")") + text(f12).trimmed();
    o.contact = text(f14);
    o.telephone = text(f15);
    o.mobile = text(f16);
    found.push_back(std::move(o));
  }

  // FillOrderMembers seeks by order number and relies on this order. It stays set on lines
  // afterwards.
  lines.cursor().setOrder("PJH01");
  std::vector<OrderBoardRow> rows;
  rows.reserve(found.size());
  // Gives positions in found, sorted by key. The texts are moved out of each entry below, so an
  // entry can be used only once.
  for (std::uint32_t at : KeyOrder(keys.data(), width, found.size())) {
    Open& o = found[at];
    OrderBoardRow row;
    row.orderNo = o.orderNo;
    row.status = o.status;
    row.endDate = o.endDate;
    row.endTime = o.endTime;
    const int number = int(rows.size()) + 1;
    auto& cells = row.cells;
    cells[0].text = QString::number(number).rightJustified(4, QLatin1Char(' '));
    cells[0].align = Qt::AlignRight | Qt::AlignVCenter;
    cells[boardcol::Site].text = std::move(o.site);
    cells[boardcol::Contact].text = std::move(o.contact);
    cells[boardcol::Telephone].text = std::move(o.telephone);
    cells[boardcol::Mobile].text = std::move(o.mobile);
    cells[boardcol::Area].text = o.area;
    // A time left blank in its masked box is stored as "  :  " and shown blank.
    auto shownTime = [](const QString& time) { return IsBlankOrderText(time) ? QString() : time; };
    cells[boardcol::Received].text = shownTime(o.received);
    cells[boardcol::Start].text = shownTime(o.start);
    cells[boardcol::End].text = shownTime(row.endTime);
    cells[boardcol::Status].text = std::move(o.statusText);
    cells[boardcol::OrderNo].text = row.orderNo;
    GridCell& status = cells[boardcol::Status];
    if (row.status == kReceived) {
      status.coloured = status.fontOnly = true;
      // Red, as the value is 0x00BBGGRR; 0xFF0000 below is blue. With fontOnly the background is
      // left alone.
      status.font = 0x0000FF;
    } else if (row.status == kInProgress) {
      status.coloured = status.fontOnly = true;
      status.font = 0xFF0000;
    }
    if (!o.area.isEmpty()) {
      // The first entry with this code wins. The area text was copied into its cell, not moved,
      // because it is still needed here.
      for (const TAreaTable& a : codes.areas) {
        if (a.CODE != o.area) continue;
        GridCell& cell = cells[boardcol::Area];
        cell.coloured = true;
        cell.font = a.FCOLOR;
        cell.background = a.COLOR;
        break;
      }
    }
    FillOrderMembers(lines, codes, number, row);
    rows.push_back(std::move(row));
  }
  return rows;
}

QString RemainingTime(const QString& status, const QString& endDate, const QString& endTime, const QDateTime& now) {
  if (status.trimmed() != kInProgress) return {};
  const QTime end = timeOf(endTime);
  if (!end.isValid()) return {};
  const QDate day = QDate::fromString(endDate.trimmed(), QStringLiteral("yyyy.MM.dd"));
  QDateTime until;
  if (day.isValid()) {
    until = QDateTime(day, end);
  } else {
    // No end date: today's end time, or tomorrow's when it is earlier than now at the minute.
    const QTime minute(now.time().hour(), now.time().minute());
    // Compared at the minute so that an order ending now does not jump a day. At 23:30:20 an end
    // of 23:30 stays today and shows "00:00", while an end of 01:00 goes to tomorrow and shows
    // "01:29".
    until = QDateTime(now.date(), end);
    if (end < minute) until = until.addDays(1);
  }
  return minutesText(now.secsTo(until));
}

QString BusinessDayCaption(const QString& day) {
  return QStringLiteral("영업일 ") + day + QStringLiteral(" (") + WeekdayName(TextToDate(day)) + QStringLiteral(")");
}

QString ChangeWindowName(const QString& orderNo) {
  const QString trimmed = orderNo.trimmed();
  if (trimmed.isEmpty()) return {};
  // "12-345" gives "PjOrder12345", so the same order always yields the same name.
  return QStringLiteral("PjOrder") + QString(trimmed).remove(QLatin1Char('-'));
}

// The milliseconds keep apart two windows opened within one second.
QString NewOrderWindowName(const QDateTime& now) {
  return QStringLiteral("PjOrder") + now.toString(QStringLiteral("yyMMddHHmmsszzz"));
}
