#pragma once
// Filling one line of a print form with the values of a report.
//
// A print-form line holds literal text and keys (".TITLE", ".TAX01", "CELL1W"); the
// key together with the blanks after it is the room of its field. Each report builds
// a table of (key, value, caption) entries; the caption names the column when the
// same table is written as an Excel row.
//
//   TemplateEntries e = {{".SEQ", "  1", "순번"}, {".NAME", name, "성명"}};
//   QString printed = FillTemplate(formLine, e);
//
// Widths count CP949 bytes (a Hangul syllable takes two columns), so a form keeps its
// columns when the values hold Korean text.

#include "core/print/TemplateEntry.h"

#include <QString>

// Fills line with entries[0..last] (last < 0 or past the end: every entry), in the
// order of the entries; an entry with an empty key is skipped. Every occurrence of a
// key, matched with the letters a-z in either case, is replaced once:
// - a value shorter than the key is filled with blanks to the key's width;
// - a longer value takes the blanks that follow the key when the line has all the
//   blanks it needs, otherwise it is inserted whole and the rest of the line moves
//   right;
// - with blanks set, blanks of the key's width replace the key (the frame of the form
//   prints without data).
// The search goes on after the inserted text, so a value that holds its own key is
// not replaced again. A key that begins another key also matches inside it: give the
// keys of one family equal lengths (".F01" to ".F16").
QString FillTemplate(const QString& line, const TemplateEntries& entries, int last = -1,
                     bool blanks = false);

// Fills a line of a print form as FillTemplate does, first blanking every key of the
// line that no entry fills, so that a line never prints its keys as raw text. A key
// here is a word that starts with "." followed by a letter and holds only the
// letters A-Z, a-z and digits (".BH", ".FRNAME"), not preceded by a letter or digit;
// it is unfilled when no entry's key matches at its start. Other text of the line,
// and every value, print as they are.
QString FillFormLine(const QString& line, const TemplateEntries& entries);
