/*
 * Streams rows into a libxlsxwriter workbook under a temporary name, then renames the result over
 * the target. The calls run open(), writeRow() for each row, then close(); row_ is the next
 * zero-based row, while book_ and tempPath_ record what still has to be released. abandon()
 * releases both from whatever state it finds, so open(), the destructor and writeSheet()'s failure
 * path share it. writeSheet() drives the whole sequence for rows already in memory.
 */
#include "core/print/XlsxWriter.h"

#include "core/lib/Cp949.h"
#include "core/lib/FileModes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

namespace xlsx {

SheetWriter::~SheetWriter() { abandon(); }

// A code of 0 adds nothing; otherwise the library's own message follows in brackets.
void SheetWriter::setError(const QString& what, int code) {
  error_ = what;
  if (code != 0) error_ += QStringLiteral(" (") + QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(code))) + QLatin1Char(')');
}

bool SheetWriter::open(const QString& path, const QString& sheetName) {
  // Reopening drops an unfinished workbook together with its temporary file before the state is
  // reset.
  abandon();
  error_.clear();
  row_ = 0;
  path_ = path;
  const QFileInfo target(path);
  if (!target.absoluteDir().exists()) {
    error_ = QStringLiteral("저장할 폴더가 없습니다: ") + target.absolutePath();
    return false;
  }
  // A name beside the target, so that the finished file is put in place by a rename.
  {
    QTemporaryFile reserve(target.absoluteDir().filePath(QStringLiteral(".%1-XXXXXX.xlsx").arg(target.completeBaseName())));
    // The file must outlive this block: it holds the unique name until the library opens it again
    // by path, and removing it is then up to this class.
    reserve.setAutoRemove(false);
    if (!reserve.open()) {
      error_ = QStringLiteral("파일을 만들 수 없습니다: ") + target.absoluteFilePath();
      return false;
    }
    tempPath_ = reserve.fileName();
  }
  const QByteArray file = QFile::encodeName(tempPath_);
  const QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  options.tmpdir = const_cast<char*>(tmpdir.constData());
  options.use_zip64 = LXW_TRUE;
  book_ = workbook_new_opt(file.constData(), &options);
  if (!book_) {
    QFile::remove(tempPath_);
    tempPath_.clear();
    error_ = QStringLiteral("엑셀파일을 만들 수 없습니다: ") + target.absoluteFilePath();
    return false;
  }
  sheet_ = workbook_add_worksheet(book_, sheetName.toUtf8().constData());
  cellFormat_ = workbook_add_format(book_);
  format_set_num_format(cellFormat_, "@");
  format_set_border(cellFormat_, LXW_BORDER_THIN);
  if (!sheet_) {
    abandon();
    error_ = QStringLiteral("엑셀파일을 만들 수 없습니다: ") + target.absoluteFilePath();
    return false;
  }
  return true;
}

void SheetWriter::setColumnWidth(int column, double width) {
  if (sheet_ && column >= 0 && column < LXW_COL_MAX) worksheet_set_column(sheet_, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width, nullptr);
}

bool SheetWriter::writeRow(const QStringList& cells) {
  if (!sheet_) {
    // An earlier reason, such as that of a failed open(), is kept.
    if (error_.isEmpty()) error_ = QStringLiteral("엑셀파일이 열려 있지 않습니다.");
    return false;
  }
  if (row_ >= kMaxSheetRows) {
    error_ = QStringLiteral("엑셀 시트에 저장할 수 있는 %1행을 넘었습니다.").arg(kMaxSheetRows);
    return false;
  }
  const lxw_row_t row = static_cast<lxw_row_t>(row_);
  // Cells past the last column are left out, and the row still counts as written.
  const int count = std::min<int>(static_cast<int>(cells.size()), LXW_COL_MAX);
  for (int c = 0; c < count; ++c) {
    const QString& text = cells[c];
    lxw_error e;
    if (text.isEmpty()) {
      // An empty cell is still written, because the format gives it its border.
      e = worksheet_write_blank(sheet_, row, static_cast<lxw_col_t>(c), cellFormat_);
    } else {
      const QByteArray utf8 = (text.size() > kMaxCellText ? text.left(kMaxCellText) : text).toUtf8();
      e = worksheet_write_string(sheet_, row, static_cast<lxw_col_t>(c), utf8.constData(), cellFormat_);
    }
    if (e != LXW_NO_ERROR) {
      setError(QStringLiteral("%1행 %2열을 쓸 수 없습니다.").arg(row_ + 1).arg(c + 1), e);
      return false;
    }
  }
  // Advances only once the whole row is in, so rowsWritten() leaves out a row that failed midway.
  ++row_;
  return true;
}

bool SheetWriter::close() {
  if (!book_) {
    if (error_.isEmpty()) error_ = QStringLiteral("엑셀파일이 열려 있지 않습니다.");
    return false;
  }
  const lxw_error e = workbook_close(book_);
  // workbook_close() frees the workbook even when it fails, so the pointers are cleared before the
  // result is looked at; abandon() would otherwise close it a second time.
  book_ = nullptr;
  sheet_ = nullptr;
  cellFormat_ = nullptr;
  if (e != LXW_NO_ERROR) {
    QFile::remove(tempPath_);
    tempPath_.clear();
    setError(QStringLiteral("엑셀파일을 저장할 수 없습니다: ") + path_, e);
    return false;
  }
  // The temporary name was made owner-only; the workbook gets an ordinary file's mode.
  filemodes::applyOrdinaryMode(tempPath_);
  // rename() replaces an existing target in one step.
  if (std::rename(QFile::encodeName(tempPath_).constData(), QFile::encodeName(path_).constData()) != 0) {
    QFile::remove(tempPath_);
    tempPath_.clear();
    error_ = QStringLiteral("엑셀파일을 저장할 수 없습니다: ") + path_;
    return false;
  }
  tempPath_.clear();
  return true;
}

// Can be called repeatedly, and leaves error_ alone so that the reason stays readable afterwards.
void SheetWriter::abandon() {
  if (book_) {
    // libxlsxwriter has no way to drop a workbook: finish it into the temporary
    // file, which is removed below.
    workbook_close(book_);
    book_ = nullptr;
    sheet_ = nullptr;
    cellFormat_ = nullptr;
  }
  if (!tempPath_.isEmpty()) {
    QFile::remove(tempPath_);
    tempPath_.clear();
  }
}

bool writeSheet(const QString& path, const QVector<QStringList>& rows,
                const std::function<bool(int)>& progress, QString* error) {
  SheetWriter w;
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    w.abandon();
    return false;
  };
  if (!w.open(path)) return fail(w.error());
  // Widths from the longest text of each column (CP949 bytes: a Hangul syllable is
  // two columns wide), within reasonable bounds.
  QVector<int> widths;
  for (const QStringList& row : rows) {
    // Rows may differ in length; the longest decides how many columns get a width.
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (int c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], cp949::byteLength(row[c]));
  }
  // Two extra for margin, then limited: 10 bytes give 12, an empty column 4, 100 bytes 60.
  for (int c = 0; c < widths.size(); ++c) w.setColumnWidth(c, std::clamp(widths[c] + 2, 4, 60));
  for (int r = 0; r < rows.size(); ++r) {
    if (!w.writeRow(rows[r])) return fail(w.error());
    // Asked after the last row too, so a false there still discards the workbook before close()
    // touches the target.
    if (progress && !progress(r + 1)) return fail(QString());
  }
  if (!w.close()) return fail(w.error());
  if (error) error->clear();
  return true;
}

}  // namespace xlsx
