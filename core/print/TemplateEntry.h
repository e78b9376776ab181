#pragma once
// One entry of a report line: the key a print-form line holds, the value that
// replaces it and the caption that names its column in the Excel record file.

#include <QList>
#include <QString>

struct TemplateEntry {
  QString key;
  QString value;
  QString caption;
};

using TemplateEntries = QList<TemplateEntry>;
