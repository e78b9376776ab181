/*
 * Asks for the issue dates, approval state and optional narrowing of a cash-receipt report.
 * FormShow clears Range and fills in dates around today; the date radio buttons decide which boxes
 * are visible and which SetClick reads. SetClick stores a complete Range once the dates pass its
 * checks. A dialog left without accepting ends in done with Range.mode 0, so the caller can tell a
 * set range from a cancelled one by the mode.
 */
#include "billing/cash/KVScope46.h"

#include "core/lib/Clock.h"
#include "core/lib/DateHelpers.h"
#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Ten pixels for each character of the mask plus 16: 116 for a day, 86 for a month.
TxEdit* dateEdit(QWidget* parent, const char* name, const QString& format) {
  auto* e = new TxEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->SetTextFormat(format);
  e->setFixedWidth(format.size() * 10 + 16);
  return e;
}

QRadioButton* radio(const QString& text, const char* name, QWidget* parent) {
  auto* r = new QRadioButton(text, parent);
  r->setObjectName(QLatin1String(name));
  return r;
}

// The pattern settles the shape before the fields are read; QDate then refuses days the calendar
// lacks, so 2024.02.29 passes and 2023.02.29 does not.
bool validDay(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}$"));
  if (!re.match(text).hasMatch()) return false;
  const DateTextFields f = ReadDateTextFields(text);
  return QDate(f.year, f.month, f.day).isValid();
}

// The pattern alone would let 2024.00 and 2024.13 through, hence the range check on the month.
bool validMonth(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^\\d{4}\\.(\\d{2})$"));
  const QRegularExpressionMatch m = re.match(text);
  return m.hasMatch() && m.captured(1).toInt() >= 1 && m.captured(1).toInt() <= 12;
}

}  // namespace

