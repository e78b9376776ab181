// The caller settings (some 70 keys of [SET]) loaded from KVCALLER.INI files of 50 MB:
//
//   sections  the real [SET] and 50 MB of other sections with their keys
//   blanks    [SET] with 50 MB of blank lines inside it
//   keys      [SET] with 50 MB of further keys of its own
//   spellings [SET] with 50 MB of spellings of one key that differ in case only
//   future    the keys file dated a day ahead (a copy that kept its dates)
//
// Reference: one read of the file split into lines (what every single key cost
// before). Aim: a load costs under 3 such reads, and reads the file at most 3 times
// (under 4).
//
// The case timed is the one a user meets: the first load after the file changed, in
// a process that has kept nothing of it (settings files are kept parsed while
// unchanged, so a load again costs next to nothing; it is printed beside). Each round
// runs in a fresh process (bench/FreshProcess.h), the load and the plain read taken in
// turns, each the first of its process; medians of the rounds.

#include "bench/BenchTiming.h"
#include "bench/FreshProcess.h"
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

// One round in a fresh process (see bench/FreshProcess.h). "load <home> <shape>": the
// caller settings' first load (ms), its file reads, a load again (ms), and 1 when the
// values came out right; "read <ini>": the first plain read of the file (ms).
int runRound(const bench::Round& round) {
  if (round.name == "read") {
    const QString ini = QString::fromStdString(round.args.at(0));
    const double first = bench::medianMs(1, [&] { readOnce(ini); });
    bench::roundDone({first});
    return 0;
  }
  const QString home = QString::fromStdString(round.args.at(0));
  const QByteArray shape = QByteArray::fromStdString(round.args.at(1));
  qputenv("QUORVELA_HOME", QFile::encodeName(home));
  CallerSettings s;
  const long long before = IniFile::fileReads();
  const double load = bench::medianMs(1, [&] { s = LoadCallerSettings(); });
  const long long reads = IniFile::fileReads() - before;
  const double again = bench::medianMs(3, [&] { s = LoadCallerSettings(); });
  const bool right = s.CIDIS == "7" && s.CIDP[0] && (shape == "sections" || s.CIDP[1]);
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  bench::roundDone({load, double(reads), again, right ? 1.0 : 0.0, double(u.ru_maxrss) / 1024.0});
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (const auto round = bench::roundAsked(argc, argv)) return runRound(*round);
  const int rounds = 3;  // a plain read of the blank-line file alone takes seconds
  QTemporaryDir tmp;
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
  bool allRight = true;
  std::printf("each figure the median of %d rounds, each round in a fresh process\n", rounds);
  for (const char* shape : shapes) {
    const std::string home = tmp.filePath(shape).toStdString();
    const std::string ini = home + "/LOG/KVCALLER.INI";
    const auto m = bench::freshInTurns(rounds, {"load", {home, shape}}, {"read", {ini}});
    const bool right = m.figure.at(3) == 1.0;
    allRight = allRight && right;
    std::printf("%-9s %5.1f MB  one read %7.1f ms  first load %7.1f ms (%.0f file reads)  again %6.2f ms  peak %.0f MB%s\n",
                shape, double(QFileInfo(QString::fromStdString(ini)).size()) / 1048576.0, m.baseline[0], m.figure[0],
                m.figure.at(1), m.figure.at(2), m.figure.at(4), right ? "" : "  WRONG VALUES");
    bench::ratio(std::string("first load of the caller settings, ") + shape, m.figure[0], "one read of the file",
                 m.baseline[0], 3);
    bench::limit(std::string("file reads of that load, ") + shape, m.figure.at(1), "one read needs", 1, 4, "reads");
  }
  return allRight ? 0 : 1;
}
