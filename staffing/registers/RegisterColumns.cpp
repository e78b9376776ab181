/*
 * Holds the column sets for the registers' lists and quick searches as constant tables and turns
 * them into GridColumn vectors. Each public function keeps its own static table and passes it to
 * the columns template, which returns a fresh vector, so a caller may change its copy without
 * touching the table. The order of the rows in a table is the order of the columns.
 */
#include "staffing/registers/RegisterColumns.h"

namespace {

// One column in plain constant form. In the tables below 'R' goes to numbers such as PJP01, 'C' to
// dates and post codes and 'L' to names, telephones and addresses.
struct Col {
  const char* field;
  const char* title;
  int width;
  char align;
};

// N is taken from the array itself, so a row can be added to a table without changing a count
// elsewhere.
template <std::size_t N>
QVector<GridColumn> columns(const Col (&cols)[N]) {
  QVector<GridColumn> out;
  // Field names are plain ASCII, so Latin-1 reads them correctly; the titles are mostly Korean and
  // come out right only if the literals are UTF-8 in the program.
  for (const Col& c : cols) out.push_back({QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width, c.align});
  return out;
}

}  // namespace

QVector<GridColumn> MemberListColumns() {
  static const Col cols[] = {
      {"PJP01", "멤버번호", 72, 'R'},  {"PJP02", "등록일자", 82, 'C'},        {"PJP03", "성명", 80, 'L'},
      {"PJP04", "호칭", 56, 'L'},      {"PJP05", "휴대폰", 122, 'L'},         {"PJP51", "소속팀명", 100, 'L'},
      {"PJP52", "연령구분", 90, 'L'},  {"PJP53", "특기구분", 90, 'L'},        {"PJP61", "근무", 44, 'C'},
      {"PJP11", "비고사항", 180, 'L'}, {"PJP18", "E-Mail", 160, 'L'},         {"PJP19", "주민번호", 126, 'L'},
      {"PJP27", "전화번호", 122, 'L'}, {"PJP31", "우편번호", 66, 'C'},        {"PJP32", "주소(행정구역)", 220, 'L'},
      {"PJP33", "주소(상세주소)", 240, 'L'}, {"PJP41", "만료일자", 82, 'C'},
  };
  return columns(cols);
}

// Has 14 columns; unlike SiteListColumns it has neither KVM31 nor PJS21, and the contact fields
// PJS01 and PJS02 stand further forward.
QVector<GridColumn> SiteSeekColumns() {
  static const Col cols[] = {
      {"KVM05", "현장번호", 72, 'R'},        {"KVM01", "상호", 150, 'L'},          {"PJS41", "지역", 56, 'L'},
      {"KVM07", "등록일자", 82, 'C'},        {"PJS01", "담당자", 80, 'L'},         {"PJS02", "담당휴대폰", 122, 'L'},
      {"KVM32", "주소(행정구역)", 220, 'L'}, {"KVM33", "주소(상세주소)", 240, 'L'}, {"KVM18", "E-Mail", 160, 'L'},
      {"KVM27", "대표전화", 122, 'L'},       {"KVM35", "팩스번호", 122, 'L'},      {"PJS03", "대표자", 80, 'L'},
      {"PJS04", "대표휴대폰", 122, 'L'},     {"PJS11", "비고사항", 180, 'L'},
  };
  return columns(cols);
}

// The same 14 fields and widths as TeamListColumns; only PJT02 and PJT41 change places.
QVector<GridColumn> TeamSeekColumns() {
  static const Col cols[] = {
      {"PJT01", "소속번호", 72, 'R'},  {"PJT02", "팀명", 110, 'L'},         {"PJT41", "지역", 56, 'L'},
      {"PJT03", "등록일자", 82, 'C'},  {"PJT04", "관리팀장", 80, 'L'},     {"PJT05", "팀장휴대폰", 122, 'L'},
      {"PJT10", "차량번호", 110, 'L'}, {"PJT11", "비고사항", 180, 'L'},    {"PJT18", "E-Mail", 160, 'L'},
      {"PJT19", "주민번호", 126, 'L'}, {"PJT27", "전화번호", 122, 'L'},    {"PJT31", "우편번호", 66, 'C'},
      {"PJT32", "주소(행정구역)", 220, 'L'}, {"PJT33", "주소(상세주소)", 240, 'L'},
  };
  return columns(cols);
}