TFormKVScope46::TFormKVScope46(QWidget* parent) : CashDialog(QStringLiteral("KVScope46"), parent) {
  setWindowTitle(QStringLiteral(" 범위설정"));
  setObjectName(QStringLiteral("FormKVScope46"));
  QFont f(QStringLiteral("굴림"));
  f.setPointSize(10);
  setFont(f);

  auto* dates = new QGroupBox(QStringLiteral("발행일자"), this);
  RadioDay = radio(QStringLiteral("일  별"), "RadioDay", dates);
  RadioMonth = radio(QStringLiteral("월  별"), "RadioMonth", dates);
  RadioPeriod = radio(QStringLiteral("기간별"), "RadioPeriod", dates);
  xEditDay = dateEdit(dates, "xEditDay", QStringLiteral("9999.99.99"));
  xEditMonth = dateEdit(dates, "xEditMonth", QStringLiteral("9999.99"));
  xEditFrom = dateEdit(dates, "xEditFrom", QStringLiteral("9999.99.99"));
  xEditTo = dateEdit(dates, "xEditTo", QStringLiteral("9999.99.99"));
  auto* tilde = new QLabel(QStringLiteral("~"), dates);
  auto* dl = new QGridLayout(dates);
  dl->addWidget(RadioDay, 0, 0);
  dl->addWidget(RadioMonth, 1, 0);
  dl->addWidget(RadioPeriod, 2, 0);
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(xEditDay);
  boxes->addWidget(xEditMonth);
  boxes->addWidget(xEditFrom);
  boxes->addWidget(tilde);
  boxes->addWidget(xEditTo);
  boxes->addStretch();
  // The boxes share one row beside the three buttons; chooseDateMode shows those of the chosen
  // mode.
  dl->addLayout(boxes, 0, 1, 3, 1);
  auto* dateGroup = new QButtonGroup(this);
  // The ids are the same numbers dateMode returns and SetClick stores: 1 day, 2 month, 3 period.
  // They have to change together.
  dateGroup->addButton(RadioDay, 1);
  dateGroup->addButton(RadioMonth, 2);
  dateGroup->addButton(RadioPeriod, 3);
  // idClicked comes from a click and not from setChecked, which is why FormShow calls
  // chooseDateMode itself.
  connect(dateGroup, &QButtonGroup::idClicked, this, [this](int id) { chooseDateMode(id); });
  connect(RadioPeriod, &QRadioButton::toggled, tilde, &QWidget::setVisible);

  auto* approval = new QGroupBox(QStringLiteral(" 승인옵션 "), this);
  // Radio buttons with the same parent exclude each other, so the choice in this box and the one
  // in the scope box below stay independent without button groups.
  RadioAll = radio(QStringLiteral("전체자료를 대상으로 합니다"), "RadioAll", approval);
  RadioNotIssued = radio(QStringLiteral("현금영수증 발행안한 자료만으로 합니다"), "RadioNotIssued", approval);
  RadioIssued = radio(QStringLiteral("현금영수증 발행한 자료만으로 합니다"), "RadioIssued", approval);
  auto* al = new QVBoxLayout(approval);
  al->addWidget(RadioAll);
  al->addWidget(RadioNotIssued);
  al->addWidget(RadioIssued);
  al->addWidget(new QLabel(QStringLiteral("승인취소 되었거나 승인대기중인"), approval));
  al->addWidget(new QLabel(QStringLiteral("자료만 보고서로 인쇄하려면 아래에서  "), approval));
  al->addWidget(new QLabel(QStringLiteral("발행안함을 선택하면 됩니다."), approval));
  RadioAll->setChecked(true);

  auto* scope = new QGroupBox(QStringLiteral(" 범위지정 "), this);
  RadioNoNarrowing = radio(QStringLiteral("범위를 지정하지 않음"), "RadioNoNarrowing", scope);
  RadioIdentity = radio(QStringLiteral("아래의 신분확인으로 지정"), "RadioIdentity", scope);
  RadioItem = radio(QStringLiteral("아래의 품목으로 지정"), "RadioItem", scope);
  RadioCustomer = radio(QStringLiteral("아래의 고객번호로 지정"), "RadioCustomer", scope);
  xEditIdentity = new TxEdit(scope);
  xEditIdentity->setObjectName(QStringLiteral("xEditIdentity"));
  xEditIdentity->setMaxLength(20);
  xEditItem = new TxEdit(scope);
  xEditItem->setObjectName(QStringLiteral("xEditItem"));
  xEditItem->setMaxLength(20);
  xEditCustomer = new TxEdit(scope);
  xEditCustomer->setObjectName(QStringLiteral("xEditCustomer"));
  xEditCustomer->setMaxLength(10);
  auto* sl = new QGridLayout(scope);
  sl->addWidget(new QLabel(QStringLiteral("범위를 지정하지 않으면 전체 자료를 대상으로 "), scope), 0, 0, 1, 2);
  sl->addWidget(new QLabel(QStringLiteral("보고서가 작성되며 지정을 하게되면 해당 "), scope), 1, 0, 1, 2);
  sl->addWidget(new QLabel(QStringLiteral("자료만 출력합니다."), scope), 2, 0, 1, 2);
  sl->addWidget(RadioNoNarrowing, 3, 0, 1, 2);
  sl->addWidget(RadioIdentity, 4, 0);
  sl->addWidget(xEditIdentity, 4, 1);
  sl->addWidget(RadioItem, 5, 0);
  sl->addWidget(xEditItem, 5, 1);
  sl->addWidget(RadioCustomer, 6, 0);
  sl->addWidget(xEditCustomer, 6, 1);
  RadioNoNarrowing->setChecked(true);
  // Choosing a narrowing moves the cursor into its box, ready for the text.
  connect(RadioIdentity, &QRadioButton::clicked, this, [this] { xEditIdentity->setFocus(); });
  connect(RadioItem, &QRadioButton::clicked, this, [this] { xEditItem->setFocus(); });
  connect(RadioCustomer, &QRadioButton::clicked, this, [this] { xEditCustomer->setFocus(); });
  for (QRadioButton* r : {RadioNotIssued, RadioIssued})
    connect(r, &QRadioButton::clicked, this, [this] { xEditIdentity->setFocus(); });

  BitBtnOK = new QPushButton(QStringLiteral("설정[F12]"), this);
  BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
  BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"), this);
  BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
  for (QPushButton* b : {BitBtnOK, BitBtnCancel}) {
    b->setAutoDefault(false);
    b->setMinimumSize(110, 30);
  }
  connect(BitBtnOK, &QPushButton::clicked, this, [this] { SetClick(); });
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(dates);
  left->addWidget(approval);
  columns->addLayout(left);
  columns->addWidget(scope);
  QVBoxLayout* layout = fixedLayout();
  layout->addLayout(columns);
  addButtonRow(layout, BitBtnOK, BitBtnCancel);
}

