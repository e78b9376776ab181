/*
 * Fits the common service window to one service: the constructor settles the HTTP and FTP clients,
 * builds the service object on them, hands it to the base as its logic and connects the buttons to
 * it. The window then registers under "M" and withdraws that entry when it is destroyed. The kept
 * message is left to the base's numbered storage, under this service's own section.
 */
#include "sms/KVSmsMSoftCall.h"

#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/ShellServices.h"
#include "core/ui/xEdit.h"
#include "sms/SmsRules.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
const QString kSection = QStringLiteral("MSoft");
const QString kEndMarker = QStringLiteral("KIM");
constexpr SmsFormDesign kDesign{558, 759, true};
}  // namespace

TFormKVSmsMSoftCall::TFormKVSmsMSoftCall(QWidget* parent, std::shared_ptr<HttpFormClient> client,
                                         std::shared_ptr<FtpClient> ftp, const QString& address)
    : SmsServiceForm(parent, kDesign), client_(std::move(client)), ftp_(std::move(ftp)) {
  setObjectName(QStringLiteral("FormKVSmsMSoftCall"));
  setWindowTitle(QStringLiteral(" 문자메시지-엠소프트"));
  if (!client_)
    client_ = std::make_shared<BackgroundHttpFormClient>(
        std::make_shared<CurlHttpFormClient>(MunjaneExchange::transferOptions()));
  if (!ftp_) ftp_ = std::make_shared<BackgroundFtpClient>(std::make_shared<CurlFtpClient>());
  // Must follow the two defaults above, as it dereferences both clients. The header declares
  // service_ after them, so it is destroyed before this window lets go of its clients.
  service_ = std::make_unique<MSoftService>(*this, *client_, *ftp_, address);
  setLogic(service_.get());
  GroupBox1->setTitle(QStringLiteral(" 문자 제목 "));
  xEditHead->setMaxLength(36);
  RadioButtonSMS->setToolTip(QStringLiteral("80바이트가 넘으면 SMS로 여러번 나눠서 보냅니다"));
  RadioButtonMMS->setToolTip(QStringLiteral("80바이트가 넘으면 MMS로 전송합니다"));
  // The captions of the balance labels.
  for (QLabel* label : GroupBoxBase->findChildren<QLabel*>()) {
    if (label->text() == QStringLiteral("단가")) label->setText(QStringLiteral("건당금액"));
    else if (label->text() == QStringLiteral("가능")) label->setText(QStringLiteral("가능건수"));
  }
  connect(SpeedButtonCashRefer, &QPushButton::clicked, this, &TFormKVSmsMSoftCall::SpeedButtonCashReferClick);
  connect(SpeedButtonPayMent, &QPushButton::clicked, this, [this] { service_->OpenPaymentPage(); });
  connect(SpeedButtonResult, &QPushButton::clicked, this, [this] { service_->OpenResultPage(); });
  connect(SpeedButtonManage, &QPushButton::clicked, this, [this] { service_->OpenResultPage(); });
  connect(SpeedButtonHelp, &QPushButton::clicked, this, [] { OpenWebHelp(QStringLiteral("u_cow194"), QStringLiteral("u")); });
  smsservices::registerWindow(QStringLiteral("M"), this);
}

TFormKVSmsMSoftCall::~TFormKVSmsMSoftCall() {
  // Another window may have registered under "M" since; clearing the entry unchecked would remove
  // that one.
  if (smsservices::window(QStringLiteral("M")) == this) smsservices::registerWindow(QStringLiteral("M"), nullptr);
}

// A click while another action runs is dropped, not queued. The Busy object lives until the
// balance box call returns.
void TFormKVSmsMSoftCall::SpeedButtonCashReferClick() {
  if (isBusy()) return;
  Busy busy(*this);
  service_->ShowBalanceBox();
}

void TFormKVSmsMSoftCall::loadKeptMessage() { loadNumberedKeptMessage(kSection, kEndMarker); }

// Section and marker must be the same as in loadKeptMessage, or the stored message would not be
// found again.
void TFormKVSmsMSoftCall::storeKeptMessage() { storeNumberedKeptMessage(kSection, kEndMarker); }
