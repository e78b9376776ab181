#pragma once
// Keys of character fields as the index holds them, for seeks on one field or on a tag
// joining several (the parts joined with +):
//
//   SeekKeyBytes(roster, "PJG00", FieldKeyBytes(roster, "PJG00", day) + FieldKeyBytes(roster, "PJG01", member));

#include "core/data/DataSet.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The value as the field stores it: CP949, cut to the field's width on a character
// boundary, padded with blanks to the width (empty for a field the table lacks).
QByteArray FieldKeyBytes(DataSet& ds, const char* field, const QString& value);

// Sets the order to tag and seeks key (no soft seek): true on a record whose key starts
// with it, a whole key when the key is made of whole fields.
bool SeekKeyBytes(DataSet& ds, const char* tag, const QByteArray& key);

// Management numbers (of members, sites, teams: the customer numbers of calls) are
// written right-aligned to their field's width ("    777777"); another DBF tool may have
// stored one left-aligned ("777777    "). Lookups find either; the program writes the one
// form.
//
//   caller.CustomerNo = StoredNumber(members.text("PJP01"));
//   if (SeekNumber(members, "PJP01", typed)) ...

// The number trimmed and right-aligned to width characters (a longer one as it is).
QString StoredNumber(const QString& number, int width = 10);
// The keys the number may be stored under in a field of width bytes: the right-aligned
// form first, then the left-aligned one when it differs; none for a blank number. A
// number longer than the field is cut to it, as the field stores it.
QList<QByteArray> NumberKeyForms(const QString& number, int width = 10);
// Sets the order to tag and seeks prefix + each form of the number in turn (no soft
// seek): true on the first found. prefix holds the key bytes of the tag's fields
// before the number's (the day of a roster row).
bool SeekNumber(DataSet& ds, const char* tag, const QString& number, const QByteArray& prefix = {}, int width = 10);
// Seeks each form of the number at the key width of the cursor's order (no soft
// seek): true on the first found.
bool SeekNumber(xbase::Cursor& cursor, const QString& number);

// Walks the records of the cursor's order under each key in turn (a scope from the key
// to itself: every record whose key begins with it), in key order within each, calling
// visit(key) on each; the scope is cleared afterwards, also when the walk or visit()
// throws. With NumberKeyForms: every record under either form of a number.
void ForEachUnderKeys(xbase::Cursor& cursor, const QList<QByteArray>& keys,
                      const std::function<void(const QByteArray& key)>& visit);
