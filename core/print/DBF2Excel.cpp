/*
 * Exports records to an xlsx workbook through a dialog in which the user assigns source columns to
 * sheet columns. The source is a database table, an item model or a spool record file, chosen by
 * SourceKind. Preparation collects the captions, fills the combo boxes and restores the choices
 * saved in an INI file. Saving turns the choices into column indexes, builds rows of text with the
 * captions on top, shows them in the work grid and writes the grid's rows. The caller must set the
 * source members before the window is first shown or SaveClick is called, because preparation runs
 * once.
 */
#include "core/print/DBF2Excel.h"

#include "core/data/DataSet.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/DateTimeRule.h"
#include "core/lib/IniFile.h"
#include "core/lib/NumberText.h"
#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/print/SavedFileOpener.h"
#include "core/print/SpoolRecord.h"
#include "core/print/XlsxWriter.h"
#include "core/ui/Progress.h"
#include "core/ui/ProgressTerm.h"
#include "core/ui/ShellServices.h"
#include "core/ui/WindowSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace dbf2excel {

QString sheetColumnLabel(int list) {
  QString name;
  // Letters are counted without a zero digit, hence the n - 1. List 25 gives "Z"; list 27 starts
  // with n 28, puts down "B", goes on with n 1 and puts "A" in front, giving "AB".
  for (int n = list + 1; n > 0; n = (n - 1) / 26) name.prepend(QChar(u'A' + (n - 1) % 26));
  return name;
}

QString exportSection(const QString& exportName) {
  // The part before the first dot names the INI section, so export names that differ only after
  // that dot share their saved choices.
  const qsizetype dot = exportName.indexOf(u'.');
  return dot < 0 ? exportName : exportName.left(dot);
}

QVector<int> chooseColumns(const QStringList& listTexts, const QStringList& captions) {
  QVector<int> chosen;
  // The result follows the order of the lists, not of the source: captions A, B, C with lists C,
  // "_", A give 2, 0. A text that is no longer among the captions is passed over.
  for (const QString& raw : listTexts) {
    const QString text = raw.trimmed();
    if (text.isEmpty() || text == QLatin1String("_")) continue;
    const qsizetype at = captions.indexOf(text);
    if (at >= 0) chosen << static_cast<int>(at);
  }
  // With no usable choice the whole source is exported in its own order, so an untouched window
  // still gives a full sheet.
  if (chosen.isEmpty())
    for (int i = 0; i < captions.size(); ++i) chosen << i;
  return chosen;
}

QString recordItemCell(const QString& item) {
  if (datetime::isEmptyMark(item)) return QString();  // an empty date or time
  // The length and colon are tested on the untrimmed item, so a five-character time such as 12:30
  // goes out enclosed in double quotes.
  if (item.size() == 5 && item[2] == u':') return QLatin1Char('"') + item + QLatin1Char('"');
  return item.trimmed();
}

QString defaultFileName(const QString& sourceKind, const QString& tableName, const QDate& today) {
  QString middle;
  // Only the last suffix is dropped: a table a.b.dbf gives a.b.
  if (sourceKind == QLatin1String("DBF")) middle = QFileInfo(tableName).completeBaseName();
  else if (sourceKind == QLatin1String("ADV")) middle = QStringLiteral("ADV");
  else middle = QStringLiteral("SDF");
  return QStringLiteral("BRIVOK-") + middle + today.toString(QStringLiteral("-yy-MM-dd")) + QStringLiteral(".xlsx");
}

QString cutMessage(int limit) {
  return QStringLiteral("엑셀로 저장가능한 자료갯수는 ") + GroupThousands(limit) +
         QStringLiteral("개 입니다.\r\n나머지 자료는 엑셀로 저장되지 않으니 주의 바랍니다.");
}

QString workbookFileName(const QString& chosen) {
  const QFileInfo info(chosen);
  const QString suffix = info.suffix().toLower();
  // A name that already ends in xlsx, in either case, is returned unchanged; saveWorkbook relies
  // on this to see whether the name differs from the one chosen. Otherwise a.xls becomes a.xlsx
  // and a.csv becomes a.csv.xlsx.
  if (suffix == QLatin1String("xlsx")) return chosen;
  if (suffix == QLatin1String("xls")) return chosen.left(chosen.size() - 3) + QStringLiteral("xlsx");
  return chosen + QStringLiteral(".xlsx");
}

}  // namespace dbf2excel

