/*
 * Checks the table layouts the catalog hands out, as definitions only, without opening a table on
 * disk. One test runs over everything everyLayout() collects and applies general DBF limits; the
 * others pin particular names, widths, tag orders and lookups as literals. A layout carries a file
 * name, fields and tags, and field() is how the tests reach one column by its name. A deliberate
 * change to a pinned layout therefore needs the matching literal changed here as well.
 */
#include "core/data/TableCatalog.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <set>

namespace {

// Linear search with an exact, case-sensitive match; an unknown name gives nullptr. The pointer
// goes into t.fields, so the table must outlive it: keep no result from a temporary TableDef.
const xbase::FieldDef* field(const xbase::TableDef& t, const std::string& name) {
  for (const auto& f : t.fields)
    if (f.name == name) return &f;
  return nullptr;
}

// Copies the fixed layouts, then adds one sample from each of the two functions that build a
// layout from an argument, so one year and one province stand for the rest.
std::vector<xbase::TableDef> everyLayout() {
  std::vector<xbase::TableDef> all;
  for (const auto& e : catalog::allTables()) all.push_back(e.def);
  all.push_back(catalog::yearPlannerTable(2026));
  all.push_back(catalog::provinceTable("sw"));
  return all;
}

}  // namespace

TEST(TableCatalog, EveryLayoutIsAValidDbfLayout) {
  for (const auto& t : everyLayout()) {
    SCOPED_TRACE(t.fileName);
    std::set<std::string> names;
    for (const auto& f : t.fields) {
      SCOPED_TRACE(f.name);
      EXPECT_LE(f.name.size(), 10u);
      EXPECT_TRUE(names.insert(f.name).second) << "duplicate field";
      switch (f.type) {
        case xbase::FieldType::Character: EXPECT_TRUE(f.width >= 1 && f.width <= 254); break;
        // The decimals are part of the width, so they must stay below it: 5 wide with 4 decimals
        // passes, 5 wide with 5 fails.
        case xbase::FieldType::Numeric: EXPECT_TRUE(f.width >= 1 && f.width <= 20 && f.decimals < f.width); break;
        case xbase::FieldType::Memo: EXPECT_EQ(f.width, 10); break;
        case xbase::FieldType::Date: EXPECT_EQ(f.width, 8); break;
        case xbase::FieldType::Logical: EXPECT_EQ(f.width, 1); break;
      }
    }
    EXPECT_LT(xbase::recordLength(t.fields), 4000);
    std::set<std::string> tags;
    for (const auto& tag : t.tags) {
      SCOPED_TRACE(tag.name);
      EXPECT_LE(tag.name.size(), 10u);
      EXPECT_TRUE(tags.insert(tag.name).second) << "duplicate tag";
      // Every part of a key is a character field of the table.
      const QStringList parts = QString::fromStdString(tag.expression).split('+');
      // "KVFRONT01+KVFRONT02+KVFRONT03" gives three names to look up; an expression without '+'
      // gives itself as the single part.
      for (const QString& part : parts) {
        const auto* f = field(t, part.toStdString());
        // Ends the test on an unknown name, because f is dereferenced right below.
        ASSERT_NE(f, nullptr) << part.toStdString();
        // Only joined keys are held to character parts. A key of one field may also be numeric,
        // date or logical; memo is ruled out for both by the next check.
        if (parts.size() > 1) EXPECT_EQ(f->type, xbase::FieldType::Character);
        EXPECT_NE(f->type, xbase::FieldType::Memo);
      }
    }
  }
}

TEST(TableCatalog, FileNamesAreUniqueAndFound) {
  std::set<std::string> files;
  for (const auto& e : catalog::allTables()) EXPECT_TRUE(files.insert(e.def.fileName).second) << e.def.fileName;
  for (const char* name : {"KVCIDT.DBF", "KVCID.DBF", "KVFRONT.DBF", "PJS.DBF", "PJT.DBF", "PJP.DBF", "PJD.DBF",
                           "PJDS.DBF", "PJH.DBF", "PJPS.DBF", "PJSS.DBF", "PJG.DBF", "PJTBL01.DBF", "PJTBL02.DBF",
                           "PJTBL03.DBF", "KVMS.DBF", "KVCMS.DBF", "KVCMSP.DBF", "KVDOC.DBF", "KVSMS.DBF",
                           "KVTAX.DBF", "KVTAXB.DBF", "KVECASH.DBF", "KVEVENT.DBF", "KVWITH.DBF", "ZIPCODE.DBF",
                           "POSTCODE.DBF"})
    EXPECT_NE(catalog::findTable(name), nullptr) << name;
  // The lookup ignores case, and the entry found carries the catalog's own upper-case spelling,
  // not the text asked for.
  const auto* lower = catalog::findTable("kvfront.dbf");
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(lower->def.fileName, "KVFRONT.DBF");
  EXPECT_EQ(catalog::findTable("NOPE.DBF"), nullptr);
}

