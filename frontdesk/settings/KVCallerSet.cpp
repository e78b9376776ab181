/*
 * Shows the caller-ID settings and the telephone service logins on nine tabs and stores them by
 * two separate routes. The first show fills the widgets, which then hold the only copy of what the
 * user edits; values() and logins() collect it again. Save() checks both sets but writes only the
 * settings, then calls accept(). That ends in done(), as cancelling does, and done() stores the
 * logins and may refuse to close. A failed check leads through showField() to the tab and field
 * concerned.
 */
#include "frontdesk/settings/KVCallerSet.h"

#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "frontdesk/settings/CallerSettings.h"
#include "frontdesk/settings/CallerSettingsFrame.h"
#include "frontdesk/settings/KVCallerPortSet.h"
#include "frontdesk/settings/KtCallerPanel.h"
#include "frontdesk/settings/LgCenPanel.h"
#include "frontdesk/settings/TelephonePanels.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kPositionKey = QStringLiteral("KVCallerSet2");

// These are tab indexes, so their order has to match the addTab() calls of the constructor.
// PagePorts is 3 because buildPage4() is added fourth; a tab inserted without its entry here would
// send showField() to the wrong page.
enum Page { PageA, PageB, PageModel, PagePorts, PageKt, PageLg, PageLimits, PageAway, PageScreen };

QLabel* note(const QString& text, QWidget* parent, bool red = false) {
  auto* l = new QLabel(text, parent);
  if (red) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0xC0, 0, 0));
    l->setPalette(p);
  }
  return l;
}

QRadioButton* radio(const char* name, const QString& caption, QWidget* parent) {
  auto* r = new QRadioButton(caption, parent);
  r->setObjectName(QString::fromLatin1(name));
  return r;
}

// Makes a text field with a fixed width whose length limit is taken from the same constants that
// CallerSetValues.h gives for the stored texts.
TxEdit* edit(const QString& name, int maxBytes, int width, QWidget* parent) {
  auto* e = new TxEdit(parent);
  e->setObjectName(name);
  e->setMaxLength(maxBytes);
  e->setFixedWidth(width);
  return e;
}

// A page with its contents at the top and some room round them.
QVBoxLayout* pageLayout(QWidget* page) {
  auto* l = new QVBoxLayout(page);
  l->setContentsMargins(16, 14, 16, 10);
  l->setSpacing(7);
  return l;
}

}  // namespace

// Each page builder creates its widgets and stores them in the members, so all pages must be built
// before the connections at the end use those pointers. The telephone controls are taken over by
// the two panels and are not to be used here afterwards.
TFormKVCallerSet::TFormKVCallerSet(QWidget* parent, TelephoneControls telephones) : QDialog(parent) {
  SetUpCallerSettingsDialog(this, "FormKVCallerSet");

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->addTab(buildPage1(), QStringLiteral(" 1.기본설정A "));
  PageControl1->addTab(buildPage2(), QStringLiteral(" 2.기본설정B "));
  PageControl1->addTab(buildPage3(), QStringLiteral(" 3.단말기 모델 "));
  PageControl1->addTab(buildPage4(), QStringLiteral(" 4.통신포트 "));
  PanelKT = new KtCallerPanel(std::move(telephones.kt));
  PageControl1->addTab(PanelKT, QStringLiteral(" 5. KT OPEN API "));
  LgCenPanel::Controls lg;
  // The controls are moved over one by one, as many as the panel's own array holds, so
  // telephones.lg needs at least that many entries.
  for (std::size_t i = 0; i < lg.size(); ++i) lg[i] = std::move(telephones.lg[i]);
  PanelLG = new LgCenPanel(std::move(lg));
  PageControl1->addTab(PanelLG, QStringLiteral(" 6.인터넷전화(070) "));
  PageControl1->addTab(buildPage7(), QStringLiteral(" 7.수신제한 "));
  PageControl1->addTab(buildPage8(), QStringLiteral(" 8.외출중 알림 "));
  PageControl1->addTab(buildPage9(), QStringLiteral(" 9.화면표시 "));

  // The result of Save() is dropped here, since Save() itself closes the window or reports why it
  // stays open. The same function serves the button and F12.
  const SaveCancelButtons foot = AddSaveCancelFoot(this, PageControl1, [this] { Save(); });
  ButtonSave = foot.save;
  ButtonCancel = foot.cancel;
  for (QPushButton* b : {ButtonSave, ButtonCancel}) b->setMinimumWidth(110);

  // The shortcuts belong to the window and work whichever of its fields has the focus.
  auto key = [this](QKeySequence k, std::function<void()> f) {
    auto* s = new QShortcut(k, this);
    s->setContext(Qt::WindowShortcut);
    connect(s, &QShortcut::activated, this, std::move(f));
  };
  // reject() ends in done(), so Escape passes through the storing of the logins like the other
  // ways of closing.
  key(QKeySequence(Qt::Key_Escape), [this] { reject(); });
  key(QKeySequence(Qt::Key_F3), [this] { showPasswords(true); });
  key(QKeySequence(Qt::Key_F4), [this] { showPasswords(false); });

  // Option couplings, on the user's click only.
  connect(CheckBoxTopOn, &QCheckBox::clicked, this, [this](bool on) {
    // Options 3 and 8 of the first page exclude each other, and the one ticked last wins. From the
    // defaults, where SCRON is on and TOPON off, ticking TopOn clears ScrOn. Clearing a box does
    // not tick the other, so both may be off.
    if (on) CheckBoxScrOn->setChecked(false);
  });
  // The same rule in the other direction. It cannot loop, because setChecked() does not emit
  // clicked().
  connect(CheckBoxScrOn, &QCheckBox::clicked, this, [this](bool on) {
    if (on) CheckBoxTopOn->setChecked(false);
  });
  // This coupling works one way only: switching on the away notice clears the big pop-up, but
  // ticking the big pop-up afterwards leaves the notice on.
  connect(CheckBoxMyCall, &QCheckBox::clicked, this, [this](bool on) {
    if (on) CheckBoxBigOn->setChecked(false);
  });
}

