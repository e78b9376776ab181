/*
 * Connects the service window to its SuremService. The constructor settles the servers, builds the
 * service over them and the window itself, and ties the buttons to it. Balance and registration
 * clicks do nothing while the window is busy, and the page buttons open addresses that the service
 * supplies. The kept message is loaded and stored with the section and end marker below, which
 * both directions must share.
 */
#include "sms/KVSmsSuremCall.h"

#include "core/lib/MemoText.h"
#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/ShellServices.h"
#include "core/ui/xEdit.h"
#include "sms/SmsRules.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
const QString kSection = QStringLiteral("SureM");
const QString kEndMarker = QStringLiteral("KTJ");

}  // namespace

TFormKVSmsSuremCall::TFormKVSmsSuremCall(QWidget* parent, std::shared_ptr<SuremSmsServers> servers)
    : SmsServiceForm(parent), servers_(std::move(servers)) {
  setObjectName(QStringLiteral("FormKVSmsSuremCall"));
  setWindowTitle(QStringLiteral(" 문자메시지-슈어엠"));
  // The service is given *servers_, so the pointer must be set before the service is built.
  // Members are destroyed in reverse order of declaration, so the service goes before the window
  // lets go of the servers.
  if (!servers_) servers_ = CreateSuremSmsServers();
  service_ = std::make_unique<SuremService>(*this, *servers_);
  setLogic(service_.get());
  xEditHead->setMaxLength(SuremService::kTitleBytes);
  for (QRadioButton* r : {RadioButtonSMS, RadioButtonMMS}) r->setToolTip(QStringLiteral("88바이트가 넘으면 MMS로 전송합니다"));
  SpeedButtonSystem = new QPushButton(QStringLiteral("레지스터등록"), SpeedButtonLogin->parentWidget());
  SpeedButtonSystem->setObjectName(QStringLiteral("SpeedButtonSystem"));
  SpeedButtonSystem->setAutoDefault(false);
  SpeedButtonSystem->setFocusPolicy(Qt::NoFocus);
  SpeedButtonSystem->setToolTip(QStringLiteral("문자전송단계에서 시스템오류가 발생하면 이 작업을 하셔야 합니다."));
  buttonGrid_->addWidget(SpeedButtonSystem, 4, 0);
  addPackLabels();

  connect(SpeedButtonCashRefer, &QPushButton::clicked, this, &TFormKVSmsSuremCall::SpeedButtonCashReferClick);
  // The address is asked for at the click, not here, so it follows the service's state at that
  // moment.
  connect(SpeedButtonPayMent, &QPushButton::clicked, this, [this] { openPage(service_->PageAddress(QStringLiteral("cash"))); });
  connect(SpeedButtonResult, &QPushButton::clicked, this, [this] { openPage(service_->PageAddress(QStringLiteral("result"))); });
  connect(SpeedButtonManage, &QPushButton::clicked, this, [this] { openPage(service_->PageAddress(QStringLiteral("main"))); });
  connect(SpeedButtonHelp, &QPushButton::clicked, this, [] { OpenWebHelp(QStringLiteral("u_cow122"), QStringLiteral("u")); });
  connect(SpeedButtonSystem, &QPushButton::clicked, this, &TFormKVSmsSuremCall::SpeedButtonSystemClick);
  smsservices::registerWindow(QStringLiteral("S"), this);
}

TFormKVSmsSuremCall::~TFormKVSmsSuremCall() {
  // Cleared only while the entry is still this window, so that another window registered under "S"
  // in the meantime keeps its place.
  if (smsservices::window(QStringLiteral("S")) == this) smsservices::registerWindow(QStringLiteral("S"), nullptr);
}

void TFormKVSmsSuremCall::setAccount(const QString& account) {
  // Staged with the job: the account goes with it.
  stageJobStep([this, account] { service_->Account = account; });
}

void TFormKVSmsSuremCall::beforeFormShow() { service_->CheckComServers(); }

void TFormKVSmsSuremCall::SpeedButtonCashReferClick() {
  if (isBusy()) return;
  Busy busy(*this);
  service_->ShowBalanceBox();
}

void TFormKVSmsSuremCall::SpeedButtonSystemClick() {
  if (isBusy()) return;
  service_->RegisterServersAgain();
}

void TFormKVSmsSuremCall::loadKeptMessage() { loadNumberedKeptMessage(kSection, kEndMarker); }

void TFormKVSmsSuremCall::storeKeptMessage() { storeNumberedKeptMessage(kSection, kEndMarker); }

// The title is cut first and loses its CR and LF afterwards, so removing them can only shorten it:
// a text of "AB", CR LF, "CD" gives the title "ABCD". The base class still gets the whole text.
void TFormKVSmsSuremCall::takeSavedMessage(const QString& text) {
  QString head = SplitAtWidth(text, 1, SuremService::kTitleBytes).head;
  head.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
  xEditHead->SetText(head);
  SmsServiceForm::takeSavedMessage(text);
}

QString TFormKVSmsSuremCall::savedOneLine(const QString& memo) const { return GetMessageText(memo); }
