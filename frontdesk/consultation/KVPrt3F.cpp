/*
 * Prints consultations on a text form loaded from disk. Print() loads the form, picks the line
 * numbers of its layout and hands four callbacks to a TxDBReport; during Run() they reach the
 * print engine through runner_. PrintRecord() turns the current record into template entries with
 * memoLines() and fillEntries(), and FillTemplate() sets these into the form lines. PageNumber,
 * SequenceNumber and FirstOnPage carry the state from one callback to the next.
 */
#include "frontdesk/consultation/KVPrt3F.h"

#include "core/data/DataSet.h"
#include "core/lib/Cp949.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/MemoText.h"
#include "core/lib/Clock.h"
#include "core/lib/TextHelpers.h"
#include "core/print/DBReport.h"
#include "core/print/FillTemplate.h"
#include "core/print/PrintForm.h"
#include "engine/xbase/Cursor.h"

namespace {

constexpr int kMemoLines = 100;
constexpr int kMemoWidth = 67;
constexpr int kContinuationLine = 17;

// Text beyond width 40 is dropped, not carried to another line.
QString cut40(const QString& text) { return SplitAtWidth(text, 1, 40).head; }

}  // namespace

QStringList TKVPrt3F::memoLines(const QString& memo) {
  QStringList lines = MemoLines(memo).mid(0, kMemoLines);
  // The width counts CP949 bytes, not characters: a Hangul syllable takes two, so at most 33 of
  // them fit into 67.
  for (QString& l : lines) l = cp949::leftBytes(l, kMemoWidth);
  return lines;
}

bool TKVPrt3F::Print(const QString& title) {
  title_ = title;
  const QString formName = ReportForm == QLatin1String("1") ? QStringLiteral("KVPRT#F1") : QStringLiteral("KVPRT#F2");
  form_.clear();
  if (!LoadPrintForm(PrintFormPath(formName + QStringLiteral(".txt")), &form_, 18)) return false;
  centredTitle_ = CenterText(title, ByteLength(line(4)));
  // The numbers follow the member order of Lines. The footer at the end of the data and the
  // ordinary page footer have a range each, though both name the same line: 18 in form 1, 10 in
  // form 2.
  if (formName == QLatin1String("KVPRT#F1"))
    lines_ = {11, 1, 10, 12, 17, 18, 18, 18, 18, 19, 19};
  else
    lines_ = {7, 1, 6, 8, 9, 10, 10, 10, 10, 11, 11};

  TxDBReport r;
  r.Title = title;
  r.FormName = formName;
  r.FooterLines = 10;
  r.Table = Table;
  r.RangeChoice = RangeChoice;
  r.PrintDialog = PrintDialog;
  r.OnReportStart = [this] { StartRun(); };
  r.OnPageHeader = [this] { PrintHeader(); };
  r.OnRecord = [this] { PrintRecord(); };
  r.OnPageFooter = [this] { PrintFooter(); };
  // The callbacks dereference runner_, so it is set before Run(). It is cleared afterwards because
  // r ends with this call.
  runner_ = &r;
  r.Run();
  runner_ = nullptr;
  return true;
}

// PrintHeader() raises the page number after using it and PrintRecord() raises the sequence number
// before using it, so both print 1 first.
void TKVPrt3F::StartRun() {
  PageNumber = 1;
  SequenceNumber = 0;
}

void TKVPrt3F::PrintHeader() {
  const TemplateEntries head = {{QStringLiteral(".TITLE"), centredTitle_, QString()},
                                {QStringLiteral(".DATE"), DateToText(appclock::get().today()), QString()},
                                {QStringLiteral(".PG"), IntToStrPad(PageNumber, 3), QString()}};
  // In the header the form line number is also the line on the page; body and footer lines go
  // below the current line instead.
  for (int i = lines_.headerFrom; i <= lines_.headerTo; ++i) runner_->Engine->PrintAt(i, 1, FillTemplate(line(i), head));
  ++PageNumber;
  // Makes the next record leave out its separator line.
  FirstOnPage = true;
}

