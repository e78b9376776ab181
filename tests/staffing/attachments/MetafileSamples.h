#pragma once
// Two tiny Windows metafiles made byte by byte: a red rectangle on a white page, as
// an enhanced metafile (.emf) and as a placeable Windows metafile (.wmf).

#include <QByteArray>
#include <QtEndian>

#include <cstdint>

namespace metafiles {

inline void put32(QByteArray& b, std::uint32_t v) {
  char c[4];
  qToLittleEndian(v, c);
  b.append(c, 4);
}
inline void put16(QByteArray& b, std::uint16_t v) {
  char c[2];
  qToLittleEndian(v, c);
  b.append(c, 2);
}

// 100 x 80 device units, a rectangle filled with colour (0x00BBGGRR).
inline QByteArray Emf(std::uint32_t colour = 0x000000FF) {
  QByteArray body;
  // EMR_CREATEBRUSHINDIRECT: object 1, solid brush.
  put32(body, 39); put32(body, 24); put32(body, 1); put32(body, 0); put32(body, colour); put32(body, 0);
  // EMR_SELECTOBJECT 1.
  put32(body, 37); put32(body, 12); put32(body, 1);
  // EMR_RECTANGLE (10,10)-(90,70).
  put32(body, 43); put32(body, 24); put32(body, 10); put32(body, 10); put32(body, 90); put32(body, 70);
  // EMR_EOF.
  QByteArray eof;
  put32(eof, 14); put32(eof, 20); put32(eof, 0); put32(eof, 16); put32(eof, 20);

  QByteArray h;
  const std::uint32_t total = 88 + std::uint32_t(body.size()) + std::uint32_t(eof.size());
  put32(h, 1); put32(h, 88);
  put32(h, 0); put32(h, 0); put32(h, 99); put32(h, 79);        // bounds, device units
  put32(h, 0); put32(h, 0); put32(h, 2645); put32(h, 2116);    // frame, 0.01 mm
  put32(h, 0x464D4520);                                        // " EMF"
  put32(h, 0x10000); put32(h, total); put32(h, 5);             // version, bytes, records
  put16(h, 2); put16(h, 0);                                    // handles, reserved
  put32(h, 0); put32(h, 0); put32(h, 0);                       // description, palette
  put32(h, 1024); put32(h, 768);                               // device pixels
  put32(h, 270); put32(h, 203);                                // device millimetres
  return h + body + eof;
}

inline QByteArray Wmf(std::uint16_t red = 255, std::uint16_t green = 0, std::uint16_t blue = 0) {
  QByteArray records;
  auto rec = [&](std::uint16_t function, std::initializer_list<std::uint16_t> params) {
    put32(records, std::uint32_t(3 + params.size()));
    put16(records, function);
    for (std::uint16_t p : params) put16(records, p);
  };
  rec(0x020B, {0, 0});                                // SETWINDOWORG y, x
  rec(0x020C, {80, 100});                             // SETWINDOWEXT y, x
  rec(0x02FC, {0, std::uint16_t(red | (green << 8)), blue, 0});  // CREATEBRUSHINDIRECT
  rec(0x012D, {0});                                   // SELECTOBJECT 0
  rec(0x041B, {70, 90, 10, 10});                      // RECTANGLE bottom, right, top, left
  rec(0x0000, {});                                    // EOF

  QByteArray meta;
  const std::uint32_t words = 9 + std::uint32_t(records.size()) / 2;
  put16(meta, 1); put16(meta, 9); put16(meta, 0x0300);
  put32(meta, words);
  put16(meta, 1);          // objects
  put32(meta, 7);          // largest record in words
  put16(meta, 0);

  QByteArray place;
  put32(place, 0x9AC6CDD7);
  put16(place, 0);
  put16(place, 0); put16(place, 0); put16(place, 100); put16(place, 80);  // bounding box
  put16(place, 96);        // units per inch
  put32(place, 0);
  std::uint16_t sum = 0;
  for (int i = 0; i < 20; i += 2) sum ^= std::uint16_t(std::uint8_t(place[i]) | (std::uint8_t(place[i + 1]) << 8));
  put16(place, sum);
  return place + meta + records;
}

// An enhanced metafile of `rectangles` small rectangles over 1000 x 1000 units.
inline QByteArray ManyRectanglesEmf(int rectangles) {
  QByteArray body;
  for (int i = 0; i < rectangles; ++i) {
    const std::uint32_t x = std::uint32_t(i * 7 % 1000), y = std::uint32_t(i * 13 % 1000);
    put32(body, 43); put32(body, 24); put32(body, x); put32(body, y); put32(body, x + 10); put32(body, y + 10);
  }
  put32(body, 14); put32(body, 20); put32(body, 0); put32(body, 16); put32(body, 20);
  QByteArray h;
  put32(h, 1); put32(h, 88);
  put32(h, 0); put32(h, 0); put32(h, 999); put32(h, 999);
  put32(h, 0); put32(h, 0); put32(h, 26458); put32(h, 26458);
  put32(h, 0x464D4520);
  put32(h, 0x10000); put32(h, 88 + std::uint32_t(body.size())); put32(h, std::uint32_t(rectangles) + 2);
  put16(h, 1); put16(h, 0);
  put32(h, 0); put32(h, 0); put32(h, 0);
  put32(h, 1920); put32(h, 1080);
  put32(h, 508); put32(h, 285);
  return h + body;
}

// An enhanced metafile of `polygons` polygons of `points` corners each, their edges
// crossing the whole page: few records and bytes, but seconds to fill.
inline QByteArray CrossingPolygonsEmf(int polygons, int points) {
  QByteArray body;
  for (int r = 0; r < polygons; ++r) {
    put32(body, 86); put32(body, std::uint32_t(8 + 20 + 4 * points));  // EMR_POLYGON16
    put32(body, 0); put32(body, 0); put32(body, 1000); put32(body, 1000);
    put32(body, std::uint32_t(points));
    for (int i = 0; i < points; ++i) {
      put16(body, std::uint16_t((i * 7 + r) % 1000));
      put16(body, std::uint16_t(i % 2 ? 999 : 0));
    }
  }
  put32(body, 14); put32(body, 20); put32(body, 0); put32(body, 16); put32(body, 20);
  QByteArray h;
  put32(h, 1); put32(h, 88);
  put32(h, 0); put32(h, 0); put32(h, 999); put32(h, 999);
  put32(h, 0); put32(h, 0); put32(h, 26458); put32(h, 26458);
  put32(h, 0x464D4520);
  put32(h, 0x10000); put32(h, 88 + std::uint32_t(body.size())); put32(h, std::uint32_t(polygons) + 2);
  put16(h, 1); put16(h, 0);
  put32(h, 0); put32(h, 0); put32(h, 0);
  put32(h, 1920); put32(h, 1080);
  put32(h, 508); put32(h, 285);
  return h + body;
}

// An enhanced metafile holding one bitmap of side x side pixels (24 bits, a grey ramp),
// stretched over the page.
inline QByteArray BitmapEmf(int side) {
  const int row = (side * 3 + 3) / 4 * 4;
  QByteArray bits(row * side, '\0');
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side * 3; ++x) bits[y * row + x] = char((x + y) & 0xFF);
  QByteArray bmi;
  put32(bmi, 40); put32(bmi, std::uint32_t(side)); put32(bmi, std::uint32_t(side)); put16(bmi, 1); put16(bmi, 24);
  put32(bmi, 0); put32(bmi, std::uint32_t(bits.size())); put32(bmi, 0); put32(bmi, 0); put32(bmi, 0); put32(bmi, 0);
  const std::uint32_t fixed = 8 + 16 + 4 * 6 + 4 * 4 + 4 + 4 + 4 + 4;
  QByteArray body;
  put32(body, 81); put32(body, fixed + std::uint32_t(bmi.size() + bits.size()));  // EMR_STRETCHDIBITS
  put32(body, 0); put32(body, 0); put32(body, std::uint32_t(side)); put32(body, std::uint32_t(side));
  put32(body, 0); put32(body, 0); put32(body, 0); put32(body, 0); put32(body, std::uint32_t(side)); put32(body, std::uint32_t(side));
  put32(body, fixed); put32(body, std::uint32_t(bmi.size())); put32(body, fixed + std::uint32_t(bmi.size()));
  put32(body, std::uint32_t(bits.size())); put32(body, 0); put32(body, 0x00CC0020);
  put32(body, std::uint32_t(side)); put32(body, std::uint32_t(side));
  body += bmi + bits;
  put32(body, 14); put32(body, 20); put32(body, 0); put32(body, 16); put32(body, 20);
  QByteArray h;
  put32(h, 1); put32(h, 88);
  put32(h, 0); put32(h, 0); put32(h, std::uint32_t(side)); put32(h, std::uint32_t(side));
  put32(h, 0); put32(h, 0); put32(h, 26458); put32(h, 26458);
  put32(h, 0x464D4520);
  put32(h, 0x10000); put32(h, 88 + std::uint32_t(body.size())); put32(h, 3);
  put16(h, 1); put16(h, 0);
  put32(h, 0); put32(h, 0); put32(h, 0);
  put32(h, 1920); put32(h, 1080);
  put32(h, 508); put32(h, 285);
  return h + body;
}

