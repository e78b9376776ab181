#pragma once
// A fresh folder on a share that the office-share tool mounts twice (WS1 and WS2, two
// SMB sessions of the cifs client), removed afterwards, and the options of WS1's
// mount as the system lists them.
//
//   ShareFolder dir("qv-replace-");            // both mounts wanted
//   if (!dir.skip.isEmpty()) GTEST_SKIP() << dir.skip.toStdString();
//   ... dir.ws1 + "/F.INI" is dir.ws2 + "/F.INI" seen from the other workstation ...
//
// Skipped where WS1 (and, when both are wanted, WS2) is not set:
//   office-share run -- build/bin/test_corelib --gtest_filter='ShareReplace.*'

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>

struct ShareFolder {
  QString ws1, ws2;  // the same folder through each mount (ws2 empty when only WS1 is wanted)
  QString skip;      // why the test cannot run here; empty when it can
  bool keep = false; // left on the share afterwards (for a look at what a test left)

  // A folder named prefix + six random characters below WS1; with bothMounts, WS2 is
  // needed too and must show the same folder.
  explicit ShareFolder(const QString& prefix, bool bothMounts = true) {
    const QString a = qEnvironmentVariable("WS1"), b = qEnvironmentVariable("WS2");
    if (a.isEmpty() || (bothMounts && b.isEmpty())) {
      skip = bothMounts ? QStringLiteral("no share mounted twice here: WS1 and WS2 must name two mounts of one share "
                                         "(the office-share tool sets them)")
                        : QStringLiteral("no share mounted here: WS1 names a mount of a share (the office-share tool sets it)");
      return;
    }
    QByteArray pattern = QFile::encodeName(a + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
    if (!mkdtemp(pattern.data())) {
      skip = QStringLiteral("cannot make a folder on ") + a;
      ADD_FAILURE() << skip.toStdString();
      return;
    }
    ws1 = QFile::decodeName(pattern);
    if (!bothMounts) return;
    ws2 = b + ws1.mid(a.size());
    if (!QDir(ws2).exists()) ADD_FAILURE() << "WS1 and WS2 are not the same folder: " << ws2.toStdString();
  }
  ~ShareFolder() {
    // The client closes its handles a moment after the files are closed; until then
    // the folder cannot go.
    for (int attempt = 0; !keep && !ws1.isEmpty() && attempt < 50; ++attempt) {
      if (QDir(ws1).removeRecursively()) break;
      QThread::msleep(100);
    }
  }
  ShareFolder(const ShareFolder&) = delete;
  ShareFolder& operator=(const ShareFolder&) = delete;
};

// The mount options of the mount point at `path` (followed through links) as
// /proc/mounts lists them ("rw,relatime,vers=3.1.1,cache=strict,..."); with `kind`,
// the file-system type too. Empty when `path` is no mount point.
inline QString ShareMountOptions(const QString& path, QString* kind = nullptr) {
  QFile mounts(QStringLiteral("/proc/mounts"));
  if (!mounts.open(QIODevice::ReadOnly)) return {};
  const QString point = QFileInfo(path).canonicalFilePath();
  if (point.isEmpty()) return {};
  QString options;
  for (const QByteArray& line : mounts.readAll().split('\n')) {
    const QList<QByteArray> f = line.split(' ');
    if (f.size() < 4 || QFile::decodeName(f[1]) != point) continue;
    options = QString::fromLatin1(f[3]);  // a later line mounts over an earlier one
    if (kind) *kind = QString::fromLocal8Bit(f[2]);
  }
  return options;
}
