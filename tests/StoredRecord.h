#pragma once
// What the round-trip tests of the editing windows share: a record stored with the
// exact bytes a test gives (another DBF tool's left-aligned numbers included), the
// record read back field by field as bytes (by its number, or found by a field's
// stored text), Korean texts that fill a field to its last byte, the fields that
// differ, and typing into a box as a user does (the box entered, the keys, the box left).

#include "core/data/DataSet.h"
#include "core/lib/Cp949.h"
#include "core/ui/xEdit.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QTest>
#include <QWidget>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace storedrecord {

// Field name -> bytes as stored (memo fields: their text).
using Bytes = std::map<std::string, std::string>;

// The bytes of a text in code page 949 as a field of width bytes holds it: cut on a
// character boundary (never half a character), then padded with blanks.
inline std::string cp949Left(const QString& text, int width) {
  QByteArray b = cp949::encode(text);
  b.truncate(cp949::boundaryAtOrBefore(b, width));
  std::string s = b.toStdString();
  s.append(std::size_t(width - int(s.size())), ' ');
  return s;
}
// The same, right-aligned (numbers as the program stores them).
inline std::string cp949Right(const QString& text, int width) {
  QByteArray b = cp949::encode(text);
  b.truncate(cp949::boundaryAtOrBefore(b, width));
  std::string s = b.toStdString();
  s.insert(0, std::size_t(width - int(s.size())), ' ');
  return s;
}

// Every field of the cursor's record: the stored bytes, the memo's text.
inline Bytes read(xbase::Cursor& c) {
  Bytes out;
  for (const auto& f : c.table().fields()) {
    if (f.type == xbase::FieldType::Memo)
      out[f.name] = c.getMemo(f.name);
    else
      out[f.name] = c.getString(f.name);
  }
  return out;
}

// Record recno of a table, read through a DataSet of the caller's (already open).
inline Bytes read(DataSet& table, std::uint32_t recno) {
  table.cursor().refresh();
  table.cursor().go(recno);
  return read(table.cursor());
}

// Opens a table of a data folder, as the register openers do (folder, table, exclusive,
// read-only).
using Opener = void (*)(const QString&, DataSet&, bool, bool);

// The first live record, in record order, whose `field` holds exactly `stored` (its
// blanks included), read through the table opened afresh; empty when there is none.
inline Bytes find(Opener open, const QString& folder, const char* field, const QString& stored) {
  DataSet t;
  open(folder, t, false, false);
  xbase::Cursor& c = t.cursor();
  c.setOrder(0);
  for (c.first(); !c.eof(); c.next())
    if (t.text(field) == stored) return read(c);
  return {};
}

// Korean text of exactly `bytes` CP949 bytes: the syllables repeated, a final blank
// when the width is odd.
inline QString fullWidth(const QString& syllables, int bytes) {
  QString out;
  for (int i = 0; cp949::byteLength(out) + 2 <= bytes; ++i) out += syllables.at(i % syllables.size());
  if (cp949::byteLength(out) < bytes) out += QLatin1Char(' ');
  return out;
}

// Writes each field's bytes unchanged (width-padded by the engine) into the cursor's
// current record; the caller appends or positions first and commits afterwards.
inline void write(xbase::Cursor& c, const Bytes& fields) {
  for (const auto& [name, bytes] : fields) {
    bool memo = false;
    for (const auto& f : c.table().fields())
      if (f.name == name) memo = f.type == xbase::FieldType::Memo;
    if (memo)
      c.setMemo(name, bytes);
    else
      c.setString(name, bytes);
  }
}

// Appends a record with the given bytes; returns its number.
inline std::uint32_t append(DataSet& table, const Bytes& fields) {
  xbase::Cursor& c = table.cursor();
  c.append();
  write(c, fields);
  c.commit();
  c.unlockRecord();
  return c.recno();
}

// "FIELD: 'before' -> 'after'" for every field whose bytes differ, leaving out the
// named ones. Empty when the records are alike.
inline std::vector<std::string> differences(const Bytes& before, const Bytes& after,
                                            const std::set<std::string>& setBySave = {}) {
  std::vector<std::string> out;
  for (const auto& [name, was] : before) {
    if (setBySave.count(name)) continue;
    const auto it = after.find(name);
    const std::string now = it == after.end() ? std::string("(missing)") : it->second;
    if (now != was)
      out.push_back(name + ": '" + cp949::decode(QByteArray::fromStdString(was)).toStdString() + "' -> '" +
                    cp949::decode(QByteArray::fromStdString(now)).toStdString() + "'");
  }
  return out;
}

inline std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += "\n  " + l;
  return s;
}

// What a box shows to the eye: a box with a format as it stands, a plain box without
// the blanks at its end (a number a window fills to its width on leaving shows the
// same as the number without them).
inline QString seen(const TxEdit* box) {
  if (box->hasEditFormat()) return box->Text();
  QString t = box->Text();
  while (t.endsWith(QLatin1Char(' '))) t.chop(1);
  return t;
}

// Types text at the caret: Latin letters, digits and marks as keys, Hangul as the
// input method hands it over (each syllable committed).
inline void typeKeys(QWidget* box, const QString& text) {
  for (const QChar ch : text) {
    if (ch.unicode() < 0x80) {
      QTest::keyClick(box, ch.toLatin1());
    } else {
      QInputMethodEvent commit;
      commit.setCommitString(QString(ch));
      QApplication::sendEvent(box, &commit);
    }
  }
}

// Types text into a box as a user does: the window made active, the box entered, its
// text deleted, the keys, then Tab out of it (the box's leave handlers run). Empty
// text leaves the box empty.
inline void type(TxEdit* box, const QString& text) {
  QWidget* top = box->window();
  if (!top->isActiveWindow()) {
    top->activateWindow();
    QApplication::setActiveWindow(top);
  }
  box->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  // What the box held goes first (a box with a format keeps only its marks), then the
  // keys from its first position.
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete, Qt::NoModifier);
  box->setCursorPosition(0);
  typeKeys(box, text);
  QTest::keyClick(box, Qt::Key_Tab);
  QApplication::processEvents();
}

}  // namespace storedrecord
