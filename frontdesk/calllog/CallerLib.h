#pragma once
// What the caller-ID log window exchanges with the registers: the result of a
// caller lookup and the hook types the main bar fills.
//
// The window never calls a hook that is left empty: an empty OnLookupCaller finds
// nobody, an empty OnShowCustomer/OnNewCustomerA/... is "not available".

#include <QString>
#include <functional>

class QPlainTextEdit;

// The caller of a number, as a lookup found it.
struct TCallerData {
  QString CustomerNo;    // number of the site, team or member (as stored); empty when none
  QString CustomerName;  // its name, trimmed
  QString Address1;      // first address part, as stored
  QString Address2;      // second address part, as stored
  QString InfoText;      // labelled lines joined by CR LF; empty when nobody was found
  QString Mode;          // "S" site, "T" team, "P" member, "N" not found
};

// (number, area-code option, caller found)
using LookupCallerHook = std::function<void(const QString& number, const QString& areaOption, TCallerData& caller)>;
// (date, telephone, customer number, kind letter, line name, call serial) -> opened
using ShowCustomerHook = std::function<bool(const QString& date, const QString& telephone, const QString& customerNo,
                                            const QString& mode, const QString& line, const QString& serial)>;
// (telephone, line name, call serial) -> started
using NewCustomerHook = std::function<bool(const QString& telephone, const QString& line, const QString& serial)>;
// (customer number, customer name, telephone) -> opened
using ConsultationHook = std::function<bool(const QString& customerNo, const QString& name, const QString& telephone)>;
// (text, date, time, telephone, customer number)
using PrintLabelHook = std::function<void(const QString& text, const QString& date, const QString& time,
                                          const QString& telephone, const QString& customerNo)>;
// (memo control, customer number, kind letter)
using MemoHook = std::function<void(QPlainTextEdit* memo, const QString& customerNo, const QString& mode)>;
// (customer number, kind letter) -> the record exists
using CustomerExistsHook = std::function<bool(const QString& customerNo, const QString& mode)>;
