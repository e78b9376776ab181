#pragma once
// The one transfer engine of the program's outside services, over libcurl: HTTP form
// posts and multipart uploads (SMS services), and the same engine for FTP uploads and
// SOAP posts. Every transfer made here
// - connects within connectTimeoutMs and has answerTimeoutMs more for its answer;
// - is made once: never repeated, never redirected, never sent over a reused
//   connection (a fresh connection each time, closed afterwards);
// - reads at most maxAnswerBytes of answer;
// - tells apart a request that never reached the other side whole (NotSent: it
//   cannot have been carried out) from one that went out and got no complete answer
//   (NoAnswer: it may have been carried out).
// The answer's time is counted from the last byte of the request, to within a second.
// Once the program is ending (core/lib/ProgramEnd.h) a transfer under way stops within
// a second and none starts: NotSent or NoAnswer as above, by what had gone out.
//
// A transfer blocks its thread; see BackgroundHttpFormClient for waiting on the UI
// thread without freezing it.

#include <QByteArray>
#include <QString>
#include <QtGlobal>


typedef void CURL;

namespace net {

enum class Outcome {
  Answered,  // a complete answer with a success status (HTTP 2xx)
  NotSent,   // the request did not reach the other side whole (no connection, bad address)
  NoAnswer,  // the request went out whole; the answer never came, was cut or was too large
  Refused,   // the other side answered with an error status (HTTP 3xx, 4xx, 5xx)
};

struct TransferResult {
  Outcome outcome = Outcome::NotSent;
  long status = 0;          // HTTP status of the answer; 0 without one
  QByteArray body;          // the answer (for NoAnswer: what came before it stopped)
  bool oversize = false;    // the answer was longer than allowed and was not read to its end
  QString error;            // what went wrong, for logs and messages (empty when answered)
  int curlCode = 0;         // libcurl's result code (0: the transfer itself went through)

  bool answered() const { return outcome == Outcome::Answered; }
  // True when the other side may have carried the request out although no usable
  // answer came: no answer, or a server error (5xx) after taking it.
  bool mayHaveBeenCarriedOut() const {
    return outcome == Outcome::NoAnswer || (outcome == Outcome::Refused && status >= 500);
  }
};

struct TransferOptions {
  int connectTimeoutMs = 10000;
  int answerTimeoutMs = 60000;
  qsizetype maxAnswerBytes = 1 << 20;
  QByteArray userAgent;       // empty: no User-Agent header
  bool http10 = false;        // HTTP/1.0 instead of HTTP/1.1
};

// One transfer: the common options are set on construction; the protocol's own
// options are set on handle(); perform() runs it and classifies the outcome.
class CurlTransfer {
 public:
  CurlTransfer(const QString& url, const TransferOptions& options);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  CURL* handle() const { return curl_; }
  TransferResult perform();

  // Counters kept by the engine (for perform's classification).
  qint64 headerBytesOut = 0;
  qint64 dataBytesOut = 0;
  qsizetype maxAnswer = 0;
  int answerTimeoutMs = 0;
  qint64 lastOutMs = 0;  // steady clock, when the latest request byte went out
  QByteArray answer;
  bool oversize = false;

 private:
  CURL* curl_ = nullptr;
  char errorBuffer_[256] = {};
};

}  // namespace net
