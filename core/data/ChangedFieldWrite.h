#pragma once
// How a save of an edited record writes its fields: only a field whose value the user
// changed is written. A value left as it was keeps the bytes it was stored with (a
// number another DBF program stored left-aligned, a code stored with its blanks on
// the other side), so opening a record and saving it without a change leaves it as it
// was. A changed value is written in the table's own form.
//
// Text is compared as the windows show it: without the blanks around it, and cut to
// the field's width as a write would cut it. Numbers are compared by value; a blank
// numeric field reads 0 and stays blank when 0 is written.

#include "core/data/DataSet.h"

#include <QString>

#include <string_view>

// Writes value into field unless the stored text already says the same.
void writeTextIfChanged(DataSet& table, const char* field, const QString& value);
// The same on a cursor of the caller's (the text is stored as CP949).
void writeTextIfChanged(xbase::Cursor& cursor, std::string_view field, const QString& value);
// Writes value into field unless the stored number is the same.
void writeNumberIfChanged(xbase::Cursor& cursor, std::string_view field, double value);
// The same for a record being changed; a new record (appended blank) gets every number
// written, 0 included.
void writeNumber(xbase::Cursor& cursor, std::string_view field, double value, bool newRecord);
// Writes a memo's text unless the stored memo holds the same bytes (an unchanged memo
// keeps its block).
void writeMemoIfChanged(xbase::Cursor& cursor, std::string_view field, const std::string& text);