void TFormKVScope46::FormShow() {
  // On 17 May 2024 the day box would read 2024.05.17, the month box 2024.05, and the period
  // 2024.05.01 to 2024.05.17.
  const QDate today = appclock::get().today();
  xEditDay->SetText(DateToText(today));
  xEditMonth->SetText(today.toString(QStringLiteral("yyyy.MM")));
  xEditFrom->SetText(DateToText(QDate(today.year(), today.month(), 1)));
  xEditTo->SetText(DateToText(today));
  // These three values are just offered; SetClick takes one over when its radio button is chosen.
  xEditIdentity->SetText(Identity.trimmed());
  xEditItem->SetText(Item.trimmed());
  xEditCustomer->SetText(CustomerNo.trimmed());
  // Drops a range left from an earlier showing of the same dialog.
  Range = cash::ReportRange{};
  RadioDay->setChecked(true);
  chooseDateMode(1);
  readPosition(240, 110);
}

// Day is the fallback, so the result is 1, 2 or 3 and never 0, which done keeps for a dialog that
// was not accepted.
int TFormKVScope46::dateMode() const { return RadioMonth->isChecked() ? 2 : RadioPeriod->isChecked() ? 3 : 1; }

void TFormKVScope46::chooseDateMode(int mode) {
  xEditDay->setVisible(mode == 1);
  xEditMonth->setVisible(mode == 2);
  xEditFrom->setVisible(mode == 3);
  xEditTo->setVisible(mode == 3);
  TxEdit* first = mode == 1 ? xEditDay : mode == 2 ? xEditMonth : xEditFrom;
  first->setFocus();
}

void TFormKVScope46::SetClick() {
  // The range is built in a local variable, so a refused date leaves Range as FormShow set it.
  cash::ReportRange r;
  r.mode = dateMode();
  TxEdit* bad = nullptr;
  // Day and month modes fill from and leave to as constructed; only a period sets both.
  if (r.mode == 1) {
    r.from = xEditDay->Text().trimmed();
    if (!validDay(r.from)) bad = xEditDay;
  } else if (r.mode == 2) {
    r.from = xEditMonth->Text().trimmed();
    if (!validMonth(r.from)) bad = xEditMonth;
  } else {
    r.from = xEditFrom->Text().trimmed();
    r.to = xEditTo->Text().trimmed();
    // The start is checked first, so with two wrong dates the message and the focus go to the
    // start.
    if (!validDay(r.from))
      bad = xEditFrom;
    else if (!validDay(r.to))
      bad = xEditTo;
  }
  if (bad) {
    MessageOk(QStringLiteral("발행일자가 올바르지 않습니다: %1\r\r날짜를 다시 입력하세요.").arg(bad->Text().trimmed()));
    bad->setFocus();
    return;
  }
  // Both texts have passed validDay and are zero-padded with the year first, so comparing them as
  // text orders them as dates: an end of 2024.02.28 sorts before a start of 2024.03.01 and is
  // refused. Equal dates pass as a period of one day.
  if (r.mode == 3 && r.to < r.from) {
    MessageOk(QStringLiteral("기간의 끝(%1)이 시작(%2)보다 앞섭니다.\r\r기간을 다시 입력하세요.").arg(r.to, r.from));
    xEditTo->setFocus();
    return;
  }
  // N stands for receipts not issued, Y for issued ones, A for both.
  r.approval = RadioNotIssued->isChecked() ? QStringLiteral("N") : RadioIssued->isChecked() ? QStringLiteral("Y")
                                                                                              : QStringLiteral("A");
  // Text left in the box of a narrowing that is not chosen is ignored, so a prefilled value does
  // not narrow the report by itself.
  if (RadioIdentity->isChecked()) r.identity = xEditIdentity->Text().trimmed();
  if (RadioItem->isChecked()) r.item = xEditItem->Text().trimmed();
  if (RadioCustomer->isChecked()) r.customerNo = xEditCustomer->Text().trimmed();
  Range = r;
  accept();
}

// accept, reject and closing the window all come through done, so this one place covers each way
// out. The mode is cleared before the base call, so it is already 0 when the dialog reports its
// end.
void TFormKVScope46::done(int result) {
  if (result != QDialog::Accepted) Range.mode = 0;
  CashDialog::done(result);
}