using namespace dbf2excel;

// ---- the work grid's model

void ExcelGridModel::setRows(QVector<QStringList> rows) {
  // The rows and the column count change together between begin and end, so attached views drop
  // their old indexes and never see one without the other.
  beginResetModel();
  rows_ = std::move(rows);
  columns_ = 0;
  // Rows may differ in length. The widest one sets the column count, and data answers an empty
  // text for cells a shorter row lacks.
  for (const QStringList& r : rows_) columns_ = std::max(columns_, static_cast<int>(r.size()));
  endResetModel();
}

// A valid parent has no children, as Qt expects of a flat table model.
int ExcelGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }
int ExcelGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant ExcelGridModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rows_.size()) return {};
  const QStringList& r = rows_[index.row()];
  return index.column() < r.size() ? r[index.column()] : QString();
}

QVariant ExcelGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Headings imitate a sheet: letters across and numbers from 1 down, so the caption row is row 1.
  return orientation == Qt::Horizontal ? QVariant(sheetColumnLabel(section)) : QVariant(section + 1);
}

// ---- the window

namespace {

QString noRecordsMessage() { return QStringLiteral("엑셀로 전환할 자료가 존재하지 않아서 더 이상의 진행이 불가능합니다."); }
QString noCellsMessage() { return QStringLiteral("셀이 존재하지 않아서 엑셀로의 전환이 불가능합니다."); }

// The text of a field of the current record as a cell (the field resolved once).
QString fieldCell(xbase::Cursor& c, const xbase::Field& field) {
  auto decode = [](std::string_view bytes) {
    // fromRawData does not copy, so the bytes must stay valid until decode has finished; nothing
    // may move the cursor in between.
    return cp949::decode(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))).trimmed();
  };
  switch (field.type()) {
    case xbase::FieldType::Date: {
      const std::string_view d = c.view(field);
      // Eight digits are split 4-2-2, turning YYYYMMDD into YYYY-MM-DD. Other content, such as a
      // blank date, falls through to its trimmed text. The calendar itself is not checked.
      if (d.size() == 8 && d.find_first_not_of("0123456789") == std::string_view::npos)
        return QString::fromLatin1(std::string(d.substr(0, 4)) + "-" + std::string(d.substr(4, 2)) + "-" +
                                   std::string(d.substr(6, 2)));
      return decode(d);
    }
    case xbase::FieldType::Memo: return decode(c.getMemo(field));
    default: return datetime::displayed(decode(c.view(field)));  // an empty date or time: blank
  }
}

// Moves a progress window on every step-th item and at the last one.
int progressStep(qint64 total) { return static_cast<int>(std::max<qint64>(1, total / 500)); }

}  // namespace

