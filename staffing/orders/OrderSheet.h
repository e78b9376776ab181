#pragma once
// The rules of order entry's sheet, without a window: a new order's defaults, an
// order and its lines loaded from the tables, the site taken into the header, the
// status radios, the line marks, the members picked from the dispatch roster and the
// dispatched counts. They work on OrderInput (OrderSave.h), the state a save writes;
// the window shows it and reads its boxes into it.
//
// Date-times of lines are "YYYY.MM.DD HH:MM" (blank: empty); points are shown
// "%6.1f" ("   9.5").

#include "staffing/orders/ClassTables.h"
#include "staffing/orders/OrderSave.h"
#include "staffing/orders/PartTable.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

inline const QString kOrderReceived = QStringLiteral("접수");
inline const QString kOrderInProgress = QStringLiteral("진행");
inline const QString kOrderCompleted = QStringLiteral("완료");
inline const QString kOrderCancelled = QStringLiteral("취소");

// At most this many lines on an order.
inline constexpr int kMaxOrderLines = 99;

// "YYYY.MM.DD HH:MM" of a moment.
QString DateTimeStamp(const QDateTime& at);
// "%6.1f".
QString FormatPoints(double points);
// PointsForTime of the line's start and end cells; 0.0 unless both are date-times.
double LinePoints(const OrderLineInput& line);
// "취소", "교체" or blank.
QString LineMark(const OrderLineInput& line);

// The site's part of the header (xEditD11 to xEditD16, xEditD18).
struct OrderSite {
  QString number;   // KVM05
  QString name;     // KVM01
  QString area;     // PJS41, trimmed
  QString contact;  // PJS01
  QString phone;    // KVM27
  QString mobile;   // PJS02
  QString grade;    // PJS42
};
void ApplySite(OrderInput& order, const OrderSite& site);
// The site with this number from PJS.DBF of the folder (tag KVM05); false when there
// is none. Throws xbase::Error when the table cannot be opened.
bool FindOrderSite(const QString& folder, const QString& siteNo, OrderSite& site);

// A new order: received today at now, status 접수, the first five request types and
// the first skill chosen, every count "0", no lines.
void StartNewOrder(OrderInput& order, const std::vector<TAgeTable>& requestTypes,
                   const std::vector<TTukTable>& skills, const QDateTime& now);

// The order order.orderNo from orders (PJD.DBF, tag PJD01) with its lines from
// PJH.DBF of the folder (tag PJH01, at most 100), and what is stored
// (order.stored). False, with nothing changed, when the order is not there.
bool LoadOrder(const QString& folder, DataSet& orders, OrderInput& order);

// End of "start plus one hour": the time "HH:MM" after adding 01:00, past 24:00 on
// the next day ("23:30" gives "00:30" of the next day, "23:00" gives "24:00").
void StartPlusOneHour(const QString& startDate, const QString& startTime, QString& endDate, QString& endTime);

// A status radio chosen. The rule is decided by order.orderStatus (as loaded or last
// saved), not by the radio shown. Refused: message is the text for LabelMsg1 and the
// radio of order.orderStatus is checked again (its own rule runs once more).
struct StatusChoice {
  bool accepted = true;
  QString checked;  // the radio that ends up checked
  QString message;  // for LabelMsg1; empty when accepted
};
StatusChoice ChooseOrderStatus(OrderInput& order, const QString& chosen, const QDateTime& now);

// A check box of a line changed (column 6 특기, 7 교체, 8 취소): the box takes the
// value. 특기 changes nothing else; a mark sets or clears the line's end and points,
// and the dispatched counts are counted again.
void ChangeLineBox(OrderInput& order, int line, int column, bool checked, const QDateTime& now);

// A start (column 9) or end (column 10) given in the date-time dialog: "YYYY.MM.DD
// HH:MM", or empty. Points are counted again when the line is replaced or the order
// completed.
void SetLineTime(OrderInput& order, int line, int column, const QString& dateTime);

// Members picked in the dispatch roster (places 1..count) join the order: a member
// already on it is skipped; once the order has kMaxOrderLines lines no more join.
// Returns the names (with numbers) of the members that could not join for that
// reason. The dispatched counts are counted again.
QStringList AddPickedMembers(OrderInput& order, const TPartArray& picked, int count, const QDateTime& now);

// Dispatched per request line 1 to 5 and the skill line (index 5): every line with a
// member and no mark counts once - on the skill line when its 특기 box is checked,
// else on the first request line whose type is its age class, else on the skill line.
std::array<int, 6> CountDispatched(const OrderInput& order);
// Writes CountDispatched into order.dispatched.
void RecountDispatched(OrderInput& order);
