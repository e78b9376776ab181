/*
 * Builds tax documents from three constant tables and saves them one by one through the document
 * store. Each kDocuments row points at a party and a first item by index; the loop copies the
 * party's details, works out the lines with taxmath and hands header and lines to SaveDocument
 * together. Numbers are proposed from the header table, so each document has to be saved before
 * the next one asks for its number. ReportDemoTaxDocuments wraps this for the command line.
 */
#include "tools/datafolder/DemoTaxDocuments.h"

#include "billing/tax/TaxDocumentStore.h"
#include "billing/tax/TaxRowMath.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Clock.h"
#include "core/lib/DateHelpers.h"

#include <QTextStream>

namespace {

// The buyer's details as copied into a document. Code, business number, mobile and email are read
// as Latin-1 and must stay plain ASCII; the other fields are UTF-8.
struct Party {
  const char* code;
  const char* businessNo;
  const char* name;
  const char* representative;
  const char* address1;
  const char* address2;
  const char* type;
  const char* item;
  const char* contact;
  const char* mobile;
  const char* email;
};

const Party kParties[] = {
    {"1001", "123-45-67891", "한빛건설(주)", "김영수", "서울특별시 강남구 테헤란로 152", "12층", "건설업", "토목공사",
     "박지훈", "010-2345-6789", "account@hanbit.example.com"},
    {"1002", "214-86-93121", "대성산업개발", "이정민", "서울특별시 서초구 강남대로 373", "5층", "건설업", "실내건축",
     "최민지", "010-3456-7890", "tax@daesung.example.com"},
    {"1003", "305-81-74629", "푸른조경", "박성호", "경기도 성남시 분당구 판교역로 235", "B동 201호", "서비스",
     "조경관리", "정수빈", "010-4567-8901", "green@example.com"},
    {"1004", "410-26-37586", "미래물류(주)", "최동욱", "경기도 수원시 영통구 광교로 107", "", "운수업", "화물운송",
     "한예린", "010-5678-9012", "mirae@example.com"},
    {"1005", "508-12-93476", "서울푸드시스템", "정은경", "서울특별시 마포구 월드컵북로 396", "3층", "도소매",
     "식자재", "오태양", "010-6789-0123", "food@example.com"},
    {"1006", "617-34-59828", "동방설비", "강민호", "서울특별시 영등포구 국제금융로 10", "", "건설업", "기계설비",
     "윤하늘", "010-7890-1234", "dongbang@example.com"},
    {"1007", "220-81-55336", "새한인테리어", "윤서연", "경기도 고양시 일산동구 중앙로 1275", "2층", "건설업",
     "인테리어", "임도윤", "010-8901-2345", "saehan@example.com"},
    {"1008", "135-08-27499", "청솔빌딩관리", "임재현", "경기도 부천시 길주로 210", "관리사무소", "서비스",
     "시설관리", "서지우", "010-9012-3456", "chungsol@example.com"},
};

struct Item {
  const char* name;
  const char* spec;
  const char* unit;
  qint64 price;
};

const Item kItems[] = {
    {"일용인력 공급", "보통인부", "명", 150000}, {"일용인력 공급", "기능공", "명", 220000},
    {"현장 정리", "1일", "식", 300000},          {"자재 운반", "1톤", "회", 120000},
    {"청소 용역", "월간", "식", 1100000},        {"조경 관리", "수목전지", "식", 850000},
    {"설비 점검", "정기", "회", 275000},         {"야간 작업", "추가수당", "명", 80000},
};

// One document to make. party and firstItem are zero-based indexes into kParties and kItems, so
// reordering those tables changes the documents. lines must not exceed the rows TaxDocumentInput
// holds.
struct Document {
  int party;
  int daysAgo;
  const char* issueKind;
  const char* payKind;
  const char* state;
  int firstItem;
  int lines;
  bool includesVat;
};

// Oldest first, so the documents are saved in the order of their issue dates.
const Document kDocuments[] = {
    {0, 40, "청구", "외상", "발행완료", 0, 3, false}, {1, 36, "영수", "현금", "발행완료", 1, 2, false},
    {2, 33, "청구", "", "연동완료", 5, 1, false},     {3, 29, "청구", "외상", "발행완료", 3, 4, false},
    {4, 26, "영수", "수표", "발행안함", 4, 1, true},  {0, 22, "청구", "외상", "발행완료", 0, 5, false},
    {5, 19, "청구", "어음", "연동완료", 6, 2, false}, {6, 15, "청구", "", "연동예정", 1, 3, false},
    {7, 12, "영수", "현금", "수정예정", 4, 2, true},  {2, 8, "청구", "외상", "연동예정", 5, 2, false},
    {3, 5, "청구", "", "연동예정", 2, 3, false},      {1, 2, "제외", "", "발행안함", 7, 1, false},
};

}  // namespace