TFormDBF2Excel::TFormDBF2Excel(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral(" 엑셀(Excel)로 저장하기"));
  auto* layout = new QVBoxLayout(this);

  GroupBoxCells = new QGroupBox(QStringLiteral(" 셀( Cell ) 선택작업 "), this);
  auto* cells = new QGridLayout(GroupBoxCells);
  // Each sheet column takes a label and a box side by side, ten pairs a row: i = 13 lands in row
  // 1, grid columns 6 and 7.
  for (int i = 0; i < kSheetColumns; ++i) {
    auto* label = new QLabel(sheetColumnLabel(i), GroupBoxCells);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ComboBoxF[i] = new QComboBox(GroupBoxCells);
    ComboBoxF[i]->setObjectName(QStringLiteral("ComboBoxF%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    ComboBoxF[i]->setMinimumContentsLength(6);  // ten a row fit a 1366 screen; wider, they grow
    ComboBoxF[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cells->addWidget(label, i / 10, (i % 10) * 2);
    cells->addWidget(ComboBoxF[i], i / 10, (i % 10) * 2 + 1);
  }
  layout->addWidget(GroupBoxCells);

  auto* info = new QHBoxLayout;
  StaticTextOpen = new QLabel(QStringLiteral("저장위치 :"), this);
  StaticTextMsg = new QLabel(this);
  StaticTextMsg->setStyleSheet(QStringLiteral("color: red;"));
  info->addWidget(StaticTextOpen, 1);
  info->addWidget(StaticTextMsg);
  layout->addLayout(info);

  MyGrid = new QTableView(this);
  gridModel_ = new ExcelGridModel(this);
  MyGrid->setModel(gridModel_);
  MyGrid->verticalHeader()->setDefaultSectionSize(18);
  layout->addWidget(MyGrid, 1);

  auto* buttons = new QHBoxLayout;
  SpeedButtonHelp = new QPushButton(QStringLiteral("    도움말[F1]"), this);
  SpeedButtonSave = new QPushButton(QStringLiteral("   엑셀(XLS)로 저장하기[F6] "), this);
  SpeedButtonSave->setToolTip(QStringLiteral("선택된 필드를 셀(Cell)로 전환하여 외부 엑셀파일로 저장합니다. "));
  SpeedButtonExit = new QPushButton(QStringLiteral("   작업완료[Esc]"), this);
  for (QPushButton* b : {SpeedButtonHelp, SpeedButtonSave, SpeedButtonExit}) {
    // Buttons in a QDialog are auto-default otherwise, and Enter in the window could then press
    // one of them.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  connect(SpeedButtonHelp, &QPushButton::clicked, this, [] { OpenWebHelp(QStringLiteral("u_cow134"), QStringLiteral("u")); });
  connect(SpeedButtonSave, &QPushButton::clicked, this, [this] { SaveClick(); });
  // Leaving by this button goes through reject and so through done, where the column choices are
  // saved.
  connect(SpeedButtonExit, &QPushButton::clicked, this, &QDialog::reject);
  resize(1000, 640);
}

QString TFormDBF2Excel::countLine(qint64 n) const {
  return QStringLiteral("해당자료가 ") + QString::number(n) + QStringLiteral("개 존재합니다");
}

void TFormDBF2Excel::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can receive several show events. Colour, preparation and position are handled only at
  // the first, and are skipped here too when SaveClick has already prepared the window.
  if (prepared_) return;
  ApplyFormColor(this, ReadFormColor());
  prepare();
  xReadPosition(this, QStringLiteral("DBF2Excel"), 100, 32);
}

void TFormDBF2Excel::prepare() {
  if (prepared_) return;
  // Set before the work starts, so a call arriving while a notice is open, or a later one from
  // SaveClick, returns at once and does not add the captions twice.
  prepared_ = true;
  captions_.clear();
  if (SourceKind == QLatin1String("DBF")) {
    for (const ExportColumn& col : ColumnList) {
      // The list ends at the first column without a field name. Stopping here rather than skipping
      // keeps each caption's index equal to its index in ColumnList, which fillFromTable uses to
      // find the field.
      if (col.field.trimmed().isEmpty() || captions_.size() >= kMaxSourceColumns) break;
      captions_ << col.caption.trimmed();
    }
    qint64 n = 0;
    // A count that fails leaves n at 0 and the window still opens; the count shown here is only
    // information.
    try {
      if (SourceTable && SourceTable->isOpen()) n = SourceTable->cursor().filteredCount();
    } catch (const xbase::Error&) {
    }
    StaticTextMsg->setText(countLine(n));
  } else if (SourceKind == QLatin1String("ADV")) {
    // A model that loads its rows lazily counts only those loaded so far, so the rest is fetched
    // before rowCount is used.
    if (SourceGrid) {
      while (SourceGrid->canFetchMore(QModelIndex())) SourceGrid->fetchMore(QModelIndex());
      const int columns = std::min(SourceGrid->columnCount(), kMaxSourceColumns);
      for (int c = 0; c < columns; ++c) captions_ << SourceGrid->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().trimmed();
      StaticTextMsg->setText(countLine(SourceGrid->rowCount()));
    } else {
      StaticTextMsg->setText(countLine(0));
    }
  } else {
    // The row count of a record file is shown later, when fillFromRecordFile opens it for the
    // export.
    StaticTextMsg->clear();
    readRecordCaptions();
  }
  for (QComboBox* box : ComboBoxF) {
    box->clear();
    // Item 0 is the empty choice, meaning that the sheet column is unused. The restoring loop
    // below depends on it being first.
    box->addItem(QString());
    box->addItems(captions_);
  }
  section_ = exportSection(ExportName);
  const IniFile ini(settings::programLogFile(QStringLiteral("DBF2XLS.INI")));
  for (int i = 0; i < kSheetColumns; ++i) {
    // The keys run from F01 upward, one for each box, and must match those written in done. A
    // missing key reads as "_", which chooseColumns also treats as no choice.
    const QString value = ini.readString(section_, QStringLiteral("F%1").arg(i + 1, 2, 10, QLatin1Char('0')), QStringLiteral("_")).trimmed();
    const int at = value.isEmpty() ? -1 : ComboBoxF[i]->findText(value, Qt::MatchExactly);
    // A saved caption that this source does not have gives -1 and falls back to the empty item.
    ComboBoxF[i]->setCurrentIndex(at > 0 ? at : 0);
  }
}

void TFormDBF2Excel::readRecordCaptions() {
  spool::Reader reader;
  spool::SpoolRecord first;
  // The tests run in this order so that record 0 is read only from an opened file that has
  // records. Disabling the save button on failure also stops SaveClick, which checks it.
  if (!reader.open(RecordFileName) || reader.recordCount() == 0 || !reader.readAt(0, &first)) {
    MessageOk(noRecordsMessage());
    SpeedButtonSave->setEnabled(false);
    return;
  }
  // The same limit is applied to the data records in fillFromRecordFile, so a caption index also
  // fits the items there.
  const QStringList items = spool::excelItems(first).mid(0, kMaxSourceColumns);
  for (const QString& item : items) captions_ << item.trimmed();
  if (captions_.isEmpty()) {
    MessageOk(noCellsMessage());
    SpeedButtonSave->setEnabled(false);
  }
}

QStringList TFormDBF2Excel::listTexts() const {
  QStringList texts;
  for (const QComboBox* box : ComboBoxF) texts << box->currentText();
  return texts;
}

void TFormDBF2Excel::done(int result) {
  // A window that was never prepared has no section and empty boxes; writing them would replace
  // the user's saved choices.
  if (prepared_) {
    IniFile ini(settings::programLogFile(QStringLiteral("DBF2XLS.INI")));
    const QStringList texts = listTexts();
    for (int i = 0; i < kSheetColumns; ++i)
      settings::writeChecked(ini, section_, QStringLiteral("F%1").arg(i + 1, 2, 10, QLatin1Char('0')), texts[i]);
    // This must come before QDialog::done, which hides the window; afterwards isVisible would be
    // false and the position would not be stored.
    if (isVisible()) xWritePosition(this, QStringLiteral("DBF2Excel"), y(), x());
  }
  QDialog::done(result);
}

void TFormDBF2Excel::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F1: SpeedButtonHelp->click(); return;
    case Qt::Key_F6:
      if (SpeedButtonSave->isEnabled()) SpeedButtonSave->click();
      return;
    // Esc is left to QDialog, which rejects the dialog and so reaches done as the exit button
    // does.
    default: QDialog::keyPressEvent(event);
  }
}

