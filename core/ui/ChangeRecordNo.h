#pragma once
// The number-change commands of list windows: ChangeRecordNo changes the number of the
// current record through TFormChangeNo; ChangeRecordNoAuto renumbers from the current
// record on through TFormChangeNoAuto and a progress window. The work itself, the
// change log and the callback contract are in core/data/NumberChange.h.
//
//   TLibProcChange p;
//   p.Table = &sites;  p.EventTable = &eventLog;  p.NumberField = "KVM05";
//   p.OnChanged = [this](const QString& oldNo, const QString& newNo) { return carryOver(oldNo, newNo); };
//   ChangeRecordNo(p);
//
// A record with a blank number is refused before any dialog. Every outcome other than
// a plain success is told to the user (MessageOk).

#include "core/data/NumberChange.h"

class QWidget;

// After a change the table stays on the changed record, or goes to the record that
// followed it when the dialog's check box asks so; cancelled or refused, it is back on
// the record it started from.
void ChangeRecordNo(TLibProcChange& p, QWidget* parent = nullptr);

// Ends with the run's message; the table is left where the run stopped.
void ChangeRecordNoAuto(TLibProcChange& p, QWidget* parent = nullptr);
