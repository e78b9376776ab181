/*
 * Sets up the team register on top of SiteTeamForm: which PJT fields it has, where they stand,
 * what a new team starts with and which fields count as telephones. The constructor creates the
 * edits under their field names, and layoutFields and clearFields fetch them by the same names, so
 * a field has to be added in the constructor before either can use it. A double click on a member
 * row goes through the grid model to the member's record and hands its number to the showMember
 * callback.
 */
#include "staffing/registers/PJTeam.h"

#include "core/lib/Clock.h"
#include "core/lib/DateHelpers.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/xEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {
// Turns a width in characters into pixels, 7 for each character plus 12 spare: chars(10) gives 82
// and chars(4) gives 40.
int chars(int n) { return n * 7 + 12; }
}  // namespace

QVector<GridColumn> TeamMemberColumns() {
  return {{"PJP01", QStringLiteral("멤버번호"), chars(10)},       {"PJP02", QStringLiteral("등록일자"), chars(10)},
          {"PJP03", QStringLiteral("멤버성명"), chars(10)},       {"PJP04", QStringLiteral("멤버호칭"), chars(6)},
          {"PJP05", QStringLiteral("휴대폰번호"), chars(13)},     {"PJP11", QStringLiteral("비고사항"), chars(32)},
          {"PJP18", QStringLiteral("E-MAIL"), chars(32)},         {"PJP19", QStringLiteral("주민번호"), chars(14)},
          {"PJP27", QStringLiteral("전화번호"), chars(14)},       {"PJP31", QStringLiteral("우편번호"), chars(7)},
          {"PJP32", QStringLiteral("주소(행정구역)"), chars(40)}, {"PJP33", QStringLiteral("주소(상세주소)"), chars(50)},
          {"PJP41", QStringLiteral("만료일자"), chars(10)},       {"PJP51", QStringLiteral("소속팀명"), chars(14)},
          {"PJP52", QStringLiteral("연령구분"), chars(14)},       {"PJP53", QStringLiteral("특기구분"), chars(14)},
          {"PJP61", QStringLiteral("근무"), chars(4)},            {"KVM39", QStringLiteral("KVM39"), chars(5)},
          {"KVM49", QStringLiteral("KVM49"), chars(5)},           {"KVM55", QStringLiteral("KVM55"), chars(140)},
          {"KVM66", QStringLiteral("KVM66"), chars(80)},          {"KVM98", QStringLiteral("KVM98"), chars(5)},
          {"KVM99", QStringLiteral("KVM99"), chars(5)}};
}

TFormPJTeam::TFormPJTeam(QWidget* parent)
    : SiteTeamForm(TeamKind(), QStringLiteral(" 소속관리"), QStringLiteral("PJTeam"), parent) {
  setObjectName(QStringLiteral("TFormPJTeam"));
  addEdit("PJT01", QString(), 10);
  addEdit("PJT03", QStringLiteral("9999.99.99"), 0);
  addEdit("PJT02", QString(), 14);
  addEdit("PJT04", QString(), 10);
  addEdit("PJT05", QStringLiteral("###-#########"), 0);
  addEdit("PJT27", QStringLiteral("####-#########"), 0);
  addEdit("PJT31", QStringLiteral("###-###"), 0);
  addEdit("PJT32", QString(), 40);
  addEdit("PJT33", QString(), 50);
  addEdit("PJT18", QString(), 32)->SetCharCase(TxEdit::CharCase::Lower);
  addEdit("PJT19", QString(), 14);
  addEdit("PJT10", QString(), 32);
  addEdit("PJT11", QString(), 32);
  // Replaces the object name that the base constructor gave the box from kind.areaField, so code
  // that looks the widget up by name must use this one.
  ComboArea->setObjectName(QStringLiteral("ComboBoxPJT41"));
  buildWindow(TeamMemberColumns());
}

