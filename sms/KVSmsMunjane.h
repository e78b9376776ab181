#pragma once
// TFormKVSmsMunjane: the window of SMS service 5 (" 문자메시지 ( 문자네2012 )"), the
// service window design (SmsServiceForm) over MunjaneService. Created hidden at
// start-up and registered for SMS jobs of service 5 (target "J").

#include "platform/HttpFormClient.h"
#include "sms/MunjaneService.h"
#include "sms/SmsServiceForm.h"

#include <memory>

class TFormKVSmsMunjane : public SmsServiceForm {
  Q_OBJECT
 public:
  // client: the HTTP client of the service's requests (default: libcurl, waited for
  // off the UI thread). address: the service's address (default: [SMS] Server5,
  // read at every log-in).
  explicit TFormKVSmsMunjane(QWidget* parent = nullptr, std::shared_ptr<HttpFormClient> client = {},
                             const QString& address = {});
  ~TFormKVSmsMunjane() override;

  MunjaneService& service() { return *service_; }

  void SpeedButtonCashReferClick();
  void SpeedButtonPayMentClick();
  void SpeedButtonResultClick();
  void SpeedButtonManageClick();

 protected:
  void loadKeptMessage() override;
  void storeKeptMessage() override;

 private:
  std::shared_ptr<HttpFormClient> client_;
  std::unique_ptr<MunjaneService> service_;
};
