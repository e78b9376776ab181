#include "billing/tax/KVPrt5x.h"

#include "core/data/TableOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/NumberText.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/print/FillTemplate.h"
#include "core/print/PrintForm.h"
#include "engine/xbase/Cursor.h"

#include <cmath>

namespace {

QString engineText(const xbase::Error& e) { return QString::fromUtf8(e.what()); }

}  // namespace

QString TaxIssueList::money(qint64 value) { return FormatByMask(QString::number(value), QStringLiteral("99,999,999,999")); }

// Rounds to the nearest whole number, halves away from zero, so 1234.5 counts as 1235 and the
// totals add exact integers. The const_cast only serves to reach cursor(); the value is just read.
qint64 TaxIssueList::field(const char* name) const {
  return qint64(std::llround(const_cast<DataSet&>(header_).cursor().getNumber(name)));
}

// Positions in this list matter: TKVPrt52 blanks the business number by index 4, so a new entry
// belongs after the existing ones. TKVPrt53 takes size() as the start of its own entries and
// follows such a change.
TemplateEntries TaxIssueList::RecordEntries(DataSet& h, const QString& seq) {
  auto amount = [&h](const char* f) {
    return FormatByMask(QString::number(qint64(std::llround(h.cursor().getNumber(f)))), QStringLiteral("99,999,999,999"));
  };
  return {
      {QStringLiteral(".SEQ"), seq, QStringLiteral("순번")},
      {QStringLiteral(".TAX01"), h.text("KVTAX01"), QStringLiteral("문서번호")},
      {QStringLiteral(".TAX02"), h.text("KVTAX02"), QStringLiteral("발행일자")},
      {QStringLiteral(".TAX03"), h.text("KVTAX03"), QStringLiteral("업체번호")},
      {QStringLiteral(".TAX04"), h.text("KVTAX04"), QStringLiteral("사업자번호")},
      {QStringLiteral(".TAX05"), h.text("KVTAX05"), QStringLiteral("업체명")},
      {QStringLiteral(".TAX06"), h.text("KVTAX06"), QStringLiteral("대표자명")},
      {QStringLiteral(".TAX07"), h.text("KVTAX07"), QStringLiteral("주소1")},
      {QStringLiteral(".TAX08"), h.text("KVTAX08"), QStringLiteral("주소2")},
      {QStringLiteral(".TAX09"), h.text("KVTAX09"), QStringLiteral("업태")},
      {QStringLiteral(".TAX10"), h.text("KVTAX10"), QStringLiteral("종목")},
      {QStringLiteral(".TAX24"), h.text("KVTAX24"), QStringLiteral("담당자")},
      {QStringLiteral(".TAX25"), h.text("KVTAX25"), QStringLiteral("휴대폰")},
      {QStringLiteral(".TAX26"), h.text("KVTAX26"), QStringLiteral("이메일")},
      {QStringLiteral(".TAX13"), amount("KVTAX13"), QStringLiteral("공급가액")},
      {QStringLiteral(".TAX14"), amount("KVTAX14"), QStringLiteral("부가세액")},
      {QStringLiteral(".TAX15"), amount("KVTAX15"), QStringLiteral("합계금액")},
      {QStringLiteral(".TAX16"), amount("KVTAX16"), QStringLiteral("이전잔액")},
      {QStringLiteral(".TAX17"), amount("KVTAX17"), QStringLiteral("입금금액")},
      {QStringLiteral(".TAX18"), amount("KVTAX18"), QStringLiteral("최종잔액")},
      {QStringLiteral(".TAX19"), h.text("KVTAX19"), QStringLiteral("기타사항1")},
      {QStringLiteral(".TAX20"), h.text("KVTAX20"), QStringLiteral("기타사항2")},
  };
}

