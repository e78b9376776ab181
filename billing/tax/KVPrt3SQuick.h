#pragma once
// TFormKVPrt3SQuick: the tax invoice drawn whole on blank A4 paper (SGS_SFORM "5"):
// the ruled boxes, the headings and the document's values, the receiver's copy (navy)
// above and the supplier's copy (red) 138.1 mm lower, one page per document. Drawn
// with QPainter in millimetres; shown in Qt's print preview, from which the user
// prints or saves a PDF. Hangul values are drawn in NanumGothic.
//
// The documents are those of the header data set: from its first record when
// documents are selected (the register narrowed the set to them), else the current
// one. A document whose amounts do not fit the digit boxes is left out and named.

#include "billing/tax/TaxDocument.h"
#include "billing/tax/TaxSettings.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class DataSet;
class QPainter;
class QPrinter;

class TFormKVPrt3SQuick {
 public:
  QString Mode = QStringLiteral("TAX");
  DataSet* Header = nullptr;
  DataSet* Lines = nullptr;
  bool OfferCurrent = true;  // not used by this form
  bool Selected = false;
  int DocumentCount = 1;     // the register's selection count (informational)
  TSGSet Settings;

  // One page: the value fields of the upper copy by name ("QRLabelDoc01",
  // "QRLabelPum01", ...); the lower copy carries the same values.
  using Page = QMap<QString, QString>;

  // Reads the documents into Pages (Skipped names those left out). False when
  // nothing can be printed (the user was told).
  bool BuildPages();
  std::vector<Page> Pages;
  QStringList Skipped;

  // Builds the pages and shows the preview (tests replace ShowPreview).
  void RunReport();
  // Sets the preview's printer up: A4 portrait, the whole page; a printer that writes
  // PDF files proposes one in the program folder's DOC.
  static void SetUpPrinter(QPrinter& printer);
  // Draws every page onto the printer.
  void PrintPages(QPrinter& printer) const;
  // Writes the pages as a PDF file; false with *error.
  bool SavePdf(const QString& path, QString* error) const;

  std::function<void(TFormKVPrt3SQuick& report)> ShowPreview;  // empty: QPrintPreviewDialog

  // The value fields of one document.
  Page FillDocument(const TaxDocument& doc) const;

 private:
  void drawPage(QPainter& p, const Page& page, double dotsPerMm) const;
};