TFormKVCallerSet::~TFormKVCallerSet() = default;

QCheckBox* TFormKVCallerSet::option(const char* name, const QString& caption, QWidget* parent) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(QString::fromLatin1(name));
  return c;
}

// ---- pages -----------------------------------------------------------------------

QWidget* TFormKVCallerSet::buildPage1() {
  auto* page = new QWidget;
  auto* l = pageLayout(page);
  CheckBoxCIDNo = option("CheckBoxCIDNo", QStringLiteral("1. 발신자정보표시(CID)를 사용하지 않습니다."), page);
  CheckBoxCIDSH = option("CheckBoxCIDSH",
                         QStringLiteral("2. 네트워크상의 다른 컴퓨터에 연결된 단말기로 전화가 걸려 오는 경우에도 화면에 "
                                        "'전화가 왔습니다 (수신번호)' 표시를 합니다. "),
                         page);
  CheckBoxScrOn = option("CheckBoxScrOn",
                         QStringLiteral("3. 화면복구 - 수신내역 창이 닫혀있는 경우에 전화가 걸려오면 화면을 원상태로 "
                                        "만들어 수신번호가 바로 보이게 합니다."),
                         page);
  CheckBoxAutGo = option("CheckBoxAutGo",
                         QStringLiteral("4. 자동닫기 - 다른 작업 중에 전화가 걸려오면 작업 중이던 창을 강제로 닫고 "
                                        "고객정보로 이동 할 것인지 확인하도록 합니다.  "),
                         page);
  CheckBoxBigOn =
      option("CheckBoxBigOn", QStringLiteral("5. 크게보기 - 수신번호를 멀리서도 보이게 최대한으로 크게 보여줍니다."), page);
  CheckBoxDDDNo = option("CheckBoxDDDNo",
                         QStringLiteral("6. 전화번호 검색시에 지역번호(DDD)를 무시하고 검색합니다. 고객등록시에 "
                                        "지역번호를 넣지 않은 경우에만 선택하세요."),
                         page);
  CheckBoxCurGo = option("CheckBoxCurGo",
                         QStringLiteral("7. 동일한 전화번호의 고객자료가 여러개인 경우 최근 등록일자 고객정보로 "
                                        "표시합니다."),
                         page);
  CheckBoxTopOn = option("CheckBoxTopOn",
                         QStringLiteral("8. 발신자표시 메인화면에 발신자정보를 표시합니다 ( 3. 화면복구와 동시에 "
                                        "선택할 수 없습니다 )"),
                         page);
  l->addWidget(CheckBoxCIDNo);
  l->addWidget(CheckBoxCIDSH);
  l->addWidget(CheckBoxScrOn);
  l->addWidget(CheckBoxAutGo);
  auto* autoNote = note(QStringLiteral("등록안된 고객이거나 다른 작업중이 아니면 동작하지 않습니다"), page, true);
  autoNote->setContentsMargins(22, 0, 0, 0);
  l->addWidget(autoNote);
  l->addWidget(CheckBoxBigOn);
  l->addWidget(CheckBoxDDDNo);
  auto* dddNote = note(QStringLiteral("이 옵션이 선택되면 전화번호 검색이 정확하게 안될 가능성이 있습니다."), page, true);
  dddNote->setContentsMargins(22, 0, 0, 0);
  l->addWidget(dddNote);
  l->addWidget(CheckBoxCurGo);
  l->addWidget(CheckBoxTopOn);
  l->addStretch();
  return page;
}

