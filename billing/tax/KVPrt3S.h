#pragma once
// TKVPrt3S: tax invoices on pre-printed papers (SGS_SFORM "1" to "4"): every value
// placed at a fixed line and column of the print engine, shifted by fractions of a
// line or character (S2, S3, S5) or by printer dots (S4). Two copies per document
// on S2, S4 and S5, one on S3. The register hands it its data sets (narrowed to the
// selection), a copy of the settings and calls Print("세금계산서 인쇄").

#include "billing/tax/TaxFormPrint.h"
#include "billing/tax/TaxPrintRows.h"

class TKVPrt3S : public TaxFormPrint {
 public:
  QString FormName() const override;

 protected:
  void Configure(TxDBReport2& runner) override;
  QString CheckFits(const TaxDocument& doc) const override;
  void PrintDocument(const TaxDocument& doc) override;

 private:
  void PrintFormS2(int firstStep, double lf, double cf, bool s3 = false);
  void PrintFormS3(int firstStep, double lf, double cf) { PrintFormS2(firstStep, lf, cf, true); }
  void PrintFormS4(int firstStep);
  void PrintFormS5(int firstStep, double lf, double cf);

  // The document being printed.
  const TaxDocument* doc_ = nullptr;
  TaxPrintRows rows_;
  QString supplierNo_, receiverNo_;
};
