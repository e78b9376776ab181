/*
 * Turns values into the padded CP949 bytes an index holds, and seeks or walks records with them.
 * Both SeekNumber() versions try the forms from NumberKeyForms() in order, so a right-aligned
 * record is found before a left-aligned one. The seeks move the cursor they are given, and those
 * that take a tag also leave its order changed.
 */
#include "core/data/FieldKey.h"

#include "core/lib/Cp949.h"

#include <string_view>

QByteArray FieldKeyBytes(DataSet& ds, const char* field, const QString& value) {
  const xbase::Table& t = ds.table();
  const int i = t.fieldIndex(field);
  const int width = i >= 0 ? t.fields()[std::size_t(i)].width : 0;
  QByteArray b = cp949::encode(value);
  b.truncate(cp949::boundaryAtOrBefore(b, width));
  return b.leftJustified(width, ' ');
}

bool SeekKeyBytes(DataSet& ds, const char* tag, const QByteArray& key) {
  xbase::Cursor& c = ds.cursor();
  c.setOrder(tag);
  return c.seek(std::string_view(key.constData(), std::size_t(key.size())), false);
}

QString StoredNumber(const QString& number, int width) {
  const QString t = number.trimmed();
  return t.size() >= width ? t : QString(width - t.size(), QLatin1Char(' ')) + t;
}

QList<QByteArray> NumberKeyForms(const QString& number, int width) {
  QList<QByteArray> forms;
  QByteArray t = cp949::encode(number.trimmed());
  if (t.isEmpty()) return forms;
  // The field holds no more than its width: a longer number is stored cut.
  t.truncate(cp949::boundaryAtOrBefore(t, width));
  // For width 5, 777 gives two blanks and 777, then 777 and two blanks; a number that fills the
  // width gives one form.
  const QByteArray right = t.size() >= width ? t : QByteArray(width - t.size(), ' ') + t;
  const QByteArray left = t.leftJustified(width, ' ');
  forms << right;
  if (left != right) forms << left;
  return forms;
}

bool SeekNumber(xbase::Cursor& c, const QString& number) {
  // A blank number has no forms, so the answer is false without a seek.
  for (const QByteArray& form : NumberKeyForms(number, c.keyWidth()))
    if (c.seek(std::string_view(form.constData(), std::size_t(form.size())), false)) return true;
  return false;
}

bool SeekNumber(DataSet& ds, const char* tag, const QString& number, const QByteArray& prefix, int width) {
  for (const QByteArray& form : NumberKeyForms(number, width))
    if (SeekKeyBytes(ds, tag, prefix + form)) return true;
  return false;
}

void ForEachUnderKeys(xbase::Cursor& c, const QList<QByteArray>& keys, const std::function<void(const QByteArray& key)>& visit) {
  struct ScopeCleared {
    xbase::Cursor& c;
    ~ScopeCleared() { c.clearScope(); }
  } cleared{c};
  for (const QByteArray& key : keys) {
    const std::string_view bound(key.constData(), std::size_t(key.size()));
    c.setScope(bound, bound);
    // The walk goes on from wherever visit() leaves the cursor, so a visit that moves it or
    // changes the record's key alters which records follow.
    for (c.first(); !c.eof(); c.next()) visit(key);
  }
}
