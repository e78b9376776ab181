#pragma once
// One tax document in the form in which it goes to the electronic tax-invoice
// service (TTaxBaro), and the rules that turn it into the service's invoice.
//
//   TaxDocument doc = ReadTaxDocument(header, lines, settings);
//   TTaxBaro baro = TTaxBaro::FromDocument(doc);
//   ETaxInvoice inv = BuildInvoice(baro, account, settings, key, InvoiceUse::Register);
//
// Rows 1..LineCount are the document's lines in line-code order (every one dated with
// the document's issue date); row 21 (`summary`) is the one-line form: the first
// item's name (" 외" + (n - 1) + "건" from two lines on), quantity 1, unit price and
// amount KVTAX13, VAT KVTAX14. Money is 64-bit.

#include "billing/tax/TaxDocument.h"
#include "billing/etax/ETaxAccount.h"
#include "platform/ETaxService.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

struct TTaxBaroLine {
  QString date;   // "YYYYMMDD"
  QString name, spec;
  qint64 qty = 0, unitPrice = 0, supply = 0, tax = 0;
};

struct TTaxBaro {
  // The header texts as read (blank-padded).
  QString DocNumber, BuyerName, BuyerCEO, BuyerAddr1, BuyerAddr2, BuyerBizType, BuyerBizClass, BuyerBizNumber,
      BuyerContact, BuyerMobile, BuyerEmail, IssueKind, IssueDate, PayKind, IssueState, DocRemark1, DocRemark2;
  qint64 SupplyTotal = 0, VatTotal = 0, GrandTotal = 0;
  bool SummaryOnly = false;
  std::vector<TTaxBaroLine> lines;  // rows 1..LineCount
  TTaxBaroLine summary;             // row 21
  int LineCount() const { return int(lines.size()); }

  static TTaxBaro FromDocument(const TaxDocument& doc);
};

enum class InvoiceUse { Register, Update };

// The invoice for a registration (under a fresh key) or an update (under the stored
// key). An update follows the print options for quantity and unit price but always
// carries the line's amounts.
ETaxInvoice BuildInvoice(const TTaxBaro& doc, const ETaxAccount& account, const TSGSet& settings,
                         const QString& mgtKey, InvoiceUse use);

// "zk" + yymmddhhnnsszzz of the moment (17 characters).
QString MakeManagementKey(const QDateTime& at);

// The date "YYYY.MM.DD" followed by the word of the state code's first digit
// ("1" 임시저장, "2" 발행진행, "3" 발행완료, "4" 발행거부, "5" 발행취소; other: nothing).
QString StateText(const QDate& today, qint64 code);
// BarobillState 3000..3999: the invoice is issued.
inline bool IsIssuedState(qint64 code) { return code >= 3000 && code <= 3999; }
