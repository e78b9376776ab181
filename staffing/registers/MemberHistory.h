#pragma once
// A member's order history: the rows of PJPS.DBF whose PJPS02 is the member's
// number, in order-number (PJPS01) order.
//
// The rows are found through the PJPS02 tag (a scope on the whole stored number), so
// moving from member to member reads only that member's rows, however large the
// history table grows; the member's few rows are then put in order-number order.
// Member "12" never gets the rows of member "123": the whole 10-character number is
// compared.
//
//   std::vector<std::uint32_t> rows = MemberHistoryRows(history, members.text("PJP01"));
//   model->setRecords(rows);      // a DataSetGridModel over the history DataSet
//
// The DataSet's own cursor does not move. Throws xbase::Error when the DataSet is
// closed or cannot be read.

#include "core/data/DataSet.h"

#include <QString>

#include <cstdint>
#include <vector>

std::vector<std::uint32_t> MemberHistoryRows(DataSet& history, const QString& memberNumber);