QWidget* TFormKVCallerSet::buildPage2() {
  auto* page = new QWidget;
  auto* l = pageLayout(page);
  CheckBoxPrtOn = option("CheckBoxPrtOn",
                         QStringLiteral(" 1. 접수입력 마감과 동시에 자동으로 프린터로 라벨을 출력합니다. 이 기능은 "
                                        "별도로 의뢰하셔야만 동작합니다."),
                         page);
  CheckBoxAddNo = option("CheckBoxAddNo",
                         QStringLiteral(" 2. 행정주소 대신에 배달장소나 위치설명등으로 저장합니다. 이 기능은 해당 "
                                        "항목이 있는 경우에만 동작합니다."),
                         page);
  CheckBoxClpOn = option("CheckBoxClpOn",
                         QStringLiteral(" 3. 수신된 전화번호를 클립보드(ClipBoard)에 저장합니다. - Ctrl+V로 붙여넣기"), page);
  CheckBoxMosOn = option("CheckBoxMosOn",
                         QStringLiteral(" 4. 전화가 걸려온 날짜시간을 전화국에서 보내주는 날짜시간이 아닌 컴퓨터에서 "
                                        "제공하는 날짜시간으로 저장합니다. "),
                         page);
  CheckBoxCopOn = option("CheckBoxCopOn",
                         QStringLiteral(" 5. 등록안된 전화번호의 고객이동시에 2번째 【 신규B 】로 이동합니다 ( 또는 "
                                        "업체관리 )"),
                         page);
  CheckBoxMemOn =
      option("CheckBoxMemOn", QStringLiteral(" 6. 수신정보표시 왼쪽창을 고객정보의 메모장관리 용도로 사용합니다."), page);
  CheckBoxMemGo =
      option("CheckBoxMemGo", QStringLiteral(" 7. 6)번 선택시 메모장의 편집에서 입력위치를 메모장의 첫줄로 합니다."), page);
  CheckBoxColOn = option("CheckBoxColOn", QStringLiteral(" 8. 우측의 파란색 창을 다른 색상과 번갈아 보이게 합니다."), page);
  CheckBoxEntOn =
      option("CheckBoxEntOn", QStringLiteral(" 9. 고객정보이동,신규고객이동 단축키로 [Enter]를 추가사용합니다."), page);
  CheckBoxTimOn = option("CheckBoxTimOn",
                         QStringLiteral("10. 복사작업에서 수신일시를 현재로 지정합니다. ( 비선택시 원본과 동일한 일시 )"),
                         page);
  CheckBoxDayOn = option("CheckBoxDayOn",
                         QStringLiteral("11. 수신일자를 오더 접수일자로 지정합니다 ( 비선택시 금일날짜로, 일별접수가 "
                                        "있는 프로그램만 해당 )"),
                         page);
  l->addWidget(CheckBoxPrtOn);
  l->addWidget(CheckBoxAddNo);
  l->addWidget(CheckBoxClpOn);
  l->addWidget(CheckBoxMosOn);
  for (const QString& t : {QStringLiteral("이 기능은 전화국에서 잘못된 날짜시간을 보내주는 경우 사용하면 편리합니다. "),
                           QStringLiteral("다만, 컴퓨터를 꺼놓은 상태에서 걸려온 전화는 반영이 안됩니다.")}) {
    auto* n = note(t, page, true);
    n->setContentsMargins(26, 0, 0, 0);
    l->addWidget(n);
  }
  for (QCheckBox* c : {CheckBoxCopOn, CheckBoxMemOn, CheckBoxMemGo, CheckBoxColOn, CheckBoxEntOn, CheckBoxTimOn,
                       CheckBoxDayOn})
    l->addWidget(c);
  l->addStretch();
  return page;
}