TemplateEntries TKVPrt3F::fillEntries(const QStringList& memo) {
  DataSet& t = *Table;
  auto text = [&t](const char* field) { return t.text(field); };
  TemplateEntries e = {
      {QStringLiteral(".SEQ"), QString::asprintf("%4d", SequenceNumber), QStringLiteral("순번")},
      {QStringLiteral(".F01"), text("KVFRONT01"), QStringLiteral("상담일자")},
      {QStringLiteral(".F02"), text("KVFRONT02"), QStringLiteral("상담시간")},
      {QStringLiteral(".F03"), text("KVFRONT03"), QStringLiteral("상 담 자")},
      {QStringLiteral(".F10"), text("KVFRONT10"), QStringLiteral("고객번호")},
      {QStringLiteral(".F04"), text("KVFRONT04"), QStringLiteral("고객정보")},
      {QStringLiteral(".F05"), text("KVFRONT05"), QStringLiteral("전화번호")},
      {QStringLiteral(".F12"), text("KVFRONT12"), QStringLiteral("휴 대 폰")},
      {QStringLiteral(".F06"), cut40(text("KVFRONT06")), QStringLiteral("상담제목")},
      {QStringLiteral(".F11"), cut40(text("KVFRONT11")), QStringLiteral("기타사항1")},
      {QStringLiteral(".F13"), cut40(text("KVFRONT13")), QStringLiteral("기타사항2")},
      {QStringLiteral(".F14"), cut40(text("KVFRONT14")), QStringLiteral("기타사항3")},
      {QStringLiteral(".F15"), cut40(text("KVFRONT15")), QStringLiteral("기타사항4")},
      {QStringLiteral(".F16"), cut40(text("KVFRONT16")), QStringLiteral("기타사항5")},
      {QStringLiteral(".F07"), text("KVFRONT07"), QStringLiteral("처리일자")},
      {QStringLiteral(".F08"), text("KVFRONT08"), QStringLiteral("처리시간")},
      {QStringLiteral(".F09"), text("KVFRONT09"), QStringLiteral("처 리 자")},
  };
  // value() gives an empty string past the end, so a text of two lines leaves .MEMO3 to .MEMO6
  // blank.
  for (int i = 1; i <= 6; ++i)
    e.append({QStringLiteral(".MEMO%1").arg(i), memo.value(i - 1), QStringLiteral("상담내용%1").arg(i)});
  QString add1, add2;
  if (OnGetGuestAddress && !TrimText(text("KVFRONT10")).isEmpty()) {
    // Cleared before each lookup, or a hook that finds nothing would leave the previous customer's
    // address in place.
    Address = {};
    OnGetGuestAddress(text("KVFRONT10"), Address);
    add1 = Address.Address1;
    add2 = Address.Address2;
  }
  // Both address entries are added even when no lookup took place; they are then empty.
  e.append({QStringLiteral(".ADD1"), add1, QStringLiteral("주소(행정구역)")});
  e.append({QStringLiteral(".ADD2"), add2, QStringLiteral("주소(상세주소)")});
  return e;
}

void TKVPrt3F::PrintRecord() {
  TxPrtOn& engine = *runner_->Engine;
  // Raised before fillEntries(), which reads it for .SEQ.
  ++SequenceNumber;
  const QStringList memo =
      memoLines(cp949::decode(QByteArray::fromStdString(Table->cursor().getMemo("KVFRONT88"))));
  const TemplateEntries entries = fillEntries(memo);
  if (!FirstOnPage) engine.PrintAt(engine.CurrentLine() + 1, 1, FillTemplate(line(lines_.separator), entries));
  for (int i = lines_.bodyFrom; i <= lines_.bodyTo; ++i)
    engine.PrintAt(engine.CurrentLine() + 1, 1, FillTemplate(line(i), entries));
  // Called once per record with the entries of the body, so text lines after the sixth are not
  // among them.
  engine.WriteExcelRow(entries);
  // The body printed lines 1 to 6; the rest go on in form line 17, one each. A form
  // without such a line prints nothing for them.
  const QString continuation = line(kContinuationLine);
  if (!TrimText(continuation).isEmpty()) {
    // Index 6 is the seventh line: a text of nine lines prints three more here, indexes 6 to 8.
    for (int i = 6; i < memo.size(); ++i)
      engine.PrintAt(engine.CurrentLine() + 1, 1,
                     FillTemplate(continuation, {{QStringLiteral(".MEMO6"), memo[i], QString()}}));
  }
  FirstOnPage = false;
}

void TKVPrt3F::PrintFooter() {
  TxPrtOn& engine = *runner_->Engine;
  // A table that has run past its last record selects the end-of-data footer; the closing lines
  // follow in both cases.
  const bool atEnd = Table->cursor().eof();
  const int from = atEnd ? lines_.endFooterFrom : lines_.footerFrom;
  const int to = atEnd ? lines_.endFooterTo : lines_.footerTo;
  for (int i = from; i <= to; ++i) engine.PrintAt(engine.CurrentLine() + 1, 1, line(i));
  for (int i = lines_.closingFrom; i <= lines_.closingTo; ++i) engine.PrintAt(engine.CurrentLine() + 1, 1, line(i));
}
