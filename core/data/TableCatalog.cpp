#include "core/data/TableCatalog.h"

#include <algorithm>
#include <cstdio>

namespace catalog {
namespace {

using xbase::FieldDef;
using xbase::FieldType;
using xbase::TableDef;
using xbase::TagDef;

FieldDef C(const char* name, int width) { return {name, FieldType::Character, width, 0}; }
FieldDef N(const char* name, int width, int decimals = 0) { return {name, FieldType::Numeric, width, decimals}; }
FieldDef M(const char* name) { return {name, FieldType::Memo, 10, 0}; }

// A tag whose name is its key.
TagDef T(const char* name) { return {name, name, false}; }
TagDef T(const char* name, const char* expression) { return {name, expression, false}; }

// Amounts in won: whole numbers of up to ten digits with a sign.
constexpr int kMoney = 12;

// The customer-master block that sites, teams and members share after their own
// fields: mail and SMS flags, the two search texts, the road-name switch with the
// address it replaced, and the selection mark.
void addCustomerMasterBlock(std::vector<FieldDef>& f) {
  f.push_back(C("KVM39", 1));   // D.M wanted "2"/"0"
  f.push_back(C("KVM49", 1));   // SMS wanted "1"/"0"
  f.push_back(C("KVM55", 140)); // telephone search text
  f.push_back(C("KVM66", 80));  // address search text
  f.push_back(C("KVM80", 1));   // "Y" road-name address
  f.push_back(C("KVM81", 7));   // previous post code
  f.push_back(C("KVM82", 40));  // previous address line 1
  f.push_back(C("KVM83", 50));  // previous address line 2
  f.push_back(C("KVM98", 4));
  f.push_back(C("KVM99", 4));   // selection mark
}

// Call logs: one record per call received (KVCIDT current, KVCID older calls).
TableDef makeCallLog(const char* file) {
  TableDef t;
  t.fileName = file;
  t.fields = {
      C("CIDDATE", 10),  // "YYYY.MM.DD"
      C("CIDTIME", 5),   // "HH:MM"
      C("CIDTELE", 20),  // formatted number or "발신자표시제한"
      C("CIDSERI", 10),  // customer number of the caller
      C("CIDNAME", 28),  // caller's name
      C("CIDADDR", 91),  // address line 1 + " " + line 2
      C("CIDMODE", 1),   // S, T, P or N
      C("CIDLINE", 20),  // name of the line
      C("CIDDATA", 30),  // the number as received
      M("CIDMEMO"),      // description of the caller (several lines) or message text
      C("CIDBUFF", 1),   // "B" for a call delivered late
      C("CIDSTAT", 1),   // "T" call, "S" text message
      C("CIDSNUM", 30),  // call serial, unique per call
  };
  t.tags = {T("CIDDATE", "CIDDATE+CIDTIME"), T("CIDSERI", "CIDSERI+CIDDATE+CIDTIME"), T("CIDSNUM")};
  return t;
}

// Consultations: one record per customer consultation.
TableDef makeConsultation() {
  TableDef t;
  t.fileName = "KVFRONT.DBF";
  t.fields = {
      C("KVFRONT01", 10), C("KVFRONT02", 5),  C("KVFRONT03", 10), C("KVFRONT04", 30),
      C("KVFRONT05", 14), C("KVFRONT06", 40), C("KVFRONT07", 10), C("KVFRONT08", 5),
      C("KVFRONT09", 10), C("KVFRONT10", 10), C("KVFRONT11", 40), C("KVFRONT12", 14),
      C("KVFRONT13", 40), C("KVFRONT14", 40), C("KVFRONT15", 40), C("KVFRONT16", 40),
      C("KVFRONT65", 99),  // search text
      C("KVFRONT77", 4),   // "완료" or blank
      M("KVFRONT88"),      // consultation text
      C("KVFRONT99", 4),
  };
  t.tags = {T("KVFRONT01", "KVFRONT01+KVFRONT02+KVFRONT03"), T("KVFRONT03", "KVFRONT03+KVFRONT01+KVFRONT02"),
            T("KVFRONT10"), T("KVFRONT04"), T("KVFRONT09", "KVFRONT09+KVFRONT07+KVFRONT08"), T("KVFRONT77")};
  return t;
}

// Work sites: the clients that request workers.
TableDef makeSite() {
  TableDef t;
  t.fileName = "PJS.DBF";
  t.fields = {
      C("KVM05", 10),  // site number
      C("KVM01", 28),  // business name
      C("KVM07", 10),  // registration date
      C("KVM18", 32),  // e-mail
      C("KVM27", 14),  // main telephone
      C("KVM31", 7),   // post code
      C("KVM32", 40),  // address line 1
      C("KVM33", 50),  // address line 2
      C("KVM35", 14),  // fax
      C("PJS01", 10),  // contact person
      C("PJS02", 13),  // contact's mobile
      C("PJS03", 10),  // representative
      C("PJS04", 13),  // representative's mobile
      C("PJS11", 32),  // remarks
      C("PJS21", 8),   // "자동이체" or "일반수납"
      C("PJS41", 6),   // area (CODE of PJTBL01)
      C("PJS42", 1),   // labour-cost grade
  };
  addCustomerMasterBlock(t.fields);
  t.tags = {T("KVM05"), T("KVM01"), T("KVM07"), T("KVM55"), T("KVM66")};
  return t;
}

// Teams: the groups members belong to, each with a leader.
TableDef makeTeam() {
  TableDef t;
  t.fileName = "PJT.DBF";
  t.fields = {
      C("PJT01", 10),  // team number
      C("PJT02", 14),  // team name
      C("PJT03", 10),  // registration date
      C("PJT04", 10),  // leader
      C("PJT05", 13),  // leader's mobile
      C("PJT10", 32),  // vehicle number
      C("PJT11", 32),  // remarks
      C("PJT18", 32),  // e-mail
      C("PJT19", 14),  // resident registration number
      C("PJT27", 14),  // telephone
      C("PJT31", 7),   // post code
      C("PJT32", 40),  // address line 1
      C("PJT33", 50),  // address line 2
      C("PJT41", 6),   // area
  };
  addCustomerMasterBlock(t.fields);
  t.tags = {T("PJT01"), T("PJT02"), T("PJT03"), T("KVM55"), T("KVM66")};
  return t;
}

// Members: the workers dispatched to sites.
TableDef makeMember() {
  TableDef t;
  t.fileName = "PJP.DBF";
  t.fields = {
      C("PJP01", 10),  // member number
      C("PJP02", 10),  // registration date
      C("PJP03", 10),  // name
      C("PJP04", 6),   // form of address
      C("PJP05", 13),  // mobile
      C("PJP11", 32),  // remarks
      C("PJP18", 32),  // e-mail
      C("PJP19", 14),  // resident registration number
      C("PJP27", 14),  // telephone
      C("PJP31", 7),   // post code
      C("PJP32", 40),  // address line 1
      C("PJP33", 50),  // address line 2
      C("PJP41", 10),  // expiry date
      C("PJP50", 10),  // team number
      C("PJP51", 14),  // team name
      C("PJP52", 14),  // age class
      C("PJP53", 14),  // skill class
      N("PJP54", 9),   // advance payment
      C("PJP61", 4),   // "제외" from attendance
  };
  addCustomerMasterBlock(t.fields);
  t.tags = {T("PJP01"), T("PJP03"), T("PJP04"), T("PJP02"), T("PJP50"), T("PJP51"), T("KVM55"), T("KVM66")};
  return t;
}

// Class tables: display order, code, name and the colours a window paints them in.
std::vector<FieldDef> classFields(bool withName) {
  std::vector<FieldDef> f = {N("SEQ", 4), C("CODE", 6)};
  if (withName) f.push_back(C("BIGO", 14));
  f.push_back(N("FCOLOR", 10));
  f.push_back(N("COLOR", 10));
  return f;
}

// Areas of sites, teams and orders.
TableDef makeArea() {
  TableDef t;
  t.fileName = "PJTBL01.DBF";
  t.fields = classFields(false);
  t.tags = {T("SEQ"), {"CODE", "CODE", true}};
  return t;
}

// Age classes (also the request types of an order) and skill classes.
TableDef makeClass(const char* file) {
  TableDef t;
  t.fileName = file;
  t.fields = classFields(true);
  t.tags = {T("SEQ"), T("BIGO")};
  return t;
}

// Orders: a site's request for workers on one business day.
TableDef makeOrder() {
  TableDef t;
  t.fileName = "PJD.DBF";
  t.fields = {
      C("PJD01", 16), C("PJD02", 10), C("PJD03", 5), C("PJD04", 4), C("PJD05", 10), C("PJD06", 5),
      C("PJD07", 10), C("PJD08", 5),
      C("PJD11", 10), C("PJD12", 28), C("PJD13", 6), C("PJD14", 10), C("PJD15", 14), C("PJD16", 14),
      C("PJD17", 54), C("PJD18", 6),
      C("PJD21", 14), C("PJD22", 14), C("PJD23", 14), C("PJD24", 14), C("PJD25", 14), C("PJD26", 14),
      N("PJD31", 4), N("PJD32", 4), N("PJD33", 4), N("PJD34", 4), N("PJD35", 4), N("PJD36", 4),
      N("PJD41", 4), N("PJD42", 4), N("PJD43", 4), N("PJD44", 4), N("PJD45", 4), N("PJD46", 4),
  };
  t.tags = {T("PJD01"), T("PJD11")};
  return t;
}

// The head of each order again, keyed for its business day.
TableDef makeDayOrder() {
  TableDef t;
  t.fileName = "PJDS.DBF";
  t.fields = {
      C("PJDS01", 16), C("PJDS02", 10), C("PJDS03", 5), C("PJDS04", 4), C("PJDS05", 10),
      C("PJDS06", 5),  C("PJDS07", 10), C("PJDS08", 5),
      C("PJDS10", 10),  // business day
      C("PJDS11", 10), C("PJDS12", 28), C("PJDS13", 6),
  };
  t.tags = {T("PJDS01"), T("PJDS10"), T("PJDS11")};
  return t;
}

// Order lines: one per member dispatched to an order.
TableDef makeOrderLine() {
  TableDef t;
  t.fileName = "PJH.DBF";
  t.fields = {
      C("PJH01", 16), C("PJH02", 10), C("PJH04", 4),
      C("PJH05", 10), C("PJH06", 5),  C("PJH07", 10), C("PJH08", 5),
      C("PJH09", 4),   // line mark
      C("PJH11", 10), C("PJH12", 28), C("PJH13", 6),
      C("PJH21", 10), C("PJH22", 10), C("PJH23", 6), C("PJH24", 14), C("PJH25", 10),
      C("PJH50", 2),   // position in the order's grid "01", "02", ...
      N("PJH51", 5, 1),  // points
      C("PJH58", 1), C("PJH59", 14), C("PJH60", 14),
      C("PJH61", 10),
  };
  t.tags = {T("PJH01"), T("PJH11"), T("PJH21", "PJH21+PJH01"), T("PJH61")};
  return t;
}

// A member's order history: one row per member and order.
TableDef makeMemberHistory() {
  TableDef t;
  t.fileName = "PJPS.DBF";
  t.fields = {C("PJPS01", 16), C("PJPS02", 10), C("PJPS03", 4), C("PJPS04", 4), C("PJPS05", 10),
              C("PJPS06", 5),  C("PJPS07", 10), C("PJPS08", 5), C("PJPS12", 28)};
  t.tags = {T("PJPS01", "PJPS01+PJPS02"), T("PJPS02")};
  return t;
}

// A site's order history: one row per order.
TableDef makeSiteHistory() {
  TableDef t;
  t.fileName = "PJSS.DBF";
  t.fields = {C("PJSS01", 16), C("PJSS02", 10), C("PJSS03", 4), C("PJSS05", 10),
              C("PJSS06", 5),  C("PJSS07", 10), C("PJSS08", 5), C("PJSS17", 54)};
  t.tags = {T("PJSS01", "PJSS01+PJSS02"), T("PJSS02")};
  return t;
}

// Daily attendance roster: one row per member and business day.
TableDef makeAttendance() {
  TableDef t;
  t.fileName = "PJG.DBF";
  t.fields = {
      C("PJG00", 10), C("PJG01", 10), C("PJG02", 10), C("PJG03", 14), C("PJG04", 14),
      C("PJG05", 6),  C("PJG06", 14), C("PJG07", 16), C("PJG08", 10),
      N("PJG11", 6, 1),  // points of the day
      C("PJG12", 10), C("PJG13", 28), C("PJG14", 10), C("PJG15", 5), C("PJG16", 10), C("PJG17", 5),
      C("PJG18", 4),  C("PJG19", 10), C("PJG20", 5),
      C("PJG21", 4),     // "출근"
      N("PJG22", 9),     // advance payment
      C("PJG77", 3),     // "005" on an open order, "001" otherwise
  };
  t.tags = {T("PJG00", "PJG00+PJG01"), T("PJG07", "PJG07+PJG01"), T("PJG05"), T("PJG06"), T("PJG12"),
            T("PJG11"), T("PJG16", "PJG16+PJG17"), T("PJG77")};
  return t;
}

// Anniversaries of sites, teams and members, with the owner's mailing data.
TableDef makeAnniversary() {
  TableDef t;
  t.fileName = "KVMS.DBF";
  t.fields = {
      C("KVMS00", 10), C("KVMS01", 11), C("KVMS02", 10), C("KVMS02M", 5), C("KVMS03", 2),
      C("KVMS04", 20), C("KVMS05", 1),  C("KVMS06", 10), C("KVMS07", 1),  C("KVMS08", 16),
      C("KVDM02", 2),  C("KVDM04", 3),  C("KVDM05", 10), C("KVDM06", 10), C("KVDM08", 14),
      C("KVDM09", 14), C("KVDM11", 14), C("KVDM12", 10), C("KVDM13", 1),  C("KVDM21", 7),
      C("KVDM22", 40), C("KVDM23", 50), C("KVDM24", 30), C("KVDM25", 14), C("KVDM26", 14),
      C("KVDM31", 7),  C("KVDM32", 40), C("KVDM33", 50), C("KVDM39", 1),  C("KVDM49", 1),
      C("KVDM99", 4),
  };
  t.tags = {T("KVMS00"), T("KVMS02"), T("KVMS06"), T("KVMS04"), T("KVMS08"),
            T("KVDM12"), T("KVDM05"), T("KVMS02M"), T("KVMS01", "KVMS01+KVMS04+KVMS07")};
  return t;
}

// Attached documents: nine description and file-name slots per owner.
TableDef makeDocument() {
  TableDef t;
  t.fileName = "KVDOC.DBF";
  t.fields = {C("KVDOC01", 11), N("KVDOC02", 1)};
  for (int slot = 1; slot <= 9; ++slot) {
    const std::string base = "KVDOC" + std::to_string(slot);
    t.fields.push_back({base + "1", FieldType::Character, 20, 0});   // description
    t.fields.push_back({base + "2", FieldType::Character, 200, 0});  // file name
  }
  t.tags = {T("KVDOC01")};
  return t;
}

// Automatic-transfer (CMS) accounts, one per site; kept by the CMS module.
TableDef makeCmsAccount() {
  TableDef t;
  t.fileName = "KVCMS.DBF";
  t.fields = {C("KVCMS01", 10), C("KVCMS02", 30), C("KVCMS21", 8), C("KVCMS51", 20), C("KVCMS91", 10)};
  t.tags = {T("KVCMS01"), T("KVCMS21"), T("KVCMS02"), T("KVCMS51"), T("KVCMS91")};
  return t;
}

// Automatic-transfer (CMS) withdrawals of the sites; kept by the CMS module.
TableDef makeCmsDetail() {
  TableDef t;
  t.fileName = "KVCMSP.DBF";
  t.fields = {C("KVCMSP01", 10), C("KVCMSP02", 10), C("KVCMSP03", 10), C("KVCMSP04", 20),
              C("KVCMSP07", 10), C("KVCMSP08", 10), C("KVCMSP51", 20)};
  t.tags = {T("KVCMSP01", "KVCMSP01+KVCMSP07"), T("KVCMSP02", "KVCMSP02+KVCMSP03+KVCMSP08"),
            T("KVCMSP03", "KVCMSP03+KVCMSP01"), T("KVCMSP04"), T("KVCMSP08", "KVCMSP03+KVCMSP08"),
            T("KVCMSP51")};
  return t;
}

// Change log: opening, saving and deleting of records and number changes.
TableDef makeEventLog() {
  TableDef t;
  t.fileName = "KVEVENT.DBF";
  t.fields = {C("KVEVENT01", 10), C("KVEVENT02", 5),  C("KVEVENT03", 3), C("KVEVENT04", 4),
              C("KVEVENT05", 10), C("KVEVENT06", 10), C("KVEVENT07", 14)};
  t.tags = {T("KVEVENT01"), T("KVEVENT05")};
  return t;
}

// Code lists: one column per list, row k of every list is record k. No tags.
TableDef makeCodeList() {
  TableDef t;
  t.fileName = "KVWITH.DBF";
  t.fields = {C("KVFRONT06", 40), C("KVFRONT09", 10), C("KVFRONT11", 40), C("KVFRONT13", 40),
              C("KVFRONT14", 40), C("KVFRONT15", 40), C("KVFRONT16", 40), C("KVMS04", 20)};
  return t;
}

// Saved SMS messages.
TableDef makeSmsTemplate() {
  TableDef t;
  t.fileName = "KVSMS.DBF";
  t.fields = {C("SMSGRP", 20), C("SMSMSG", 84), M("SMSMEM")};
  t.tags = {T("SMSGRP", "SMSGRP+SMSMSG")};
  return t;
}

// Tax invoices and transaction statements: one header per document.
TableDef makeTax() {
  TableDef t;
  t.fileName = "KVTAX.DBF";
  t.fields = {
      C("KVTAX01", 10), C("KVTAX02", 10), C("KVTAX03", 10), C("KVTAX04", 12), C("KVTAX05", 26),
      C("KVTAX06", 16), C("KVTAX07", 40), C("KVTAX08", 40), C("KVTAX09", 32), C("KVTAX10", 32),
      N("KVTAX13", kMoney), N("KVTAX14", kMoney), N("KVTAX15", kMoney), N("KVTAX16", kMoney),
      N("KVTAX17", kMoney), N("KVTAX18", kMoney),
      C("KVTAX19", 42), C("KVTAX20", 42), C("KVTAX21", 4),  C("KVTAX22", 1),  C("KVTAX23", 4),
      C("KVTAX24", 30), C("KVTAX25", 20), C("KVTAX26", 40), C("KVTAX27", 30), C("KVTAX28", 24),
      C("KVTAX29", 8),  C("KVTAX34", 12), C("KVTAX65", 48), C("KVTAX99", 4),
  };
  t.tags = {T("KVTAX01"), T("KVTAX02"), T("KVTAX03"), T("KVTAX04", "KVTAX04+KVTAX02+KVTAX03"),
            T("KVTAX05"), T("KVTAX29")};
  return t;
}

// Item lines of the tax documents: up to 20 per document.
TableDef makeTaxItem() {
  TableDef t;
  t.fileName = "KVTAXB.DBF";
  t.fields = {C("KVTAXB01", 10), C("KVTAXB02", 1), C("KVTAXB03", 10), C("KVTAXB04", 20),
              C("KVTAXB05", 12), N("KVTAXB06", kMoney), N("KVTAXB07", kMoney), N("KVTAXB08", kMoney),
              C("KVTAXB09", 1),  N("KVTAXB10", kMoney), C("KVTAXB11", 6)};
  t.tags = {T("KVTAXB01", "KVTAXB01+KVTAXB02")};
  return t;
}

// Cash receipts: one record per cash transaction.
TableDef makeCashReceipt() {
  TableDef t;
  t.fileName = "KVECASH.DBF";
  t.fields = {
      C("KVEC01", 10), C("KVEC02", 7), C("KVEC03", 4), C("KVEC04", 20), C("KVEC05", 9),
      N("KVEC06", kMoney), N("KVEC07", kMoney), N("KVEC08", kMoney), N("KVEC09", kMoney),
      C("KVEC10", 8),  C("KVEC11", 9), C("KVEC12", 10), C("KVEC13", 20), C("KVEC14", 10),
      C("KVEC15", 30), C("KVEC16", 1), C("KVEC17", 20), C("KVEC18", 10),
      C("KVEC21", 10), C("KVEC22", 9), C("KVEC23", 20), C("KVEC24", 14),
      C("KVEC65", 70), C("KVEC99", 4),
  };
  t.tags = {T("KVEC18"), T("KVEC01"), T("KVEC04"), T("KVEC65")};
  return t;
}

// Road-name post codes.
TableDef makeRoadPostcode() {
  TableDef t;
  t.fileName = "ZIPCODE.DBF";
  t.fields = {C("ZIPCODE", 7), C("ETC", 120), C("SIDO", 20), C("GUGUN", 24), C("DONG", 30),
              C("DNAME", 40),  C("DR", 60),   C("BNAME", 30), C("DDD", 4)};
  t.tags = {T("ZIPCODE"), T("ETC")};
  return t;
}

// Lot-number post codes.
TableDef makeLotPostcode() {
  TableDef t;
  t.fileName = "POSTCODE.DBF";
  t.fields = {C("ZIPCODE", 7), C("ETC", 120), C("SIDO", 20), C("GUGUN", 24), C("DONG", 30), C("DDD", 4)};
  t.tags = {T("ZIPCODE"), T("ETC")};
  return t;
}

std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace

const TableDef& callLogTable() { static const TableDef t = makeCallLog("KVCIDT.DBF"); return t; }
const TableDef& oldCallLogTable() { static const TableDef t = makeCallLog("KVCID.DBF"); return t; }
const TableDef& consultationTable() { static const TableDef t = makeConsultation(); return t; }
const TableDef& siteTable() { static const TableDef t = makeSite(); return t; }
const TableDef& teamTable() { static const TableDef t = makeTeam(); return t; }
const TableDef& memberTable() { static const TableDef t = makeMember(); return t; }
const TableDef& areaTable() { static const TableDef t = makeArea(); return t; }
const TableDef& ageClassTable() { static const TableDef t = makeClass("PJTBL02.DBF"); return t; }
const TableDef& skillTable() { static const TableDef t = makeClass("PJTBL03.DBF"); return t; }
const TableDef& orderTable() { static const TableDef t = makeOrder(); return t; }
const TableDef& dayOrderTable() { static const TableDef t = makeDayOrder(); return t; }
const TableDef& orderLineTable() { static const TableDef t = makeOrderLine(); return t; }
const TableDef& memberHistoryTable() { static const TableDef t = makeMemberHistory(); return t; }
const TableDef& siteHistoryTable() { static const TableDef t = makeSiteHistory(); return t; }
const TableDef& attendanceTable() { static const TableDef t = makeAttendance(); return t; }
const TableDef& anniversaryTable() { static const TableDef t = makeAnniversary(); return t; }
const TableDef& documentTable() { static const TableDef t = makeDocument(); return t; }
const TableDef& cmsAccountTable() { static const TableDef t = makeCmsAccount(); return t; }
const TableDef& cmsDetailTable() { static const TableDef t = makeCmsDetail(); return t; }
const TableDef& eventLogTable() { static const TableDef t = makeEventLog(); return t; }
const TableDef& codeListTable() { static const TableDef t = makeCodeList(); return t; }
const TableDef& smsTemplateTable() { static const TableDef t = makeSmsTemplate(); return t; }
const TableDef& taxTable() { static const TableDef t = makeTax(); return t; }
const TableDef& taxItemTable() { static const TableDef t = makeTaxItem(); return t; }
const TableDef& cashReceiptTable() { static const TableDef t = makeCashReceipt(); return t; }
const TableDef& roadPostcodeTable() { static const TableDef t = makeRoadPostcode(); return t; }
const TableDef& lotPostcodeTable() { static const TableDef t = makeLotPostcode(); return t; }

// Per-province address table used to turn a lot-number address into a road-name one.
TableDef provinceTable(std::string_view code) {
  TableDef t;
  t.fileName = "ZIP" + upperAscii(code) + ".DBF";
  t.fields = {C("ETC", 60),  C("SIDO", 20), C("GUGUN", 24), C("DNAME", 40), C("KBON", 5),
              C("KBU", 5),   C("DONG", 30), C("KNAME", 60), C("ZIPCODE", 6)};
  t.tags = {T("ETC")};
  return t;
}

// Day planner of one year: one row per day with notes, 65 fields in a fixed order.
TableDef yearPlannerTable(int year) {
  TableDef t;
  t.fileName = "KV" + std::to_string(year) + ".DBF";
  t.fields = {C("DATE", 10), C("LUNAR", 10), C("KVM99", 4), C("STR1", 46), M("MEMO1")};
  char name[8];
  for (int i = 1; i <= 30; ++i) {
    std::snprintf(name, sizeof name, "H%02d", i);
    t.fields.push_back({name, FieldType::Character, 5, 0});
  }
  for (int i = 1; i <= 30; ++i) {
    std::snprintf(name, sizeof name, "T%02d", i);
    t.fields.push_back({name, FieldType::Character, 40, 0});
  }
  t.tags = {T("DATE")};
  return t;
}

const std::vector<TableEntry>& allTables() {
  static const std::vector<TableEntry> entries = {
      {callLogTable(), Location::Data, "current call log"},
      {oldCallLogTable(), Location::Data, "older calls"},
      {consultationTable(), Location::Data, "consultations"},
      {siteTable(), Location::Data, "work sites"},
      {teamTable(), Location::Data, "teams"},
      {memberTable(), Location::Data, "members"},
      {areaTable(), Location::Data, "areas"},
      {ageClassTable(), Location::Data, "age classes and request types"},
      {skillTable(), Location::Data, "skill classes"},
      {orderTable(), Location::Data, "orders"},
      {dayOrderTable(), Location::Data, "orders by business day"},
      {orderLineTable(), Location::Data, "order lines"},
      {memberHistoryTable(), Location::Data, "member order history"},
      {siteHistoryTable(), Location::Data, "site order history"},
      {attendanceTable(), Location::Data, "daily attendance roster"},
      {anniversaryTable(), Location::Data, "anniversaries"},
      {documentTable(), Location::Data, "attached documents"},
      {cmsAccountTable(), Location::Data, "automatic-transfer accounts"},
      {cmsDetailTable(), Location::Data, "automatic-transfer withdrawals"},
      {eventLogTable(), Location::Data, "change log"},
      {codeListTable(), Location::Data, "code lists"},
      {smsTemplateTable(), Location::Data, "saved SMS messages"},
      {taxTable(), Location::Data, "tax documents"},
      {taxItemTable(), Location::Data, "tax document lines"},
      {cashReceiptTable(), Location::Data, "cash receipts"},
      {roadPostcodeTable(), Location::PostCodes, "road-name post codes"},
      {lotPostcodeTable(), Location::PostCodes, "lot-number post codes"},
  };
  return entries;
}

const TableEntry* findTable(std::string_view fileName) {
  const std::string wanted = upperAscii(fileName);
  for (const TableEntry& e : allTables())
    if (e.def.fileName == wanted) return &e;
  return nullptr;
}

}  // namespace catalog
