#include "frontdesk/settings/KtCallerPanel.h"

#include "core/lib/Prompter.h"
#include "core/ui/xEdit.h"
#include "frontdesk/settings/TelephonePanels.h"
#include "frontdesk/devices/TelephoneServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* makeButton(const char* name, const QString& caption, const QString& hint, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

KtCallerPanel::KtCallerPanel(std::unique_ptr<KtCallerControl> control, QWidget* parent)
    : QWidget(parent), KTPCBizX1(std::move(control)) {
  setObjectName(QStringLiteral("PanelKT"));
  if (!KTPCBizX1) KTPCBizX1 = std::make_unique<UnavailableKtCallerControl>();
  KTPCBizX1->setObjectName(QStringLiteral("KTPCBizX1"));

  CheckBoxQookOK = new QCheckBox(QStringLiteral("단말기 없이 번호뜨는 KT OPEN API 서비스를 사용합니다. "), this);
  CheckBoxQookOK->setObjectName(QStringLiteral("CheckBoxQookOK"));
  xEditKTID = new TxEdit(this);
  xEditKTID->setObjectName(QStringLiteral("xEditKTID"));
  xEditKTPW = new TxEdit(this);
  xEditKTPW->setObjectName(QStringLiteral("xEditKTPW"));
  xEditKTPW->setEchoMode(QLineEdit::Password);
  for (TxEdit* e : {xEditKTID, xEditKTPW}) e->setFixedWidth(180);

  ButtonLogin = makeButton("ButtonKTLogin", QStringLiteral("로그인"),
                           QStringLiteral("화면에 입력한 아이디/패스워드로 서버에 로그인합니다."), this);
  ButtonSettings = makeButton("ButtonKTSettings", QStringLiteral("환경설정"),
                              QStringLiteral("사용자등록, 회선등록 등의 등록업무를 처리합니다"), this);
  ButtonForceOut = makeButton("ButtonKTForceOut", QStringLiteral("강제아웃"),
                              QStringLiteral("다른 컴퓨터에서 로그인한 상태를 강제로 로그아웃시킵니다"), this);
  ButtonLogout = makeButton("ButtonKTLogout", QStringLiteral("로그아웃"), QStringLiteral("로그아웃합니다"), this);
  ButtonJoin = makeButton("ButtonKTJoin", QStringLiteral("신규회원가입"),
                          QStringLiteral("신규로 KT CID 서비스에 가입할 수 있습니다"), this);
  LabelConnectQook = new QLabel(this);
  LabelConnectQook->setObjectName(QStringLiteral("LabelConnectQook"));
  LabelConnectQook->setMinimumWidth(360);
  LabelConnectQook->setWordWrap(true);
  QPalette status = LabelConnectQook->palette();
  status.setColor(QPalette::WindowText, Qt::blue);
  LabelConnectQook->setPalette(status);

  auto* box = new QGroupBox(this);
  auto* grid = new QGridLayout(box);
  grid->addWidget(new QLabel(QStringLiteral("아 이 디"), box), 0, 0);
  grid->addWidget(xEditKTID, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("패스워드"), box), 1, 0);
  grid->addWidget(xEditKTPW, 1, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {ButtonLogin, ButtonSettings, ButtonForceOut, ButtonLogout, ButtonJoin}) buttons->addWidget(b);
  buttons->addStretch();
  grid->addLayout(buttons, 2, 0, 1, 3);
  grid->addWidget(LabelConnectQook, 3, 0, 1, 3);
  grid->setColumnStretch(2, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CheckBoxQookOK);
  layout->addSpacing(8);
  layout->addWidget(box);
  layout->addStretch();

  connect(ButtonLogin, &QPushButton::clicked, this, [this] { LoginClick(); });
  connect(ButtonLogout, &QPushButton::clicked, this, [this] { LogoutClick(); });
  connect(ButtonSettings, &QPushButton::clicked, this, [this] { SettingsClick(); });
  connect(ButtonForceOut, &QPushButton::clicked, this, [this] { ForceOutClick(); });
  connect(ButtonJoin, &QPushButton::clicked, this, [this] { JoinClick(); });
  connect(KTPCBizX1.get(), &KtCallerControl::connectEvent, this, &KtCallerPanel::onConnect);
  connect(KTPCBizX1.get(), &KtCallerControl::loginEvent, this, &KtCallerPanel::onLogin);
}

KtCallerPanel::~KtCallerPanel() = default;

void KtCallerPanel::showStored(bool used, const QString& userId, const QString& password) {
  CheckBoxQookOK->setChecked(used);
  xEditKTID->SetText(userId);
  xEditKTPW->SetText(password);
}

bool KtCallerPanel::used() const { return CheckBoxQookOK->isChecked(); }
QString KtCallerPanel::userId() const { return xEditKTID->Text(); }
QString KtCallerPanel::password() const { return xEditKTPW->Text(); }

void KtCallerPanel::LoginClick() {
  const QString id = xEditKTID->Text().trimmed(), pw = xEditKTPW->Text().trimmed();
  if (id.isEmpty() || pw.isEmpty()) {
    LabelConnectQook->setText(QStringLiteral("로그인에 필요한 정보가 충분치 않습니다."));
    return;
  }
  if (!KTPCBizX1->available()) {
    LabelConnectQook->setText(KTPCBizX1->unavailableText());
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int code = KTPCBizX1->login(1, kKtApplicationKey, id, pw);
  QApplication::restoreOverrideCursor();
  LabelConnectQook->setText(KtPanelResultText(code));
  if (code == 301) ButtonForceOut->setEnabled(true);
}

void KtCallerPanel::LogoutClick() {
  KTPCBizX1->logout();
  loggedIn_ = false;
  ButtonLogin->setEnabled(true);
  ButtonForceOut->setEnabled(false);
  ButtonSettings->setEnabled(false);
  ButtonLogout->setEnabled(false);
}

void KtCallerPanel::SettingsClick() {
  if (!KTPCBizX1->available()) {
    MessageOk(KTPCBizX1->unavailableText());
    return;
  }
  KTPCBizX1->showSettings();
}

void KtCallerPanel::ForceOutClick() {
  // The service offers no command that logs another computer out.
  MessageOk(QStringLiteral("강제아웃 기능은 제공되지 않습니다.\r다른 컴퓨터에서 먼저 로그아웃한 뒤 다시 로그인하세요."));
}

void KtCallerPanel::JoinClick() {
  if (!KTPCBizX1->available()) {
    MessageOk(KTPCBizX1->unavailableText());
    return;
  }
  KTPCBizX1->join(kKtApplicationKey);
}

void KtCallerPanel::ResetLoggedOut() {
  LabelConnectQook->clear();
  LogoutClick();
}

void KtCallerPanel::CloseService() {
  if (loggedIn_) KTPCBizX1->logout();
  loggedIn_ = false;
}

void KtCallerPanel::showPassword(bool clear) {
  xEditKTPW->setEchoMode(clear ? QLineEdit::Normal : QLineEdit::Password);
}

void KtCallerPanel::onConnect(int result) { LabelConnectQook->setText(KtConnectText(result)); }

void KtCallerPanel::onLogin(int result) {
  loggedIn_ = false;
  if (result == 200) {
    loggedIn_ = true;
    ButtonLogin->setEnabled(false);
    ButtonSettings->setEnabled(true);
    ButtonLogout->setEnabled(true);
  } else if (result == 400) {
    ButtonForceOut->setEnabled(true);
  }
  const QString text = KtLoginEventText(result);
  if (!text.isEmpty()) LabelConnectQook->setText(text);
}
