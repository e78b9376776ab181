/*
 * Turns check boxes and typed texts into one xBase filter expression and keeps them in an INI
 * section between uses. TGetData carries the data throughout: read() fills it from the file,
 * setControls() shows it, controls() collects it again, and filterOf() and dateProblem() work on
 * it without touching a widget. refusal() judges the dates before OK closes the dialog; closing()
 * then stores the texts and builds Result. A new condition needs members in TGetData, rows in
 * kKeys, a clause in filterOf() and lines in both controls() and setControls().
 */
#include "frontdesk/consultation/KVFrontScope.h"

#include "core/lib/DateHelpers.h"
#include "core/lib/IniFile.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/xEdit.h"
#include "frontdesk/consultation/ConsultationFilters.h"
#include "frontdesk/consultation/KVFrontSettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("KVFront");
const QString kPosition = QStringLiteral("KVFrontScope");

// Ties an INI key name to the TGetData member that holds its text, so reading and writing share
// one table and cannot disagree on names.
struct Key {
  const char* name;
  QString TGetData::*member;
};

// The size is fixed at 20: a row taken out without lowering it would leave a null name and a null
// member pointer for the loops in read() and write().
const Key kKeys[20] = {{"CF01", &TGetData::CF01}, {"FF01", &TGetData::FF01}, {"TF01", &TGetData::TF01},
                       {"CF03", &TGetData::CF03}, {"FF03", &TGetData::FF03}, {"CF04", &TGetData::CF04},
                       {"FF04", &TGetData::FF04}, {"CF05", &TGetData::CF05}, {"FF05", &TGetData::FF05},
                       {"CF06", &TGetData::CF06}, {"FF06", &TGetData::FF06}, {"CF11", &TGetData::CF11},
                       {"FF11", &TGetData::FF11}, {"CF88", &TGetData::CF88}, {"FF88", &TGetData::FF88},
                       {"CF07", &TGetData::CF07}, {"FF07", &TGetData::FF07}, {"TF07", &TGetData::TF07},
                       {"CF09", &TGetData::CF09}, {"FF09", &TGetData::FF09}};

// Only an exact capital "Y" counts as ticked; "N", an empty text or anything else in the file
// means unticked.
bool ticked(const QString& flag) { return flag == QLatin1String("Y"); }

QString lit(const QString& text) { return consultation::filterLiteral(text); }

// The pattern demands every digit, so a partly filled "2024.0_.__" fails at once; ParseDateText()
// must then accept the text as a date too.
bool completeDate(const QString& text) {
  static const QRegularExpression shape(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$"));
  return shape.match(text).hasMatch() && ParseDateText(text).has_value();
}

}  // namespace

