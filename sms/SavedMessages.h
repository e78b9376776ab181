#pragma once
// The office's saved messages in KVSMS.DBF (SMSGRP group, SMSMSG the message on one
// line, SMSMEM the message as typed), without a window.
//
// Every write goes whole or not at all: a record appended for a message whose write
// fails is removed again, and a change that fails leaves the record as it was. A
// record another workstation holds locked gives the engine's lock message after the
// table's lock wait. Errors are xbase::Error with the message to show.

#include "core/data/DataSet.h"

#include <QString>

#include <cstdint>

namespace savedmessages {

constexpr int kGroupBytes = 20;    // SMSGRP
constexpr int kOneLineBytes = 84;  // SMSMSG

// The refusal of a message to keep; empty when it can be kept. A blank message, a
// group wider than its 20 bytes and characters without a CP949 form are refused.
QString CheckMessage(const QString& group, const QString& memo);

// The message on one line as the list shows it: the non-empty lines, trimmed, joined
// by "," (FlattenMemo at width 0).
QString OneLine(const QString& memo);

// Appends a record (group, one-line text, memo) and commits it; its record number.
std::uint32_t Append(DataSet& table, const QString& group, const QString& oneLine, const QString& memo);
// Changes the record recno: locked, written, unlocked, committed. A record deleted
// meanwhile (by another workstation) is refused.
void Change(DataSet& table, std::uint32_t recno, const QString& group, const QString& oneLine, const QString& memo);
// Deletes the record recno (locked for the delete, committed).
void Remove(DataSet& table, std::uint32_t recno);

// SMSMEM of the current record as text ("" at the end of the table).
QString Memo(DataSet& table);

// Opens KVSMS.DBF in the folder, appends the message with an empty group, closes it
// (the service windows' "문장저장하기").
void AppendToFolder(const QString& folder, const QString& oneLine, const QString& memo);

}  // namespace savedmessages
