#pragma once
// TFormKVSmsSuremCall: the window of SMS services 1 and 2 (two accounts of one
// service; the job tells which), the service window design (SmsServiceForm) over
// SuremService. SMS up to 88 bytes, longer texts as MMS; "레지스터등록" registers the
// servers; "PACK" rewraps a pane's text into lines of 16. Created hidden at start-up
// and registered for SMS jobs of services 1 and 2 (target "S").

#include "platform/SuremSmsServers.h"
#include "sms/SmsServiceForm.h"
#include "sms/SuremService.h"

#include <memory>

class QLabel;

class TFormKVSmsSuremCall : public SmsServiceForm {
  Q_OBJECT
 public:
  // servers: the SMS and MMS servers (default: CreateSuremSmsServers()).
  explicit TFormKVSmsSuremCall(QWidget* parent = nullptr, std::shared_ptr<SuremSmsServers> servers = {});
  ~TFormKVSmsSuremCall() override;

  SuremService& service() { return *service_; }

  QPushButton* SpeedButtonSystem = nullptr;

  void setAccount(const QString& account) override;
  void SpeedButtonCashReferClick();
  void SpeedButtonSystemClick();

 protected:
  int smsByteLimit() const override { return SuremService::kPartBytes; }
  bool loginBeforeSend() const override { return !service_->LoginAttempted; }
  bool photoSwitchesKind() const override { return false; }
  bool sendPossible() const override { return servers_->available(); }
  void beforeFormShow() override;
  void loadKeptMessage() override;
  void storeKeptMessage() override;
  void takeSavedMessage(const QString& text) override;
  QString savedOneLine(const QString& memo) const override;

 private:
  std::shared_ptr<SuremSmsServers> servers_;
  std::unique_ptr<SuremService> service_;
};
