// The caller settings (some 70 keys of [SET]) loaded from KVCALLER.INI files of 50 MB:
//
//   sections  the real [SET] and 50 MB of other sections with their keys
//   blanks    [SET] with 50 MB of blank lines inside it
//   keys      [SET] with 50 MB of further keys of its own
//   spellings [SET] with 50 MB of spellings of one key that differ in case only
//   future    the keys file dated a day ahead (a copy that kept its dates)
//
// Reference, measured in the same run: one read of the file split into lines (what
// every single key cost before). Aim: a load costs at most 3 such reads, and reads the
// file at most 3 times.

#include "bench/BenchTiming.h"
#include "core/lib/IniFile.h"
#include "frontdesk/settings/CallerSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

constexpr qint64 kSize = 50LL * 1024 * 1024;

QByteArray realSet() {
  return "[SET]\r\nSCRON=Y\r\nAUTGO=N\r\nCIDIS=7\r\nCIDP1=Y\r\nCIDN11=" + QByteArray("\xb4\xeb\xc7\xa5") +
         "\r\nMYCALL=010-1234-5678\r\nSCRIS=2\r\n";
}

QByteArray make(const char* shape) {
  QByteArray out;
  out.reserve(kSize + 1024);
  const QByteArray kind(shape);
  if (kind == "sections") {
    out += realSet();
    for (int s = 0; out.size() < kSize; ++s) {
      out += "[MEMO" + QByteArray::number(s) + "]\r\n";
      for (int k = 0; k < 100; ++k) out += "Line" + QByteArray::number(k) + "=some remembered text of the office\r\n";
    }
  } else if (kind == "blanks") {
    out += realSet();
    while (out.size() < kSize) out += "\r\n";
    out += "CIDP2=Y\r\n";
  } else if (kind == "spellings") {
    out += realSet();
    const QByteArray name = "officenumberkeyabcdefghij";
    for (int v = 0; out.size() < kSize; ++v) {
      QByteArray spelt = name;
      for (int b = 0; b < name.size(); ++b)
        if (v & (1 << b)) spelt[b] = char(spelt[b] - 'a' + 'A');
      out += spelt + "=" + QByteArray::number(v) + "\r\n";
    }
    out += "CIDP2=Y\r\n";
  } else {
    out += realSet();
    for (int k = 0; out.size() < kSize; ++k) out += "X" + QByteArray::number(k) + "=" + QByteArray::number(k * 7) + "\r\n";
    out += "CIDP2=Y\r\n";
  }
  return out;
}

// What one key cost before: the file read and split into lines.
void readOnce(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return;
  const QByteArray all = f.readAll();
  std::vector<QByteArray> lines;
  for (qsizetype start = 0; start < all.size();) {
    qsizetype nl = all.indexOf('\n', start);
    const qsizetype end = nl < 0 ? all.size() : nl;
    QByteArray line = all.mid(start, end - start);
    if (line.endsWith('\r')) line.chop(1);
    lines.push_back(line);
    if (nl < 0) break;
    start = nl + 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir tmp;
  bool allWithin = true;
  const char* shapes[] = {"sections", "blanks", "keys", "spellings", "future"};
  for (const char* shape : shapes) {
    QDir(tmp.path()).mkpath(QString(shape) + "/LOG");
    const QString path = tmp.filePath(QString(shape) + "/LOG/KVCALLER.INI");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(make(shape));
    f.close();
    if (QByteArray(shape) == "future") {
      const timespec ahead[2] = {{std::time(nullptr) + 86400, 0}, {std::time(nullptr) + 86400, 0}};
      if (utimensat(AT_FDCWD, QFile::encodeName(path).constData(), ahead, 0) != 0) return 1;
    }
  }
  // Files just written are read afresh on every use for a second (see IniFile).
  QThread::msleep(1200);
  struct Figures {
    double load = 0, again = 0;
    long long reads = 0;
    bool right = false;
  };
  std::vector<Figures> figures;
  for (const char* shape : shapes) {
    const QString home = tmp.filePath(shape);
    qputenv("QUORVELA_HOME", QFile::encodeName(home));
    Figures f;
    CallerSettings s;
    const long long before = IniFile::fileReads();
    // The first load after a change is the one that counts: nothing kept helps it.
    f.load = bench::medianMs(1, [&] { s = LoadCallerSettings(); });
    f.reads = IniFile::fileReads() - before;
    f.again = bench::medianMs(3, [&] { s = LoadCallerSettings(); });
    f.right = s.CIDIS == "7" && s.CIDP[0] && (QByteArray(shape) == "sections" || s.CIDP[1]);
    figures.push_back(f);
  }
  rusage loads{};
  getrusage(RUSAGE_SELF, &loads);
  for (size_t i = 0; i < std::size(shapes); ++i) {
    const char* shape = shapes[i];
    const Figures& f = figures[i];
    const QString ini = tmp.filePath(shape) + "/LOG/KVCALLER.INI";
    const double once = bench::medianMs(3, [&] { readOnce(ini); });
    const double ratio = once > 0 ? f.load / once : 0;
    const bool within = f.right && f.reads <= 3 && ratio <= 3.0;
    allWithin = allWithin && within;
    std::printf("%-9s %5.1f MB  one read %7.1f ms  load %7.1f ms (%.2f reads' time, %lld file reads)  again %6.2f ms  %s\n",
                shape, double(QFileInfo(ini).size()) / 1048576.0, once, f.load, ratio, f.reads, f.again,
                !f.right ? "WRONG VALUES" : within ? "within aim" : "OVER AIM");
  }
  std::printf("peak memory of the loads (the files kept parsed): %.0f MB\n", double(loads.ru_maxrss) / 1024.0);
  return allWithin ? 0 : 1;
}