// True means the report was run, not that anything was printed; how it ended is in LastPass, which
// stays None on the early failures.
bool TaxIssueList::Run(const QString& title) {
  LastPass = PassResult::None;
  title_ = title;
  const QString folder = DataFolder.isEmpty() ? GetDataFolder() : DataFolder;
  form_.clear();
  if (!LoadPrintForm(PrintFormPath(formName() + QStringLiteral(".txt")), &form_, formLines())) return false;
  try {
    OpenTaxTable(folder, header_, false);
    // A negative order selects the tag KVTAX04, the sort TKVPrt52 needs because it closes a group
    // as soon as the number changes; unsorted records would split one company into several groups.
    if (order() < 0)
      header_.cursor().setOrder("KVTAX04");
    else
      header_.cursor().setOrder(order());
    // The condition goes to the engine as CP949 bytes, and a blank one sets no filter. Order and
    // filter come before first(), which then lands on the first record that fits them.
    const QByteArray f = cp949::encode(Filter);
    if (!Filter.trimmed().isEmpty()) header_.cursor().setFilter(std::string(f.constData(), std::size_t(f.size())));
    header_.cursor().first();
    openMore(folder);
  } catch (const xbase::Error& e) {
    MessageOk(engineText(e));
    header_.close();
    return false;
  }
  TxDBReport r;
  r.Title = title;
  r.FormName = formName();
  r.FooterLines = 8;
  r.Table = &header_;
  r.RangeChoice = RangeOption != 0;
  r.PrintDialog = PrintDialog;
  r.OnReportStart = [this] { reset(); };
  r.OnPageHeader = [this] { pageHeader(); };
  r.OnRecord = [this] { record(); };
  // Past the last record the cursor is at eof, which tells footer to print the closing totals as
  // well.
  r.OnPageFooter = [this] { footer(header_.cursor().eof()); };
  // runner_ points at a local object, so pageHeader, record and footer work only while r.Run() is
  // going on; it is cleared afterwards so no stale pointer remains.
  runner_ = &r;
  r.Run();
  runner_ = nullptr;
  LastPass = r.LastPass;
  header_.close();
  return true;
}

void TaxIssueList::reset() {
  tot13_ = tot14_ = tot15_ = 0;
  page_ = 1;
  counter_ = 0;
  firstOnPage_ = false;
}

void TaxIssueList::pageHeader() {
  const TemplateEntries head = {
      {QStringLiteral(".TITLE"), CenterText(title_, ByteLength(form_.value(3))), QString()},
      {QStringLiteral(".DATE"), DateToText(appclock::get().today()), QString()},
      {QStringLiteral(".PG"), IntToStrPad(page_, 3), QString()}};
  for (int i = 1; i <= 6; ++i) runner_->Engine->PrintAt(i, 1, FillFormLine(form_.value(i - 1), head));
  ++page_;
  firstOnPage_ = true;
}

void TaxIssueList::printLine(int n, const TemplateEntries& entries) {
  TxPrtOn& e = *runner_->Engine;
  e.PrintAt(e.CurrentLine() + 1, 1, FillFormLine(form_.value(n - 1), entries));
}

// ---- TKVPrt51 ----------------------------------------------------------------------

void TKVPrt51::record() {
  ++counter_;
  const TemplateEntries e = RecordEntries(header_, QString::asprintf("%3lld", static_cast<long long>(counter_)));
  tot13_ += field("KVTAX13");
  tot14_ += field("KVTAX14");
  tot15_ += field("KVTAX15");
  if (!firstOnPage_) printLine(7, e);
  printLine(8, e);
  runner_->Engine->WriteExcelRow(e);
  firstOnPage_ = false;
}

void TKVPrt51::footer(bool atEnd) {
  const TemplateEntries t = {{QStringLiteral(".Tot13"), money(tot13_), QString()},
                             {QStringLiteral(".Tot14"), money(tot14_), QString()},
                             {QStringLiteral(".Tot15"), money(tot15_), QString()}};
  if (atEnd) {
    printLine(9, t);
    printLine(10, t);
  }
  printLine(11, t);
  printLine(12, t);
}

// ---- TKVPrt53 ----------------------------------------------------------------------

void TKVPrt53::openMore(const QString& folder) {
  OpenTaxItemTable(folder, lines_, false);
  lines_.cursor().setOrder("KVTAXB01");
}

