/*
 * Fits the common service window to a service reached by HTTP alone: the constructor settles the
 * client, builds the service object on it and registers the window under "J". The four service
 * buttons share one pattern, which ignores the click while the window is busy and otherwise holds
 * a Busy object during the call. Title, text and two options are carried from one use to the next
 * as a single KeptMessage.
 */
#include "sms/KVSmsMunjane.h"

#include "core/lib/Settings.h"
#include "core/lib/TextHelpers.h"
#include "core/ui/xEdit.h"
#include "sms/KeptMessage.h"
#include "sms/SmsRules.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

TFormKVSmsMunjane::TFormKVSmsMunjane(QWidget* parent, std::shared_ptr<HttpFormClient> client, const QString& address)
    : SmsServiceForm(parent), client_(std::move(client)) {
  setObjectName(QStringLiteral("FormKVSmsMunjane"));
  setWindowTitle(QStringLiteral(" 문자메시지 ( 문자네2012 )"));
  if (!client_)
    client_ = std::make_shared<BackgroundHttpFormClient>(
        std::make_shared<CurlHttpFormClient>(MunjaneExchange::transferOptions()));
  // Needs client_ to be set, since it dereferences it; service_ is declared after client_ and so
  // destroyed first.
  service_ = std::make_unique<MunjaneService>(*this, *client_, address);
  setLogic(service_.get());
  connect(SpeedButtonCashRefer, &QPushButton::clicked, this, &TFormKVSmsMunjane::SpeedButtonCashReferClick);
  connect(SpeedButtonPayMent, &QPushButton::clicked, this, &TFormKVSmsMunjane::SpeedButtonPayMentClick);
  connect(SpeedButtonResult, &QPushButton::clicked, this, &TFormKVSmsMunjane::SpeedButtonResultClick);
  connect(SpeedButtonManage, &QPushButton::clicked, this, &TFormKVSmsMunjane::SpeedButtonManageClick);
  smsservices::registerWindow(QStringLiteral("J"), this);
}

TFormKVSmsMunjane::~TFormKVSmsMunjane() {
  // The entry is cleared only while it still names this window, so a window registered later keeps
  // its place.
  if (smsservices::window(QStringLiteral("J")) == this) smsservices::registerWindow(QStringLiteral("J"), nullptr);
}

void TFormKVSmsMunjane::SpeedButtonCashReferClick() {
  if (isBusy()) return;
  Busy busy(*this);
  service_->ShowBalanceBox();
}

void TFormKVSmsMunjane::SpeedButtonPayMentClick() {
  if (isBusy()) return;
  Busy busy(*this);
  service_->OpenServicePage(QStringLiteral("order/orderSel.asp"));
}

void TFormKVSmsMunjane::SpeedButtonResultClick() {
  if (isBusy()) return;
  Busy busy(*this);
  service_->OpenServicePage(QStringLiteral("mypage/m_sendList.asp"));
}

void TFormKVSmsMunjane::SpeedButtonManageClick() {
  if (isBusy()) return;
  Busy busy(*this);
  service_->OpenServicePage(QStringLiteral("mypage/m_resvList.asp"));
}

// Both options are restored in any case, the text only when keeping is on and the memo is blank. A
// memo already holding "Hello" therefore stays, together with its title; with a blank memo the
// title box is overwritten too.
void TFormKVSmsMunjane::loadKeptMessage() {
  const KeptMessage kept = LoadKeptMessage();
  CheckBoxSave->setChecked(kept.save);
  CheckBoxDown->setChecked(kept.close);
  if (CheckBoxSave->isChecked() && IsBlank(SmsMemoText(MemoMessage->toPlainText()))) {
    xEditHead->SetText(kept.title);
    MemoMessage->setPlainText(QString(kept.memo).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  }
}

void TFormKVSmsMunjane::storeKeptMessage() {
  KeptMessage kept;
  kept.save = CheckBoxSave->isChecked();
  kept.close = CheckBoxDown->isChecked();
  // Text and title are handed over even with the keep option off; it is loadKeptMessage that then
  // leaves them unused.
  kept.memo = SmsMemoText(MemoMessage->toPlainText());
  kept.title = xEditHead->Text();
  // The user is told of a failed write here, because the caller gets no result.
  if (!StoreKeptMessage(kept)) service_->Notify(QStringLiteral("남겨둘 문자메시지를 저장하지 못했습니다.\r") + LastSettingsWriteError());
}
