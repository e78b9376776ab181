#pragma once
// A temporary folder for one test, removed afterwards.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// A file written whole (its folders made first), and read whole.
inline void writeTestFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
}
inline QByteArray readTestFile(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

struct TempDir {
  QTemporaryDir dir;
  QString path() const { return dir.path(); }
  QString file(const QString& rel) const { return dir.filePath(rel); }
  void write(const QString& rel, const QByteArray& bytes) const { writeTestFile(file(rel), bytes); }
  QByteArray read(const QString& rel) const { return readTestFile(file(rel)); }
};
