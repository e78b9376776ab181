/*
 * Supplies what a work site adds to the shared register window: its input boxes, the payment
 * choice, the grade list and two tool buttons. The constructor creates the inputs under their
 * field names and then has the base build the window; the overrides later find the boxes by those
 * same names. Values without a plain text box travel through RegisterEntry, out to the widgets in
 * showExtra and back in readExtra. Orders are reached solely through the std::function hooks, so
 * this window does not depend on the order windows and reports "not available" while a hook is
 * empty.
 */
#include "staffing/registers/PJSite.h"

#include "core/lib/Clock.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/Settings.h"
#include "core/ui/DataSetGridModel.h"
#include "core/ui/xEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Column width from a number of characters: 7 for each plus 12 of margin. chars(4) gives 40,
// chars(10) gives 82 and chars(54) gives 390.
int chars(int n) { return n * 7 + 12; }
}  // namespace

QVector<GridColumn> SiteHistoryColumns() {
  return {{"PJSS01", QStringLiteral("접수번호"), chars(16)}, {"PJSS03", QStringLiteral("접수"), chars(4)},
          {"PJSS05", QStringLiteral("시작날짜"), chars(10)}, {"PJSS06", QStringLiteral("시작"), chars(5)},
          {"PJSS07", QStringLiteral("종료날짜"), chars(10)}, {"PJSS08", QStringLiteral("종료"), chars(5)},
          {"PJSS17", QStringLiteral("비고사항"), chars(54)}};
}

// The widgets are made before buildWindow because layoutFields looks them up by name. buildWindow
// is called from this body and not from the base constructor, since during base construction a
// virtual call would not yet reach this class's overrides.
TFormPJSite::TFormPJSite(QWidget* parent)
    : SiteTeamForm(SiteKind(), QStringLiteral(" 현장관리"), QStringLiteral("PJSite"), parent) {
  setObjectName(QStringLiteral("TFormPJSite"));
  // Each box has either a mask or a length limit; the masked ones pass 0. The first argument is
  // the key that edit() takes later, so it has to match the names used in the methods below.
  addEdit("KVM05", QString(), 10);
  addEdit("KVM07", QStringLiteral("9999.99.99"), 0);
  addEdit("KVM01", QString(), 28);
  addEdit("PJS01", QString(), 10);
  addEdit("PJS02", QStringLiteral("###-#########"), 0);
  addEdit("PJS03", QString(), 10);
  addEdit("PJS04", QStringLiteral("###-#########"), 0);
  addEdit("KVM31", QStringLiteral("###-###"), 0);
  addEdit("KVM32", QString(), 40);
  addEdit("KVM33", QString(), 50);
  addEdit("KVM27", QStringLiteral("####-#########"), 0);
  addEdit("KVM35", QStringLiteral("####-#########"), 0);
  addEdit("KVM18", QString(), 32)->SetCharCase(TxEdit::CharCase::Lower);
  addEdit("PJS11", QString(), 32);

  RadioButtonNormal = new QRadioButton(QStringLiteral("일반수납"), GroupBoxBase);
  RadioButtonCMS = new QRadioButton(QStringLiteral("자동이체(CMS)"), GroupBoxBase);
  // The group is exclusive: checking one button clears the other. With one checked at the start,
  // exactly one stays checked, so readExtra needs to ask just RadioButtonNormal.
  auto* group = new QButtonGroup(this);
  group->addButton(RadioButtonNormal);
  group->addButton(RadioButtonCMS);
  RadioButtonNormal->setChecked(true);
  ComboBoxPJS42 = new QComboBox(GroupBoxBase);
  ComboBoxPJS42->setObjectName(QStringLiteral("ComboBoxPJS42"));
  ComboBoxPJS42->setEditable(true);
  // The empty first entry lets the user choose no grade. With A to Z the list has 27 entries, and
  // being editable it also accepts other text.
  ComboBoxPJS42->addItem(QString());
  for (char c = 'A'; c <= 'Z'; ++c) ComboBoxPJS42->addItem(QString(QLatin1Char(c)));
  ComboBoxPJS42->installEventFilter(this);
  // ComboArea already exists from the base class; here it only gets the object name of this
  // register's field.
  ComboArea->setObjectName(QStringLiteral("ComboBoxPJS41"));

  SpeedButtonCMS = new QPushButton(QStringLiteral("자동이체CMS"), this);
  SpeedButtonCMS->setObjectName(QStringLiteral("SpeedButtonCMS"));
  SpeedButtonORD = new QPushButton(QStringLiteral("오더접수"), this);
  SpeedButtonORD->setObjectName(QStringLiteral("SpeedButtonORD"));
  // Neither button takes the focus or answers to Enter, so the cursor stays in the box being
  // edited.
  for (QPushButton* b : {SpeedButtonCMS, SpeedButtonORD}) {
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
  }
  connect(SpeedButtonORD, &QPushButton::clicked, this, &TFormPJSite::OrderClick);

  buildWindow(SiteHistoryColumns());
}

