/*
 * Lets the user tick up to eight conditions on the work sites and turns them into one condition
 * text for the caller. Entries travel as a sitescope::TGetData: setControls puts one into the
 * widgets, and controls takes one out. The constructor builds the widgets, prepare loads the
 * stored entries and the area codes at the first show, and refusal has the present entries
 * checked. At the close, closing stores them and leaves the result in Condition, which the caller
 * reads afterwards. The two site number fields change between a trimmed form for typing and an
 * aligned form as the focus moves.
 */
#include "staffing/ledger/PjSiteScope.h"

#include "core/data/StaffingOpeners.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/xEdit.h"
#include "engine/xbase/Cursor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kPosition = QStringLiteral("PjSiteScope");
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");
// The check boxes are stored as "Y" or "N"; setControls takes exactly "Y" as checked and any other
// text as unchecked.
QString flag(const QCheckBox* b) { return b->isChecked() ? kYes : kNo; }
}  // namespace

TFormPjSiteScope::TFormPjSiteScope(QWidget* parent)
    : ScopeDialog(QStringLiteral(" 다중선택 조건 ( ...이면서 ...인 )"), QStringLiteral("확인[F12]"), kPosition, 150, 370,
                  parent) {
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto makeEdit = [this](int bytes, int width) {
    auto* e = new TxEdit(this);
    e->setMaxLength(bytes);
    e->setFixedWidth(width);
    return e;
  };
  CheckBoxKVM05 = new QCheckBox(QStringLiteral("현장번호"), this);
  CheckBoxKVM07 = new QCheckBox(QStringLiteral("등록일자"), this);
  CheckBoxPJS11 = new QCheckBox(QStringLiteral("비고사항%"), this);
  CheckBoxKVM32 = new QCheckBox(QStringLiteral("주    소%"), this);
  CheckBoxPJS21 = new QCheckBox(QStringLiteral("수납구분"), this);
  CheckBoxPJS41 = new QCheckBox(QStringLiteral("지역분류"), this);
  CheckBoxPJS42 = new QCheckBox(QStringLiteral("인 건 비"), this);
  CheckBoxKVM39 = new QCheckBox(QStringLiteral("디엠발송"), this);
  xEditFKVM05 = makeEdit(10, 100);
  xEditTKVM05 = makeEdit(10, 100);
  xEditFKVM05->setAlignment(Qt::AlignRight);
  xEditTKVM05->setAlignment(Qt::AlignRight);
  xEditFKVM07 = newDateEdit();
  xEditTKVM07 = newDateEdit();
  xEditFPJS11 = makeEdit(32, 260);
  xEditFKVM32 = makeEdit(40, 260);
  RadioButtonN21_1 = new QRadioButton(QStringLiteral("일반수납"), this);
  RadioButtonN21_2 = new QRadioButton(QStringLiteral("자동이체(CMS)"), this);
  RadioButtonS39_1 = new QRadioButton(QStringLiteral("발송대상만"), this);
  RadioButtonS39_2 = new QRadioButton(QStringLiteral("발송제외만"), this);
  // All four radio buttons have the same parent, so without two groups Qt would treat them as one
  // exclusive set, and choosing a mailing option would clear the payment option.
  auto* g21 = new QButtonGroup(this);
  g21->addButton(RadioButtonN21_1);
  g21->addButton(RadioButtonN21_2);
  auto* g39 = new QButtonGroup(this);
  g39->addButton(RadioButtonS39_1);
  g39->addButton(RadioButtonS39_2);
  ComboBoxPJS41 = new QComboBox(this);
  // Editable, so that a code missing from the area table, or typed when that table can't be
  // opened, can still be used.
  ComboBoxPJS41->setEditable(true);
  ComboBoxPJS41->lineEdit()->setMaxLength(6);
  ComboBoxPJS41->setMinimumWidth(110);
  ComboBoxPJS42 = new QComboBox(this);
  ComboBoxPJS42->setEditable(true);
  ComboBoxPJS42->lineEdit()->setMaxLength(1);
  for (char ch = 'A'; ch <= 'Z'; ++ch) ComboBoxPJS42->addItem(QString(QLatin1Char(ch)));
  ComboBoxPJS42->setMinimumWidth(70);

  auto* grid = new QGridLayout;
  ConditionGrid rows(grid);
  auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
  rows.addLine(CheckBoxKVM05, {xEditFKVM05, label("부터"), xEditTKVM05, label("까지")});
  rows.addLine(CheckBoxKVM07, {xEditFKVM07, label("부터"), xEditTKVM07, label("까지")});
  rows.addLine(CheckBoxPJS11, {xEditFPJS11});
  rows.addLine(CheckBoxKVM32, {xEditFKVM32});
  rows.addLine(CheckBoxPJS21, {RadioButtonN21_1, RadioButtonN21_2});
  rows.addLine(CheckBoxPJS41, {ComboBoxPJS41});
  rows.addLine(CheckBoxPJS42, {ComboBoxPJS42});
  rows.addLine(CheckBoxKVM39, {RadioButtonS39_1, RadioButtonS39_2});
  body()->addLayout(grid);
  addSearchNotes();
  addButtons();

  // The filter sees the focus events of both number fields; without it they would keep whatever
  // alignment was typed.
  xEditFKVM05->installEventFilter(this);
  xEditTKVM05->installEventFilter(this);
  setTabOrder(xEditFKVM05, xEditTKVM05);
}

