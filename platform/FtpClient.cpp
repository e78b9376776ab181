/*
 * Stores one file on an FTP server through libcurl and reads back its size. store() checks the
 * name, sets up one transfer whose callbacks hand out the bytes and watch the server's answer
 * lines, and queues a SIZE command to follow the upload. The libcurl code is then turned into a
 * failure kind and a Korean message. The background client runs the same call through
 * WaitOffThread with its own copies of the arguments.
 */
#include "platform/FtpClient.h"

#include "core/lib/Cp949.h"
#include "platform/CurlTransfer.h"
#include "platform/OffThread.h"

#include <curl/curl.h>

#include <cstring>

namespace {

// Shared by both callbacks of one transfer. It points at the caller's bytes without owning them,
// so they must live until perform() returns.
struct Upload {
  const QByteArray* bytes = nullptr;
  qsizetype at = 0;
  qint64 size = -1;  // from the server's "213 <size>" answer to SIZE
};

// Copies the smaller of the room in the buffer and the bytes left. Once everything is handed out
// it returns 0, which libcurl takes as the end of the file.
size_t readBytes(char* buffer, size_t size, size_t count, void* user) {
  auto* u = static_cast<Upload*>(user);
  const qsizetype n = std::min<qsizetype>(qsizetype(size * count), u->bytes->size() - u->at);
  std::memcpy(buffer, u->bytes->constData() + u->at, size_t(n));
  u->at += n;
  return size_t(n);
}

// Every answer line of the server passes here; the size is the "213" answer.
size_t readAnswerLine(char* data, size_t size, size_t count, void* user) {
  auto* u = static_cast<Upload*>(user);
  const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
  // "213 2048" sets size to 2048; a 213 line without a plain number leaves the earlier value.
  if (line.startsWith("213 ")) {
    bool ok = false;
    const qint64 n = line.mid(4).trimmed().toLongLong(&ok);
    if (ok) u->size = n;
  }
  // libcurl takes any other count than the one it passed as an error and breaks off the transfer,
  // so lines of no interest must be counted too.
  return size * count;
}

QString where(const FtpAccount& a) { return a.host + QLatin1Char(':') + QString::number(a.port); }

// Sets only the failure and the message; whether the file was stored is for the caller to set.
void describe(FtpResult& r, const FtpAccount& a, int code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      r.failure = FtpFailure::Connect;
      r.message = QStringLiteral("FTP 서버(%1)에 접속할 수 없습니다.").arg(where(a));
      return;
    case CURLE_LOGIN_DENIED:
      r.failure = FtpFailure::Login;
      r.message = QStringLiteral("FTP 서버(%1)가 로그인을 거부하였습니다. 아이디와 비밀번호를 확인하십시오.").arg(where(a));
      return;
    case CURLE_UPLOAD_FAILED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_DISK_FULL:
      r.failure = FtpFailure::Store;
      r.message = QStringLiteral("FTP 서버(%1)가 파일 저장을 거부하였습니다.").arg(where(a));
      return;
    // The SIZE command is the only quote command store() gives, so this code means that the upload
    // itself had gone through.
    case CURLE_QUOTE_ERROR:
      r.failure = FtpFailure::Size;
      r.message = QStringLiteral("FTP 서버(%1)에 저장된 파일의 크기를 확인할 수 없습니다.").arg(where(a));
      return;
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
      r.failure = FtpFailure::Data;
      r.message = QStringLiteral("FTP 서버(%1)와 자료를 주고받을 연결(%2)을 만들 수 없습니다.")
                      .arg(where(a), a.active ? QStringLiteral("능동 모드") : QStringLiteral("수동 모드"));
      return;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_ABORTED_BY_CALLBACK:
      r.failure = FtpFailure::NoAnswer;
      r.message = QStringLiteral("FTP 서버(%1)의 응답이 없습니다.").arg(where(a));
      return;
    default:
      r.failure = FtpFailure::Other;
      r.message = QStringLiteral("FTP 서버(%1)로 파일을 보내는 중에 오류가 발생하였습니다.").arg(where(a));
      return;
  }
}

}  // namespace

