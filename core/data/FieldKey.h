#pragma once
// Keys of character fields as the index holds them, for seeks on one field or on a tag
// joining several (the parts joined with +):
//
//   SeekKeyBytes(roster, "PJG00", FieldKeyBytes(roster, "PJG00", day) + FieldKeyBytes(roster, "PJG01", member));

#include "core/data/DataSet.h"

#include <QByteArray>
#include <QString>

// The value as the field stores it: CP949, cut to the field's width on a character
// boundary, padded with blanks to the width (empty for a field the table lacks).
QByteArray FieldKeyBytes(DataSet& ds, const char* field, const QString& value);

// Sets the order to tag and seeks key (no soft seek): true on a record whose key starts
// with it, a whole key when the key is made of whole fields.
bool SeekKeyBytes(DataSet& ds, const char* tag, const QByteArray& key);
