#pragma once
// The rows of TFormPJSiteOrder (" 현장관리 > 오더내역"): every line of one order in
// PJH.DBF (replaced and cancelled ones too, their boxes ticked), at most 100, in the
// order of tag PJH01, coloured by area and by age and skill class.

#include "staffing/orders/GridCell.h"
#include "staffing/orders/OrderBoard.h"

#include <QStringList>

#include <vector>

class DataSet;

inline constexpr int kSiteOrderColumns = 15;
inline constexpr int kSiteOrderLines = 100;

QStringList SiteOrderHeaders();

// lines: PJH.DBF (its order is set to PJH01). An order without lines gives no rows.
// Throws xbase::Error when the table cannot be read.
std::vector<std::vector<GridCell>> LoadSiteOrderRows(DataSet& lines, const OrderBoardCodes& codes,
                                                     const QString& orderNo);