void TKVPrt53::record() {
  ++counter_;
  TemplateEntries e = RecordEntries(header_, QString::asprintf("%3lld", static_cast<long long>(counter_)));
  tot13_ += field("KVTAX13");
  tot14_ += field("KVTAX14");
  tot15_ += field("KVTAX15");
  // The item entries start here, behind the 22 header entries. The offsets 0 to 6 below follow the
  // order of the name list, so both must change together.
  const int itemFrom = int(e.size());
  for (const char* k : {".B04", ".B05", ".B06", ".B07", ".B08", ".B10", ".B99"}) e.append({QString::fromLatin1(k), QString(), {}});
  e[itemFrom + 0].caption = QStringLiteral("품목");
  e[itemFrom + 1].caption = QStringLiteral("규격");
  e[itemFrom + 2].caption = QStringLiteral("단가");
  e[itemFrom + 3].caption = QStringLiteral("수량");
  e[itemFrom + 4].caption = QStringLiteral("공급가액");
  e[itemFrom + 5].caption = QStringLiteral("부가세액");
  e[itemFrom + 6].caption = QStringLiteral("합계금액");

  // The document's lines by a seek on its number (a key prefix of KVTAXB01).
  xbase::Cursor& c = lines_.cursor();
  const std::string number = header_.cursor().getString("KVTAX01");
  bool first = true;
  auto num = [&c](const char* f) { return qint64(std::llround(c.getNumber(f))); };
  auto txt = [&c](const char* f) {
    const std::string b = c.getString(f);
    return cp949::decode(QByteArray(b.data(), qsizetype(b.size())));
  };
  for (bool found = c.seek(number, false); found && !c.eof() && c.getString("KVTAXB01") == number; c.next()) {
    const qint64 amount = num("KVTAXB08"), vat = num("KVTAXB10");
    const bool inclusive = txt("KVTAXB09") == QLatin1String("Y");
    e[itemFrom + 0].value = txt("KVTAXB04");
    e[itemFrom + 1].value = txt("KVTAXB05");
    e[itemFrom + 2].value = money(num("KVTAXB06"));
    e[itemFrom + 3].value = FormatByMask(QString::number(num("KVTAXB07")), QStringLiteral("9,999,999"));
    // With "Y" KVTAXB08 already contains the tax: 11,000 with tax 1,000 prints supply 10,000 and
    // total 11,000. Otherwise the tax comes on top: 10,000 with 1,000 prints 10,000 and 11,000.
    e[itemFrom + 4].value = money(inclusive ? amount - vat : amount);
    e[itemFrom + 5].value = money(vat);
    e[itemFrom + 6].value = money(inclusive ? amount : amount + vat);
    if (first) {
      if (!firstOnPage_) printLine(7, e);
      printLine(8, e);
      first = false;
    } else {
      printLine(9, e);
    }
    runner_->Engine->WriteExcelRow(e);
  }
  printLine(10, e);
  printLine(11, e);
  firstOnPage_ = false;
}

void TKVPrt53::footer(bool atEnd) {
  const TemplateEntries t = {{QStringLiteral(".Tot13"), money(tot13_), QString()},
                             {QStringLiteral(".Tot14"), money(tot14_), QString()},
                             {QStringLiteral(".Tot15"), money(tot15_), QString()}};
  if (atEnd) {
    printLine(12, t);
    printLine(13, t);
  }
  printLine(14, t);
  printLine(15, t);
}

// ---- TKVPrt52 ----------------------------------------------------------------------

void TKVPrt52::reset() {
  TaxIssueList::reset();
  // A start mark that means no group is open yet, so the first record prints no group sums. A
  // blank business number differs from it and still opens a group.
  groupNo_ = QStringLiteral("xxxxxx");
  groupCount_ = 0;
  sum13_ = sum14_ = sum15_ = 0;
}

TemplateEntries TKVPrt52::groupEntries() const {
  return {{QStringLiteral(".Sum13"), money(sum13_), QString()},
          {QStringLiteral(".Sum14"), money(sum14_), QString()},
          {QStringLiteral(".Sum15"), money(sum15_), QString()},
          {QStringLiteral(".SumSeq"), IntToStrPad(groupCount_, 4), QString()},
          {QStringLiteral(".Tot13"), money(tot13_), QString()},
          {QStringLiteral(".Tot14"), money(tot14_), QString()},
          {QStringLiteral(".Tot15"), money(tot15_), QString()},
          {QStringLiteral(".TotSeq"), IntToStrPad(counter_, 4), QString()}};
}

void TKVPrt52::record() {
  ++counter_;
  const QString number = header_.text("KVTAX04");
  const bool sameGroup = number == groupNo_;
  if (!sameGroup && groupNo_ != QLatin1String("xxxxxx")) {
    const TemplateEntries g = groupEntries();
    printLine(9, g);
    printLine(10, g);
    printLine(11, g);
    groupCount_ = 0;
    sum13_ = sum14_ = sum15_ = 0;
    firstOnPage_ = true;
  }
  ++groupCount_;
  const qint64 a = field("KVTAX13"), b = field("KVTAX14"), c = field("KVTAX15");
  sum13_ += a;
  sum14_ += b;
  sum15_ += c;
  tot13_ += a;
  tot14_ += b;
  tot15_ += c;
  TemplateEntries e = RecordEntries(header_, IntToStrPad(groupCount_, 4));
  // Entry 4 is .TAX04: the business number appears only on the first record of a group, and the
  // Excel row gets it blank too.
  if (sameGroup) e[4].value.clear();
  for (int i = 0; i < 12; ++i) e.append(TemplateEntry{});
  groupNo_ = number;
  if (!firstOnPage_) printLine(7, e);
  printLine(8, e);
  runner_->Engine->WriteExcelRow(e);
  firstOnPage_ = false;
}

void TKVPrt52::footer(bool atEnd) {
  const TemplateEntries t = groupEntries();
  if (atEnd) {
    if (CompanyMode != 1) {
      printLine(9, t);
      printLine(10, t);
    }
    printLine(11, t);
    printLine(12, t);
  }
  // Printed on every page with the group and report sums as they stand at that point; the group
  // may go on overleaf.
  printLine(13, t);
  printLine(14, t);
}
