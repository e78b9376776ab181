/*
 * Lets the user pick one of two report layouts and keeps the pick in the register's INI file. Each
 * show loads the stored value into the radio buttons again, so a pick that was cancelled does not
 * come back; within this class SaveClick() is the one path that writes the value. Cancelling still
 * stores the window position, because accept() and reject() both end in done().
 */
#include "frontdesk/consultation/KVFrontSet.h"

#include "core/lib/Settings.h"
#include "core/ui/WindowSettings.h"
#include "frontdesk/consultation/KVFrontSettings.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString kPosition = QStringLiteral("KVFrontSet");
}

TFormKVFrontSet::TFormKVFrontSet(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral(" 환경설정"));
  PageControl1 = new QTabWidget(this);
  auto* page = new QWidget(PageControl1);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->addWidget(new QLabel(QStringLiteral("1. 보고서에 사용할 양식을 선택하세요"), page));
  RadioForm1 = new QRadioButton(QStringLiteral("상담일자,고객정보,전화번호,상담제목,처리일자,상담자, 처리자,메모장 6줄 "), page);
  RadioForm2 = new QRadioButton(QStringLiteral("고객명,고객주소,기타사항1,기타사항2,상담제목,접수일,처리일,휴대폰,전화번호 2줄"), page);
  group_ = new QButtonGroup(this);
  group_->addButton(RadioForm1, 1);
  group_->addButton(RadioForm2, 2);
  pageLayout->addWidget(RadioForm1);
  pageLayout->addWidget(RadioForm2);
  PageControl1->addTab(page, QStringLiteral(" 보 고 서 "));

  BitBtnSave = new QPushButton(QStringLiteral("저장[F12]"), this);
  BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
  // one of them.
  for (QPushButton* b : {BitBtnSave, BitBtnCancel}) b->setAutoDefault(false);
  connect(BitBtnSave, &QPushButton::clicked, this, &TFormKVFrontSet::SaveClick);
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BitBtnSave);
  buttons->addWidget(BitBtnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // a dialog of one size
  layout->addWidget(PageControl1);
  layout->addLayout(buttons);
}

void TFormKVFrontSet::showEvent(QShowEvent* event) {
  ApplyFormColor(this, ReadFormColor());
  xReadPosition(this, kPosition, 120, 20);
  const QString form = frontsettings::reportForm();
  // Another value chooses neither.
  group_->setExclusive(false);
  // An exclusive group does not let its checked button be unchecked. With exclusivity left on, a
  // stored "3" would leave the choice of an earlier show standing.
  RadioForm1->setChecked(form == QLatin1String("1"));
  RadioForm2->setChecked(form == QLatin1String("2"));
  group_->setExclusive(true);
  QDialog::showEvent(event);
}

void TFormKVFrontSet::SaveClick() {
  QString form;
  if (RadioForm1->isChecked()) form = QStringLiteral("1");
  else if (RadioForm2->isChecked()) form = QStringLiteral("2");
  frontsettings::writeReportForm(form);
  accept();
}

void TFormKVFrontSet::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F12) {
    // Goes through the button, so F12 and a mouse click take the same path to SaveClick(). Escape
    // is left to QDialog, which rejects.
    BitBtnSave->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormKVFrontSet::done(int result) {
  // The vertical position goes first, then the horizontal one.
  xWritePosition(this, kPosition, y(), x());
  QDialog::done(result);
}