bool TFormDBF2Excel::SaveClick() {
  // Lets the export run without the window having been shown. It does nothing when showEvent has
  // prepared already.
  prepare();
  if (!SpeedButtonSave->isEnabled()) return false;
  const QVector<int> columns = chooseColumns(listTexts(), captions_);
  QVector<QStringList> grid;
  QStringList header;
  for (int c : columns) header << captions_[c];
  // The captions are row 0 of the grid; the fill functions append the data rows beneath them.
  grid << header;
  bool filled = false;
  if (SourceKind == QLatin1String("DBF")) filled = fillFromTable(columns, &grid);
  else if (SourceKind == QLatin1String("ADV")) filled = fillFromGrid(columns, &grid);
  else filled = fillFromRecordFile(columns, &grid);
  QApplication::processEvents();
  // After a cancel or a failure the rows gathered so far are dropped, and the work grid keeps its
  // former content.
  if (!filled) return false;
  gridModel_->setRows(grid);
  MyGrid->resizeColumnsToContents();
  return saveWorkbook(gridModel_->rows());
}

bool TFormDBF2Excel::fillFromTable(const QVector<int>& columns, QVector<QStringList>* grid) {
  if (!SourceTable || !SourceTable->isOpen()) {
    MessageOk(noRecordsMessage());
    return false;
  }
  xbase::Cursor& cursor = SourceTable->cursor();
  // The cursor belongs to the source table and is moved by the export, so its record number is
  // kept and restored at the end.
  const std::uint32_t position = cursor.recno();
  bool completed = false;
  TFormProgressTerm progress(this);
  try {
    qint64 rows = cursor.filteredCount();
    // The limit counts data rows only; the caption row comes on top of it, hence the rows + 1
    // reserved below.
    if (rows > RowLimit) {
      rows = RowLimit;
      MessageOk(cutMessage(RowLimit));
    }
    std::vector<xbase::Field> fields;
    // Fields are looked up once before the loop instead of for each record, and inside the try so
    // that a failed lookup is reported like a read error.
    for (int c : columns) fields.push_back(cursor.field(ColumnList[c].field.trimmed().toStdString()));
    progress.SetTitle(QStringLiteral("셀(Cell)전환작업 진행중"));
    progress.SetTotal(static_cast<int>(rows));
    progress.show();
    // The step is total / 500 but at least 1: 12000 rows move the bar every 24 rows, and 300 rows
    // at each row. The minimum also keeps the remainder below from dividing by zero.
    const int step = progressStep(rows);
    grid->reserve(static_cast<int>(rows) + 1);
    cursor.first();
    qint64 row = 0;
    // Both bounds are needed: rows stops at the limit, and eof stops when fewer records turn up
    // than were counted.
    while (row < rows && !cursor.eof()) {
      ++row;
      if (row % step == 0 || row == rows) progress.SetProgress(static_cast<int>(row));
      // Leaves the loop instead of the function, so the cursor is still put back below.
      if (progress.Cancelled) break;
      QStringList cells;
      cells.reserve(static_cast<int>(fields.size()));
      for (const xbase::Field& f : fields) cells << fieldCell(cursor, f);
      grid->push_back(std::move(cells));
      cursor.next();
    }
    completed = !progress.Cancelled;
  } catch (const std::exception& e) {
    progress.close();
    MessageOk(QStringLiteral("자료를 읽을 수 없습니다.\r\r") + QString::fromStdString(e.what()));
  }
  // Runs after success, cancel and error alike. A failure to return to the old record does not
  // change the result of the export.
  try {
    cursor.go(position);
  } catch (const std::exception&) {
  }
  return completed;
}

