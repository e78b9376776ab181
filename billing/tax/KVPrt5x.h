#pragma once
// The issue lists of the tax register, text reports through TxDBReport over a data
// set of their own on KVTAX.DBF:
//   TKVPrt51  기간별 발행내역서, one line per document            (sys\KVPRT#51.txt)
//   TKVPrt53  the same with each document's lines under it         (sys\KVPRT#53.txt)
//   TKVPrt52  업체별 세금계산서 발행내역, grouped by business number (sys\KVPRT#52.txt)
// The register sets Order (51, 53), Filter, CompanyMode (52) and calls Run(title).
// Counters are never cut and totals are 64-bit.
//
//   TKVPrt51 list;  list.Order = 2;  list.Filter = request.filter;  list.Run(request.title);

#include "core/data/DataSet.h"
#include "core/print/DBReport.h"
#include "core/print/TemplateEntry.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class TaxIssueList {
 public:
  virtual ~TaxIssueList() = default;

  int RangeOption = 0;  // the register passes 0
  int Order = 1;        // KVTAX.DBF order (TKVPrt52 always uses tag KVTAX04)
  QString Filter;
  QString DataFolder;   // empty: GetDataFolder()
  std::function<bool(TxPrtOn& engine, const QString& formName)> PrintDialog;  // tests

  // Loads the form, opens the table, runs the report. False when the form or the
  // table could not be used (the user was told).
  bool Run(const QString& title);
  PassResult LastPass = PassResult::None;

  // The 22 entries of the current header record with its counter text.
  static TemplateEntries RecordEntries(DataSet& header, const QString& seq);

 protected:
  virtual QString formName() const = 0;  // "KVPRT#51"
  virtual int formLines() const = 0;     // 15 or 22
  virtual void openMore(const QString& folder) { (void)folder; }
  virtual void reset();
  virtual void record() = 0;
  virtual void footer(bool atEnd) = 0;
  virtual int order() const { return Order; }

  void pageHeader();
  // Prints form line n (1-based), filled, on the next line.
  void printLine(int n, const TemplateEntries& entries);
  static QString money(qint64 value);
  qint64 field(const char* name) const;

  TxDBReport* runner_ = nullptr;
  DataSet header_;
  QStringList form_;
  QString title_;
  int page_ = 1;
  qint64 counter_ = 0;
  bool firstOnPage_ = false;
  qint64 tot13_ = 0, tot14_ = 0, tot15_ = 0;
};

class TKVPrt51 : public TaxIssueList {
 protected:
  QString formName() const override { return QStringLiteral("KVPRT#51"); }
  int formLines() const override { return 15; }
  void record() override;
  void footer(bool atEnd) override;
};

class TKVPrt53 : public TaxIssueList {
 protected:
  QString formName() const override { return QStringLiteral("KVPRT#53"); }
  int formLines() const override { return 15; }
  void openMore(const QString& folder) override;
  void record() override;
  void footer(bool atEnd) override;

 private:
  DataSet lines_;
};

class TKVPrt52 : public TaxIssueList {
 public:
  int CompanyMode = 1;  // 1 all companies, 2 by trade name, 3 by business number

 protected:
  QString formName() const override { return QStringLiteral("KVPRT#52"); }
  int formLines() const override { return 22; }
  int order() const override { return -1; }
  void reset() override;
  void record() override;
  void footer(bool atEnd) override;

 private:
  TemplateEntries groupEntries() const;
  QString groupNo_;
  qint64 groupCount_ = 0;
  qint64 sum13_ = 0, sum14_ = 0, sum15_ = 0;
};
