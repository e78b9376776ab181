#pragma once
// The address search's work without a window: searching the road-name table
// ZIPCODE.DBF or the lot-number table POSTCODE.DBF, the rules that turn a picked row
// into a record's post code and address lines, and the direct look-up of a complete
// post code. TFormZipSeek and TxZipCode (ZipSeek.h) use these.
//
// Search: a text that is digits once its "-" are gone (an empty text too) is sought
// on the post-code tag and the rows from there on are listed in post-code order;
// any other text lists the rows whose ETC holds it (the text enters the filter only
// through xbase::literal), in ETC order. At most `limit` rows (1,000 in the dialog).

#include "core/data/DataSet.h"

#include <QString>

#include <cstdint>
#include <vector>

// One row of ZIPCODE.DBF or POSTCODE.DBF (trimmed texts; the lot table has no
// DNAME, DR, BNAME).
struct PostCodeRow {
  std::uint32_t recno = 0;  // 자료위치
  QString zipCode, etc, sido, gugun, dong, dname, dr, bname, ddd;
};

// What a pick gives the register.
struct PostCodePick {
  bool roadName = false;
  QString postCode, address1, address2, areaCode;
  // The end of a line 1 longer than the 40-byte address field, moved to the front
  // of address 2 (empty when line 1 fitted).
  QString moved;
};

constexpr int kAddressLineWidth = 40;

// Reads the current record of an open post-code table.
PostCodeRow ReadPostCodeRow(DataSet& table, bool road);

// Lists rows as described above. The table must be open; its order and filter are
// set by the search. Throws xbase::Error.
std::vector<PostCodeRow> SearchPostCodes(DataSet& table, bool road, const QString& text, std::size_t limit = 1000);

// Lot-number row: address 1 "SIDO GUGUN DONG " (the parts not blank), address 2 the
// caller's detail; a line 1 over 40 bytes is cut there and its rest put in front of
// the detail, unless the detail already begins with it (the same row picked again).
PostCodePick PickLotRow(const PostCodeRow& row, const QString& detail);
// Road-name row: address 1 "SIDO GUGUN[ DONG] DNAME ", address 2 "  (BNAME,DR)" with
// what is not blank (empty with neither); line 1 fitted as for a lot row.
PostCodePick PickRoadRow(const PostCodeRow& row);

// "ddd-ddd": three digits, a dash, three digits.
bool IsCompletePostCode(const QString& code);

// The direct look-up of a complete post code in the road-name or lot-number table
// (opened and closed here): true with address 1, post code and area code of the
// first live row with that code (address 2 the caller's detail, behind a moved
// part of line 1). False when there is none. Throws xbase::Error when the table
// cannot be opened.
bool LookupPostCode(bool road, const QString& code, const QString& detail, PostCodePick& out);