bool TFormDBF2Excel::fillFromGrid(const QVector<int>& columns, QVector<QStringList>* grid) {
  if (!SourceGrid) {
    MessageOk(noRecordsMessage());
    return false;
  }
  while (SourceGrid->canFetchMore(QModelIndex())) SourceGrid->fetchMore(QModelIndex());
  qint64 rows = SourceGrid->rowCount();
  if (rows > RowLimit) {
    rows = RowLimit;
    MessageOk(cutMessage(RowLimit));
  }
  TFormProgressTerm progress(this);
  progress.SetTitle(QStringLiteral("셀(Cell)전환작업 진행중"));
  progress.SetTotal(static_cast<int>(rows));
  progress.show();
  const int step = progressStep(rows);
  // r counts from 0 because it is a model row, while the progress window is given r + 1, the
  // number of rows reached.
  for (int r = 0; r < rows; ++r) {
    if ((r + 1) % step == 0 || r + 1 == rows) progress.SetProgress(r + 1);
    if (progress.Cancelled) return false;
    QStringList cells;
    // The chosen index serves directly as the model column, because prepare read the headers in
    // column order from 0.
    for (int c : columns) cells << SourceGrid->data(SourceGrid->index(r, c), Qt::DisplayRole).toString().trimmed();
    grid->push_back(std::move(cells));
  }
  return true;
}

bool TFormDBF2Excel::fillFromRecordFile(const QVector<int>& columns, QVector<QStringList>* grid) {
  spool::Reader reader;
  if (!reader.open(RecordFileName) || reader.recordCount() == 0) {
    MessageOk(noRecordsMessage());
    return false;
  }
  // The first record holds the captions: a file of 12 records has 11 data rows.
  qint64 rows = reader.recordCount() - 1;
  StaticTextMsg->setText(countLine(rows));
  if (rows > RowLimit) {
    rows = RowLimit;
    MessageOk(cutMessage(RowLimit));
  }
  TFormProgressTerm progress(this);
  progress.SetTitle(QStringLiteral("셀(Cell)전환작업 진행중"));
  progress.SetTotal(static_cast<int>(rows));
  progress.show();
  const int step = progressStep(rows);
  spool::SpoolRecord record;
  reader.rewind();
  // Reading the caption record moves the reader on to the first data record; without this the
  // captions would appear twice in the sheet.
  if (!reader.next(&record)) {  // the captions
    MessageOk(noRecordsMessage());
    return false;
  }
  for (qint64 r = 1; r <= rows; ++r) {
    if (r % step == 0 || r == rows) progress.SetProgress(static_cast<int>(r));
    if (progress.Cancelled) return false;
    // A file that ends early fails the whole export, so no workbook with missing rows is written.
    if (!reader.next(&record)) {
      progress.close();
      MessageOk(QStringLiteral("엑셀 기록 파일을 끝까지 읽을 수 없습니다.\r\r") + reader.error());
      return false;
    }
    const QStringList items = spool::excelItems(record).mid(0, kMaxSourceColumns);
    QStringList cells;
    // A record may have fewer items than there are captions. An empty cell is added then, which
    // keeps the later cells under their own captions.
    for (int c : columns) cells << (c < items.size() ? recordItemCell(items[c]) : QString());
    grid->push_back(std::move(cells));
  }
  return true;
}

