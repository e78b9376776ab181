#pragma once
// The demo's orders of today's business day, saved as order entry saves them: one in
// progress and one received, each with members of the day's attendance roster on it
// (so the dispatch roster lists them as busy), one completed in the morning (its
// members credited with their points and free again) and one received without
// members yet. Written only when the order tables were created in this run, after
// the members clocked in.

#include "tools/datafolder/DemoOffice.h"

#include <QString>
#include <QStringList>

void AddDemoOrders(const QString& folder, const QStringList& tables, DemoReport& report);
