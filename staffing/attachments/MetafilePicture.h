#pragma once
// Windows metafiles (.emf, .wmf), which Qt cannot read: turned into SVG (libemf2svg,
// libwmf) and drawn with Qt SVG. A metafile is bounded before it is drawn: at most
// 20,000 records, 1 MB of drawing commands and 16 MB of bitmaps, up to an end record
// that lies inside the file; the SVG at most 8 MB, the picture at most 2048 pixels a
// side. draw() draws in a child process of its own held to a second of processor time
// and 200 MB more memory than this process has (what filling a drawing costs cannot be
// told from its records: a few thousand crossing edges take seconds). A null image
// when the metafile is past a bound, damaged, or stopped.

#include <QByteArray>
#include <QImage>

namespace metafile {

// A record's picture, a metafile or any other, is drawn at its own size within a
// square of this side.
constexpr int kMaxDrawnSide = 2048;

enum class Kind { Emf, Wmf };

bool looksLikeEmf(const QByteArray& bytes);
bool looksLikeWmf(const QByteArray& bytes);

bool withinBounds(const QByteArray& bytes, Kind kind);
QImage draw(const QByteArray& bytes, Kind kind);
// The same drawn in this process (the fuzz target's way: a fault shows here).
QImage drawHere(const QByteArray& bytes, Kind kind);

}  // namespace metafile
