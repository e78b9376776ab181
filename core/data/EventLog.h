#pragma once
// The change log KVEVENT.DBF: one record per saved or deleted site, team or member
// and per management-number change.
//
// Kinds: "PJS" site, "PJT" team, "PJP" member, "ONE" one number changed, "ALL" start
// of an automatic renumbering. Actions: the record window's mode caption ("입력",
// "수정"), "삭제", "변경", "자동".

#include "core/data/DataSet.h"

#include <QString>

// Appends one record to the open change log (OpenEventLogTable): today's date
// "YYYY.MM.DD", the time "HH:MM" (both from appclock), kind, action, number, new
// number and the user ID (ReadUserId), each cut to its field. The record is locked
// while written and committed at once. On a failure the appended record is removed
// again and the error (xbase::Error) reaches the caller.
void AppendEventLog(const QString& kind, const QString& action, const QString& number, const QString& newNumber,
                    DataSet& eventLog);
