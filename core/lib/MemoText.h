#pragma once
// Memo texts cut, wrapped and flattened for text messages and print forms.
// Texts are measured as described in core/lib/TextHelpers.h: widths are CP949 bytes
// and a cut never splits a character. The memo windows pass their text.

#include <QString>
#include <QStringList>

// The lines of a memo text: split at CR LF, CR or LF; a final line break does not
// start another line.
QStringList MemoLines(const QString& text);

struct WidthSplit {
  QString head;
  QString rest;
};

// head: the text from byte position start (1-based) holding at most width bytes,
// carriage returns and line feeds not counted (width 0: the whole text from start);
// a character that does not fit whole stays out. rest: what follows the head, less
// one leading line break (CR LF, CR or LF).
WidthSplit SplitAtWidth(const QString& text, int start, int width);

// The memo's lines, each trimmed, joined without separator and wrapped again into
// lines of at most width bytes joined by CR LF. When the text holds "<br>" (any
// letter case) each piece between them is a line of its own, wrapped the same way.
// Blank ends are dropped. Width 0 or less wraps nothing (the "<br>" still break).
QString RewrapMemo(const QString& text, int width);

// Width 0: the non-empty trimmed lines joined with ",". Width n > 0: every non-empty
// line, untrimmed, filled with blanks to the next multiple of n bytes and followed by
// a line feed. In both cases blanks and control characters at the end are removed.
QString FlattenMemo(const QString& text, int width);

// The text of a message box or text message: trailing blanks and control characters
// removed, a leading blank turned into ".".
QString GetMessageText(const QString& text);
