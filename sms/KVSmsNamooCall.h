#pragma once
// TFormKVSmsNamooCall (" 문자메시지-나무넷"): the window of SMS service 3, the service
// window design (SmsServiceForm) over NamooService. Plain texts of at most 80 bytes
// (the counter reads "n / 80"); no title, photo, kind choice, Excel list or list
// pop-up; both panes load and save saved messages; the option "단체발송목록에서 중복된
// 전화번호는 제외합니다" and the senders are kept per service. Created hidden at
// start-up and registered for SMS jobs of service 3 (target "N").

#include "platform/NamooSmsServer.h"
#include "sms/NamooService.h"
#include "sms/SmsServiceForm.h"

#include <memory>

class TFormKVSmsNamooCall : public SmsServiceForm {
  Q_OBJECT
 public:
  static constexpr int kMemoCharacters = 200;

  // com: the service's server (default: CreateNamooSmsCom()).
  explicit TFormKVSmsNamooCall(QWidget* parent = nullptr, std::shared_ptr<NamooSmsCom> com = {});
  ~TFormKVSmsNamooCall() override;

  NamooService& service() { return *service_; }

  QCheckBox* CheckBoxDupe = nullptr;
  QPushButton* SpeedButtonHome = nullptr;
  QPushButton* SpeedButtonSystem = nullptr;
  QPushButton* SpeedButtonLoadR = nullptr;
  QPushButton* SpeedButtonSaveR = nullptr;

  bool KeepJobSender = false;
  bool KeepJobSecondSender = false;

  void FormShow() override;
  void FormClose() override;
  void SpeedButtonCashReferClick();
  void SpeedButtonLoadRClick();
  void SpeedButtonSaveRClick();

  // SmsServiceWindow.
  void setKeepJobSender(bool keep) override;
  void setKeepJobSecondSender(bool keep) override;
  void setOnEntryMessage(std::function<QString(const QString&, const QString&)> callback) override;
  // SmsWindowHost: the service buttons of this window are 잔액조회 alone.
  void setServiceButtonsEnabled(bool on) override;

 protected:
  bool loginBeforeSend() const override { return !service_->LoginAttempted; }
  bool sendPossible() const override { return com_->available(); }
  void updateCounter(QPlainTextEdit* memo, QLabel* label, bool switchKind) override;

 private:
  std::shared_ptr<NamooSmsCom> com_;
  std::unique_ptr<NamooService> service_;
};
