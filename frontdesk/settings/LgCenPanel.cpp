#include "frontdesk/settings/LgCenPanel.h"

#include "core/lib/Clock.h"
#include "core/lib/Prompter.h"
#include "core/ui/xEdit.h"
#include "frontdesk/settings/TelephonePanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace {

QString two(int line) { return QStringLiteral("%1").arg(line, 2, 10, QLatin1Char('0')); }

QPushButton* makeButton(const QString& name, const QString& caption, const QString& hint, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  if (!hint.isEmpty()) b->setToolTip(hint);
  b->setAutoDefault(false);
  return b;
}

TxEdit* makeEdit(const QString& name, int maxBytes, int width, QWidget* parent) {
  auto* e = new TxEdit(parent);
  e->setObjectName(name);
  if (maxBytes > 0) e->setMaxLength(maxBytes);
  e->setFixedWidth(width);
  return e;
}

QLabel* header(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

constexpr int kNumberBytes = 14;

}  // namespace

LgCenPanel::LgCenPanel(Controls controls, QWidget* parent) : QWidget(parent), controls_(std::move(controls)) {
  setObjectName(QStringLiteral("PanelLGCen"));
  for (int k = 1; k <= kLgLineCount; ++k) {
    auto& c = controls_[std::size_t(k - 1)];
    if (!c) c = std::make_unique<UnavailableLgUplusControl>(k);
    connect(c.get(), &LgUplusControl::loginResultEvent, this, [this, k](const QString& t) { onLoginResult(k, t); });
    connect(c.get(), &LgUplusControl::ringEvent, this, [this, k](const QString& t) { onRing(k, t); });
    connect(c.get(), &LgUplusControl::channelListEvent, this, [this, k](const QString& t) { onChannelList(k, t); });
    connect(c.get(), &LgUplusControl::channelOutEvent, this, [this, k](const QString& t) { onChannelOut(k, t); });
  }

  CheckBoxLGCenOK = new QCheckBox(QStringLiteral("단말기 없이 번호뜨는 LG U+ 고급형 인터넷전화를 사용합니다. "), this);
  CheckBoxLGCenOK->setObjectName(QStringLiteral("CheckBoxLGCenOK"));
  ButtonLogin = makeButton(QStringLiteral("ButtonLGCenLogin"), QStringLiteral("로그인"), {}, this);
  ButtonLogout = makeButton(QStringLiteral("ButtonLGCenLogout"), QStringLiteral("로그아웃"), {}, this);
  ButtonForward = makeButton(QStringLiteral("ButtonLGCenForward"), QStringLiteral("진행"),
                             QStringLiteral("지정된 번호로 착신설정을 합니다"), this);

  auto* top = new QHBoxLayout;
  top->addWidget(CheckBoxLGCenOK);
  top->addStretch();
  top->addWidget(ButtonLogin);
  top->addWidget(ButtonLogout);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(3);
  grid->setVerticalSpacing(2);
  buildRows(grid);

  ComboBoxLGCenLine = new QComboBox(this);
  ComboBoxLGCenLine->setObjectName(QStringLiteral("ComboBoxLGCenLine"));
  for (int k = 1; k <= kLgLineCount; ++k) ComboBoxLGCenLine->addItem(QStringLiteral("회선") + two(k));
  xEditLGCenCall = makeEdit(QStringLiteral("xEditLGCenCall"), 20, 130, this);
  ButtonCall = makeButton(QStringLiteral("ButtonLGCenCall"), QStringLiteral("걸기"),
                          QStringLiteral("전화벨이 울리면 수화기를 드세요"), this);
  ComboBoxLGCenPickUp = new QComboBox(this);
  ComboBoxLGCenPickUp->setObjectName(QStringLiteral("ComboBoxLGCenPickUp"));
  ComboBoxLGCenPickUp->addItem(QStringLiteral("임의로"));
  for (int k = 1; k <= kLgLineCount; ++k) ComboBoxLGCenPickUp->addItem(QStringLiteral("회선") + two(k));
  ButtonPickUp = makeButton(QStringLiteral("ButtonLGCenPickUp"), QStringLiteral("당겨받기"),
                            QStringLiteral("다른전화기에 울리고 있는 전화를 당겨받습니다"), this);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("본인위치에서 사용하는 회선번호를 지정하세요"), this));
  bottom->addWidget(ComboBoxLGCenLine);
  bottom->addSpacing(16);
  bottom->addWidget(new QLabel(QStringLiteral("받을사람"), this));
  bottom->addWidget(xEditLGCenCall);
  bottom->addWidget(ButtonCall);
  bottom->addSpacing(16);
  bottom->addWidget(new QLabel(QStringLiteral("당겨받기"), this));
  bottom->addWidget(ComboBoxLGCenPickUp);
  bottom->addWidget(ButtonPickUp);
  bottom->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addSpacing(4);
  layout->addLayout(grid);
  layout->addSpacing(6);
  layout->addLayout(bottom);
  layout->addStretch();

  for (QPushButton* b : {ButtonLogout, ButtonCall, ButtonPickUp, ButtonForward}) b->setEnabled(false);
  connect(ButtonLogin, &QPushButton::clicked, this, [this] { LoginClick(); });
  connect(ButtonLogout, &QPushButton::clicked, this, [this] { LogoutClick(); });
  connect(ButtonForward, &QPushButton::clicked, this, [this] { ForwardClick(); });
  connect(ButtonCall, &QPushButton::clicked, this, [this] { DialClick(); });
  connect(ButtonPickUp, &QPushButton::clicked, this, [this] { PickUpClick(); });
}

