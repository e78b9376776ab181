/*
 * Splits memo text into lines and cuts, wraps or pads them by byte width instead of character
 * count. RewrapMemo and FlattenMemo both start from MemoLines; the first joins the trimmed lines
 * and hands each piece to wrapPiece, the second pads or joins them. SplitAtWidth walks the
 * character cells of the text directly, so line breaks stay in its head.
 */
#include "core/lib/MemoText.h"

#include "core/lib/TextHelpers.h"
#include "core/lib/TextWidth.h"

QStringList MemoLines(const QString& text) {
  QStringList lines;
  QString line;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      lines << line;
      line.clear();
      // Without this skip CR LF would count as two breaks and add an empty line.
      if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
    } else {
      line += c;
    }
  }
  if (!line.isEmpty()) lines << line;
  return lines;
}

namespace {

inline bool isLineBreak(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

QString dropOneLineBreak(const QString& s) {
  if (s.startsWith(QLatin1String("\r\n"))) return s.mid(2);
  if (!s.isEmpty() && isLineBreak(s[0])) return s.mid(1);
  return s;
}

// Hard wrap of one piece into lines of at most width bytes; a blank remainder ends it.
QStringList wrapPiece(QString rem, int width) {
  QStringList lines;
  while (!TrimText(rem).isEmpty()) {
    if (ByteLength(rem) <= width) {
      lines << rem;
      break;
    }
    QString cut = textwidth::sliceBytes(rem, 0, width, false);
    // Each round must take at least one character, or the remainder would never shrink and the
    // loop would not end.
    if (cut.isEmpty()) cut = textwidth::sliceBytes(rem, 0, 2, false);  // a width too narrow for one character
    if (cut.isEmpty()) cut = rem.left(1);
    lines << cut;
    rem = rem.mid(cut.size());
  }
  return lines;
}

}  // namespace

WidthSplit SplitAtWidth(const QString& text, int start, int width) {
  WidthSplit out;
  if (start < 1) start = 1;
  const QList<textwidth::Cell> cells = textwidth::cells(text);
  const int limit = width > 0 ? width : ByteLength(text);
  qint64 pos = 0;
  qsizetype from = text.size();
  qsizetype i = 0;
  for (; i < cells.size(); ++i) {  // the character holding byte `start`
    // A start inside a character takes that whole character: with a two-byte first character,
    // start 2 gives 0 + 2 > 1 and the head begins at it.
    if (pos + cells[i].width > start - 1) {
      from = cells[i].index;
      break;
    }
    pos += cells[i].width;
  }
  int used = 0;
  qsizetype end = from;
  // The loop stops as soon as the width is used up, so a line break right after a full head falls
  // to the rest, where one is dropped.
  for (; i < cells.size() && used < limit; ++i) {
    const textwidth::Cell& c = cells[i];
    if (!isLineBreak(text[c.index])) {
      if (used + c.width > limit) break;
      used += c.width;
    }
    end = c.index + c.size;
  }
  out.head = text.mid(from, end - from);
  out.rest = dropOneLineBreak(text.mid(end));
  return out;
}

QString RewrapMemo(const QString& text, int width) {
  QString joined;
  for (const QString& line : MemoLines(text)) joined += TrimText(line);

  QStringList pieces;
  // The search runs on the joined text, so a "<br>" split over two lines still counts.
  if (joined.contains(QLatin1String("<br>"), Qt::CaseInsensitive))
    pieces = joined.split(QLatin1String("<br>"), Qt::KeepEmptyParts, Qt::CaseInsensitive);
  else
    pieces << joined;
  while (!pieces.isEmpty() && TrimText(pieces.last()).isEmpty()) pieces.removeLast();

  QStringList lines;
  for (const QString& piece : pieces) {
    if (width <= 0 || TrimText(piece).isEmpty()) {
      // A blank piece between two marks stays as an empty line when wrapping.
      lines << (width <= 0 ? piece : QString());
      continue;
    }
    lines << wrapPiece(piece, width);
  }
  return lines.join(QLatin1String("\r\n"));
}

QString FlattenMemo(const QString& text, int width) {
  const QStringList lines = MemoLines(text);
  QString out;
  if (width <= 0) {
    QStringList kept;
    for (const QString& line : lines) {
      const QString t = TrimText(line);
      if (!t.isEmpty()) kept << t;
    }
    out = kept.join(QLatin1Char(','));
  } else {
    for (const QString& line : lines) {
      if (line.isEmpty()) continue;
      const int len = ByteLength(line);
      // Rounds up to a multiple of the width: 13 bytes at width 10 give 22 / 10 * 10 = 20, so 7
      // blanks are added.
      const int target = (len + width - 1) / width * width;
      out += line + Spaces(target - len) + QLatin1Char('\n');
    }
  }
  return TrimRightText(out);
}

QString GetMessageText(const QString& text) {
  QString t = TrimRightText(text);
  if (t.startsWith(QLatin1Char(' '))) t[0] = QLatin1Char('.');
  return t;
}