QWidget* TFormKVCallerSet::buildPage3() {
  auto* page = new QWidget;
  auto* l = pageLayout(page);
  l->addWidget(new QLabel(QStringLiteral("사용하는 단말기의 모델명을 선택하십시오. "), page));
  l->addSpacing(6);
  RadioButtonF7 = radio("RadioButtonF7", QStringLiteral("1. USB전용 [ 콜스타 ]를 사용합니다. ( 4회선 버퍼기능 단말기 )"), page);
  RadioButtonF8 =
      radio("RadioButtonF8", QStringLiteral("2. USB전용 [ 콜스타 ]를 사용합니다. ( 1회선,2회선 버퍼없는 단말기 )"), page);
  RadioButtonF5 = radio("RadioButtonF5", QStringLiteral("3. [ 콜키퍼/Call Keeper ]를 사용합니다. ( 1회선 단말기 )"), page);
  RadioButtonF4 =
      radio("RadioButtonF4", QStringLiteral("4. [ 부르미  고객관리 CID ]를 사용합니다. ( 2회선, 4회선 단말기 )"), page);
  RadioButtonF9 =
      radio("RadioButtonF9", QStringLiteral("5. 디지털 키폰 [ LDK-50/100 ]을 사용합니다. ( 단말기 필요없음 )"), page);
  // The id of each button is its model number, so CIDIS converts to a button and back without a
  // table: "8" is the button with id 8, and checkedId() 8 is stored as "8".
  models_ = new QButtonGroup(this);
  // Button i gets the number at position i of CallerModels(), so both lists must have the same
  // order and length. A new model needs an entry in each, at the same place.
  const QList<QRadioButton*> buttons = {RadioButtonF7, RadioButtonF8, RadioButtonF5, RadioButtonF4, RadioButtonF9};
  const QStringList models = CallerModels();
  for (int i = 0; i < buttons.size(); ++i) {
    models_->addButton(buttons[i], models[i].toInt());
    l->addWidget(buttons[i]);
  }
  // Keeps one model chosen from the start, before any stored value is shown.
  RadioButtonF7->setChecked(true);
  l->addSpacing(12);
  l->addWidget(note(QStringLiteral("단말기 없이 번호 뜨는 KT OPEN API 서비스를 사용하려면【 5. KT OPEN API 】참조하세요. "),
                    page, true));
  l->addWidget(
      note(QStringLiteral("인터넷전화(070)를 발신자표시가 되게 하려면【 6. 인터넷전화 설정 】을 참조하세요"), page, true));
  l->addStretch();
  return page;
}

QWidget* TFormKVCallerSet::buildPage4() {
  auto* page = new QWidget;
  auto* l = pageLayout(page);
  l->addWidget(new QLabel(QStringLiteral("단말기를 컴퓨터의 어떤 포트에 연결하였는지 선택하십시오."), page));
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(4);
  // Row 0 holds the line titles and column 0 the port boxes, so port and line numbers serve
  // directly as grid positions, while the arrays count from 0.
  for (int line = 1; line <= 5; ++line) {
    auto* title = new QLabel(QStringLiteral("회선(%1)").arg(line), page);
    title->setAlignment(Qt::AlignCenter);
    grid->addWidget(title, 0, line);
  }
  for (int port = 1; port <= 5; ++port) {
    CheckBoxCIDP[port - 1] = option("", QStringLiteral("COM%1").arg(port), page);
    // The object name carries the port number, so it is put together here and replaces the one set
    // by option().
    CheckBoxCIDP[port - 1]->setObjectName(QStringLiteral("CheckBoxCIDP%1").arg(port));
    grid->addWidget(CheckBoxCIDP[port - 1], port, 0);
    for (int line = 1; line <= 5; ++line) {
      TxEdit* e = edit(QStringLiteral("xEditCIDN%1%2").arg(port).arg(line), kLineNameBytes, 136, page);
      xEditCIDN[port - 1][line - 1] = e;
      grid->addWidget(e, port, line);
    }
  }
  l->addLayout(grid);
  ButtonPortSet = new QPushButton(QStringLiteral("회선정보추가(20회선)"), page);
  ButtonPortSet->setObjectName(QStringLiteral("ButtonPortSet"));
  // Keeps Enter in one of the name fields from opening the window of further lines.
  ButtonPortSet->setAutoDefault(false);
  connect(ButtonPortSet, &QPushButton::clicked, this, [this] { OpenPortSet(); });
  auto* more = new QHBoxLayout;
  more->addStretch();
  more->addWidget(ButtonPortSet);
  l->addLayout(more);
  l->addSpacing(6);
  for (const QString& t :
       {QStringLiteral("컴퓨터에는 일반적으로 COM1,COM2 두 개의 시리얼 포트가 있습니다."),
        QStringLiteral("USB 포트에 연결하여 사용하는 경우는 COM3,COM4.COM5등이 생깁니다."),
        QStringLiteral("한대의 컴퓨터에 동일한 모델에 한하여  단말기를 여러 개 연결할 수 있습니다."),
        QStringLiteral("단말기가 연결된 포트를 모르면 COM1~COM5 모두 선택하여도 됩니다.")})
    l->addWidget(note(t, page));
  l->addSpacing(6);
  for (const QString& t : {QStringLiteral("회선구분에는 수신 전화번호나 담당자명을 입력하면"),
                           QStringLiteral("됩니다. 회선이 여러개인 경우 어떤 회선으로 걸려온"),
                           QStringLiteral("전화였는지 구분하는데 사용할 수 있습니다.  ")})
    l->addWidget(note(t, page, true));
  l->addStretch();
  return page;
}

