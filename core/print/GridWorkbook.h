#pragma once
// Saving a list on screen as an .xlsx workbook: what the user sees in a grid - its
// column titles, then every row, columns in the order shown, hidden columns left
// out, a tick box as "V" when ticked and blank when clear - written as text cells through xlsx::SheetWriter (one row at a time, so a
// list of a million rows needs no more memory than one row).
//
// A list window's "엑셀로 저장" key:
//   GridSaveRequest request;
//   request.DefaultFileName = DatedWorkbookName(QStringLiteral("CID"));  // CID-25-03-07.xlsx
//   request.FetchAllRows = [model] { model->loadAll(); };   // a list that reads as it scrolls
//   SaveGridAsWorkbook(grid, request);
//
// The flow: the save dialog opens in <program>\DOC (created when missing) with the
// default name; cancelling ends there. A name without ".xlsx" gets it (".xls"
// becomes ".xlsx"). An existing file that the dialog did not already confirm is
// confirmed with "파일 %s 이미 존재합니다. 덮어쓰시겠습니까  ?". The workbook is
// written beside the target and put in place only when complete, so a failed write
// leaves an existing file as it was. Success beeps and asks the request's
// DoneQuestion (Yes opens the file with the desktop's program); failure beeps and
// shows FailureMessage. A sheet holds 1,048,575 rows under its titles; the rows
// after those are not saved, and the user is told before the write.

#include <QDate>
#include <QString>
#include <QVector>

#include <functional>

class QAbstractItemModel;
class QTableView;

struct GridSaveRequest {
  // The name proposed in <program>\DOC ("CID-25-03-07.xlsx").
  QString DefaultFileName;
  QString DialogTitle = QStringLiteral("엑셀(Excel)로 저장하기");
  // %1 is the file written.
  QString DoneQuestion = QStringLiteral("작업을 정상적으로 완료하였습니다.\r\r%1 엑셀파일을 지금 열어보겠습니끼 ?");
  QString FailureMessage = QStringLiteral("문제가 발생하여 자료를 저장할 수 없습니다.");
  // Called first, so that rows the list has not read yet join it. Empty: the model's
  // fetchMore() is called while canFetchMore() is true.
  std::function<void()> FetchAllRows;
  // Data rows written at most (the sheet's capacity by default).
  int RowLimit = 1048575;
};

// prefix + today as "-YY-MM-DD" + ".xlsx" (today from the clock source by default).
QString DatedWorkbookName(const QString& prefix, const QDate& today = {});

// The columns of a grid as shown: logical column numbers in their visual order,
// hidden ones left out.
QVector<int> ShownGridColumns(const QTableView* grid);

// Writes the titles (horizontal header) and rows of model, the given columns, to
// path. progress(rowsWritten) after each row; returning false stops the write (false
// with an empty *error). Nothing is left at path unless the whole workbook was
// written. At most rowLimit data rows.
bool WriteGridWorkbook(const QString& path, const QAbstractItemModel& model, const QVector<int>& columns,
                       const std::function<bool(int)>& progress, QString* error, int rowLimit = 1048575);

// The whole flow above. Returns the file written; empty when cancelled or failed.
QString SaveGridAsWorkbook(QTableView* grid, const GridSaveRequest& request);
