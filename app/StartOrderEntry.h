#pragma once
// Order entry opened at start-up, for trying it before the order board that opens it
// is part of the program: QUORVELA_ORDER=ADD opens a new order, QUORVELA_ORDER=<order
// number> that order for change, both on the business day the order board would use
// (KVSTRING.INI [PjOrder] SetDate, else the 13:00 rule). Unset: nothing opens.

#include <QString>

class StartupWindows;
class TFormPJOrderData;

// What QUORVELA_ORDER asks for: entry mode "ADD" or "REP" and the order number
// (blank for "ADD"). False when the text asks for nothing.
bool OrderEntryRequest(const QString& text, QString& entryMode, QString& orderNo);

// Opens order entry as QUORVELA_ORDER asks; nullptr when it is unset or blank.
TFormPJOrderData* OpenOrderEntryAtStart(StartupWindows& windows);