QWidget* TFormKVCallerSet::buildPage7() {
  auto* page = new QWidget;
  auto* l = pageLayout(page);
  CheckBoxNoBal = option("CheckBoxNoBal", QStringLiteral("1. 발신표시제한인 경우 수신내역에 저장하지 않습니다"), page);
  CheckBoxNoLen = option("CheckBoxNoLen", QStringLiteral("2. 전화번호가 2자리 미만이면 수신내역에 저장하지 않습니다"), page);
  CheckBoxSpmOn = option("CheckBoxSpmOn", QStringLiteral("3. 전화번호가 7자리 미만이면 스팸전화로 처리합니다"), page);
  l->addWidget(CheckBoxNoBal);
  l->addWidget(CheckBoxNoLen);
  l->addWidget(CheckBoxSpmOn);
  l->addStretch();
  return page;
}

QWidget* TFormKVCallerSet::buildPage8() {
  auto* page = new QWidget;
  auto* l = pageLayout(page);
  CheckBoxMyCall = option("CheckBoxMyCall", QStringLiteral(" 1. 지금부터 외출하므로 전화가 걸려오면 "), page);
  xEditMyCall = edit(QStringLiteral("xEditMyCall"), kMobileNumberBytes, 130, page);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(22, 0, 0, 0);
  row->addWidget(new QLabel(QStringLiteral("휴대폰번호"), page));
  row->addWidget(xEditMyCall);
  row->addWidget(new QLabel(QStringLiteral("로 발신자의 고객정보를 문자로 알려줍니다."), page));
  row->addStretch();
  l->addWidget(CheckBoxMyCall);
  l->addLayout(row);
  l->addSpacing(14);
  l->addWidget(note(QStringLiteral("단순히 사무실의 전화를 휴대폰으로 착신 해 놓는 경우는 휴대폰에 고객정보가 안찍힙니다."), page));
  l->addWidget(note(QStringLiteral("알림이 서비스는 고객정보가 휴대폰문자로 전송되므로"), page, true));
  l->addWidget(note(QStringLiteral("착신기능보다 훨씬 편리하며 착신서비스로 인한 전화비를 절감할 수 있습니다."), page, true));
  l->addStretch();
  return page;
}