namespace kvfrontscope {

TGetData read() {
  const IniFile ini = frontsettings::file();
  TGetData d;
  // The member's initial value serves as the default, so a missing key leaves "N" or "_" in place.
  for (const Key& k : kKeys) d.*k.member = ini.readString(kSection, QLatin1String(k.name), d.*k.member);
  return d;
}

bool write(const TGetData& data) {
  IniFile ini = frontsettings::file();
  std::vector<IniEntry> entries;
  // Texts of unticked conditions are stored as well, so they are there again when the condition is
  // ticked next time.
  for (const Key& k : kKeys) entries.push_back(IniEntry::text(kSection, QLatin1String(k.name), data.*k.member));
  return settings::writeEntriesChecked(ini, entries);
}

// Starts from ".T." so that each clause can be appended with the same leading " .and. ", whichever
// condition comes first. With only CF03 ticked, ".T. .and. ( KVFRONT03 = ... )" loses its first 9
// characters and becomes " ( KVFRONT03 = ... )".
QString filterOf(const TGetData& d) {
  QString e = QStringLiteral(".T.");
  // Both ends are included. Zero-padded YYYY.MM.DD texts sort in date order, so comparing them as
  // texts is enough, provided dateProblem() found both complete.
  if (ticked(d.CF01))
    e += QStringLiteral(" .and. ( KVFRONT01 >= ") + lit(d.FF01) + QStringLiteral(" ) .and. ( KVFRONT01 <= ") +
         lit(d.TF01) + QStringLiteral(")");
  if (ticked(d.CF03)) e += QStringLiteral(" .and. ( KVFRONT03 = ") + lit(d.FF03) + QStringLiteral(" )");
  // The xBase operator $ asks whether the left text occurs anywhere in the right one, so this
  // finds a part of the field. The conditions on KVFRONT03 and KVFRONT09 compare with = instead.
  if (ticked(d.CF04)) e += QStringLiteral(" .and. ( ") + lit(d.FF04) + QStringLiteral(" $ KVFRONT04 )");
  if (ticked(d.CF05)) e += QStringLiteral(" .and. ( ") + lit(d.FF05) + QStringLiteral(" $ KVFRONT05 )");
  if (ticked(d.CF06)) e += QStringLiteral(" .and. ( ") + lit(d.FF06) + QStringLiteral(" $ KVFRONT06 )");
  if (ticked(d.CF11)) e += QStringLiteral(" .and. ( ") + lit(d.FF11) + QStringLiteral(" $ KVFRONT11 )");
  if (ticked(d.CF88)) e += QStringLiteral(" .and. ( ") + lit(d.FF88) + QStringLiteral(" $ KVFRONT88 )");
  if (ticked(d.CF07))
    e += QStringLiteral(" .and. ( KVFRONT07 >= ") + lit(d.FF07) + QStringLiteral(" ) .and. ( KVFRONT07 <= ") +
         lit(d.TF07) + QStringLiteral(")");
  if (ticked(d.CF09)) e += QStringLiteral(" .and. ( KVFRONT09 = ") + lit(d.FF09) + QStringLiteral(" )");
  // ".T. .and." goes: the expression begins with the blank before its first "(".
  if (e.size() > 3) e.remove(0, 9);
  return e;
}

// Looks only at ticked ranges, so the "_" placeholders of an unused range do not block OK. Both
// ranges are checked before answering, and one message can name the two together.
QString dateProblem(const TGetData& d) {
  QStringList bad;
  if (ticked(d.CF01) && !(completeDate(d.FF01) && completeDate(d.TF01))) bad << QStringLiteral("상담일자");
  if (ticked(d.CF07) && !(completeDate(d.FF07) && completeDate(d.TF07))) bad << QStringLiteral("처리일자");
  if (bad.isEmpty()) return {};
  return bad.join(QStringLiteral(", ")) +
         QStringLiteral("의 범위를 시작일자와 종료일자 모두 YYYY.MM.DD 형식의 올바른 날짜로 입력하세요.");
}

}  // namespace kvfrontscope

TFormKVFrontScope::TFormKVFrontScope(QWidget* parent)
    : ScopeDialog(QStringLiteral(" 다중선택 조건 ( ...이면서 ...인 )"), QStringLiteral("확인[F12]"), kPosition, 250, 370,
                  parent) {
  auto makeText = [this](int bytes) {
    auto* e = new TxEdit(this);
    e->setMaxLength(bytes);
    // Eight pixels for each byte but at least 100: a limit of 30 gives 240, while 10 would give 80
    // and is raised to 100.
    e->setMinimumWidth(std::max(100, bytes * 8));
    return e;
  };
  CheckBox01 = new QCheckBox(QStringLiteral("상담일자"), this);
  CheckBox03 = new QCheckBox(QStringLiteral("상 담 자%"), this);
  CheckBox04 = new QCheckBox(QStringLiteral("고객정보%"), this);
  CheckBox05 = new QCheckBox(QStringLiteral("전화번호%"), this);
  CheckBox06 = new QCheckBox(QStringLiteral("상담제목%"), this);
  CheckBox11 = new QCheckBox(QStringLiteral("기타사항%"), this);
  CheckBox88 = new QCheckBox(QStringLiteral("상담내용%"), this);
  CheckBox07 = new QCheckBox(QStringLiteral("처리일자"), this);
  CheckBox09 = new QCheckBox(QStringLiteral("처 리 자%"), this);
  xEditFF01 = newDateEdit();
  xEditTF01 = newDateEdit();
  xEditFF03 = makeText(10);
  xEditFF04 = makeText(30);
  xEditFF05 = makeText(30);
  xEditFF06 = makeText(30);
  xEditFF11 = makeText(30);
  xEditFF88 = makeText(22);
  xEditFF07 = newDateEdit();
  xEditTF07 = newDateEdit();
  xEditFF09 = makeText(10);

  auto* grid = new QGridLayout;
  ConditionGrid rows(grid);
  // Makes a new label on each call, because a widget can stand in only one place of a layout and
  // two lines need a "~".
  auto tilde = [this] { return new QLabel(QStringLiteral("~"), this); };
  rows.addLine(CheckBox01, {xEditFF01, tilde(), xEditTF01});
  rows.addField(CheckBox03, xEditFF03);
  rows.addField(CheckBox04, xEditFF04);
  rows.addField(CheckBox05, xEditFF05);
  rows.addField(CheckBox06, xEditFF06);
  rows.addField(CheckBox11, xEditFF11);
  rows.addField(CheckBox88, xEditFF88);
  rows.addLine(CheckBox07, {xEditFF07, tilde(), xEditTF07});
  rows.addField(CheckBox09, xEditFF09);
  body()->addLayout(grid);
  addSearchNotes();
  addButtons();
  // Comes last because setControls() writes to every check box and edit box created above.
  setControls(kvfrontscope::read());
}

