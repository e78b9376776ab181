#include "staffing/search/PostCodeSearch.h"

#include "core/data/OrderedRecords.h"
#include "core/data/RoadAddress.h"
#include "core/data/TableOpeners.h"
#include "core/lib/Cp949.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Expression.h"

namespace {

std::string bytesOf(const QString& text) {
  const QByteArray b = cp949::encode(text);
  return std::string(b.constData(), std::size_t(b.size()));
}

QString field(DataSet& table, const char* name) { return TrimText(table.text(name)); }

PostCodePick fitted(PostCodePick pick) {
  const AddressLines lines = FitAddressLine1(pick.address1, pick.address2, kAddressLineWidth);
  // Must run before address1 is overwritten. The shortened line is taken as a prefix of the
  // original, so its length in characters marks where the moved part begins, though the limit is
  // in bytes.
  if (lines.line1 != pick.address1) pick.moved = pick.address1.mid(lines.line1.size());
  pick.address1 = lines.line1;
  pick.address2 = lines.line2;
  return pick;
}

QString lotLine1(const PostCodeRow& row) {
  QString a = row.sido + " ";
  if (!IsBlank(row.gugun)) a += row.gugun + " ";
  if (!IsBlank(row.dong)) a += row.dong + " ";
  return a;
}

QString roadLine1(const PostCodeRow& row) {
  QString a = row.sido + " " + row.gugun;
  if (!IsBlank(row.dong)) a += " " + row.dong;
  return a + " " + row.dname + " ";
}

}  // namespace

PostCodeRow ReadPostCodeRow(DataSet& table, bool road) {
  PostCodeRow r;
  r.recno = table.cursor().recno();
  r.zipCode = field(table, "ZIPCODE");
  r.etc = field(table, "ETC");
  r.sido = field(table, "SIDO");
  r.gugun = field(table, "GUGUN");
  r.dong = field(table, "DONG");
  if (road) {
    r.dname = field(table, "DNAME");
    r.dr = field(table, "DR");
    r.bname = field(table, "BNAME");
  }
  r.ddd = field(table, "DDD");
  return r;
}

// Leaves its order and filter set on the table and moves its cursor; callers must not count on the
// earlier position.
std::vector<PostCodeRow> SearchPostCodes(DataSet& table, bool road, const QString& text, std::size_t limit) {
  std::vector<PostCodeRow> rows;
  xbase::Cursor& c = table.cursor();
  const QString trimmed = TrimText(text);
  QString digits = trimmed;
  digits.remove(QLatin1Char('-'));
  // A filter left by a previous text search would hide rows from the post-code listing.
  c.clearFilter();
  if (IsAllDigits(digits)) {
    c.setOrder(1);
    // The dash is dropped only for the digit test; the seek uses the text as typed. A soft seek
    // stops at the next higher code when none matches, and listing runs on past the typed prefix
    // until the limit or the table's end.
    c.seek(bytesOf(trimmed), true);
    for (; !c.eof() && rows.size() < limit; c.next()) rows.push_back(ReadPostCodeRow(table, road));
    return rows;
  }
  c.setOrder("ETC");
  // The text is matched as typed: inner blanks and letter case count here.
  c.setFilter(xbase::literal(bytesOf(trimmed)) + " $ ETC");
  for (std::uint32_t recno : ListRecordsInOrder(table, limit)) {
    c.go(recno);
    rows.push_back(ReadPostCodeRow(table, road));
  }
  return rows;
}

PostCodePick PickLotRow(const PostCodeRow& row, const QString& detail) {
  PostCodePick p;
  p.roadName = false;
  p.postCode = row.zipCode;
  p.areaCode = row.ddd;
  p.address1 = lotLine1(row);
  p.address2 = detail;
  return fitted(p);
}

PostCodePick PickRoadRow(const PostCodeRow& row) {
  PostCodePick p;
  p.roadName = true;
  p.postCode = row.zipCode;
  p.areaCode = row.ddd;
  p.address1 = roadLine1(row);
  QString a2;
  if (!IsBlank(row.bname)) a2 = row.bname;
  // The comma appears only between two parts: A and B give "  (A,B)", B alone gives "  (B)".
  if (!IsBlank(row.dr)) a2 += (a2.isEmpty() ? QString() : QStringLiteral(",")) + row.dr;
  p.address2 = a2.isEmpty() ? QString() : QStringLiteral("  (") + a2 + ")";
  return fitted(p);
}

bool IsCompletePostCode(const QString& code) {
  // The length is tested first, which keeps code[3] in range and makes both digit groups exactly
  // three long.
  return code.size() == 7 && code[3] == QLatin1Char('-') && IsAllDigits(code.left(3)) && IsAllDigits(code.mid(4));
}

bool LookupPostCode(bool road, const QString& code, const QString& detail, PostCodePick& out) {
  DataSet table;
  if (road)
    OpenRoadPostcodeTable(GetDataFolder(), table, false, false);
  else
    OpenLotPostcodeTable(GetDataFolder(), table, false, false);
  xbase::Cursor& c = table.cursor();
  c.setOrder(1);
  if (!c.seek(bytesOf(code), false) || c.eof() || c.deleted()) return false;
  const PostCodeRow row = ReadPostCodeRow(table, road);
  PostCodePick p;
  p.roadName = road;
  p.postCode = row.zipCode;
  p.areaCode = row.ddd;
  p.address1 = road ? roadLine1(row) : lotLine1(row);
  p.address2 = detail;
  out = fitted(p);
  return true;
}