// Tag names, key expressions and their order are what other programs sharing the
// folder and the windows' order numbers rely on.
TEST(TableCatalog, TagsInTheirBuildOrder) {
  struct Case {
    const xbase::TableDef& def;
    std::vector<std::pair<std::string, std::string>> tags;
  };
  // The place in each list is the expected place in tags. A tag's name does not tell its key:
  // KVCMSP08 is built on KVCMSP03+KVCMSP08, so name and expression are both spelled out.
  const Case cases[] = {
      {catalog::callLogTable(), {{"CIDDATE", "CIDDATE+CIDTIME"}, {"CIDSERI", "CIDSERI+CIDDATE+CIDTIME"}, {"CIDSNUM", "CIDSNUM"}}},
      {catalog::consultationTable(),
       {{"KVFRONT01", "KVFRONT01+KVFRONT02+KVFRONT03"}, {"KVFRONT03", "KVFRONT03+KVFRONT01+KVFRONT02"},
        {"KVFRONT10", "KVFRONT10"}, {"KVFRONT04", "KVFRONT04"}, {"KVFRONT09", "KVFRONT09+KVFRONT07+KVFRONT08"},
        {"KVFRONT77", "KVFRONT77"}}},
      {catalog::anniversaryTable(),
       {{"KVMS00", "KVMS00"}, {"KVMS02", "KVMS02"}, {"KVMS06", "KVMS06"}, {"KVMS04", "KVMS04"}, {"KVMS08", "KVMS08"},
        {"KVDM12", "KVDM12"}, {"KVDM05", "KVDM05"}, {"KVMS02M", "KVMS02M"}, {"KVMS01", "KVMS01+KVMS04+KVMS07"}}},
      {catalog::cmsDetailTable(),
       {{"KVCMSP01", "KVCMSP01+KVCMSP07"}, {"KVCMSP02", "KVCMSP02+KVCMSP03+KVCMSP08"},
        {"KVCMSP03", "KVCMSP03+KVCMSP01"}, {"KVCMSP04", "KVCMSP04"}, {"KVCMSP08", "KVCMSP03+KVCMSP08"},
        {"KVCMSP51", "KVCMSP51"}}},
      {catalog::memberTable(),
       {{"PJP01", "PJP01"}, {"PJP03", "PJP03"}, {"PJP04", "PJP04"}, {"PJP02", "PJP02"}, {"PJP50", "PJP50"},
        {"PJP51", "PJP51"}, {"KVM55", "KVM55"}, {"KVM66", "KVM66"}}},
      {catalog::attendanceTable(),
       {{"PJG00", "PJG00+PJG01"}, {"PJG07", "PJG07+PJG01"}, {"PJG05", "PJG05"}, {"PJG06", "PJG06"},
        {"PJG12", "PJG12"}, {"PJG11", "PJG11"}, {"PJG16", "PJG16+PJG17"}, {"PJG77", "PJG77"}}},
      {catalog::taxTable(),
       {{"KVTAX01", "KVTAX01"}, {"KVTAX02", "KVTAX02"}, {"KVTAX03", "KVTAX03"},
        {"KVTAX04", "KVTAX04+KVTAX02+KVTAX03"}, {"KVTAX05", "KVTAX05"}, {"KVTAX29", "KVTAX29"}}},
      {catalog::cashReceiptTable(), {{"KVEC18", "KVEC18"}, {"KVEC01", "KVEC01"}, {"KVEC04", "KVEC04"}, {"KVEC65", "KVEC65"}}},
      {catalog::smsTemplateTable(), {{"SMSGRP", "SMSGRP+SMSMSG"}}},
      {catalog::eventLogTable(), {{"KVEVENT01", "KVEVENT01"}, {"KVEVENT05", "KVEVENT05"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.def.fileName);
    // The loop indexes both lists with the same i, so their sizes must agree first.
    ASSERT_EQ(c.def.tags.size(), c.tags.size());
    for (std::size_t i = 0; i < c.tags.size(); ++i) {
      EXPECT_EQ(c.def.tags[i].name, c.tags[i].first);
      EXPECT_EQ(c.def.tags[i].expression, c.tags[i].second);
      EXPECT_FALSE(c.def.tags[i].unique);
    }
  }
  // Only the area code list keeps one row per code.
  ASSERT_EQ(catalog::areaTable().tags.size(), 2u);
  // The index counts from 0, so this is the second tag; a unique tag elsewhere in the cases above
  // would fail.
  EXPECT_TRUE(catalog::areaTable().tags[1].unique);
  EXPECT_EQ(catalog::areaTable().tags[1].name, "CODE");
  EXPECT_TRUE(catalog::codeListTable().tags.empty());
}

TEST(TableCatalog, CallLogHoldsWhatTheFrontDeskWrites) {
  for (const auto* t : {&catalog::callLogTable(), &catalog::oldCallLogTable()}) {
    const auto* snum = field(*t, "CIDSNUM");
    ASSERT_NE(snum, nullptr);
    EXPECT_EQ(snum->type, xbase::FieldType::Character);
    EXPECT_GE(snum->width, 23);  // "c" + "YYMMDD-HHMMSSZZZ-" + 5 digits
    EXPECT_EQ(field(*t, "CIDMEMO")->type, xbase::FieldType::Memo);
    // Widths count bytes, not characters: the seven Korean syllables take two bytes each in CP949,
    // which makes 14.
    EXPECT_GE(field(*t, "CIDTELE")->width, 14);  // "발신자표시제한"
    EXPECT_GE(field(*t, "CIDADDR")->width, 40 + 1 + 50);
  }
}

TEST(TableCatalog, ChangeLogFields) {
  const auto& t = catalog::eventLogTable();
  // Order counts here as well as name and width, since the loop compares by position. A field
  // added, dropped or moved fails the test.
  const std::vector<std::pair<std::string, int>> expected = {{"KVEVENT01", 10}, {"KVEVENT02", 5}, {"KVEVENT03", 3},
                                                             {"KVEVENT04", 4},  {"KVEVENT05", 10}, {"KVEVENT06", 10},
                                                             {"KVEVENT07", 14}};
  ASSERT_EQ(t.fields.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(t.fields[i].name, expected[i].first);
    EXPECT_EQ(t.fields[i].width, expected[i].second);
    EXPECT_EQ(t.fields[i].type, xbase::FieldType::Character);
  }
}

TEST(TableCatalog, DayPlannerHas65FieldsAndOneTag) {
  const auto t = catalog::yearPlannerTable(2026);
  EXPECT_EQ(t.fileName, "KV2026.DBF");
  EXPECT_EQ(catalog::yearPlannerTable(999).fileName, "KV999.DBF");
  // 65 is 5 leading fields plus 30 H fields plus 30 T fields. Hn sits at index 4 + n and Tn at 34
  // + n, so H30 is at 34, T01 at 35 and T30 at 64; checking both ends of each run catches a shift.
  ASSERT_EQ(t.fields.size(), 65u);
  EXPECT_EQ(t.fields[0].name, "DATE");
  EXPECT_EQ(t.fields[1].name, "LUNAR");
  EXPECT_EQ(t.fields[2].name, "KVM99");
  EXPECT_EQ(t.fields[3].name, "STR1");
  EXPECT_EQ(t.fields[3].width, 46);
  EXPECT_EQ(t.fields[4].name, "MEMO1");
  EXPECT_EQ(t.fields[4].type, xbase::FieldType::Memo);
  EXPECT_EQ(t.fields[5].name, "H01");
  EXPECT_EQ(t.fields[34].name, "H30");
  EXPECT_EQ(t.fields[35].name, "T01");
  EXPECT_EQ(t.fields[35].width, 40);
  EXPECT_EQ(t.fields[64].name, "T30");
  ASSERT_EQ(t.tags.size(), 1u);
  EXPECT_EQ(t.tags[0].name, "DATE");
  EXPECT_EQ(t.tags[0].expression, "DATE");
}

TEST(TableCatalog, SearchTextFieldsAreShared) {
  for (const auto* t : {&catalog::siteTable(), &catalog::teamTable(), &catalog::memberTable()}) {
    SCOPED_TRACE(t->fileName);
    EXPECT_EQ(field(*t, "KVM55")->width, 140);
    EXPECT_EQ(field(*t, "KVM66")->width, 80);
    for (const char* f : {"KVM39", "KVM49", "KVM80", "KVM81", "KVM82", "KVM83", "KVM98", "KVM99"})
      EXPECT_NE(field(*t, f), nullptr) << f;
  }
  // The province code is given in lower case and comes out in upper case in the file name.
  EXPECT_EQ(catalog::provinceTable("gg").fileName, "ZIPGG.DBF");
}
