#pragma once
// The tax tables with "today" fixed at 2026.03.14 10:00, VAT on at 10 %, and the
// tax-document editor opened on them (shown, its first show done) in a given mode.
// Shared by the editor's tests.

#include "billing/tax/KVTaxItem.h"
#include "core/lib/Clock.h"
#include "tests/billing/TaxFixture.h"

#include "core/ui/xEdit.h"

#include <QCheckBox>
#include <QCoreApplication>

#include <memory>

namespace taxtest {

struct EditorFixture : TaxTables {
  EditorFixture() {
    appclock::install(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 14), QTime(10, 0))));
    settings[TSGSet::SGS_BUGAOK] = "Y";
    settings[TSGSet::SGS_BUGAPER] = "10";
  }
  ~EditorFixture() { appclock::install(nullptr); }

  // "신규" or "수정" (the header data set's current record).
  std::unique_ptr<TFormKVTaxItem> open(const QString& mode) {
    auto e = std::make_unique<TFormKVTaxItem>();
    e->Mode = mode;
    e->HeaderTable = &header;
    e->LineTable = &lines;
    e->Settings = settings;
    e->show();
    QCoreApplication::processEvents();
    return e;
  }
  // Fills row `row` (1..20) as typed and works out its amount.
  static void typeRow(TFormKVTaxItem& e, int row, const QString& name, const QString& price, const QString& qty,
                      bool ticked = false) {
    TFormKVTaxItem::Row& r = e.Rows[std::size_t(row - 1)];
    r.name->SetText(name);
    r.price->SetText(price);
    r.qty->SetText(qty);
    r.inc->setChecked(ticked);
    e.LineAmount(row);
  }
  TSGSet settings;
};

}  // namespace taxtest