LgCenPanel::~LgCenPanel() = default;

void LgCenPanel::buildRows(QGridLayout* grid) {
  grid->addWidget(ButtonForward, 0, 8, 1, 3, Qt::AlignCenter);
  const QStringList titles = {QStringLiteral("사용여부"), QStringLiteral("전화번호"), QStringLiteral("패스워드"),
                              QStringLiteral("내선"),     QStringLiteral("수발신정보"), QString(),
                              QStringLiteral("보류"),     QStringLiteral("녹취"),     QStringLiteral("착신전환"),
                              QString(),                  QStringLiteral("착신시작일시")};
  for (int c = 0; c < titles.size(); ++c)
    if (!titles[c].isEmpty()) grid->addWidget(header(titles[c], this), 1, c, 1, c == 8 ? 2 : 1);
  const QStringList modes = LgForwardModes();
  for (int k = 1; k <= kLgLineCount; ++k) {
    const std::size_t i = std::size_t(k - 1);
    const QString n = two(k);
    CheckBoxLGCenU[i] = new QCheckBox(QStringLiteral("회선") + n, this);
    CheckBoxLGCenU[i]->setObjectName(QStringLiteral("CheckBoxLGCenU") + n);
    CheckBoxLGCenU[i]->setMinimumWidth(72);
    xEditLGCenID[i] = makeEdit(QStringLiteral("xEditLGCenID") + n, kNumberBytes, 112, this);
    xEditLGCenPW[i] = makeEdit(QStringLiteral("xEditLGCenPW") + n, kNumberBytes, 96, this);
    xEditLGCenPW[i]->setEchoMode(QLineEdit::Password);
    xEditLGCenNE[i] = makeEdit(QStringLiteral("xEditLGCenNE") + n, 0, 56, this);
    xEditLGCenNE[i]->setReadOnly(true);
    xEditLGCenTE[i] = makeEdit(QStringLiteral("xEditLGCenTE") + n, 0, 120, this);
    xEditLGCenTE[i]->setReadOnly(true);
    SpeedButtonLGCenTE[i] = makeButton(QStringLiteral("SpeedButtonLGCenTE") + n, QStringLiteral("거부"), {}, this);
    SpeedButtonLGCenHG[i] = makeButton(QStringLiteral("SpeedButtonLGCenHG") + n, QStringLiteral("보류"), {}, this);
    SpeedButtonLGCenRC[i] = makeButton(QStringLiteral("SpeedButtonLGCenRC") + n, QStringLiteral("시작"), {}, this);
    for (QPushButton* b : {SpeedButtonLGCenTE[i], SpeedButtonLGCenHG[i], SpeedButtonLGCenRC[i]}) {
      b->setFixedWidth(54);
      b->setEnabled(false);
    }
    xEditLGCenFT[i] = makeEdit(QStringLiteral("xEditLGCenFT") + n, kNumberBytes, 112, this);
    ComboBoxLGCenFW[i] = new QComboBox(this);
    ComboBoxLGCenFW[i]->setObjectName(QStringLiteral("ComboBoxLGCenFW") + n);
    ComboBoxLGCenFW[i]->addItems(modes);
    xEditLGCenFD[i] = makeEdit(QStringLiteral("xEditLGCenFD") + n, 10, 96, this);

    const int row = k + 1;
    grid->addWidget(CheckBoxLGCenU[i], row, 0);
    grid->addWidget(xEditLGCenID[i], row, 1);
    grid->addWidget(xEditLGCenPW[i], row, 2);
    grid->addWidget(xEditLGCenNE[i], row, 3);
    grid->addWidget(xEditLGCenTE[i], row, 4);
    grid->addWidget(SpeedButtonLGCenTE[i], row, 5);
    grid->addWidget(SpeedButtonLGCenHG[i], row, 6);
    grid->addWidget(SpeedButtonLGCenRC[i], row, 7);
    grid->addWidget(xEditLGCenFT[i], row, 8);
    grid->addWidget(ComboBoxLGCenFW[i], row, 9);
    grid->addWidget(xEditLGCenFD[i], row, 10);

    connect(SpeedButtonLGCenTE[i], &QPushButton::clicked, this, [this, k] { RejectClick(k); });
    connect(SpeedButtonLGCenHG[i], &QPushButton::clicked, this, [this, k] { HoldClick(k); });
    connect(SpeedButtonLGCenRC[i], &QPushButton::clicked, this, [this, k] { RecordClick(k); });
  }
}

