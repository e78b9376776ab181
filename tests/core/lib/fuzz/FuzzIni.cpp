// libFuzzer target: any bytes as a settings file: every section and key found is read
// back, and a key written into the file reads back as written while every other key
// keeps its value. Built only by ./dev fuzz.

#include "core/lib/IniFile.h"
#include "core/lib/IniIndex.h"

#include <QFile>

#include <cstdint>
#include <cstdlib>

#include <unistd.h>

namespace {

QString folder() {
  static const QString dir = [] {
    char tmpl[] = "/dev/shm/qv-fuzz-ini-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    return QString::fromLocal8Bit(tmpl);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const IniIndex index(bytes);
  const QStringList sections = index.sections();
  for (const QString& s : sections) {
    if (!index.hasSection(s)) __builtin_trap();
    for (const QString& k : index.keys(s))
      if (!index.value(s, k)) __builtin_trap();
  }

  const QString path = folder() + "/FUZZ.INI";
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  f.write(bytes);
  f.close();
  IniFile ini(path);
  const QString section = sections.isEmpty() ? QStringLiteral("NEW") : sections.front();
  const QStringList keys = ini.keys(section);
  QList<QByteArray> before;
  for (const QString& k : keys) before << ini.readBytes(section, k);
  if (!ini.writeString(section, QStringLiteral("FuzzKey"), QStringLiteral("값 1"))) std::abort();
  if (ini.readString(section, QStringLiteral("fuzzkey")) != QStringLiteral("값 1")) __builtin_trap();
  for (int i = 0; i < keys.size(); ++i)
    if (keys[i].compare(QStringLiteral("FuzzKey"), Qt::CaseInsensitive) != 0 && ini.readBytes(section, keys[i]) != before[i])
      __builtin_trap();
  return 0;
}
