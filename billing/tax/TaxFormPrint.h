#pragma once
// The base of the tax-document prints that put one document on a page through the
// record runner TxDBReport2: the tax invoice on pre-printed papers (TKVPrt3S) and the
// transaction statement (TKVPrt3T). It reads each document once (ReadTaxDocument),
// leaves out a document whose amounts do not fit the chosen form's boxes (named to the
// user when the run ends) and hands the rest to the form's layout.
//
// Layouts place texts relative to the line of the previous item ("step") with line
// and column fractions; every placement is also kept in Placements so a test can read
// where each text went on any target.

#include "billing/tax/TaxDocument.h"
#include "billing/tax/TaxSettings.h"
#include "core/print/DBReport.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <set>

class TaxFormPrint {
 public:
  virtual ~TaxFormPrint() = default;

  DataSet* Header = nullptr;  // the register's KVTAX.DBF data set (narrowed to the selection)
  DataSet* Lines = nullptr;   // its KVTAXB.DBF data set
  bool OfferCurrent = true;
  bool Selected = false;
  TSGSet Settings;
  std::function<bool(TxPrtOn& engine, const QString& formName)> PrintDialog;  // tests

  // Runs the print dialog and its passes.
  void Print(const QString& title);

  PassResult LastPass = PassResult::None;
  QStringList Skipped;     // documents left out of the last run
  QStringList Placements;  // "line col lf cf|text" of every text placed
  int DocumentsPrinted = 0;

  // The form name the settings choose (empty for a value outside the list).
  virtual QString FormName() const = 0;

 protected:
  // Called once before the dialog; false ends the print (a template is missing).
  virtual bool Prepare() { return true; }
  virtual void Configure(TxDBReport2& runner) { (void)runner; }
  // Why the document does not fit the form (empty when it does).
  virtual QString CheckFits(const TaxDocument& doc) const { (void)doc; return {}; }
  virtual void PrintDocument(const TaxDocument& doc) = 0;

  // Placing texts. at(): absolute line; step(): lines below the current line.
  void at(int line, int column, const QString& text, double lf = 0, double cf = 0);
  void step(int lines, int column, const QString& text, double lf = 0, double cf = 0);
  // Dot offsets (vertical, horizontal).
  void dots(int line, int column, const QString& text, int dy, int dx);
  int line() const;
  void newPage();
  TxPrtOn* engine() const { return runner_ ? runner_->Engine : nullptr; }

 private:
  void log(int line, int column, const QString& text, double lf, double cf);
  TxDBReport2* runner_ = nullptr;
  TaxDocument current_;
  bool haveCurrent_ = false;
  std::set<QString> skippedSet_;
  int line_ = 0;
};