void LgCenPanel::showStored(const TelephoneLogins& l) {
  CheckBoxLGCenOK->setChecked(l.lgUsed);
  // A stored index outside the list reads as the first item.
  const int desk = l.lgDialLine;
  ComboBoxLGCenLine->setCurrentIndex(desk >= 0 && desk < kLgLineCount ? desk : 0);
  for (int k = 1; k <= kLgLineCount; ++k) {
    const std::size_t i = std::size_t(k - 1);
    const LgLineLogin& s = l.lines[i];
    CheckBoxLGCenU[i]->setChecked(s.inUse);
    xEditLGCenID[i]->SetText(s.lineNumber);
    xEditLGCenPW[i]->SetText(s.password);
    xEditLGCenFT[i]->SetText(s.forwardTarget);
    xEditLGCenFD[i]->SetText(s.forwardStart);
    const int mode = s.forwardMode;
    ComboBoxLGCenFW[i]->setCurrentIndex(mode >= 0 && mode < ComboBoxLGCenFW[i]->count() ? mode : 0);
  }
}

void LgCenPanel::collect(TelephoneLogins& l) const {
  l.lgUsed = CheckBoxLGCenOK->isChecked();
  l.lgDialLine = ComboBoxLGCenLine->currentIndex();
  for (int k = 1; k <= kLgLineCount; ++k) {
    const std::size_t i = std::size_t(k - 1);
    LgLineLogin& s = l.lines[i];
    s.inUse = CheckBoxLGCenU[i]->isChecked();
    s.lineNumber = xEditLGCenID[i]->Text();
    s.password = xEditLGCenPW[i]->Text();
    s.forwardTarget = xEditLGCenFT[i]->Text();
    s.forwardStart = xEditLGCenFD[i]->Text();
    s.forwardMode = ComboBoxLGCenFW[i]->currentIndex();
  }
}