// Takes the values of unchecked conditions too, so they are stored and come back at the next
// start. The remark, address, area and labour entries are trimmed here, while numbers and dates
// are passed on as the edits hold them.
sitescope::TGetData TFormPjSiteScope::controls() const {
  sitescope::TGetData d;
  d.CKVM05 = flag(CheckBoxKVM05);
  d.FKVM05 = xEditFKVM05->Text();
  d.TKVM05 = xEditTKVM05->Text();
  d.CKVM07 = flag(CheckBoxKVM07);
  d.FKVM07 = xEditFKVM07->Text();
  d.TKVM07 = xEditTKVM07->Text();
  d.CPJS11 = flag(CheckBoxPJS11);
  d.FPJS11 = TrimText(xEditFPJS11->Text());
  d.CKVM32 = flag(CheckBoxKVM32);
  d.FKVM32 = TrimText(xEditFKVM32->Text());
  d.CPJS21 = flag(CheckBoxPJS21);
  // The stored word is "자동이체", shorter than the button's caption, and it also results when neither
  // button is checked.
  d.FPJS21 = RadioButtonN21_1->isChecked() ? QStringLiteral("일반수납") : QStringLiteral("자동이체");
  d.CPJS41 = flag(CheckBoxPJS41);
  d.FPJS41 = TrimText(ComboBoxPJS41->currentText());
  d.CPJS42 = flag(CheckBoxPJS42);
  d.FPJS42 = TrimText(ComboBoxPJS42->currentText());
  d.CKVM39 = flag(CheckBoxKVM39);
  d.FKVM39 = RadioButtonS39_1->isChecked() ? kYes : kNo;
  return d;
}

// Counterpart of controls. Each radio pair ends with one button checked, because any text other
// than the first choice selects the second button.
void TFormPjSiteScope::setControls(const sitescope::TGetData& d) {
  CheckBoxKVM05->setChecked(d.CKVM05 == kYes);
  xEditFKVM05->SetText(sitescope::SiteNumberText(d.FKVM05));
  xEditTKVM05->SetText(sitescope::SiteNumberText(d.TKVM05));
  CheckBoxKVM07->setChecked(d.CKVM07 == kYes);
  xEditFKVM07->SetText(d.FKVM07);
  xEditTKVM07->SetText(d.TKVM07);
  CheckBoxPJS11->setChecked(d.CPJS11 == kYes);
  xEditFPJS11->SetText(d.FPJS11);
  CheckBoxKVM32->setChecked(d.CKVM32 == kYes);
  xEditFKVM32->SetText(d.FKVM32);
  CheckBoxPJS21->setChecked(d.CPJS21 == kYes);
  (d.FPJS21 == QStringLiteral("일반수납") ? RadioButtonN21_1 : RadioButtonN21_2)->setChecked(true);
  CheckBoxPJS41->setChecked(d.CPJS41 == kYes);
  ComboBoxPJS41->setEditText(d.FPJS41);
  CheckBoxPJS42->setChecked(d.CPJS42 == kYes);
  ComboBoxPJS42->setEditText(d.FPJS42);
  CheckBoxKVM39->setChecked(d.CKVM39 == kYes);
  (d.FKVM39 == kYes ? RadioButtonS39_1 : RadioButtonS39_2)->setChecked(true);
}

void TFormPjSiteScope::prepare() {
  // The choices are read at the first show only.
  if (shown_) return;
  // Later shows return above, so the entries left in the controls stay and the stored ones are not
  // read over them.
  shown_ = true;
  const sitescope::TGetData d = sitescope::Read();
  ComboBoxPJS41->clear();
  try {
    DataSet areas;
    OpenAreaTable(GetDataFolder(), areas, false);
    xbase::Cursor& c = areas.cursor();
    c.setOrder("SEQ");
    for (c.first(); !c.eof(); c.next()) ComboBoxPJS41->addItem(areas.trimmed("CODE"));
  } catch (const std::exception&) {
    // No area table: the combo box takes typed codes only.
  }
  // Has to follow the filling of the combo box: the first item added to an empty QComboBox becomes
  // current and would replace the stored area code in its edit field.
  setControls(d);
  xEditFKVM05->setFocus();
}

// With pad false both numbers lose their surrounding blanks for typing; with pad true they get the
// form of SiteNumberText. Both fields are handled at each call, whichever one has the focus.
void TFormPjSiteScope::alignSiteNumbers(bool pad) {
  for (TxEdit* e : {xEditFKVM05, xEditTKVM05})
    e->SetText(pad ? sitescope::SiteNumberText(e->Text()) : TrimText(e->Text()));
}

bool TFormPjSiteScope::eventFilter(QObject* watched, QEvent* event) {
  if (watched == xEditFKVM05 || watched == xEditTKVM05) {
    // An event filter runs before the edit's own handling, so the edit takes the focus with the
    // trimmed text already in place.
    if (event->type() == QEvent::FocusIn) alignSiteNumbers(false);
    if (event->type() == QEvent::FocusOut) alignSiteNumbers(true);
  }
  return QDialog::eventFilter(watched, event);
}

QString TFormPjSiteScope::refusal() const { return sitescope::Check(controls()); }

// The argument is ignored: entries are stored and Condition is rebuilt after a cancel as well, so
// the caller has to look at the dialog's result before using it. A failed write is reported, but
// Condition is still built from the entries on the screen.
void TFormPjSiteScope::closing(bool) {
  const sitescope::TGetData d = controls();
  if (!sitescope::Write(d)) MessageOk(QStringLiteral("다중선택 조건을 저장하지 못했습니다.\r\r") + LastSettingsWriteError());
  Condition = sitescope::BuildCondition(d);
}