void TFormPJTeam::layoutFields(QGridLayout* g) {
  g->addWidget(fieldLabel(QStringLiteral("소속번호")), 0, 0);
  g->addWidget(edit("PJT01"), 0, 1);
  g->addWidget(fieldLabel(QStringLiteral("*등록일자")), 0, 2);
  g->addWidget(edit("PJT03"), 0, 3);
  g->addWidget(fieldLabel(QStringLiteral("지역분류")), 0, 4);
  g->addWidget(ComboArea, 0, 5);

  g->addWidget(fieldLabel(QStringLiteral("팀  명")), 1, 0);
  g->addWidget(edit("PJT02"), 1, 1);
  auto* note = new QLabel(QStringLiteral("입력된 팀명은 임의로 변경하지 마세요"), GroupBoxBase);
  note->setStyleSheet(QStringLiteral("color: grey"));
  g->addWidget(note, 1, 2, 1, 4);

  g->addWidget(fieldLabel(QStringLiteral("관리팀장")), 2, 0);
  g->addWidget(edit("PJT04"), 2, 1);
  g->addWidget(fieldLabel(QStringLiteral("휴대폰")), 2, 2);
  g->addWidget(edit("PJT05"), 2, 3);
  g->addWidget(fieldLabel(QStringLiteral("전화번호")), 2, 4);
  g->addWidget(edit("PJT27"), 2, 5);

  g->addWidget(fieldLabel(QStringLiteral(" 주민번호")), 3, 0);
  g->addWidget(edit("PJT19"), 3, 1);
  g->addWidget(fieldLabel(QStringLiteral("차량번호")), 3, 2);
  g->addWidget(edit("PJT10"), 3, 3, 1, 3);

  g->addWidget(fieldLabel(QStringLiteral(" 주    소")), 4, 0);
  g->addWidget(edit("PJT31"), 4, 1);
  g->addWidget(edit("PJT32"), 4, 2, 1, 3);
  g->addWidget(CheckBoxKVM80, 4, 5);
  // PJT33 has no label of its own; it continues the address of row 4 and spans the remaining five
  // columns.
  g->addWidget(edit("PJT33"), 5, 1, 1, 5);

  g->addWidget(fieldLabel(QStringLiteral(" E - Mail")), 6, 0);
  g->addWidget(edit("PJT18"), 6, 1, 1, 3);
  g->addWidget(fieldLabel(QStringLiteral("비고사항")), 7, 0);
  g->addWidget(edit("PJT11"), 7, 1, 1, 3);
  auto* flags = new QHBoxLayout;
  flags->addWidget(CheckBoxKVM39);
  flags->addWidget(CheckBoxKVM49);
  flags->addStretch(1);
  g->addLayout(flags, 7, 4, 1, 2);
  g->setColumnStretch(1, 2);
  g->setColumnStretch(3, 2);
  g->setColumnStretch(5, 3);
  // Row 8 holds no field; as the only row given a stretch factor here it takes the spare height,
  // and the rows above stay together at the top.
  g->setRowStretch(8, 1);
}

// Leaves PJT01, ComboArea and the tick boxes as they are, so a caller that needs them reset must
// do so itself.
void TFormPJTeam::clearFields() {
  for (const char* f : {"PJT02", "PJT04", "PJT10", "PJT11", "PJT18", "PJT19", "PJT27", "PJT31", "PJT32", "PJT33"})
    edit(f)->SetText(QString());
  edit("PJT03")->SetText(DateToText(appclock::get().today()));
  // A new team's mobile number starts with 01; the base form's focus handling selects from the
  // third character on, so typing keeps this prefix.
  edit("PJT05")->SetText(QStringLiteral("01"));
}

QStringList TFormPJTeam::areaCodeFields() const { return {"PJT27"}; }
QStringList TFormPJTeam::mobileFields() const { return {"PJT05"}; }
QStringList TFormPJTeam::telephoneFields() const { return {"PJT27"}; }

void TFormPJTeam::gridDoubleClicked(int row) {
  if (row < 0 || !gridModel()) return;
  const std::uint32_t recno = gridModel()->recordAt(row);
  if (recno == 0) return;
  QString member;
  try {
    // Moves the cursor of the members' table to the clicked row's record before PJP01 is read,
    // since text() reads from the current record. If the engine reports an error here, the double
    // click does nothing.
    reg_.rows().cursor().go(recno);
    member = reg_.rows().text("PJP01");
  } catch (const xbase::Error&) {
    return;
  }
  if (!showMember) return notAvailable(QStringLiteral("멤버관리"));
  showMember(QString(), member);
}

QString TFormPJTeam::deleteQuestion() const {
  return QStringLiteral(
      "확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 팀장정보와 관련된 모든 자료가 삭제됩니다\r\r팀에 소속된 멤버들에 대한 "
      "정보는 영향을 미치지 않습니다");
}
