/*
 * Pairs each shared table with its layout from the catalog and hands both to openrule::open, which
 * does the actual opening. Most openers are one-line calls through openShared, differing just in
 * the definition they pass. The code list, the lot and road post codes and the province tables
 * depart from that pattern, in their options, folder or file name. No state is kept here: the
 * result of an open lives in the caller's DataSet, and errors reach the caller as exceptions
 * because nothing is caught.
 */
#include "core/data/TableOpeners.h"

#include "core/data/OpenRule.h"
#include "core/data/TableCatalog.h"
#include "core/lib/Paths.h"

#include <QFileInfo>

namespace {

// Options not set here keep the defaults of openrule::Options. The two flags are adjacent bools,
// so swapping them at a call would still compile.
void openShared(const QString& folder, DataSet& table, const xbase::TableDef& def, bool commitFull, bool rebuild) {
  openrule::Options options;
  options.commitFull = commitFull;
  options.rebuild = rebuild;
  openrule::open(folder, table, def, options);
}

QString programZipFolder() { return paths::resolvePath(paths::programFolder(), "ZIPCODE"); }

}  // namespace

void OpenEventLogTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild) {
  openShared(folder, table, catalog::eventLogTable(), commitFull, rebuild);
}
void OpenAnniversaryTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild) {
  openShared(folder, table, catalog::anniversaryTable(), commitFull, rebuild);
}
void OpenConsultationTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild) {
  openShared(folder, table, catalog::consultationTable(), commitFull, rebuild);
}
void OpenSmsTemplateTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild) {
  openShared(folder, table, catalog::smsTemplateTable(), commitFull, rebuild);
}
void OpenCallLogTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild) {
  openShared(folder, table, catalog::callLogTable(), commitFull, rebuild);
}
void OpenOldCallLogTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild) {
  openShared(folder, table, catalog::oldCallLogTable(), commitFull, rebuild);
}
void OpenTaxTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild) {
  openShared(folder, table, catalog::taxTable(), commitFull, rebuild);
}
void OpenTaxItemTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild) {
  openShared(folder, table, catalog::taxItemTable(), commitFull, rebuild);
}
void OpenDocumentTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild) {
  openShared(folder, table, catalog::documentTable(), commitFull, rebuild);
}
void OpenCmsAccountTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild) {
  openShared(folder, table, catalog::cmsAccountTable(), commitFull, rebuild);
}
void OpenCmsDetailTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild) {
  openShared(folder, table, catalog::cmsDetailTable(), commitFull, rebuild);
}
void OpenCashReceiptTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild) {
  openShared(folder, table, catalog::cashReceiptTable(), commitFull, rebuild);
}

// The rebuild argument is left unnamed because with buildTags off there are no tags to build
// again; passing true changes nothing.
void OpenCodeListTable(const QString& folder, DataSet& table, bool commitFull, bool) {
  openrule::Options options;
  options.commitFull = commitFull;
  options.buildTags = false;
  openrule::open(folder, table, catalog::codeListTable(), options);
}

void OpenLotPostcodeTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild) {
  const QString zip = programZipFolder();
  // The test looks for the road table ZIPCODE.DBF, not for POSTCODE.DBF itself, so both post-code
  // tables are taken from the program folder together. Only the chosen folder is passed on.
  const bool inProgram = QFileInfo(paths::resolvePath(zip, "ZIPCODE.DBF")).isFile();
  openShared(inProgram ? zip : folder, table, catalog::lotPostcodeTable(), commitFull, rebuild);
}

void OpenRoadPostcodeTable(const QString&, DataSet& table, bool commitFull, bool rebuild) {
  openShared(programZipFolder(), table, catalog::roadPostcodeTable(), commitFull, rebuild);
}

void OpenProvinceTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild) {
  // The file is picked by the name the caller set on the DataSet, so it is read and checked before
  // the rule runs. Trimming serves the check alone: a name of spaces throws, while any other is
  // passed on exactly as set.
  const QString name = table.tableName();
  if (name.trimmed().isEmpty())
    throw xbase::Error(xbase::Error::Kind::NotFound, "열 주소 테이블의 이름이 지정되지 않았습니다.");
  openrule::Options options;
  options.commitFull = commitFull;
  options.rebuild = rebuild;
  openrule::open(paths::resolvePath(folder, "ZIPCODE"), table, catalog::provinceTable(""), options, name);
}
