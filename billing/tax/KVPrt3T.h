#pragma once
// TKVPrt3T: transaction statements. Forms "1" (KVPRT#T2.TXT, pre-printed A4, two
// copies a page, 14 rows) and "2" (KVPRT#T3.TXT, continuous paper, 18 rows) are placed
// at lines and columns like the tax invoice; forms "3" and "4" fill the text templates
// sys\KVPRT#T4.TXT and KVPRT#T5.TXT page by page (15 rows a page; the template's 16th
// row stays empty so no line prints twice).

#include "billing/tax/TaxFormPrint.h"
#include "billing/tax/TaxPrintRows.h"
#include "core/print/TemplateEntry.h"

#include <QStringList>

class TKVPrt3T : public TaxFormPrint {
 public:
  QString FormName() const override;

  static constexpr int kTemplateLines = 80;
  QStringList TemplateLines;  // T4/T5, loaded by Print
  // The entries of template page `page` of `pages` from slot firstSlot (1-based).
  TemplateEntries PageEntries(int page, int pages, int firstSlot) const;

 protected:
  bool Prepare() override;
  void Configure(TxDBReport2& runner) override;
  void PrintDocument(const TaxDocument& doc) override;

 private:
  void PrintFormT2Page(int page, int pages, double lf, double cf, int firstStep, int firstSlot);
  void PrintFormT3();
  void FillFormPage(int page, int pages, int firstSlot);
  const TLSTRec* slot(int n) const;  // 1-based; nullptr past the filled slots

  const TaxDocument* doc_ = nullptr;
  TaxPrintRows rows_;
  QString supplierNo_, receiverNo_;
};
