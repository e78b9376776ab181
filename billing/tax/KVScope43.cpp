/*
 * Lets the user choose which records an issue list covers and how it is printed: a company, an
 * issue state and whether details appear, next to the date group of TaxScopeDialog. The
 * constructor builds the widgets without choosing anything. restoreChoices fills them from the
 * settings and the caller's proposals, controls turns them into a TaxScopeChoice, and saveChoices
 * writes them back. The settings use the same numbers as the result, counted from the top button
 * down, so renumbering one means changing the other.
 */
#include "billing/tax/KVScope43.h"

#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/xEdit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("KVScope43");
}

TFormKVScope43::TFormKVScope43(QWidget* parent) : TaxScopeDialog(QStringLiteral("KVScope43"), false, parent) {
  setObjectName("TFormKVScope43");
  auto radio = [this](const char* name, const QString& caption, QButtonGroup* group) {
    auto* b = new QRadioButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    group->addButton(b);
    return b;
  };
  // Three groups keep the three questions apart: the buttons start with the dialog as common
  // parent, where Qt would otherwise treat them as one exclusive set.
  auto* companies = new QButtonGroup(this);
  auto* issues = new QButtonGroup(this);
  auto* prints = new QButtonGroup(this);
  RadioButtonF1 = radio("RadioButtonF1", QStringLiteral("업체를 지정하지 않음"), companies);
  RadioButtonF2 = radio("RadioButtonF2", QStringLiteral("아래의 업체명으로 지정"), companies);
  RadioButtonF3 = radio("RadioButtonF3", QStringLiteral("아래의 사업자번호로 지정"), companies);
  xEditCorpName = new TxEdit(this);
  xEditCorpName->setMaxLength(26);
  xEditCorpName->setMinimumWidth(220);
  xEditCorpCode = new TxEdit(this);
  xEditCorpCode->SetTextFormat(QStringLiteral("###-##-#####"));
  xEditCorpCode->setFixedWidth(120);
  RadioButtonS1 = radio("RadioButtonS1", QStringLiteral("전체자료를 대상으로 합니다"), issues);
  RadioButtonS2 = radio("RadioButtonS2", QStringLiteral("세금계산서 발행안한 자료만으로 합니다"), issues);
  RadioButtonS3 = radio("RadioButtonS3", QStringLiteral("세금계산서를 발행한 자료만으로 합니다"), issues);
  RadioButtonP1 = radio("RadioButtonP1", QStringLiteral("세부내역을 인쇄하지 않습니다"), prints);
  RadioButtonP2 = radio("RadioButtonP2", QStringLiteral("품목,규격등 세부내역을 인쇄합니다"), prints);
  // toggled also fires when a button is switched off, so the state is tested; otherwise leaving F2
  // for F3 would let both handlers move the focus.
  connect(RadioButtonF2, &QRadioButton::toggled, this, [this](bool on) {
    if (on) xEditCorpName->setFocus();
  });
  connect(RadioButtonF3, &QRadioButton::toggled, this, [this](bool on) {
    if (on) xEditCorpCode->setFocus();
  });

  auto* company = new QGroupBox(QStringLiteral("업체지정"), this);
  auto* cl = new QVBoxLayout(company);
  for (const char* t : {"업체를 지정하지 않으면 전체 업체를 대상으로 ", "보고서가 작성되며 특정업체명을 입력하면 해당 ",
                        "업체의 자료만 출력합니다."})
    cl->addWidget(new QLabel(QString::fromUtf8(t), company));
  cl->addWidget(RadioButtonF1);
  cl->addWidget(RadioButtonF2);
  cl->addWidget(xEditCorpName);
  cl->addWidget(RadioButtonF3);
  cl->addWidget(xEditCorpCode);
  auto* issue = new QGroupBox(QStringLiteral("발행옵션"), this);
  auto* il = new QVBoxLayout(issue);
  for (const char* t : {"세금계산서를 발행안하고 거래명세서만 발행한", "자료만 보고서로 인쇄하려면 아래에서 세금계산서",
                        "발행안함을 선택하면 됩니다."})
    il->addWidget(new QLabel(QString::fromUtf8(t), issue));
  il->addWidget(RadioButtonS1);
  il->addWidget(RadioButtonS2);
  il->addWidget(RadioButtonS3);
  auto* print = new QGroupBox(QStringLiteral("인쇄옵션"), this);
  auto* pl = new QVBoxLayout(print);
  pl->addWidget(RadioButtonP1);
  pl->addWidget(RadioButtonP2);
  auto* grid = new QGridLayout;
  grid->addWidget(company, 0, 0);
  grid->addWidget(dateGroup(), 0, 1);
  grid->addWidget(issue, 1, 0);
  grid->addWidget(print, 1, 1);
  body()->addLayout(grid);
}

