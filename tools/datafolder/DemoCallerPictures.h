#pragma once
// Pictures for the big caller pop-up of the demo office: the first demo sites get a
// picture each in Image\M<number>.OLE (a PNG; the first one stretched to its pane
// through KVIMAGE.INI), and [BIG] of the data folder's LOG\KVCALLER.INI shows the
// customer info, the address and the picture, so that a newcomer sees them when a
// demo site calls (or 크게보기 on its row).

#include "tools/datafolder/DemoOffice.h"

#include <QString>
#include <QStringList>

// The pictures of the first three sites among people. Returns what could not be
// written ("<file>: <reason>").
QStringList AddDemoCallerPictures(const QString& folder, const QList<DemoPerson>& people);
