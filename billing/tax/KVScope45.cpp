/*
 * Asks for a date range and an issue state, with the dates handled by TaxScopeDialog and the three
 * radio buttons added here. SCOPE is read into the buttons by restoreChoices, reported as
 * IssueChoice by controls and written back by saveChoices, with 1, 2 and 3 standing for the same
 * buttons in all three places.
 */
#include "billing/tax/KVScope45.h"

#include "core/lib/Settings.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("KVScope45");
}

TFormKVScope45::TFormKVScope45(QWidget* parent) : TaxScopeDialog(QStringLiteral("KVScope45"), true, parent) {
  setObjectName("TFormKVScope45");
  auto* group = new QButtonGroup(this);
  auto radio = [this, group](const char* name, const QString& caption) {
    auto* b = new QRadioButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    group->addButton(b);
    return b;
  };
  RadioButtonS1 = radio("RadioButtonS1", QStringLiteral("전체자료를 대상으로 합니다"));
  RadioButtonS2 = radio("RadioButtonS2", QStringLiteral("전자세금계산서 발행안한 자료만으로 합니다"));
  RadioButtonS3 = radio("RadioButtonS3", QStringLiteral("전자세금계산서를 발행한 자료만으로 합니다"));
  auto* other = new QGroupBox(QStringLiteral("기타옵션"), this);
  auto* ol = new QVBoxLayout(other);
  ol->addWidget(new QLabel(QStringLiteral("전자세금계산서를 아직 발행안한 자료만을"), other));
  ol->addWidget(new QLabel(QStringLiteral("대상으로 하려면 아래의 옵션을 사용하세요"), other));
  ol->addWidget(RadioButtonS1);
  ol->addWidget(RadioButtonS2);
  ol->addWidget(RadioButtonS3);
  auto* row = new QHBoxLayout;
  row->addWidget(dateGroup());
  row->addWidget(other);
  body()->addLayout(row);
}

void TFormKVScope45::restoreChoices() {
  // Whatever choiceOf returns other than 1 or 2 selects S3, so one button is checked in any case.
  const int scope = choiceOf(ReadStringSetting(kSection, QStringLiteral("SCOPE"), QStringLiteral("1")));
  (scope == 1 ? RadioButtonS1 : scope == 2 ? RadioButtonS2 : RadioButtonS3)->setChecked(true);
}

// Writes without looking at the flag, so the choice is stored the same way however the dialog
// ended.
void TFormKVScope45::saveChoices(bool) {
  WriteStringSetting(kSection, QStringLiteral("SCOPE"),
                     RadioButtonS1->isChecked() ? QStringLiteral("1") : RadioButtonS2->isChecked() ? QStringLiteral("2") : QStringLiteral("3"));
}

TaxScopeChoice TFormKVScope45::controls() const {
  // The base class fills its part first; only IssueChoice is replaced here, so the other values
  // stay as it set them.
  TaxScopeChoice c = TaxScopeDialog::controls();
  c.IssueChoice = RadioButtonS1->isChecked() ? 1 : RadioButtonS2->isChecked() ? 2 : 3;
  return c;
}
