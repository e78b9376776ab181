#pragma once
// Posts to web servers: name=value forms, bodies of other kinds (a SOAP envelope) and
// multipart bodies with one file part. The body is sent exactly as the caller built
// it: no encoding of its own. Answers come back as bytes; text() reads them as code
// page 949, the text of the services this program talks to.
//
// Implementations: CurlHttpFormClient (libcurl, blocks its thread) and
// BackgroundHttpFormClient (runs another client off the UI thread and keeps the
// windows painting and the timers running meanwhile).

#include "platform/CurlTransfer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

using HttpResult = net::TransferResult;

// The answer read as code page 949 text.
QString HttpAnswerText(const HttpResult& result);

struct HttpFilePart {
  QByteArray fieldName;    // the part's form name ("FILE")
  QString path;            // the file to send
  QByteArray fileName;     // the name the part carries (empty: the file's own name)
  QByteArray contentType;  // the part's content type ("application/unknown")
};

class HttpFormClient {
 public:
  virtual ~HttpFormClient() = default;
  // POST of body with the given content type and extra header lines ("Name: value").
  virtual HttpResult post(const QString& url, const QByteArray& body, const QByteArray& contentType,
                          const QList<QByteArray>& headers = {}) = 0;
  // POST of a multipart/form-data body holding one file part. A file that cannot be
  // read gives NotSent.
  virtual HttpResult postMultipart(const QString& url, const HttpFilePart& file) = 0;
};

class CurlHttpFormClient : public HttpFormClient {
 public:
  explicit CurlHttpFormClient(net::TransferOptions options = {}) : options_(std::move(options)) {}
  HttpResult post(const QString& url, const QByteArray& body, const QByteArray& contentType,
                  const QList<QByteArray>& headers = {}) override;
  HttpResult postMultipart(const QString& url, const HttpFilePart& file) override;
  const net::TransferOptions& options() const { return options_; }

 private:
  net::TransferOptions options_;
};

// Runs each request of another client on a thread of its own and, on the UI thread,
// waits for it in a local event loop that paints, runs timers and reads devices but
// holds user input back until the request is over (the windows stay responsive and
// no click starts a second request meanwhile). Off the UI thread, or without an
// application object, it calls the other client directly.
class BackgroundHttpFormClient : public HttpFormClient {
 public:
  explicit BackgroundHttpFormClient(std::shared_ptr<HttpFormClient> inner) : inner_(std::move(inner)) {}
  HttpResult post(const QString& url, const QByteArray& body, const QByteArray& contentType,
                  const QList<QByteArray>& headers = {}) override;
  HttpResult postMultipart(const QString& url, const HttpFilePart& file) override;

 private:
  std::shared_ptr<HttpFormClient> inner_;
};
