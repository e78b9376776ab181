#pragma once
// A data folder with the tax-document tables (every table of the catalogue) and
// helpers to make documents for the tax tests.

#include "billing/tax/TaxDocumentStore.h"
#include "billing/tax/TaxRowMath.h"
#include "billing/tax/TaxTables.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "engine/xbase/Cursor.h"
#include "tests/TestEnvironment.h"
#include "tools/datafolder/DataFolderCreator.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace taxtest {

inline void MakeDataFolder(const QString& folder) {
  const DataFolderReport r = CreateDataFolder(folder);
  if (!r.ok()) throw std::runtime_error(r.failed.join(QLatin1Char('\n')).toStdString());
}

// A row with an item, price and quantity; amount and VAT at 10 %.
inline TaxRowInput Row(const QString& name, qint64 price, qint64 qty, bool includesVat = false) {
  TaxRowInput r;
  r.name = name;
  r.spec = QStringLiteral("규격");
  r.unit = QStringLiteral("EA");
  r.unitPrice = price;
  r.quantity = qty;
  r.amount = price * qty;
  r.includesVat = includesVat;
  r.vat = taxmath::RowVat(r.amount, includesVat, {true, 10});
  return r;
}

// A new document with the rows given (placed in rows 1, 2, ...).
inline TaxDocumentInput NewDocument(const QString& number, std::vector<TaxRowInput> rows = {},
                                    const QString& tradeName = QStringLiteral("한빛건설(주)")) {
  TaxDocumentInput in;
  in.isNew = true;
  in.number = number;
  in.issueDate = QStringLiteral("2026.03.14");
  in.partyCode = QStringLiteral("123");
  in.businessNo = QStringLiteral("123-45-67891");
  in.tradeName = tradeName;
  in.representative = QStringLiteral("김영수");
  in.address1 = QStringLiteral("서울특별시 강남구 테헤란로 152");
  in.issueKind = QStringLiteral("청구");
  in.issueState = QStringLiteral("연동예정");
  for (std::size_t i = 0; i < rows.size() && i < in.rows.size(); ++i) in.rows[i] = rows[i];
  return in;
}

// One stored line as read back.
struct StoredLine {
  QString number, code, date, name;
  qint64 price = 0, qty = 0, amount = 0, vat = 0;
  QString included;
};

inline QString field(xbase::Cursor& c, const char* name) {
  const std::string b = c.getString(name);
  return cp949::decode(QByteArray(b.data(), qsizetype(b.size())));
}

// Every live line of KVTAXB.DBF in key order.
inline std::vector<StoredLine> AllLines(DataSet& lines) {
  std::vector<StoredLine> out;
  xbase::Cursor c(lines.sharedTable());
  c.setOrder("KVTAXB01");
  for (c.first(); !c.eof(); c.next()) {
    StoredLine l;
    l.number = field(c, "KVTAXB01");
    l.code = field(c, "KVTAXB02");
    l.date = field(c, "KVTAXB03");
    l.name = field(c, "KVTAXB04").trimmed();
    l.price = qint64(c.getNumber("KVTAXB06"));
    l.qty = qint64(c.getNumber("KVTAXB07"));
    l.amount = qint64(c.getNumber("KVTAXB08"));
    l.included = field(c, "KVTAXB09");
    l.vat = qint64(c.getNumber("KVTAXB10"));
    out.push_back(l);
  }
  return out;
}

// Live headers: stored number -> record number.
inline std::vector<std::pair<QString, std::uint32_t>> AllHeaders(DataSet& header) {
  std::vector<std::pair<QString, std::uint32_t>> out;
  xbase::Cursor c(header.sharedTable());
  c.setOrder("KVTAX01");
  for (c.first(); !c.eof(); c.next()) out.push_back({field(c, "KVTAX01"), c.recno()});
  return out;
}

inline QString Codes(const std::vector<StoredLine>& lines, const QString& number) {
  QString codes;
  for (const StoredLine& l : lines)
    if (l.number == taxdoc::NumberKey(number)) codes += l.code;
  return codes;
}

// A data folder (the program folder) with the two tables open.
struct TaxTables : TestEnvironment {
  DataSet header, lines;
  TaxTables() {
    MakeDataFolder(home.path());
    OpenTaxTable(home.path(), header, false);
    OpenTaxItemTable(home.path(), lines, false);
    lines.cursor().setOrder("KVTAXB01");
  }
  // Saves and expects success; the header record.
  std::uint32_t save(const TaxDocumentInput& in) {
    const TaxStoreResult r = taxdoc::SaveDocument(header, lines, in);
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    return r.recno;
  }
  // The header's field of a record.
  QString headerText(std::uint32_t recno, const char* name) {
    xbase::Cursor c(header.sharedTable());
    c.go(recno);
    return field(c, name);
  }
  qint64 headerMoney(std::uint32_t recno, const char* name) {
    xbase::Cursor c(header.sharedTable());
    c.go(recno);
    return qint64(c.getNumber(name));
  }
};

}  // namespace taxtest
