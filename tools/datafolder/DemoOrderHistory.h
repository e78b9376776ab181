#pragma once
// Demo data of the order windows beside the demo's orders of the day (DemoOrders.h):
// the first areas and age classes get the colours the order board and a site's
// orders paint with, and the sites' earlier orders (their history rows,
// DemoSiteHistory.h) get the members who worked them, so that a double click on a
// site's history row lists people. Fixed seed; run after the site history.

#include "tools/datafolder/DemoOffice.h"

#include <QStringList>

void AddDemoOrderHistory(const QString& folder, const QStringList& tables, DemoReport& report);