bool TFormDBF2Excel::saveWorkbook(const QVector<QStringList>& grid) {
  QString file;
  bool confirmed = false;  // the save dialog asked before replacing it
  // A preset output name skips the save dialog. Its suffix is still adjusted, and an existing file
  // is still asked about below.
  if (!OutputFileName.trimmed().isEmpty()) {
    file = workbookFileName(OutputFileName.trimmed());
    paths::ensureFolder(QFileInfo(file).absolutePath());
  } else {
    const QString doc = paths::resolvePath(paths::programFolder(), QStringLiteral("DOC"));
    paths::ensureFolder(doc);
    const QString table = SourceTable ? SourceTable->tableName() : QString();
    // QDir::filePath returns an absolute name unchanged, so a proposed name with its own full path
    // is not placed under DOC.
    const QString proposed = QDir(doc).filePath(ProposedFileName.trimmed().isEmpty()
                                                    ? defaultFileName(SourceKind, table, appclock::get().today())
                                                    : ProposedFileName.trimmed());
    const QString chosen = prompter::get().saveFileName(QStringLiteral("엑셀(Excel)로 저장하기"), proposed,
                                                        QStringLiteral("Excel 통합 문서 (*.xlsx)"));
    if (chosen.isEmpty()) return false;
    file = workbookFileName(chosen);
    // The dialog's question about replacing a file covers only the name chosen there. If a.xls was
    // chosen, a.xlsx is written, and that file needs a question of its own.
    confirmed = file == chosen;
  }
  if (!confirmed && QFileInfo::exists(file) &&
      !MessageYesNo(QStringLiteral("파일 %1 이미 존재합니다. 덮어쓰시겠습니까  ?").arg(file)))
    return false;
  StaticTextOpen->setText(QStringLiteral("저장위치 : ") + file);

  TFormProgress progress(this);
  progress.SetTitle(QStringLiteral("엑셀파일로 저장중입니다."));
  progress.SetTotal(static_cast<int>(grid.size()));
  progress.show();
  const int step = progressStep(grid.size());
  QString error;
  // The callback counts the rows of the grid with the caption row included, which is why the total
  // above is grid.size(). It always returns true, so this stage offers no cancel.
  const bool ok = xlsx::writeSheet(file, grid, [&](int rows) {
    if (rows % step == 0 || rows == grid.size()) progress.SetProgress(rows);
    return true;
  }, &error);
  progress.close();
  QApplication::beep();
  if (!ok) {
    MessageOk(QStringLiteral("문제가 발생하여 자료를 저장할 수 없습니다."));
    return false;
  }
  // Recorded only after a successful write, so a failed attempt leaves the earlier value in place.
  savedFile_ = file;
  // Opening the file is an extra; the result is true whichever answer is given.
  if (MessageYesNo(QStringLiteral("작업을 정상적으로 완료하였습니다.\r\r") + file + QStringLiteral(" 엑셀파일을 지금 열어보겠습니끼 ?")))
    OpenSavedFile(file);
  return true;
}

void ShowRecordFileExport(const QString& exportName, const QString& recordFile) {
  TFormDBF2Excel w(QApplication::activeWindow());
  // The source members are set before exec, since the first show event reads them. SDF takes the
  // last branch in prepare and SaveClick, the one that reads the record file.
  w.SourceKind = QStringLiteral("SDF");
  w.ExportName = exportName;
  w.RecordFileName = recordFile;
  w.exec();
}