QVector<GridColumn> SiteListColumns() {
  static const Col cols[] = {
      {"KVM05", "현장번호", 72, 'R'},        {"PJS41", "지역", 56, 'L'},            {"KVM01", "상호", 150, 'L'},
      {"KVM07", "등록일자", 82, 'C'},        {"KVM18", "E-Mail", 160, 'L'},         {"KVM31", "우편", 66, 'C'},
      {"KVM32", "주소(행정구역)", 220, 'L'}, {"KVM33", "주소(상세주소)", 240, 'L'}, {"KVM27", "대표전화", 122, 'L'},
      {"KVM35", "팩스번호", 122, 'L'},       {"PJS01", "담당자", 80, 'L'},          {"PJS02", "담당휴대폰", 122, 'L'},
      {"PJS03", "대표자", 80, 'L'},          {"PJS04", "대표휴대폰", 122, 'L'},     {"PJS11", "비고사항", 180, 'L'},
      {"PJS21", "수납구분", 72, 'C'},
  };
  return columns(cols);
}

QVector<GridColumn> TeamListColumns() {
  static const Col cols[] = {
      {"PJT01", "소속번호", 72, 'R'},        {"PJT41", "지역", 56, 'L'},            {"PJT02", "팀명", 110, 'L'},
      {"PJT03", "등록일자", 82, 'C'},        {"PJT04", "관리팀장", 80, 'L'},        {"PJT05", "팀장휴대폰", 122, 'L'},
      {"PJT10", "차량번호", 110, 'L'},       {"PJT11", "비고사항", 180, 'L'},       {"PJT18", "E-Mail", 160, 'L'},
      {"PJT19", "주민번호", 126, 'L'},       {"PJT27", "전화번호", 122, 'L'},       {"PJT31", "우편번호", 66, 'C'},
      {"PJT32", "주소(행정구역)", 220, 'L'}, {"PJT33", "주소(상세주소)", 240, 'L'},
  };
  return columns(cols);
}

// Has the 17 fields of MemberListColumns and 12 more, such as PJP50 and KVM80, 29 in all. The
// shared fields are not exact copies: PJP04 is 64 pixels wide here against 56 there, and some
// titles are longer, so a change meant for both tables has to be made in each.
QVector<GridColumn> MemberDupeColumns() {
  static const Col cols[] = {
      {"PJP01", "멤버번호", 72, 'R'},   {"PJP02", "등록일자", 82, 'C'},   {"PJP03", "멤버성명", 80, 'L'},
      {"PJP04", "멤버호칭", 64, 'L'},   {"PJP05", "휴대폰번호", 122, 'L'}, {"PJP11", "비고사항", 180, 'L'},
      {"PJP18", "E-MAIL", 160, 'L'},    {"PJP19", "주민번호", 126, 'L'},  {"PJP27", "전화번호", 122, 'L'},
      {"PJP31", "우편번호", 66, 'C'},   {"PJP32", "주소(행정구역)", 220, 'L'}, {"PJP33", "주소(상세주소)", 240, 'L'},
      {"PJP41", "만료일자", 82, 'C'},   {"PJP50", "소속번호", 72, 'R'},   {"PJP51", "소속팀명", 100, 'L'},
      {"PJP52", "연령구분", 90, 'L'},   {"PJP53", "특기구분", 90, 'L'},   {"PJP61", "근무", 44, 'C'},
      {"KVM39", "KVM39", 50, 'C'},      {"KVM49", "KVM49", 50, 'C'},      {"KVM55", "KVM55", 300, 'L'},
      {"KVM66", "KVM66", 300, 'L'},     {"KVM98", "KVM98", 50, 'L'},      {"KVM99", "KVM99", 50, 'L'},
      {"PJP54", "PJP54", 80, 'R'},      {"KVM80", "KVM80", 50, 'C'},      {"KVM81", "KVM81", 66, 'C'},
      {"KVM82", "KVM82", 220, 'L'},     {"KVM83", "KVM83", 240, 'L'},
  };
  return columns(cols);
}