// ---- buttons ---------------------------------------------------------------------

void LgCenPanel::LoginClick() {
  for (int k = 1; k <= kLgLineCount; ++k) {
    const std::size_t i = std::size_t(k - 1);
    TLGCen& s = lines_[i];
    s.InUse = CheckBoxLGCenU[i]->isChecked();
    s.LineNumber = xEditLGCenID[i]->Text();
    s.Extension = xEditLGCenNE[i]->Text();
    s.LinePassword = xEditLGCenPW[i]->Text();
  }
  int ticked = 0, sent = 0;
  for (int k = 1; k <= kLgLineCount; ++k) {
    TLGCen& s = lines_[std::size_t(k - 1)];
    if (!s.InUse) continue;
    ++ticked;
    LgUplusControl& c = control(k);
    if (!c.available()) {
      s.LoggedIn = false;
      s.StatusText = c.unavailableText();
      continue;
    }
    QString password = s.LinePassword;
    password.remove(QLatin1Char(' '));
    ++sent;
    c.login(LgDigitsOnly(s.LineNumber), password);  // the outcome arrives as a log-in result event
  }
  if (sent > 0) {
    ButtonLogin->setEnabled(false);
    ButtonLogout->setEnabled(true);
  }
  RefreshLinePanel();
  if (ticked == 0) MessageOk(QStringLiteral("로그인할 회선의 사용여부를 선택하세요."));
}

void LgCenPanel::LogoutClick() {
  for (int k = 1; k <= kLgLineCount; ++k) {
    TLGCen& s = lines_[std::size_t(k - 1)];
    if (!s.InUse) continue;
    control(k).logout();
    s.LoggedIn = false;
    s.Ringing = false;
    s.Connected = false;
  }
  ButtonLogin->setEnabled(true);
  ButtonLogout->setEnabled(false);
  RefreshLinePanel();
}

int LgCenPanel::deskLine() const { return ComboBoxLGCenLine->currentIndex() + 1; }

void LgCenPanel::DialClick() {
  const int k = deskLine();
  const QString number = LgDigitsOnly(xEditLGCenCall->Text().trimmed());
  if (number.isEmpty()) {
    MessageOk(QStringLiteral("받을사람의 전화번호를 입력하세요."));
    return;
  }
  if (!validLine(k) || !lines_[std::size_t(k - 1)].LoggedIn) {
    MessageOk(QStringLiteral("본인위치의 회선(회선%1)이 로그인되어 있지 않아 전화를 걸 수 없습니다.").arg(two(k)));
    return;
  }
  control(k).dial(number);
}

void LgCenPanel::PickUpClick() {
  const int k = deskLine();
  if (!validLine(k)) return;
  const int from = ComboBoxLGCenPickUp->currentIndex();
  control(k).pickUp(validLine(from) ? lines_[std::size_t(from - 1)].Extension : QString());
}

void LgCenPanel::ForwardClick() {
  const QDateTime now = appclock::get().now();
  std::vector<LgForwardStep> steps;
  for (int k = 1; k <= kLgLineCount; ++k) {
    const std::size_t i = std::size_t(k - 1);
    if (!lines_[i].LoggedIn) continue;
    LgForwardStep step =
        PlanLgForward(k, xEditLGCenFT[i]->Text(), ComboBoxLGCenFW[i]->currentIndex(), xEditLGCenFD[i]->Text(), now);
    if (!step.filledStart.isEmpty()) xEditLGCenFD[i]->SetText(step.filledStart);
    if (step.action == LgForwardStep::Action::Off) control(k).forward(QStringLiteral("0"), {}, {}, {});
    else if (step.action == LgForwardStep::Action::On)
      control(k).forward(QStringLiteral("1"), step.modeCode, step.target, step.start);
    steps.push_back(step);
  }
  MessageOk(LgForwardMessage(steps));
}

