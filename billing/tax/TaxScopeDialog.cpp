/*
 * Builds the date part of a range dialog and turns its state into a TaxScopeChoice. prepare fills
 * the date boxes and selects the day mode, the radio buttons then decide which boxes are visible,
 * and controls reads the boxes of the checked mode. refusal tests that choice, and closing stores
 * it in Result. Derived classes supply restoreChoices and saveChoices for what is remembered
 * between uses.
 */
#include "billing/tax/TaxScopeDialog.h"

#include "core/lib/Clock.h"
#include "core/ui/xEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

TaxScopeDialog::TaxScopeDialog(const QString& positionKey, bool withNone, QWidget* parent)
    : ScopeDialog(QStringLiteral(" 범위설정"), QStringLiteral("설정[F12]"), positionKey, 240, 110, parent) {
  RadioButton1 = new QRadioButton(QStringLiteral("일  별"), this);
  RadioButton2 = new QRadioButton(QStringLiteral("월  별"), this);
  RadioButton3 = new QRadioButton(QStringLiteral("기간별"), this);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton2->setObjectName("RadioButton2");
  RadioButton3->setObjectName("RadioButton3");
  xEdit1_FDate = newDateEdit(QStringLiteral("####.##.##"));
  xEdit2_FDate = newDateEdit(QStringLiteral("####.##"));
  xEdit3_FDate = newDateEdit(QStringLiteral("####.##.##"));
  xEdit3_TDate = newDateEdit(QStringLiteral("####.##.##"));
  dateGroup_ = new QGroupBox(QStringLiteral("발행일자"), this);
  // Adding the radio buttons to this layout makes the group box their parent. Qt makes radio
  // buttons of one parent exclusive, so buttons that a derived class puts in another box do not
  // disturb the date mode.
  auto* g = new QGridLayout(dateGroup_);
  g->addWidget(RadioButton1, 0, 0);
  g->addWidget(xEdit1_FDate, 0, 1);
  g->addWidget(RadioButton2, 1, 0);
  g->addWidget(xEdit2_FDate, 1, 1);
  g->addWidget(RadioButton3, 2, 0);
  g->addWidget(xEdit3_FDate, 2, 1);
  g->addWidget(new QLabel(QStringLiteral("~"), dateGroup_), 2, 2);
  g->addWidget(xEdit3_TDate, 2, 3);
  if (withNone) {
    RadioButton4 = new QRadioButton(QStringLiteral("지정안함"), this);
    RadioButton4->setObjectName("RadioButton4");
    g->addWidget(RadioButton4, 3, 0);
  }
  g->setColumnStretch(4, 1);
  for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) {
    // RadioButton4 stays null unless withNone was given, so code that touches it has to test it
    // first.
    if (!b) continue;
    connect(b, &QRadioButton::toggled, this, [this](bool on) {
      // A switch toggles two buttons, one off and one on; reacting to the one going on refreshes
      // the boxes once.
      if (on) showDateBoxes();
    });
  }
  addButtons();
}

int TaxScopeDialog::choiceOf(const QString& value) {
  if (value == QLatin1String("1")) return 1;
  if (value == QLatin1String("2")) return 2;
  return 3;
}

// With RadioButton4 checked, no box is visible and the focus is left where it is.
void TaxScopeDialog::showDateBoxes() {
  xEdit1_FDate->setVisible(RadioButton1->isChecked());
  xEdit2_FDate->setVisible(RadioButton2->isChecked());
  xEdit3_FDate->setVisible(RadioButton3->isChecked());
  xEdit3_TDate->setVisible(RadioButton3->isChecked());
  if (RadioButton1->isChecked()) xEdit1_FDate->setFocus();
  if (RadioButton2->isChecked()) xEdit2_FDate->setFocus();
  if (RadioButton3->isChecked()) xEdit3_FDate->setFocus();
}

void TaxScopeDialog::prepare() {
  const QDate today = appclock::get().today();
  xEdit1_FDate->SetText(today.toString(QStringLiteral("yyyy.MM.dd")));
  xEdit2_FDate->SetText(today.toString(QStringLiteral("yyyy.MM")));
  // The "01" is literal text, so the period runs from the first of the month to today: on 15 March
  // 2024, from 2024.03.01 to 2024.03.15.
  xEdit3_FDate->SetText(today.toString(QStringLiteral("yyyy.MM.01")));
  xEdit3_TDate->SetText(today.toString(QStringLiteral("yyyy.MM.dd")));
  Result = {};
  restoreChoices();
  // Comes after restoreChoices, so the dialog opens in day mode whatever date mode was restored.
  RadioButton1->setChecked(true);
  // Called directly because setChecked emits no toggled signal when the button was already
  // checked.
  showDateBoxes();
}

TaxScopeChoice TaxScopeDialog::controls() const {
  TaxScopeChoice c;
  if (RadioButton1->isChecked()) {
    c.DateMode = 1;
    c.FromDate = xEdit1_FDate->Text();
  } else if (RadioButton2->isChecked()) {
    c.DateMode = 2;
    c.FromDate = xEdit2_FDate->Text();
  } else if (RadioButton3->isChecked()) {
    c.DateMode = 3;
    c.FromDate = xEdit3_FDate->Text();
    c.ToDate = xEdit3_TDate->Text();
  } else if (RadioButton4 && RadioButton4->isChecked()) {
    c.DateMode = 4;
  }
  return c;
}

QString TaxScopeDialog::problem(const TaxScopeChoice& c) const { return taxlist::CheckDates(c); }

// Both calls are virtual, so a derived class that extends controls or problem has its additions
// checked here too.
QString TaxScopeDialog::refusal() const { return problem(controls()); }

void TaxScopeDialog::closing(bool accepted) {
  // Set before saveChoices, so an override can already read Result. After a cancel it is a default
  // choice, but saveChoices is still called.
  Result = accepted ? controls() : TaxScopeChoice{};
  saveChoices(accepted);
}
