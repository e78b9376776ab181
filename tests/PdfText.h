#pragma once
// What pdftotext reads of a printed PDF: its text laid out as on the paper, and its
// words each with its page (from 1) and the top-left corner of its box in points from
// the paper's corner.

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

struct PdfWord {
  double x = 0, y = 0;
  QString text;
  int page = 0;
};

inline QList<PdfWord> pdfWords(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(p.waitForFinished(30000)) << "pdftotext did not end";
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  static const QRegularExpression re(R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
  QList<PdfWord> words;
  int page = 0;
  for (auto it = re.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0).startsWith(QLatin1String("<page"))) {
      ++page;
      continue;
    }
    words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3), page});
  }
  return words;
}

// The whole text, laid out (pdftotext -layout; pages parted by form feeds); empty when
// pdftotext did not end or failed, and then what it said in `error` (never empty)
// when given.
inline QString pdfText(const QString& pdf, QString* error = nullptr) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) {
    if (error) {
      *error = QString::fromLocal8Bit(p.readAllStandardError());
      if (error->isEmpty()) *error = QStringLiteral("pdftotext did not end or failed");
    }
    return QString();
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}