// Typed texts are trimmed, but the dates are taken as they stand, so completeDate() judges exactly
// what the box holds. Texts are collected whether or not their condition is ticked.
TGetData TFormKVFrontScope::controls() const {
  auto flag = [](const QCheckBox* b) { return b->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"); };
  TGetData d;
  d.CF01 = flag(CheckBox01);
  d.FF01 = xEditFF01->Text();
  d.TF01 = xEditTF01->Text();
  d.CF03 = flag(CheckBox03);
  d.FF03 = TrimText(xEditFF03->Text());
  d.CF04 = flag(CheckBox04);
  d.FF04 = TrimText(xEditFF04->Text());
  d.CF05 = flag(CheckBox05);
  d.FF05 = TrimText(xEditFF05->Text());
  d.CF06 = flag(CheckBox06);
  d.FF06 = TrimText(xEditFF06->Text());
  d.CF11 = flag(CheckBox11);
  d.FF11 = TrimText(xEditFF11->Text());
  d.CF88 = flag(CheckBox88);
  d.FF88 = TrimText(xEditFF88->Text());
  d.CF07 = flag(CheckBox07);
  d.FF07 = xEditFF07->Text();
  d.TF07 = xEditTF07->Text();
  d.CF09 = flag(CheckBox09);
  d.FF09 = TrimText(xEditFF09->Text());
  return d;
}

// The reverse of controls(): a member added to one must be added to the other, or its text is lost
// on the next closing.
void TFormKVFrontScope::setControls(const TGetData& d) {
  CheckBox01->setChecked(ticked(d.CF01));
  xEditFF01->SetText(d.FF01);
  xEditTF01->SetText(d.TF01);
  CheckBox03->setChecked(ticked(d.CF03));
  xEditFF03->SetText(d.FF03);
  CheckBox04->setChecked(ticked(d.CF04));
  xEditFF04->SetText(d.FF04);
  CheckBox05->setChecked(ticked(d.CF05));
  xEditFF05->SetText(d.FF05);
  CheckBox06->setChecked(ticked(d.CF06));
  xEditFF06->SetText(d.FF06);
  CheckBox11->setChecked(ticked(d.CF11));
  xEditFF11->SetText(d.FF11);
  CheckBox88->setChecked(ticked(d.CF88));
  xEditFF88->SetText(d.FF88);
  CheckBox07->setChecked(ticked(d.CF07));
  xEditFF07->SetText(d.FF07);
  xEditTF07->SetText(d.TF07);
  CheckBox09->setChecked(ticked(d.CF09));
  xEditFF09->SetText(d.FF09);
}

// Reads the live controls at the moment of asking; an empty text means there is no objection to
// closing.
QString TFormKVFrontScope::refusal() const { return kvfrontscope::dateProblem(controls()); }

// The argument is ignored because both buttons store the texts. The controls are read once, so the
// stored texts and Result agree. After a cancel the dates may be incomplete, so Result is meant
// for use only after OK.
void TFormKVFrontScope::closing(bool) {
  const TGetData d = controls();
  kvfrontscope::write(d);
  Result = kvfrontscope::filterOf(d);
}