QWidget* TFormKVCallerSet::buildPage9() {
  auto* page = new QWidget;
  auto* l = pageLayout(page);
  l->addWidget(new QLabel(QStringLiteral("1. 화면에 표시되는 단축키의 내용을 다음과 같이 변경합니다 "), page));
  CheckBoxChkNA = option("CheckBoxChkNA", QStringLiteral(" 신규A【 F2 】"), page);
  CheckBoxChkNB = option("CheckBoxChkNB", QStringLiteral(" 신규B【 F3 】"), page);
  xEditFldNA = edit(QStringLiteral("xEditFldNA"), kButtonWordBytes, 90, page);
  xEditFldNB = edit(QStringLiteral("xEditFldNB"), kButtonWordBytes, 90, page);
  auto* words = new QGridLayout;
  words->setContentsMargins(22, 0, 0, 0);
  words->addWidget(CheckBoxChkNA, 0, 0);
  words->addWidget(xEditFldNA, 0, 1);
  words->addWidget(CheckBoxChkNB, 1, 0);
  words->addWidget(xEditFldNB, 1, 1);
  // The remark spans both rows, as it applies to both captions.
  words->addWidget(note(QStringLiteral("단축키 자체는 변경이 안됩니다 ( 예: F2 -> F8 )"), page, true), 0, 2, 2, 1);
  words->setColumnStretch(3, 1);
  l->addLayout(words);
  l->addSpacing(10);

  l->addWidget(new QLabel(QStringLiteral("2. 화면크기를 선택하세요"), page));
  RadioButtonS1 = radio("RadioButtonS1", QStringLiteral("표준화면을 사용합니다. "), page);
  RadioButtonS2 = radio("RadioButtonS2", QStringLiteral("가로방향(좌우)으로 좁은 화면을 사용합니다. "), page);
  // The two pairs of radio buttons on this page have the same parent, and Qt would treat them as
  // one exclusive set. The groups keep them apart; without them, choosing the number of calls
  // would undo the choice of the screen width.
  auto* screens = new QButtonGroup(this);
  for (QRadioButton* r : {RadioButtonS1, RadioButtonS2}) {
    screens->addButton(r);
    r->setContentsMargins(22, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(22, 0, 0, 0);
    row->addWidget(r);
    l->addLayout(row);
  }
  l->addSpacing(10);

  CheckBoxMemOff =
      option("CheckBoxMemOff", QStringLiteral("4. 메모장을 표시하지 않습니다 ( 발신자 상세정보가 안보이게 됩니다 )"), page);
  l->addWidget(CheckBoxMemOff);
  l->addSpacing(10);

  l->addWidget(new QLabel(QStringLiteral("4. 수신내역 표시갯수를 선택하세요"), page));
  RadioButtonL11 = radio("RadioButtonL11", QStringLiteral("10개"), page);
  RadioButtonL06 = radio("RadioButtonL06", QStringLiteral(" 6개"), page);
  // A group of its own, for the same reason as the one for the screen width.
  auto* counts = new QButtonGroup(this);
  auto* countRow = new QHBoxLayout;
  countRow->setContentsMargins(22, 0, 0, 0);
  for (QRadioButton* r : {RadioButtonL11, RadioButtonL06}) {
    counts->addButton(r);
    countRow->addWidget(r);
  }
  countRow->addStretch();
  l->addLayout(countRow);
  l->addStretch();
  return page;
}

// ---- values ----------------------------------------------------------------------

void TFormKVCallerSet::showValues(const CallerSetValues& v) {
  // Setting the boxes from code does not run the couplings of the constructor, as those listen to
  // clicked(). A file with both SCRON and TOPON on is therefore shown as stored, and both stay on
  // until the user clicks one of them.
  CheckBoxCIDNo->setChecked(v.CIDNO);
  CheckBoxCIDSH->setChecked(v.CIDSH);
  CheckBoxScrOn->setChecked(v.SCRON);
  CheckBoxAutGo->setChecked(v.AUTGO);
  CheckBoxBigOn->setChecked(v.BIGON);
  CheckBoxDDDNo->setChecked(v.DDDNO);
  CheckBoxCurGo->setChecked(v.CurGo);
  CheckBoxTopOn->setChecked(v.TOPON);
  CheckBoxPrtOn->setChecked(v.PRTON);
  CheckBoxAddNo->setChecked(v.ADDNO);
  CheckBoxClpOn->setChecked(v.CLPON);
  CheckBoxMosOn->setChecked(v.MOSON);
  CheckBoxCopOn->setChecked(v.COPON);
  CheckBoxMemOn->setChecked(v.MEMON);
  CheckBoxMemGo->setChecked(v.MEMGO);
  CheckBoxColOn->setChecked(v.COLON);
  CheckBoxEntOn->setChecked(v.ENTON);
  CheckBoxTimOn->setChecked(v.TIMON);
  CheckBoxDayOn->setChecked(v.DAYON);
  // button() gives null for a number without a button, and toInt() gives 0 for text that is no
  // number, which is no model's id either; both cases fall back to model 7.
  QAbstractButton* model = models_->button(v.CIDIS.toInt());
  (model ? model : RadioButtonF7)->setChecked(true);
  for (int p = 0; p < 5; ++p) {
    CheckBoxCIDP[p]->setChecked(v.CIDP[p]);
    for (int l = 0; l < 5; ++l) xEditCIDN[p][l]->SetText(v.CIDN[p][l]);
  }
  CheckBoxNoBal->setChecked(v.NOBAL);
  CheckBoxNoLen->setChecked(v.NOLEN);
  CheckBoxSpmOn->setChecked(v.SPMON);
  CheckBoxMyCall->setChecked(v.OKCALL);
  xEditMyCall->SetText(v.MYCALL);
  CheckBoxChkNA->setChecked(v.CHKNA);
  CheckBoxChkNB->setChecked(v.CHKNB);
  xEditFldNA->SetText(v.FLDNA);
  xEditFldNB->SetText(v.FLDNB);
  (v.SCRIS == QLatin1String("2") ? RadioButtonS2 : RadioButtonS1)->setChecked(true);
  CheckBoxMemOff->setChecked(v.MEMOFF);
  (v.LINIS == QLatin1String("11") ? RadioButtonL11 : RadioButtonL06)->setChecked(true);
}

// The counterpart of showValues(): a setting added to CallerSetValues needs a line in both. If it
// is missing here, saving writes the default of the struct over the stored value.
CallerSetValues TFormKVCallerSet::values() const {
  CallerSetValues v;
  v.CIDNO = CheckBoxCIDNo->isChecked();
  v.CIDSH = CheckBoxCIDSH->isChecked();
  v.SCRON = CheckBoxScrOn->isChecked();
  v.AUTGO = CheckBoxAutGo->isChecked();
  v.BIGON = CheckBoxBigOn->isChecked();
  v.DDDNO = CheckBoxDDDNo->isChecked();
  v.CurGo = CheckBoxCurGo->isChecked();
  v.TOPON = CheckBoxTopOn->isChecked();
  v.PRTON = CheckBoxPrtOn->isChecked();
  v.ADDNO = CheckBoxAddNo->isChecked();
  v.CLPON = CheckBoxClpOn->isChecked();
  v.MOSON = CheckBoxMosOn->isChecked();
  v.COPON = CheckBoxCopOn->isChecked();
  v.MEMON = CheckBoxMemOn->isChecked();
  v.MEMGO = CheckBoxMemGo->isChecked();
  v.COLON = CheckBoxColOn->isChecked();
  v.ENTON = CheckBoxEntOn->isChecked();
  v.TIMON = CheckBoxTimOn->isChecked();
  v.DAYON = CheckBoxDayOn->isChecked();
  // checkedId() is -1 when no button is chosen, and the model is then stored as "7", the same
  // fallback as in showValues().
  const int model = models_->checkedId();
  v.CIDIS = model > 0 ? QString::number(model) : QStringLiteral("7");
  for (int p = 0; p < 5; ++p) {
    v.CIDP[p] = CheckBoxCIDP[p]->isChecked();
    for (int l = 0; l < 5; ++l) v.CIDN[p][l] = xEditCIDN[p][l]->Text();
  }
  v.NOBAL = CheckBoxNoBal->isChecked();
  v.NOLEN = CheckBoxNoLen->isChecked();
  v.SPMON = CheckBoxSpmOn->isChecked();
  v.OKCALL = CheckBoxMyCall->isChecked();
  v.MYCALL = xEditMyCall->Text();
  v.CHKNA = CheckBoxChkNA->isChecked();
  v.CHKNB = CheckBoxChkNB->isChecked();
  v.FLDNA = xEditFldNA->Text();
  v.FLDNB = xEditFldNB->Text();
  // Only two values can leave this page for each choice, so any other stored text is replaced at
  // the next save: a SCRIS of "3" is shown as the standard screen and written back as "1".
  v.SCRIS = RadioButtonS2->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
  v.MEMOFF = CheckBoxMemOff->isChecked();
  v.LINIS = RadioButtonL11->isChecked() ? QStringLiteral("11") : QStringLiteral("06");
  return v;
}

void TFormKVCallerSet::showLogins(const TelephoneLogins& l) {
  PanelKT->showStored(l.ktUsed, l.ktUserId, l.ktPassword);
  PanelLG->showStored(l);
}

// Collects the logins from the panels at the time of the call. Save() uses this for checking only,
// and storeLogins() calls it again to get what it writes.
TelephoneLogins TFormKVCallerSet::logins() const {
  TelephoneLogins l;
  l.ktUsed = PanelKT->used();
  l.ktUserId = PanelKT->userId();
  l.ktPassword = PanelKT->password();
  PanelLG->collect(l);
  return l;
}

// ---- show, save, close -----------------------------------------------------------

void TFormKVCallerSet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Stored values are read on the first show only. A later show event, for instance after the
  // window was minimised, must not replace what the user has entered.
  if (shown_) return;
  shown_ = true;
  showValues(ReadCallerSetValues(CallerSettingsFile()));
  // The panels get their stored logins before the two calls that follow, which put them in their
  // starting state.
  showLogins(ReadTelephoneLogins());
  PanelKT->ResetLoggedOut();
  PanelLG->LogoutClick();
  PageControl1->setCurrentIndex(PageA);
  // The stored position is read here and not in the constructor, which is why done() writes one
  // only after the window has been shown.
  xReadPosition(this, kPositionKey, 60, 80);
}