void LgCenPanel::RejectClick(int k) {
  if (!validLine(k)) return;
  if (SpeedButtonLGCenTE[std::size_t(k - 1)]->text() == QStringLiteral("거부")) control(k).reject();
}

void LgCenPanel::HoldClick(int k) {
  if (!validLine(k)) return;
  TLGCen& s = lines_[std::size_t(k - 1)];
  const QString caption = SpeedButtonLGCenHG[std::size_t(k - 1)]->text();
  if (caption == QStringLiteral("보류")) {
    s.OnHold = true;
    control(k).hold();
  } else if (caption == QStringLiteral("해지")) {
    s.OnHold = false;
    control(k).unhold();
  }
}

void LgCenPanel::RecordClick(int k) {
  if (!validLine(k)) return;
  TLGCen& s = lines_[std::size_t(k - 1)];
  const QString caption = SpeedButtonLGCenRC[std::size_t(k - 1)]->text();
  if (caption == QStringLiteral("시작")) {
    s.Recording = true;
    control(k).recordStart();
  } else if (caption == QStringLiteral("종료")) {
    s.Recording = false;
    control(k).recordStop();
  }
}

// ---- events ----------------------------------------------------------------------

void LgCenPanel::onLoginResult(int k, const QString& text) {
  if (!validLine(k)) return;
  ApplyLgLoginResult(lines_[std::size_t(k - 1)], text);
  RefreshLinePanel();
}

void LgCenPanel::onRing(int k, const QString& text) {
  if (!validLine(k)) return;
  ApplyLgRing(lines_[std::size_t(k - 1)], text);
  RefreshLinePanel();
}

void LgCenPanel::onChannelList(int k, const QString& text) {
  if (!validLine(k)) return;
  ApplyLgChannelList(lines_[std::size_t(k - 1)], text);
  RefreshLinePanel();
}

void LgCenPanel::onChannelOut(int k, const QString&) {
  if (!validLine(k)) return;
  ApplyLgChannelOut(lines_[std::size_t(k - 1)]);
  RefreshLinePanel();
}

void LgCenPanel::RefreshLinePanel() {
  bool any = false;
  for (int k = 1; k <= kLgLineCount; ++k) {
    const std::size_t i = std::size_t(k - 1);
    const LgRowView v = LgRowOf(k, lines_[i]);
    xEditLGCenNE[i]->SetText(v.extension);
    CheckBoxLGCenU[i]->setToolTip(v.useHint);
    CheckBoxLGCenU[i]->setText(v.useCaption);
    if (v.party) xEditLGCenTE[i]->SetText(*v.party);
    if (v.rejectCaption) SpeedButtonLGCenTE[i]->setText(*v.rejectCaption);
    if (v.holdCaption) SpeedButtonLGCenHG[i]->setText(*v.holdCaption);
    if (v.recordCaption) SpeedButtonLGCenRC[i]->setText(*v.recordCaption);
    SpeedButtonLGCenTE[i]->setEnabled(v.rejectEnabled);
    SpeedButtonLGCenHG[i]->setEnabled(v.holdEnabled);
    SpeedButtonLGCenRC[i]->setEnabled(v.recordEnabled);
    any = any || v.loggedIn;
  }
  ButtonForward->setEnabled(any);
  ButtonCall->setEnabled(any);
  ButtonPickUp->setEnabled(any);
}

void LgCenPanel::showPasswords(bool clear) {
  for (int k = 1; k <= 3; ++k)
    xEditLGCenPW[std::size_t(k - 1)]->setEchoMode(clear ? QLineEdit::Normal : QLineEdit::Password);
}
