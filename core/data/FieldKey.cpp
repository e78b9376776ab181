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