// Turns the key reported by a failed check into a tab and a field. Upper case makes the comparison
// independent of how the key is written. An unknown key changes neither tab nor focus.
void TFormKVCallerSet::showField(const QString& key) {
  const QString k = key.toUpper();
  QWidget* focus = nullptr;
  int page = -1;
  if (k.startsWith(QLatin1String("CIDN")) && k.size() == 6) {
    page = PagePorts;
    const int p = k.mid(4, 1).toInt(), l = k.mid(5, 1).toInt();
    if (p >= 1 && p <= 5 && l >= 1 && l <= 5) focus = xEditCIDN[p - 1][l - 1];
  } else if (k == QLatin1String("MYCALL")) {
    page = PageAway;
    focus = xEditMyCall;
  } else if (k == QLatin1String("FLDNA") || k == QLatin1String("FLDNB")) {
    page = PageScreen;
    focus = k.endsWith(QLatin1Char('A')) ? xEditFldNA : xEditFldNB;
  } else if (k == QLatin1String("USERID") || k == QLatin1String("USERPW")) {
    page = PageKt;
    focus = k == QLatin1String("USERID") ? PanelKT->xEditKTID : PanelKT->xEditKTPW;
  } else if (k.size() == 4) {
    page = PageLg;
    const int line = k.mid(2).toInt();
    if (line >= 1 && line <= kLgLineCount) {
      const std::size_t i = std::size_t(line - 1);
      const QString prefix = k.left(2);
      if (prefix == QLatin1String("ID")) focus = PanelLG->xEditLGCenID[i];
      else if (prefix == QLatin1String("PW")) focus = PanelLG->xEditLGCenPW[i];
      else if (prefix == QLatin1String("FT")) focus = PanelLG->xEditLGCenFT[i];
      else if (prefix == QLatin1String("FD")) focus = PanelLG->xEditLGCenFD[i];
    }
  }
  // The tab is switched first, so that the field is visible when it takes the focus.
  if (page >= 0) PageControl1->setCurrentIndex(page);
  if (focus) focus->setFocus();
}

