#pragma once
// What the demo's sites and teams carry besides their records, so that the site and
// team registers show them with data: a memo file for a few of each, and a picture
// for the first three sites (a building) and the first two teams (a van), drawn here
// and written as BMP files under Image\ with the registers' names (S<number>.bmp,
// T<number>.bmp). Files that exist are left alone.

#include "tools/datafolder/DemoOffice.h"

#include <QString>
#include <QStringList>

// The files that could not be written (empty when all were).
QStringList AddDemoSiteTeamRecords(const QString& folder, const DemoReport& report);
