#pragma once
// Demo orders for the order board and a site's orders: the areas and classes get the
// colours the board paints with, a dozen orders of the business day (received, in
// progress with their end times, a few completed or cancelled) with their members,
// their day rows and their site-history rows, and member lines for the sites'
// earlier orders so that a history row shows who worked there. Fixed seed.

#include "tools/datafolder/DemoOffice.h"

#include <QStringList>

void AddDemoOrders(const QString& folder, const QStringList& tables, DemoReport& report);