// A placeable Windows metafile of `rectangles` small rectangles.
inline QByteArray ManyRectanglesWmf(int rectangles) {
  QByteArray records;
  for (int i = 0; i < rectangles; ++i) {
    const std::uint16_t x = std::uint16_t(i * 7 % 1000), y = std::uint16_t(i * 13 % 1000);
    put32(records, 7); put16(records, 0x041B);
    put16(records, y + 10); put16(records, x + 10); put16(records, y); put16(records, x);
  }
  put32(records, 3); put16(records, 0);
  QByteArray meta;
  put16(meta, 1); put16(meta, 9); put16(meta, 0x0300);
  put32(meta, 9 + std::uint32_t(records.size()) / 2);
  put16(meta, 0); put32(meta, 7); put16(meta, 0);
  QByteArray place;
  put32(place, 0x9AC6CDD7);
  put16(place, 0);
  put16(place, 0); put16(place, 0); put16(place, 1000); put16(place, 1000);
  put16(place, 1440);
  put32(place, 0);
  std::uint16_t sum = 0;
  for (int i = 0; i < 20; i += 2) sum ^= std::uint16_t(std::uint8_t(place[i]) | (std::uint8_t(place[i + 1]) << 8));
  put16(place, sum);
  return place + meta + records;
}

}  // namespace metafiles