bool ParseFtpHost(const QString& text, int defaultPort, QString* host, int* port) {
  QString t = text.trimmed();
  if (t.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive)) t = t.mid(6);
  while (t.endsWith(QLatin1Char('/'))) t.chop(1);
  if (t.isEmpty()) return false;
  int p = defaultPort;
  const qsizetype colon = t.lastIndexOf(QLatin1Char(':'));
  if (colon >= 0) {
    bool ok = false;
    p = t.mid(colon + 1).toInt(&ok);
    if (!ok) return false;
    t = t.left(colon);
  }
  if (t.isEmpty() || p < 1 || p > 65535) return false;
  *host = t;
  *port = p;
  return true;
}

FtpResult CurlFtpClient::store(const FtpAccount& account, const QString& remoteName, const QByteArray& bytes) {
  FtpResult r;
  const QByteArray name = cp949::encode(remoteName);
  // The encoded bytes are checked because they go into the SIZE command as they are: a CR or LF
  // would end that command early, and a slash would point into another folder.
  if (account.host.trimmed().isEmpty() || name.isEmpty() || name.contains('/') || name.contains('\r') ||
      name.contains('\n')) {
    r.failure = FtpFailure::Other;
    r.message = QStringLiteral("FTP 서버의 주소나 저장할 파일 이름이 올바르지 않습니다.");
    return r;
  }
  // The name's code page 949 bytes are percent-encoded to keep the URL in ASCII. They are inserted
  // last, since a sequence such as "%20" could be taken as a place marker by a later arg().
  char* escaped = curl_easy_escape(nullptr, name.constData(), int(name.size()));
  const QString url = QStringLiteral("ftp://%1:%2/%3").arg(account.host.trimmed()).arg(account.port).arg(QString::fromLatin1(escaped));
  curl_free(escaped);

  net::TransferOptions options;
  options.connectTimeoutMs = account.connectTimeoutMs;
  options.answerTimeoutMs = account.answerTimeoutMs;
  net::CurlTransfer t(url, options);
  CURL* c = t.handle();
  Upload upload;
  upload.bytes = &bytes;
  const QByteArray user = cp949::encode(account.user), password = cp949::encode(account.password);
  const QByteArray sizeCommand = "SIZE " + name;
  // libcurl keeps only the pointer to this list, so it may be freed only after perform().
  curl_slist* after = curl_slist_append(nullptr, sizeCommand.constData());
  if (c) {
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &readBytes);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    // Announces the exact length, so libcurl can tell an upload that ended short from a complete
    // one.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(bytes.size()));
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &readAnswerLine);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &upload);
    // Post-quote commands run after the transfer on the same connection, so SIZE sees the file
    // just stored.
    curl_easy_setopt(c, CURLOPT_POSTQUOTE, after);
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_NONE));
    if (account.active) {
      curl_easy_setopt(c, CURLOPT_FTPPORT, "-");  // the address of the control connection
      curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, long(account.answerTimeoutMs));
    } else {
      // A null string selects passive mode.
      curl_easy_setopt(c, CURLOPT_FTPPORT, static_cast<char*>(nullptr));
    }
  }
  // Runs even without a handle, so that its error text reaches detail before the early return
  // below.
  const net::TransferResult done = t.perform();
  curl_slist_free_all(after);
  r.detail = done.error;
  if (!c) {
    r.failure = FtpFailure::Other;
    r.message = QStringLiteral("FTP 전송을 시작할 수 없습니다.");
    return r;
  }
  if (done.curlCode == CURLE_OK) {
    r.stored = true;
    r.remoteSize = upload.size;
    // The transfer succeeded but no readable 213 line came: the file counts as stored, remoteSize
    // stays -1, and ok() is false with the failure Size.
    if (upload.size < 0) describe(r, account, CURLE_QUOTE_ERROR);
    return r;
  }
  // The store's own "226" came before a refused SIZE: the file is there.
  r.stored = done.curlCode == CURLE_QUOTE_ERROR;
  describe(r, account, done.curlCode);
  return r;
}

FtpResult BackgroundFtpClient::store(const FtpAccount& account, const QString& remoteName, const QByteArray& bytes) {
  // The lambda captures this local copy rather than the member, which would capture only the this
  // pointer. The inner client therefore stays alive for as long as the lambda does; account, name
  // and bytes are copied too.
  auto inner = inner_;
  return WaitOffThread<FtpResult>([=] { return inner->store(account, remoteName, bytes); });
}
