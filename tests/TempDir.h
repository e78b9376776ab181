#pragma once
// A temporary folder for one test, removed afterwards.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

struct TempDir {
  QTemporaryDir dir;
  QString path() const { return dir.path(); }
  QString file(const QString& rel) const { return dir.filePath(rel); }
  void write(const QString& rel, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(file(rel)).absolutePath());
    QFile f(file(rel));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
  }
  QByteArray read(const QString& rel) const {
    QFile f(file(rel));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
};
