/*
 * Turns the lines of one order into grid cells with text, check boxes and colours.
 * LoadSiteOrderRows seeks the order number on tag PJH01 and walks on while the number stays the
 * same. Area colours come from FindAreaClass, age and skill colours from paintClass. Columns 13
 * and 14 show the class names as text, and the same names decide the code and colours of columns 2
 * and 3.
 */
#include "staffing/orders/SiteOrderLines.h"

#include "core/data/DataSet.h"
#include "core/lib/Cp949.h"

namespace {

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
const Qt::Alignment kCentre = Qt::AlignCenter;

// The last class whose remark is the name gives the code and colours; a blank name
// matches nothing.
void paintClass(const std::vector<TAgeTable>& classes, const QString& name, GridCell& cell) {
  if (name.isEmpty()) return;
  for (const TAgeTable& c : classes) {
    // There is no stop at the first match, so a later class of the same name overwrites it.
    // Without a match the cell stays blank and uncoloured.
    if (c.BIGO != name) continue;
    cell.text = c.CODE;
    cell.coloured = true;
    cell.font = c.FCOLOR;
    cell.background = c.COLOR;
  }
}

}  // namespace

// The place in this list is the column index used in LoadSiteOrderRows and for the widths of the
// grid.
QStringList SiteOrderHeaders() {
  return {QStringLiteral("순번"),     QStringLiteral("멤버"),     QStringLiteral("AGE"),      QStringLiteral("SPE"),
          QStringLiteral("지역"),     QStringLiteral("팀명"),     QStringLiteral("특기"),     QStringLiteral("교체"),
          QStringLiteral("취소"),     QStringLiteral("시작일시"), QStringLiteral("종료일시"), QStringLiteral("포인트"),
          QStringLiteral("멤버번호"), QStringLiteral("연령구분"), QStringLiteral("특기구분")};
}

std::vector<std::vector<GridCell>> LoadSiteOrderRows(DataSet& lines, const OrderBoardCodes& codes,
                                                     const QString& orderNo) {
  std::vector<std::vector<GridCell>> rows;
  // A blank number ends here, before it could match lines that carry no order number.
  if (orderNo.trimmed().isEmpty()) return rows;
  xbase::Cursor& c = lines.cursor();
  // The tag has to be set before the seek: it also makes next() go through the lines of one order
  // side by side.
  c.setOrder("PJH01");
  const QByteArray key = cp949::encode(orderNo);
  if (!c.seek(std::string_view(key.constData(), std::size_t(key.size())), false)) return rows;
  const xbase::Field no = lines.field("PJH01"), d5 = lines.field("PJH05"), t6 = lines.field("PJH06"),
                     d7 = lines.field("PJH07"), t8 = lines.field("PJH08"), mark = lines.field("PJH09"),
                     member = lines.field("PJH21"), name = lines.field("PJH22"), area = lines.field("PJH23"),
                     team = lines.field("PJH24"), points = lines.field("PJH51"), skill = lines.field("PJH58"),
                     age = lines.field("PJH59"), special = lines.field("PJH60");
  // The number is compared without trimming, so orderNo must have the same form as the text of the
  // field, blanks included.
  for (; !c.eof() && lines.text(no) == orderNo && int(rows.size()) < kSiteOrderLines; c.next()) {
    std::vector<GridCell> r(kSiteOrderColumns);
    // rows does not hold this line yet, so the first one gets 0 + 1, shown as "   1".
    r[0].text = QString::number(rows.size() + 1).rightJustified(4, QLatin1Char(' '));
    r[0].align = kRight;
    r[1].text = lines.text(name);
    r[4].text = lines.trimmed(area);
    r[5].text = lines.text(team);
    // Both boxes are read from this one mark, so at most one is ticked; another mark or a blank
    // one leaves both empty.
    const QString state = lines.trimmed(mark);
    r[6].text = QStringLiteral("특기");
    r[6].check = lines.trimmed(skill) == QLatin1String("Y") ? 1 : 0;
    r[7].text = QStringLiteral("교체");
    r[7].check = state == QStringLiteral("교체") ? 1 : 0;
    r[8].text = QStringLiteral("취소");
    r[8].check = state == QStringLiteral("취소") ? 1 : 0;
    r[9].text = lines.text(d5) + QLatin1Char(' ') + lines.text(t6);
    r[10].text = lines.text(d7) + QLatin1Char(' ') + lines.text(t8);
    r[11].text = QString::asprintf("%6.1f", c.getNumber(points));
    r[11].align = kRight;
    r[12].text = lines.text(member);
    r[13].text = lines.trimmed(age);
    r[14].text = lines.trimmed(special);
    r[2].align = r[3].align = kCentre;
    if (!r[4].text.isEmpty()) {
      const TAreaTable a = FindAreaClass(codes.areas, r[4].text, kOrderBoardAreas);
      // An area without a class comes back with a blank CODE; its name is still shown, but without
      // colours.
      if (!a.CODE.isEmpty()) {
        r[4].coloured = true;
        r[4].font = a.FCOLOR;
        r[4].background = a.COLOR;
      }
    }
    // These calls come after columns 13 and 14 are filled, because they read the class names from
    // there.
    paintClass(codes.ages, r[13].text, r[2]);
    paintClass(codes.skills, r[14].text, r[3]);
    rows.push_back(std::move(r));
  }
  return rows;
}