void TFormKVScope43::restoreChoices() {
  // ProposedName and ProposedCode must be set before this runs; they are filled in even when
  // another company choice is restored.
  xEditCorpName->SetText(ProposedName.trimmed());
  xEditCorpCode->SetText(ProposedCode.trimmed());
  // Any GUBUN other than "1" or "2" selects F3, so one button is checked in every case.
  const QString gubun = ReadStringSetting(kSection, QStringLiteral("GUBUN"), QStringLiteral("1"));
  (gubun == QLatin1String("1") ? RadioButtonF1 : gubun == QLatin1String("2") ? RadioButtonF2 : RadioButtonF3)->setChecked(true);
  const int scope = choiceOf(ReadStringSetting(kSection, QStringLiteral("SCOPE"), QStringLiteral("1")));
  (scope == 1 ? RadioButtonS1 : scope == 2 ? RadioButtonS2 : RadioButtonS3)->setChecked(true);
  const QString pform = ReadStringSetting(kSection, QStringLiteral("PFORM"), QStringLiteral("1"));
  (pform == QLatin1String("1") ? RadioButtonP1 : RadioButtonP2)->setChecked(true);
  if (!ListMode) {
    RadioButtonP1->setChecked(true);
    RadioButtonP2->setEnabled(false);
  } else {
    // Needed when the same dialog is used again after a showing with ListMode false, which
    // disabled the button.
    RadioButtonP2->setEnabled(true);
  }
}

// The accepted flag is not used, so what is stored does not depend on how the dialog ended.
void TFormKVScope43::saveChoices(bool) {
  WriteStringSetting(kSection, QStringLiteral("GUBUN"),
                     RadioButtonF1->isChecked() ? QStringLiteral("1") : RadioButtonF2->isChecked() ? QStringLiteral("2") : QStringLiteral("3"));
  WriteStringSetting(kSection, QStringLiteral("SCOPE"),
                     RadioButtonS1->isChecked() ? QStringLiteral("1") : RadioButtonS2->isChecked() ? QStringLiteral("2") : QStringLiteral("3"));
  // PFORM is left alone outside list mode, where restoreChoices forces P1: a stored "2" survives
  // such a showing, and P2 is chosen again the next time ListMode is true.
  if (ListMode)
    WriteStringSetting(kSection, QStringLiteral("PFORM"), RadioButtonP1->isChecked() ? QStringLiteral("1") : QStringLiteral("2"));
}

TaxScopeChoice TFormKVScope43::controls() const {
  TaxScopeChoice c = TaxScopeDialog::controls();
  c.CompanyChoice = RadioButtonF1->isChecked() ? 1 : RadioButtonF2->isChecked() ? 2 : 3;
  // Only the box of the chosen button counts; text left in the other is ignored, and choice 1
  // gives an empty text. A number box holding just dashes and blanks also ends up empty, while a
  // partly typed "123" is kept.
  c.CompanyText = c.CompanyChoice == 2 ? TrimText(xEditCorpName->Text())
                  : c.CompanyChoice == 3 ? TrimText(xEditCorpCode->Text())
                                         : QString();
  // The business-number box shows its mask when nothing is typed.
  if (c.CompanyChoice == 3 && !c.CompanyText.contains(QRegularExpression(QStringLiteral("[0-9]")))) c.CompanyText.clear();
  c.IssueChoice = RadioButtonS1->isChecked() ? 1 : RadioButtonS2->isChecked() ? 2 : 3;
  c.PrintChoice = RadioButtonP1->isChecked() ? 1 : 2;
  return c;
}

// Adds no rule of its own; the base class judges the whole choice.
QString TFormKVScope43::problem(const TaxScopeChoice& c) const { return TaxScopeDialog::problem(c); }
