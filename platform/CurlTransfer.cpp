#include "platform/CurlTransfer.h"

#include "core/lib/ProgramEnd.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>

namespace net {
namespace {

void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t writeAnswer(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<CurlTransfer*>(user);
  const size_t n = size * count;
  if (t->answer.size() + qsizetype(n) > t->maxAnswer) {
    t->answer.append(data, t->maxAnswer - t->answer.size());
    t->oversize = true;
    return 0;  // stops the transfer
  }
  t->answer.append(data, qsizetype(n));
  return n;
}

qint64 steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Counts what actually went out on the connection.
int debugCount(CURL*, curl_infotype type, char*, size_t size, void* user) {
  auto* t = static_cast<CurlTransfer*>(user);
  if (type == CURLINFO_HEADER_OUT) t->headerBytesOut += qint64(size);
  else if (type == CURLINFO_DATA_OUT) t->dataBytesOut += qint64(size);
  else return 0;
  t->lastOutMs = steadyMs();
  return 0;
}

// The answer's time runs from the last byte of the request (curl looks in at least
// once a second). A program that is ending stops the transfer where it is.
int watchAnswer(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<CurlTransfer*>(user);
  if (programend::ending()) return 1;
  if (t->headerBytesOut > 0 && steadyMs() - t->lastOutMs > t->answerTimeoutMs) return 1;
  return 0;
}

}  // namespace

CurlTransfer::CurlTransfer(const QString& url, const TransferOptions& options) {
  globalInit();
  curl_ = curl_easy_init();
  maxAnswer = options.maxAnswerBytes;
  answerTimeoutMs = options.answerTimeoutMs;
  if (!curl_) return;
  const QByteArray u = url.toUtf8();
  curl_easy_setopt(curl_, CURLOPT_URL, u.constData());
  curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeoutMs));
  // A backstop; the answer's own time is watched from the end of the request.
  curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, long(options.connectTimeoutMs) + 2 * long(options.answerTimeoutMs));
  curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &watchAnswer);
  curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl_, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(curl_, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(curl_, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &writeAnswer);
  curl_easy_setopt(curl_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(curl_, CURLOPT_DEBUGFUNCTION, &debugCount);
  curl_easy_setopt(curl_, CURLOPT_DEBUGDATA, this);
  curl_easy_setopt(curl_, CURLOPT_VERBOSE, 1L);  // feeds debugCount; nothing is printed
  if (!options.userAgent.isEmpty()) curl_easy_setopt(curl_, CURLOPT_USERAGENT, options.userAgent.constData());
  if (options.http10) curl_easy_setopt(curl_, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
}

CurlTransfer::~CurlTransfer() {
  if (curl_) curl_easy_cleanup(curl_);
}

TransferResult CurlTransfer::perform() {
  TransferResult r;
  if (!curl_) {
    r.error = QStringLiteral("libcurl could not start a transfer");
    return r;
  }
  if (programend::ending()) {
    r.error = QStringLiteral("the program is ending: nothing was sent");
    return r;
  }
  const CURLcode rc = curl_easy_perform(curl_);
  r.curlCode = int(rc);
  long status = 0;
  curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
  r.status = status;
  r.body = answer;
  r.oversize = oversize;
  if (rc == CURLE_OK) {
    // An FTP transfer's last reply is 2xx as well when it succeeded.
    r.outcome = (status >= 200 && status < 300) || status == 0 ? Outcome::Answered : Outcome::Refused;
    if (r.outcome == Outcome::Refused) r.error = QStringLiteral("status %1").arg(status);
    return r;
  }
  r.error = QString::fromUtf8(errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(rc));
  // The request went out whole when its head was written and as much of its body as
  // it announced (a body of unknown length: anything at all).
  curl_off_t announced = -1;
  curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_UPLOAD_T, &announced);
  const bool wholeRequestOut =
      headerBytesOut > 0 && (announced < 0 ? true : dataBytesOut >= qint64(announced));
  r.outcome = wholeRequestOut || oversize ? Outcome::NoAnswer : Outcome::NotSent;
  return r;
}

}  // namespace net
