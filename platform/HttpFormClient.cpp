/*
 * Sends POST requests through libcurl, either a ready-made body or a single file as multipart, and
 * hands back the transfer's result unchanged. Each call builds its own CurlTransfer from the
 * stored options, and whatever libcurl only points to stays alive until perform() returns. The
 * background variants pass the same calls to another client through WaitOffThread.
 */
#include "platform/HttpFormClient.h"

#include "core/lib/Cp949.h"
#include "platform/OffThread.h"

#include <QFile>
#include <QFileInfo>

#include <curl/curl.h>

QString HttpAnswerText(const HttpResult& result) { return cp949::decode(result.body); }

namespace {

// libcurl does not copy the header list; the destructor frees it when post() ends, after the
// transfer.
struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
  void add(const QByteArray& line) { list = curl_slist_append(list, line.constData()); }
};

}  // namespace

HttpResult CurlHttpFormClient::post(const QString& url, const QByteArray& body, const QByteArray& contentType,
                                    const QList<QByteArray>& headers) {
  net::CurlTransfer t(url, options_);
  CURL* c = t.handle();
  HeaderList h;
  // Replaces the form content type that libcurl would put on a POST by itself.
  h.add("Content-Type: " + contentType);
  for (const QByteArray& line : headers) h.add(line);
  if (c) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // With the size given, a body holding zero bytes is sent whole instead of being cut at the
    // first one. The body is not copied, so it must outlive perform().
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, h.list);
  }
  return t.perform();
}

HttpResult CurlHttpFormClient::postMultipart(const QString& url, const HttpFilePart& file) {
  const QFileInfo info(file.path);
  // Checked before a transfer is made, so an unreadable file gives NotSent without any connection.
  if (!info.isFile() || !info.isReadable()) {
    HttpResult r;
    r.outcome = net::Outcome::NotSent;
    r.error = QStringLiteral("cannot read %1").arg(file.path);
    return r;
  }
  net::CurlTransfer t(url, options_);
  CURL* c = t.handle();
  curl_mime* mime = c ? curl_mime_init(c) : nullptr;
  if (mime) {
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_name(part, file.fieldName.constData());
    const QByteArray path = QFile::encodeName(file.path);
    curl_mime_filedata(part, path.constData());
    // Must follow curl_mime_filedata, which sets the part's file name from the path; this call
    // replaces it.
    const QByteArray name = file.fileName.isEmpty() ? QFile::encodeName(info.fileName()) : file.fileName;
    curl_mime_filename(part, name.constData());
    if (!file.contentType.isEmpty()) curl_mime_type(part, file.contentType.constData());
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);
  }
  HttpResult r = t.perform();
  // The file is read during perform(), so the multipart body can be freed only now.
  if (mime) curl_mime_free(mime);
  return r;
}

HttpResult BackgroundHttpFormClient::post(const QString& url, const QByteArray& body, const QByteArray& contentType,
                                          const QList<QByteArray>& headers) {
  // A copy of the shared pointer keeps the inner client alive while the request runs.
  auto inner = inner_;
  return WaitOffThread<HttpResult>([=] { return inner->post(url, body, contentType, headers); });
}

HttpResult BackgroundHttpFormClient::postMultipart(const QString& url, const HttpFilePart& file) {
  auto inner = inner_;
  return WaitOffThread<HttpResult>([=] { return inner->postMultipart(url, file); });
}
