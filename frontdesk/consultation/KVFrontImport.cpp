#include "frontdesk/consultation/KVFrontImport.h"

#include "core/data/DataSet.h"
#include "core/data/SearchText.h"
#include "core/lib/Cp949.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/DateTimeRule.h"
#include "core/lib/PhoneNumbers.h"
#include "core/lib/TextHelpers.h"
#include "core/print/Excel2DBF.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/Error.h"
#include "frontdesk/consultation/ConsultationRecord.h"

#include <QRegularExpression>

namespace {

const char* const kCaptions[TKVFrontImport::kColumns] = {
    "상담일자",  "상담시간",  "상 담 자",  "고객번호",  "고객정보",  "전화번호",  "휴 대 폰", "상담제목", "기타사항1",
    "기타사항2", "기타사항3", "기타사항4", "기타사항5", "처리일자", "처리시간", "처 리 자", "구분",     "상담내용"};

// Cells of the sheet and the fields they go to.
enum Cell {
  kDate = 0, kTime, kConsultant, kCustomer, kInfo, kTelephone, kMobile, kTitle, kOther1, kOther2, kOther3, kOther4,
  kOther5, kDoneDate, kDoneTime, kProcessor, kStatus, kMemo
};

// A time cell: a leading quote is dropped, and the value is then the five characters after it.
QString timeCell(const QString& cell) {
  return cell.startsWith(QLatin1Char('"')) ? cell.mid(1, 5) : cell;
}

// The text as it will be stored in a field of `width` bytes (blank-padded).
std::string stored(const QString& text, int width) {
  QByteArray b = cp949::encode(cp949::leftBytes(text, width));
  if (b.size() < width) b.append(QByteArray(width - b.size(), ' '));
  return b.toStdString();
}

bool readableDate(const QString& text) {
  static const QRegularExpression shape(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$"));
  return shape.match(text).hasMatch() && ParseDateText(text).has_value();
}

// A date or time cell that holds only what an empty masked box leaves (exports of
// older versions wrote the stored "    .  .  " trimmed, as ".  ."), or nothing (exports
// show an empty date or time blank), is an empty box: stored blank, as the window
// stores one.
QString emptyBoxBlank(const QString& text) { return datetime::isBlankBox(text) ? QString() : text; }

[[noreturn]] void stop(const QString& text) { throw xbase::Error(xbase::Error::Kind::General, text.toStdString()); }

}  // namespace

TKVFrontImport::TKVFrontImport() = default;
TKVFrontImport::~TKVFrontImport() = default;

QStringList TKVFrontImport::captions() {
  QStringList list;
  for (const char* c : kCaptions) list << QString::fromUtf8(c);
  return list;
}

QString TKVFrontImport::cellName(int cell) {
  return QString(QLatin1Char(char('A' + cell))) + QStringLiteral("열(") + QString::fromUtf8(kCaptions[cell]) +
         QStringLiteral(")");
}

void TKVFrontImport::SetHeader(const QStringList& header) {
  header_ = header;
  headerChecked_ = false;
}

xbase::Cursor& TKVFrontImport::lookup() {
  // A cursor of its own, on the whole table (no filter), made at the first row: the
  // mode "init" has reopened the table by then.
  if (!lookup_ || &lookup_->table() != Table->sharedTable().get()) {
    lookup_ = std::make_unique<xbase::Cursor>(Table->sharedTable());
    lookup_->setOrder("KVFRONT01");
  }
  return *lookup_;
}

void TKVFrontImport::ImportRow(const QString& mode, const QStringList& given, QString& result) {
  if (!Table || !Table->isOpen()) stop(QStringLiteral("상담자료 테이블(KVFRONT.DBF)이 열려 있지 않습니다."));
  if (!headerChecked_ && !header_.isEmpty()) {
    QStringList missing;
    for (int i = 0; i < kColumns; ++i)
      if (IsBlank(header_.value(i))) missing << cellName(i);
    if (!missing.isEmpty())
      stop(QStringLiteral("엑셀 파일의 첫 행에 상담자료의 18개 열(A열 상담일자 ... R열 상담내용)이 모두 있어야 합니다.\r"
                          "빠진 열: ") +
           missing.join(QStringLiteral(", ")));
    headerChecked_ = true;
  }

  QStringList cells = given.mid(0, kColumns);
  while (cells.size() < kColumns) cells << QString();
  cells[kTime] = timeCell(cells[kTime]);
  cells[kDoneTime] = timeCell(cells[kDoneTime]);
  if (IsBlank(cells[kDate]) && datetime::isBlankBox(cells[kTime])) {
    result = QStringLiteral("E");
    return;
  }
  cells[kTime] = emptyBoxBlank(cells[kTime]);
  cells[kDoneTime] = emptyBoxBlank(cells[kDoneTime]);

  // The values as they will be written, checked before anything is.
  // A consultation has its date: an empty date cell (with a time) is refused; the marks
  // of an empty date box (a record stored without its date, exported) come back blank.
  const QString dateCell = NormalizeDateText(TrimText(cells[kDate]));
  const bool dateMarks = !dateCell.isEmpty() && datetime::isBlankBox(dateCell);
  const QString date = dateMarks ? QString() : dateCell;
  if (!dateMarks && !readableDate(date))
    stop(cellName(kDate) + QStringLiteral("의 날짜를 읽을 수 없습니다: ") + cells[kDate]);
  QString doneDate = emptyBoxBlank(TrimText(cells[kDoneDate]));
  if (!IsBlank(doneDate)) {
    doneDate = NormalizeDateText(doneDate);
    if (!readableDate(doneDate))
      stop(cellName(kDoneDate) + QStringLiteral("의 날짜를 읽을 수 없습니다: ") + cells[kDoneDate]);
  }
  const QString customer = TrimText(cells[kCustomer]);
  if (ByteLength(customer) > 10)
    stop(cellName(kCustomer) + QStringLiteral("의 고객번호가 10자를 넘습니다: ") + customer);
  const QString consultant = TrimText(cells[kConsultant]);
  QString memo = cells[kMemo];
  if (!memo.contains(QLatin1String("\r\n"))) memo.replace(QLatin1Char('\n'), QLatin1String("\r\n"));

  // The entry's key as stored: date, time and consultant.
  const std::string key = stored(date, 10) + stored(cells[kTime], 5) + stored(consultant, 10);
  xbase::Cursor& find = lookup();
  const bool found = find.seek(key, false) && find.found();
  if (found && (mode == QLatin1String("skip") || mode == QLatin1String("init"))) {
    result = QStringLiteral("D");
    return;
  }
  const quint32 recno = found ? find.recno() : 0;

  const QString telephone = FormatPhoneNumber(cells[kTelephone]);
  const QString mobile = FormatPhoneNumber(cells[kMobile]);
  const QString info = TrimText(cells[kInfo]);
  const QString title = TrimText(cells[kTitle]);
  consultation::writeRecord(*Table, recno, [&](DataSet& t) {
    t.setText("KVFRONT01", date);
    t.setText("KVFRONT02", cells[kTime]);
    t.setText("KVFRONT03", consultant);
    t.setText("KVFRONT10", PadLeft(customer, 10));
    t.setText("KVFRONT04", info);
    t.setText("KVFRONT05", telephone);
    t.setText("KVFRONT12", mobile);
    t.setText("KVFRONT06", title);
    t.setText("KVFRONT11", TrimText(cells[kOther1]));
    t.setText("KVFRONT13", TrimText(cells[kOther2]));
    t.setText("KVFRONT14", TrimText(cells[kOther3]));
    t.setText("KVFRONT15", TrimText(cells[kOther4]));
    t.setText("KVFRONT16", TrimText(cells[kOther5]));
    t.setText("KVFRONT07", doneDate);
    t.setText("KVFRONT08", cells[kDoneTime]);
    t.setText("KVFRONT09", TrimText(cells[kProcessor]));
    t.setText("KVFRONT77", TrimText(cells[kStatus]));
    t.cursor().setMemo("KVFRONT88", cp949::encode(memo).toStdString());
    t.setText("KVFRONT65", ConsultationSearchText(info, title, telephone, mobile));
  });
  result = QStringLiteral("N");
}

void TKVFrontImport::Execute(QWidget* parent) {
  if (!Table) return;
  int order = 0;
  std::string filter;
  if (Table->isOpen()) {
    order = Table->cursor().order();
    filter = Table->cursor().filter();
  }
  {
    TFormExcel2DBF w(parent);
    w.TitleText = QStringLiteral(" 엑셀포맷을 지원합니다.");
    w.TargetTable = Table;
    bool first = true;
    w.OnImportRow = [this, &w, &first](const QString& mode, const QStringList& cells, QString& result) {
      if (first) {
        SetHeader(w.gridRows().value(0));
        first = false;
      }
      ImportRow(mode, cells, result);
    };
    w.exec();
  }
  lookup_.reset();
  header_.clear();
  headerChecked_ = false;
  // The register's view as it was (the mode "init" reopened the table on its first tag).
  if (Table->isOpen()) {
    try {
      Table->cursor().setOrder(order);
      if (filter.empty())
        Table->cursor().clearFilter();
      else
        Table->cursor().setFilter(filter);
    } catch (const xbase::Error&) {
    }
  }
}
