#pragma once
// TFormKVSmsMSoftCall (" 문자메시지-엠소프트"): the window of SMS service 4, the service
// window design (SmsServiceForm) over MSoftService. It logs in when it is shown and
// by "로 그 인", not before a send; LMS and MMS need a title of up to 36 bytes; the
// photo of an MMS goes by FTP. Created hidden at start-up and registered for SMS
// jobs of service 4 (target "M").

#include "platform/FtpClient.h"
#include "platform/HttpFormClient.h"
#include "sms/MSoftService.h"
#include "sms/SmsServiceForm.h"

#include <memory>

class TFormKVSmsMSoftCall : public SmsServiceForm {
  Q_OBJECT
 public:
  // client, ftp: the clients of the service's requests and photo uploads (default:
  // libcurl, waited for off the UI thread). address: the service's address
  // (default: [SMS] Server4, read at every log-in).
  explicit TFormKVSmsMSoftCall(QWidget* parent = nullptr, std::shared_ptr<HttpFormClient> client = {},
                               std::shared_ptr<FtpClient> ftp = {}, const QString& address = {});
  ~TFormKVSmsMSoftCall() override;

  MSoftService& service() { return *service_; }

  void SpeedButtonCashReferClick();

 protected:
  bool loginBeforeSend() const override { return false; }
  void loadKeptMessage() override;
  void storeKeptMessage() override;

 private:
  std::shared_ptr<HttpFormClient> client_;
  std::shared_ptr<FtpClient> ftp_;
  std::unique_ptr<MSoftService> service_;
};