// Places the boxes in six columns, three pairs of caption and box. Positions are written out, so
// the order of the calls does not matter, but a moved box must not land in a cell that a span
// already covers: KVM01 spans columns 1 to 3 of row 1, leaving 4 and 5 for the grade.
void TFormPJSite::layoutFields(QGridLayout* g) {
  // Puts one or two widgets side by side in a single cell, at the left. b may be null for a single
  // widget.
  auto row = [](QWidget* a, QWidget* b) {
    auto* l = new QHBoxLayout;
    l->setSpacing(4);
    l->addWidget(a);
    if (b) l->addWidget(b);
    l->addStretch(1);
    return l;
  };
  g->addWidget(fieldLabel(QStringLiteral("현장번호")), 0, 0);
  g->addWidget(edit("KVM05"), 0, 1);
  g->addWidget(fieldLabel(QStringLiteral("*등록일자")), 0, 2);
  g->addWidget(edit("KVM07"), 0, 3);
  g->addWidget(fieldLabel(QStringLiteral("지역분류")), 0, 4);
  g->addWidget(ComboArea, 0, 5);
  g->addWidget(fieldLabel(QStringLiteral("인건비등급")), 1, 4);
  g->addWidget(ComboBoxPJS42, 1, 5);

  g->addWidget(fieldLabel(QStringLiteral("상  호")), 1, 0);
  g->addWidget(edit("KVM01"), 1, 1, 1, 3);
  g->addWidget(fieldLabel(QStringLiteral("수납구분")), 2, 4);
  g->addLayout(row(RadioButtonNormal, RadioButtonCMS), 2, 5);

  g->addWidget(fieldLabel(QStringLiteral("담 당 자")), 2, 0);
  g->addWidget(edit("PJS01"), 2, 1);
  g->addWidget(fieldLabel(QStringLiteral("휴대폰")), 2, 2);
  g->addWidget(edit("PJS02"), 2, 3);
  g->addWidget(fieldLabel(QStringLiteral("대 표 자")), 3, 0);
  g->addWidget(edit("PJS03"), 3, 1);
  g->addWidget(fieldLabel(QStringLiteral("휴대폰")), 3, 2);
  g->addWidget(edit("PJS04"), 3, 3);

  g->addWidget(fieldLabel(QStringLiteral("대표전화")), 4, 0);
  g->addWidget(edit("KVM27"), 4, 1);
  g->addWidget(fieldLabel(QStringLiteral("팩스번호")), 4, 2);
  g->addWidget(edit("KVM35"), 4, 3);
  g->addWidget(fieldLabel(QStringLiteral(" E - Mail")), 3, 4);
  g->addWidget(edit("KVM18"), 3, 5);

  g->addWidget(fieldLabel(QStringLiteral(" 주    소")), 5, 0);
  g->addWidget(edit("KVM31"), 5, 1);
  g->addWidget(edit("KVM32"), 5, 2, 1, 3);
  g->addWidget(CheckBoxKVM80, 5, 5);
  g->addWidget(edit("KVM33"), 6, 1, 1, 5);

  g->addWidget(fieldLabel(QStringLiteral("비고사항")), 7, 0);
  g->addWidget(edit("PJS11"), 7, 1, 1, 3);
  g->addLayout(row(CheckBoxKVM39, CheckBoxKVM49), 7, 4, 1, 2);
  // Spare width is shared 2 : 2 : 3 among the box columns, while the captions keep their size.
  g->setColumnStretch(1, 2);
  g->setColumnStretch(3, 2);
  g->setColumnStretch(5, 3);
  // Row 8 is empty and takes the spare height, which keeps the rows above close together.
  g->setRowStretch(8, 1);
}

QList<QPushButton*> TFormPJSite::extraTools() { return {SpeedButtonCMS, SpeedButtonORD}; }

