#pragma once
// Uploads to FTP servers, on the transfer engine of the outside services
// (platform/CurlTransfer): one connection per upload, never repeated, a time-out on
// connecting and on every answer.
//
//   FtpAccount a{"ftp.example.com", 21, "user", "secret", /*active=*/true};
//   FtpResult r = client.store(a, "photo123.jpg", bytes);
//   if (!r.stored || r.remoteSize <= 0) MessageOk(r.message);
//
// store() logs in, stores the bytes under the remote name in the account's start
// folder (replacing a file of that name) and then asks the server for the stored
// file's size, all on one connection. Active mode (the server connects back for the
// data, PORT/EPRT) or passive mode (PASV/EPSV) as the account says.
//
// Implementations: CurlFtpClient (libcurl, blocks its thread) and BackgroundFtpClient
// (runs another client off the UI thread, so the windows keep painting meanwhile).

#include <QByteArray>
#include <QString>

#include <memory>

struct FtpAccount {
  QString host;                 // name or address
  int port = 21;
  QString user, password;
  bool active = false;          // active mode; passive otherwise
  int connectTimeoutMs = 10000;
  int answerTimeoutMs = 50000;  // the longest wait for any answer of the server
};

// "host" or "host:port" as kept in the settings: the host and the port (the default
// when none is written). False for a blank text or a port that is not 1..65535.
bool ParseFtpHost(const QString& text, int defaultPort, QString* host, int* port);

enum class FtpFailure {
  None,
  Connect,   // no connection to the server
  Login,     // the server refused the user or password
  Store,     // the server refused to store the file
  Size,      // stored, but the server did not tell the stored file's size
  Data,      // no data connection (active or passive mode) could be made
  NoAnswer,  // an answer did not come in time (the file may be stored)
  Other,
};

struct FtpResult {
  FtpFailure failure = FtpFailure::None;
  bool stored = false;      // the server confirmed the store
  qint64 remoteSize = -1;   // the stored file's size as the server told it; -1 unknown
  QString message;          // Korean, for the user; empty on success
  QString detail;           // libcurl's own words, for logs
  bool ok() const { return failure == FtpFailure::None; }
};

class FtpClient {
 public:
  virtual ~FtpClient() = default;
  virtual FtpResult store(const FtpAccount& account, const QString& remoteName, const QByteArray& bytes) = 0;
};

class CurlFtpClient : public FtpClient {
 public:
  FtpResult store(const FtpAccount& account, const QString& remoteName, const QByteArray& bytes) override;
};

class BackgroundFtpClient : public FtpClient {
 public:
  explicit BackgroundFtpClient(std::shared_ptr<FtpClient> inner) : inner_(std::move(inner)) {}
  FtpResult store(const FtpAccount& account, const QString& remoteName, const QByteArray& bytes) override;

 private:
  std::shared_ptr<FtpClient> inner_;
};