int AddDemoTaxDocuments(const QString& folder, const QStringList& tables, QStringList* failed) {
  // A document is split over both tables, so neither is filled alone.
  if (!tables.contains(QLatin1String("KVTAX.DBF")) || !tables.contains(QLatin1String("KVTAXB.DBF"))) return 0;
  int written = 0;
  try {
    DataSet header, lines;
    OpenTaxTable(folder, header, false);
    OpenTaxItemTable(folder, lines, false);
    const QDate today = appclock::get().today();
    const taxmath::VatRule vat;
    for (const Document& d : kDocuments) {
      const Party& p = kParties[d.party];
      TaxDocumentInput in;
      in.isNew = true;
      in.number = taxdoc::ProposeNumber(header);
      in.issueDate = DateToText(today.addDays(-d.daysAgo));
      in.partyCode = QString::fromLatin1(p.code);
      in.businessNo = QString::fromLatin1(p.businessNo);
      in.tradeName = QString::fromUtf8(p.name);
      in.representative = QString::fromUtf8(p.representative);
      in.address1 = QString::fromUtf8(p.address1);
      in.address2 = QString::fromUtf8(p.address2);
      in.businessType = QString::fromUtf8(p.type);
      in.businessItem = QString::fromUtf8(p.item);
      in.contact = QString::fromUtf8(p.contact);
      in.mobile = QString::fromLatin1(p.mobile);
      in.email = QString::fromLatin1(p.email);
      in.issueKind = QString::fromUtf8(d.issueKind);
      in.payKind = QString::fromUtf8(d.payKind);
      in.issueState = QString::fromUtf8(d.state);
      for (int k = 0; k < d.lines; ++k) {
        // Lines take consecutive items: first item 3 with four lines gives items 3 to 6. The
        // remainder wraps to the start of the list, which no present row needs, but a longer one
        // would.
        const Item& item = kItems[(d.firstItem + k) % std::size(kItems)];
        TaxRowInput& row = in.rows[std::size_t(k)];
        // The last line falls on the issue date and each earlier one a day before the next: three
        // lines issued 40 days ago are dated 42, 41 and 40 days back.
        row.date = DateToText(today.addDays(-d.daysAgo - (d.lines - 1 - k)));
        row.name = QString::fromUtf8(item.name);
        row.spec = QString::fromUtf8(item.spec);
        row.unit = QString::fromUtf8(item.unit);
        row.unitPrice = item.price;
        // Varies between 1 and 6 without a random source: party 0 gets 1, 4, 1, 4, 1 over five
        // lines, party 1 gets 2, 5.
        row.quantity = 1 + (d.party + k * 3) % 6;
        row.amount = taxmath::ComputeRowAmount(row.unitPrice, row.quantity).amount;
        row.includesVat = d.includesVat;
        // Needs the row's amount and its VAT flag, so both are set before it.
        row.vat = taxmath::RowVat(row.amount, row.includesVat, vat);
      }
      const TaxStoreResult r = taxdoc::SaveDocument(header, lines, in);
      if (!r.ok()) {
        if (failed) *failed << QStringLiteral("KVTAX.DBF: %1").arg(r.message);
        // Stops at the first refused document; the ones before it are kept and counted.
        break;
      }
      ++written;
    }
  } catch (const xbase::Error& e) {
    // An exception also ends the run, and the count so far is still returned. failed may be null,
    // in which case the reason is dropped.
    if (failed) *failed << QStringLiteral("KVTAX.DBF: %1").arg(QString::fromUtf8(e.what()));
  }
  return written;
}

// The count is printed even after a failure, so a partial run shows how far it got. Tables not
// created in this run give 0 documents and true.
bool ReportDemoTaxDocuments(const QString& folder, const QStringList& tables, QTextStream& out, QTextStream& err) {
  QStringList failed;
  const int written = AddDemoTaxDocuments(folder, tables, &failed);
  out << "demo     " << written << " tax documents\n";
  for (const QString& line : failed) err << "failed   " << line << "\n";
  return failed.isEmpty();
}
