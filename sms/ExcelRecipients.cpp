#include "sms/ExcelRecipients.h"

#include "core/lib/Cp949.h"
#include "core/lib/TextHelpers.h"
#include "core/print/WorkbookReader.h"
#include "sms/SmsRules.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

namespace {

bool hasDigit(const QString& text) {
  for (QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return true;
  return false;
}

// "3행, 7행, 12행 외 4개" of up to eight sheet rows.
QString rowList(const QList<int>& rows) {
  QStringList shown;
  for (int i = 0; i < rows.size() && i < 8; ++i) shown << QString::number(rows[i]) + QStringLiteral("행");
  QString text = shown.join(QStringLiteral(", "));
  if (rows.size() > 8) text += QStringLiteral(" 외 %1개").arg(rows.size() - 8);
  return text;
}

// "3행 (010-12AB-5678), 7행 (010 5555 0003)" of up to eight rows and their numbers.
QString numberList(const QList<QPair<int, QString>>& rows) {
  QStringList shown;
  for (int i = 0; i < rows.size() && i < 8; ++i)
    shown << QStringLiteral("%1행 (%2)").arg(rows[i].first).arg(rows[i].second);
  QString text = shown.join(QStringLiteral(", "));
  if (rows.size() > 8) text += QStringLiteral(" 외 %1개").arg(rows.size() - 8);
  return text;
}

QString thousands(int n) { return QLocale(QLocale::English).toString(n); }

}  // namespace

ExcelRecipientRead ReadExcelRecipients(const QString& path) {
  ExcelRecipientRead out;
  // Rows past those the list takes are counted, not kept; columns past A and B of the
  // used range are left out.
  workbook::ReadLimits limits;
  limits.maxRows = SmsRecipients::kMaxEntries;
  limits.maxColumns = 2;
  const workbook::Result r = workbook::readActiveSheet(path, limits);
  if (!r.ok()) {
    out.failure = r.message;
    return out;
  }
  const workbook::Sheet& sheet = r.sheet;
  const int rows = sheet.rowsInFile;
  const int taken = std::min(sheet.rowCount(), SmsRecipients::kMaxEntries);
  out.leftOut = rows - taken;
  out.Slots.reserve(size_t(taken));
  QList<int> cutNames, foreignNames, withoutNumber;
  QList<QPair<int, QString>> badNumbers;
  int numbers = 0;
  for (int row = 0; row < taken; ++row) {
    ExcelSlot slot;
    slot.Phone = TrimText(sheet.cell(row, 0));
    slot.Name = sheet.cell(row, 1);
    const int sheetRow = sheet.firstRow + row + 1;
    if (cp949::byteLength(slot.Name) > kExcelNameBytes) {
      slot.Name = cp949::leftBytes(slot.Name, kExcelNameBytes);
      cutNames << sheetRow;
    }
    if (!cp949::canEncode(slot.Name)) foreignNames << sheetRow;
    if (hasDigit(slot.Phone)) {
      ++numbers;
      if (!IsRecipientNumber(slot.Phone)) badNumbers.append({sheetRow, slot.Phone});
    } else if (!slot.Phone.isEmpty()) {
      withoutNumber << sheetRow;
    }
    out.Slots.push_back(std::move(slot));
  }
  if (numbers == 0) {
    out.Slots.clear();
    out.leftOut = 0;
    out.failure = QStringLiteral("엑셀 파일의 A열에 휴대폰번호가 없습니다.\r\r"
                                 "셀 A에 휴대폰번호, 셀 B에 고객명이 있어야 합니다.");
    return out;
  }
  out.ok = true;
  if (out.leftOut > 0)
    out.notes << QStringLiteral("엑셀 파일의 자료가 %1줄이라서 처음 %2줄만 불러왔습니다.\r불러오지 않은 자료 : %3줄")
                     .arg(thousands(rows), thousands(taken), thousands(out.leftOut));
  if (!withoutNumber.isEmpty())
    out.notes << QStringLiteral("A열에 휴대폰번호가 없는 줄은 발송대상에서 뺐습니다 : ") + rowList(withoutNumber);
  if (!badNumbers.isEmpty())
    out.notes << QStringLiteral("휴대폰번호가 올바르지 않아 보내지 않습니다 : ") + numberList(badNumbers) +
                     QStringLiteral("\r번호는 숫자와 '-'로만 9~12자리를 적어야 합니다. 엑셀에서 고친 후 다시 불러오십시오.");
  QStringList formulas;
  for (const QString& cell : sheet.uncomputedFormulas) {
    const QString column = cell.left(cell.indexOf(QRegularExpression(QStringLiteral("[0-9]"))));
    if (column == workbook::columnName(sheet.firstColumn) || column == workbook::columnName(sheet.firstColumn + 1))
      formulas << cell;
  }
  if (!formulas.isEmpty())
    out.notes << QStringLiteral("계산 결과가 저장되지 않은 수식은 빈 칸으로 읽었습니다 : ") +
                     formulas.mid(0, 8).join(QStringLiteral(", ")) +
                     (formulas.size() > 8 ? QStringLiteral(" 외 %1개").arg(formulas.size() - 8) : QString()) +
                     QStringLiteral("\r엑셀에서 파일을 열어 다시 저장하면 결과가 함께 저장됩니다.");
  if (!cutNames.isEmpty())
    out.notes << QStringLiteral("고객명이 255바이트를 넘어 앞부분만 불러왔습니다 : ") + rowList(cutNames);
  if (!foreignNames.isEmpty())
    out.notes << QStringLiteral("고객명에 문자메시지로 보낼 수 없는 글자가 있습니다 : ") + rowList(foreignNames) +
                     QStringLiteral("\r메시지에 .NAME을 쓰면 이 글자는 '?'로 보내집니다.");
  return out;
}

SmsRecipients RecipientsFromSlots(const std::vector<ExcelSlot>& rows, int* withoutNumber, int* refused) {
  SmsRecipients list;
  int skipped = 0, bad = 0;
  // The last slot of each number: the ones before it are marked "*".
  QHash<QString, int> lastSlot;
  for (int i = 0; i < int(rows.size()); ++i)
    if (IsRecipientNumber(rows[size_t(i)].Phone)) lastSlot.insert(rows[size_t(i)].Phone, i);
  for (int i = 0; i < int(rows.size()); ++i) {
    const ExcelSlot& slot = rows[size_t(i)];
    if (!hasDigit(slot.Phone)) {
      if (!slot.Phone.isEmpty()) ++skipped;
      continue;
    }
    if (!IsRecipientNumber(slot.Phone)) {
      ++bad;  // named when the file was read; a send would be refused
      continue;
    }
    SmsEntry e;
    e.Phone = slot.Phone;
    e.Name = slot.Name;
    const bool repeated = lastSlot.value(slot.Phone) != i;
    e.Mark = repeated ? QStringLiteral("*") : QStringLiteral(" ");
    if (!list.add(std::move(e))) break;
    if (repeated) ++list.Duplicates;
  }
  if (withoutNumber) *withoutNumber = skipped;
  if (refused) *refused = bad;
  return list;
}