// Puts the boxes into their state for a new site. The number box KVM05 is not touched here.
void TFormPJSite::clearFields() {
  for (const char* f : {"KVM01", "KVM18", "KVM31", "KVM32", "KVM33", "KVM27", "KVM35", "PJS01", "PJS03", "PJS11"})
    edit(f)->SetText(QString());
  // The date comes from the application's clock, the same source that can be set in one place,
  // instead of from the system directly.
  edit("KVM07")->SetText(DateToText(appclock::get().today()));
  // Both mobile boxes start with the prefix "01" for the user to continue, so one left untouched
  // holds "01" and is not blank.
  edit("PJS02")->SetText(QStringLiteral("01"));
  edit("PJS04")->SetText(QStringLiteral("01"));
  RadioButtonNormal->setChecked(true);
  ComboBoxPJS42->setEditText(QString());
}

// Any PJS21 value other than "자동이체", a blank one included, is shown as normal payment. Trimming is
// needed because values may carry trailing blanks.
void TFormPJSite::showExtra(const RegisterEntry& entry) {
  const bool cms = entry.get("PJS21").trimmed() == QStringLiteral("자동이체");
  RadioButtonCMS->setChecked(cms);
  RadioButtonNormal->setChecked(!cms);
  ComboBoxPJS42->setEditText(entry.get("PJS42").trimmed());
}

// Stores "자동이체", not the button's caption "자동이체(CMS)", because showExtra compares with that exact
// word. The two methods must change together.
void TFormPJSite::readExtra(RegisterEntry& entry) const {
  entry.set("PJS21", RadioButtonNormal->isChecked() ? QStringLiteral("일반수납") : QStringLiteral("자동이체"));
  entry.set("PJS42", ComboBoxPJS42->currentText().trimmed());
}

QStringList TFormPJSite::areaCodeFields() const { return {"KVM27", "KVM35"}; }
QStringList TFormPJSite::mobileFields() const { return {"PJS02", "PJS04"}; }
QStringList TFormPJSite::telephoneFields() const { return {"KVM27", "KVM35"}; }

// The buttons work only in View mode and with the right to edit. The null checks allow a call
// before the constructor has made them.
void TFormPJSite::enableExtra(bool view) {
  if (SpeedButtonCMS) SpeedButtonCMS->setEnabled(view && HasEditRight());
  if (SpeedButtonORD) SpeedButtonORD->setEnabled(view && HasEditRight());
}

// The first field named is the contact's mobile, the second the main telephone; startNewWithPhone
// picks between them.
bool TFormPJSite::NewRecordWithPhone(const QString& telephone) { return startNewWithPhone(telephone, "PJS02", "KVM27"); }

bool TFormPJSite::NewFromCall(const QString& telephone, const QString& serial) {
  BringUp();
  CallSerial = serial;
  return NewRecordWithPhone(telephone);
}

// Needs View mode and a shown record; recno 0 means there is none. The mode is tested here too
// because this is a public method and can be called without the button.
void TFormPJSite::OrderClick() {
  if (mode() != RegisterAction::View || shown_.recno == 0) return;
  if (!newOrderForSite) return notAvailable(QStringLiteral("오더관리"));
  newOrderForSite(edit("KVM05")->Text());
}

// Goes from grid row to record number to order number. It ends quietly on an invalid row, record
// number 0, a failed read or a blank order number.
void TFormPJSite::gridDoubleClicked(int row) {
  if (row < 0 || !gridModel()) return;
  const std::uint32_t recno = gridModel()->recordAt(row);
  if (recno == 0) return;
  QString order;
  try {
    // go must come first, as text reads from the record the cursor stands on. The cursor is left
    // on that record.
    reg_.rows().cursor().go(recno);
    order = reg_.rows().text("PJSS01");
  } catch (const xbase::Error&) {
    return;
  }
  // Trimming serves this test alone; the hook receives the number as it was read.
  if (order.trimmed().isEmpty()) return;
  if (!showSiteOrders) return notAvailable(QStringLiteral("현장별 오더내역"));
  showSiteOrders(order);
}

// An empty hook is passed over silently here, since no user action is waiting for an answer.
void TFormPJSite::recordsChanged() {
  if (sitesChanged) sitesChanged();
}

QString TFormPJSite::deleteQuestion() const {
  return QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 현장정보와 관련된 모든 자료가 삭제됩니다");
}
