#pragma once
// What the demo's members carry besides their records, so that the member register
// shows them with data: an order history in PJPS.DBF (the last months' work at the
// demo's sites, up to yesterday), a memo file for a few members and a photo for two
// of them (drawn here as BMP files). Only a history table created in this run is
// filled; memo and picture files that exist are left alone. The same rows for the
// same day (fixed seed; "today" from the clock source).

#include "tools/datafolder/DemoOffice.h"

#include <QString>
#include <QStringList>

void AddDemoMemberRecords(const QString& folder, const QStringList& tables, DemoReport& report);
