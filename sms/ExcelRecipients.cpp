/*
 * Turns the first two columns of a workbook's used range into a recipient block in two steps.
 * ReadExcelRecipients keeps a slot for each row taken and gathers what the user should know as
 * notes, or fails with a text when no cell of the first column holds a digit. RecipientsFromSlots
 * later sorts the slots again by the same two tests, hasDigit and IsRecipientNumber, and makes
 * entries of the sendable ones. Both steps must go on using the same tests, or the notes would no
 * longer match the list that is sent.
 */
#include "sms/ExcelRecipients.h"

#include "core/lib/Cp949.h"
#include "core/lib/NumberText.h"
#include "core/lib/TextHelpers.h"
#include "core/print/WorkbookReader.h"
#include "sms/SmsRules.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// Only the ASCII digits 0 to 9 count. This is what parts a mistyped number from a header or a
// remark.
bool hasDigit(const QString& text) {
  for (QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return true;
  return false;
}

// The rows named one by one, five to a line: "3행, 7행, 12행 외 4개".
QString rowList(const QList<int>& rows) {
  QString text;
  for (int i = 0; i < rows.size() && i < kNamedNumbers; ++i) {
    // A new line starts before the 6th, 11th and 16th item, and so on. With 103 rows, 100 are
    // named and the text ends in " 외 3개".
    if (i > 0) text += i % 5 == 0 ? QStringLiteral(",\r") : QStringLiteral(", ");
    text += QString::number(rows[i]) + QStringLiteral("행");
  }
  if (rows.size() > kNamedNumbers) text += QStringLiteral(" 외 %1개").arg(rows.size() - kNamedNumbers);
  return text;
}

// "3행 (010-12AB-5678), 7행 (010 5555 0003)", five to a line.
QString numberList(const std::vector<ExcelLeftOutNumber>& rows) {
  QString text;
  const int n = int(rows.size());
  for (int i = 0; i < n && i < kNamedNumbers; ++i) {
    if (i > 0) text += i % 5 == 0 ? QStringLiteral(",\r") : QStringLiteral(", ");
    text += QStringLiteral("%1행 (%2)").arg(rows[size_t(i)].row).arg(rows[size_t(i)].text);
  }
  if (n > kNamedNumbers) text += QStringLiteral(" 외 %1개").arg(n - kNamedNumbers);
  return text;
}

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
  // rowsInFile also counts the rows past the limit: 70,010 rows give 69,999 taken and 11 left out.
  out.leftOut = rows - taken;
  out.Slots.reserve(size_t(taken));
  QList<int> cutNames, foreignNames, withoutNumber;
  int numbers = 0;
  for (int row = 0; row < taken; ++row) {
    ExcelSlot slot;
    slot.Phone = TrimText(sheet.cell(row, 0));
    slot.Name = sheet.cell(row, 1);
    // The row number as the user sees it in the sheet, counted from 1 and moved down by the rows
    // above the used range: with firstRow 2, the first row read is sheet row 3.
    const int sheetRow = sheet.firstRow + row + 1;
    // The limit is in CP949 bytes, not characters: 128 Korean syllables make 256 bytes and are
    // cut.
    if (cp949::byteLength(slot.Name) > kExcelNameBytes) {
      slot.Name = cp949::leftBytes(slot.Name, kExcelNameBytes);
      cutNames << sheetRow;
    }
    if (!cp949::canEncode(slot.Name)) foreignNames << sheetRow;
    if (hasDigit(slot.Phone)) {
      ++numbers;
      if (!IsRecipientNumber(slot.Phone))
        out.leftOutNumbers.push_back({sheetRow, slot.Phone, LostLeadingZero(slot.Phone)});
    } else if (!slot.Phone.isEmpty()) {
      withoutNumber << sheetRow;
    }
    // Rows with a wrong number or none are kept as slots too; RecipientsFromSlots passes over them
    // and counts them.
    out.Slots.push_back(std::move(slot));
  }
  // numbers counts cells with a digit, sendable or not. A sheet whose numbers have all lost their
  // leading 0 is therefore still read as ok, and the notes tell the user why nothing can be sent.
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
                     .arg(GroupThousands(rows), GroupThousands(taken), GroupThousands(out.leftOut));
  if (!withoutNumber.isEmpty())
    out.notes << QStringLiteral("A열에 휴대폰번호가 없는 줄은 발송대상에서 뺐습니다 : ") + rowList(withoutNumber);
  std::vector<ExcelLeftOutNumber> lostZero, wrong;
  // Both parts stay in row order, which numberList relies on to name the first rows.
  for (const ExcelLeftOutNumber& n : out.leftOutNumbers) (n.lostZero ? lostZero : wrong).push_back(n);
  if (!lostZero.empty())
    out.notes << QStringLiteral("앞자리 0이 빠진 번호라서 보내지 않습니다 (%1개) :\r").arg(GroupThousands(int(lostZero.size()))) +
                     numberList(lostZero) +
                     QStringLiteral("\r엑셀이 번호를 숫자로 저장하면 맨 앞의 0이 빠집니다.\r엑셀에서 A열의 셀 서식을 텍스트로 "
                                    "바꾸고 번호를 0부터 다시 적은 후 불러오십시오.");
  if (!wrong.empty())
    out.notes << QStringLiteral("휴대폰번호가 올바르지 않아 보내지 않습니다 (%1개) :\r").arg(GroupThousands(int(wrong.size()))) +
                     numberList(wrong) +
                     QStringLiteral("\r번호는 0으로 시작하는 전화번호를 숫자와 '-'로만 적어야 합니다 (휴대폰 010-1234-5678).\r"
                                    "엑셀에서 고친 후 다시 불러오십시오.");
  QStringList formulas;
  for (const QString& cell : sheet.uncomputedFormulas) {
    // The letters before the first digit are the column: "B12" gives "B". Formulas outside the two
    // columns read have no effect on the list and are not reported. The columns follow the used
    // range, so one that starts at C is checked for C and D.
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

// Text and reason go in through one arg call, so a "%1" typed in a cell is not taken for a place
// to fill.
QString LeftOutNumbersText(const std::vector<ExcelLeftOutNumber>& numbers) {
  QString text;
  for (const ExcelLeftOutNumber& n : numbers)
    text += QStringLiteral("%1행\t%2\t%3\r\n")
                .arg(n.row)
                .arg(n.text, n.lostZero ? QStringLiteral("앞자리 0이 빠진 번호") : QStringLiteral("올바르지 않은 번호"));
  return text;
}

SmsRecipients RecipientsFromSlots(const std::vector<ExcelSlot>& rows, int* withoutNumber, int* refused) {
  SmsRecipients list;
  int skipped = 0, bad = 0;
  // The last slot of each number: the ones before it are marked "*".
  QHash<QString, int> lastSlot;
  // insert replaces the earlier value, so the hash ends with the highest slot of each number. With
  // the same number in slots 0 and 2 it holds 2: slot 0 becomes "*", slot 2 " ", and Duplicates is
  // 1.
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
    // The walk ends when the list takes no more. Duplicates is raised only after add, so it counts
    // only entries that are in the list.
    if (!list.add(std::move(e))) break;
    if (repeated) ++list.Duplicates;
  }
  if (withoutNumber) *withoutNumber = skipped;
  if (refused) *refused = bad;
  return list;
}