// Both sets are checked before anything is written, so a bad login does not leave the settings
// half of the work already saved. The second check runs only when the first finds nothing, and
// field therefore belongs to the problem shown.
bool TFormKVCallerSet::Save() {
  const CallerSetValues v = values();
  QString field;
  QString problem = CheckCallerSetValues(v, &field);
  if (problem.isEmpty()) problem = CheckTelephoneLogins(logins(), &field);
  if (!problem.isEmpty()) {
    showField(field);
    MessageOk(problem);
    return false;
  }
  if (!WriteCallerSetValues(v, CallerSettingsFile())) {
    MessageOk(LastSettingsWriteError() + QStringLiteral("\r환경설정이 저장되지 않았습니다."));
    return false;
  }
  // Has to be set before accept(), because done() runs inside that call and reads it. It also
  // stays set when done() keeps the window open over the logins: the settings are on disk by then,
  // and a later cancel must still report Accepted.
  setWritten_ = true;
  accept();
  return true;
}

void TFormKVCallerSet::OpenPortSet() {
  TFormKVCallerPortSet form(this);
  form.exec();
}

// Returns whether the window may close, which is not the same as whether the logins were stored.
// done() calls it on cancelling too, so logins that fail the check keep the window open in that
// case as well.
bool TFormKVCallerSet::storeLogins() {
  const TelephoneLogins l = logins();
  QString field;
  const QString problem = CheckTelephoneLogins(l, &field);
  if (!problem.isEmpty()) {
    showField(field);
    MessageOk(problem);
    return false;
  }
  if (WriteTelephoneLogins(l)) return true;
  // A failed write leaves the decision to the user: yes closes without storing the logins, no
  // returns to the window with the entries still in place.
  return MessageYesNo(LastSettingsWriteError() +
                      QStringLiteral("\r전화국 서비스(KT, LG U+)의 로그인 정보가 저장되지 않았습니다.\r"
                                     "저장하지 않고 창을 닫을까요?"));
}

void TFormKVCallerSet::done(int result) {
  // storeLogins() can put up a message, and another request to close may arrive while it is
  // showing. The flag makes that inner call return at once, so the logins are not stored twice and
  // the window does not close under the message.
  if (closing_) return;
  closing_ = true;
  const bool close = storeLogins();
  closing_ = false;
  // Returning without QDialog::done() leaves the dialog visible and a running exec() waiting.
  // Nothing has been shut down yet, so the user can simply go on.
  if (!close) return;  // the window stays open
  // The services are ended only once it is certain that the window closes.
  PanelKT->CloseService();
  PanelLG->LogoutClick();
  // A window that was never shown has not read its stored position, and writing here would replace
  // that with an arbitrary one.
  if (shown_) xWritePosition(this, kPositionKey, y(), x());
  // Accepted tells the caller that the settings file was written, even if the window was finally
  // closed by cancelling.
  QDialog::done(setWritten_ ? QDialog::Accepted : result);
}

void TFormKVCallerSet::showPasswords(bool clear) {
  PanelKT->showPassword(clear);
  PanelLG->showPasswords(clear);
}
