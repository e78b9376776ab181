// Peak memory and time of reading workbooks made to take the machine's memory, each
// read in a process of its own so that its peak is its own:
//
//   bomb     a few MB of .xlsx whose sheet unpacks to 1,000 MB (one cell repeated in
//            1,048,576 rows of 45 columns)
//   full     a sheet of 1,048,576 rows (as many as a sheet has) of a number and a name
//   rows     a sheet of 2,000,000 rows of a number and a name (more than a sheet has)
//   strings  a few hundred kB of .xlsx holding 63 inline strings of 4,000,000
//            characters each (far longer than a cell holds)
//   long     1,900 cells of the longest text a cell holds (32,767 characters)
//   shared   1,900 shared strings of that length in two cells of each of 1,048,576
//            rows four columns wide (as many cells as a read keeps)
//
// each through the SMS Excel import (which keeps 69,999 rows) and through the plain
// sheet reader (no row limit). Aim: every read under 400 MB, refused or read.
//
// The case measured is the one a user meets: one read in a process that has read
// nothing before (the child's peak is that read's alone); one round each, the peak
// of memory varying little from run to run.

#include "bench/BenchTiming.h"
#include "core/print/WorkbookReader.h"
#include "sms/ExcelRecipients.h"
#include "tests/core/print/ZipBuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double kAimMb = 400;

bool makeBomb(const QString& path) {
  // 1,000 MB of the same cell: rows of 45 cells, as many rows as a sheet has.
  QByteArray row = "<row>";
  for (int i = 0; i < 45; ++i) row += "<c t=\"s\"><v>0</v></c>";
  row += "</row>";
  QByteArray chunk;
  for (int i = 0; i < 1024; ++i) chunk += row;
  int rows = 0;
  return testzip::writeWorkbook(
      path,
      [&] {
        if (rows >= 1048576) return QByteArray();
        rows += 1024;
        return chunk;
      },
      "<sst><si><t>010-1234-5678</t></si></sst>");
}

bool makeRows(const QString& path, int rows) {
  int row = 0;
  QByteArray chunk;
  return testzip::writeWorkbook(path, [&] {
    if (row >= rows) return QByteArray();
    chunk.clear();
    for (int i = 0; i < 10000 && row < rows; ++i, ++row) {
      const QByteArray n = QByteArray::number(row + 1);
      chunk += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>010-" + QByteArray::number(1000 + row % 9000) +
               "-" + QByteArray::number(1000 + row / 9000 % 9000) + "</t></is></c><c r=\"B" + n + "\" t=\"inlineStr\"><is><t>name" + n +
               "</t></is></c></row>";
    }
    return chunk;
  });
}

// Rows of one inline string each: cells of `length` characters.
bool makeInline(const QString& path, int cells, int length) {
  const QByteArray text(length, 'x');
  int cell = 0;
  return testzip::writeWorkbook(path, [&] {
    if (cell >= cells) return QByteArray();
    const QByteArray n = QByteArray::number(++cell);
    return "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c></row>";
  });
}

bool makeShared(const QString& path) {
  QByteArray strings = "<sst>";
  for (int i = 0; i < 1900; ++i) strings += "<si><t>" + QByteArray::number(i) + QByteArray(32760, 'x') + "</t></si>";
  strings += "</sst>";
  int row = 0;
  QByteArray chunk;
  return testzip::writeWorkbook(
      path,
      [&] {
        if (row >= 1048576) return QByteArray();
        chunk.clear();
        for (int i = 0; i < 10000 && row < 1048576; ++i, ++row) {
          const QByteArray n = QByteArray::number(row + 1);
          chunk += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" + QByteArray::number(row % 1900) + "</v></c><c r=\"D" + n +
                   "\" t=\"s\"><v>" + QByteArray::number((row + 7) % 1900) + "</v></c></row>";
        }
        return chunk;
      },
      strings);
}

// In the child: one read, its outcome on stdout.
int readOne(const char* how, const QString& path) {
  if (std::strcmp(how, "sms") == 0) {
    const ExcelRecipientRead r = ReadExcelRecipients(path);
    std::printf("%s", r.ok ? QStringLiteral("%1 rows kept, %2 counted and left out").arg(r.Slots.size()).arg(r.leftOut).toUtf8().constData()
                           : ("refused: " + r.failure.section('\r', 0, 0)).toUtf8().constData());
  } else {
    const workbook::Result r = workbook::readActiveSheet(path);
    std::printf("%s", r.ok() ? QStringLiteral("%1 rows read").arg(r.sheet.rowCount()).toUtf8().constData()
                             : ("refused: " + r.message.section('\r', 0, 0)).toUtf8().constData());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--read") == 0) {
    QCoreApplication app(argc, argv);
    return readOne(argv[2], QString::fromLocal8Bit(argv[3]));
  }
  QCoreApplication app(argc, argv);
  QTemporaryDir tmp;
  const QString bomb = tmp.filePath("bomb.xlsx"), full = tmp.filePath("full.xlsx"), rows = tmp.filePath("rows.xlsx");
  const QString strings = tmp.filePath("strings.xlsx"), longCells = tmp.filePath("long.xlsx"), shared = tmp.filePath("shared.xlsx");
  if (!makeBomb(bomb) || !makeRows(full, 1048576) || !makeRows(rows, 2000000) || !makeInline(strings, 63, 4000000) ||
      !makeInline(longCells, 1900, 32767) || !makeShared(shared)) {
    std::printf("could not write the workbooks\n");
    return 1;
  }
  bool within = true;
  for (const QString& file : {bomb, full, rows, strings, longCells, shared}) {
    for (const char* how : {"sms", "plain"}) {
      const pid_t pid = fork();
      if (pid == 0) {
        execl("/proc/self/exe", argv[0], "--read", how, QFile::encodeName(file).constData(), static_cast<char*>(nullptr));
        _exit(127);
      }
      QElapsedTimer t;
      t.start();
      int status = 0;
      rusage u{};
      wait4(pid, &status, 0, &u);
      const double ms = double(t.elapsed());
      const double peakMb = double(u.ru_maxrss) / 1024.0;
      const bool ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      std::printf("\n   %s %-5s (%.1f MB file): %7.0f ms%s\n", QFileInfo(file).fileName().toUtf8().constData(), how,
                  double(QFileInfo(file).size()) / 1048576.0, ms, ended ? "" : "  THE READ FAILED");
      const bool ok = bench::limit("peak memory, " + QFileInfo(file).fileName().toStdString() + " " + how, peakMb,
                                   "file", double(QFileInfo(file).size()) / 1048576.0, kAimMb, "MB");
      within = within && ended && ok;
      std::fflush(stdout);
    }
  }
  return within ? 0 : 1;
}
