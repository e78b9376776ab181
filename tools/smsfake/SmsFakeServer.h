#pragma once
// A stand-in for the web servers of SMS services 5 and 4, for tests, benchmarks and
// the demo. Service 5's requests are under csmember/, service 4's under member/ and
// sendmsg/; both use the same accounts.
//
// It speaks plain HTTP on 127.0.0.1 (an ephemeral port unless told otherwise) on a
// thread of its own, so a client may block on it from any other thread. It keeps
// accounts (password, the login's cid, balance, unit prices, free messages), takes
// logins, balance requests, single and group sends and photo uploads as the service
// does, refuses a batch that the balance does not cover (the balance never goes
// below 0), records every raw request and every message taken, and shows the
// messages taken on a page of its own (mypage/m_sendList.asp).
//
// Tests script the next answers of a path: a text of their own, an HTTP error, a
// connection dropped after the request, an answer cut short, an oversized answer or
// a delay before the ordinary answer.

#include "tools/LoopbackHttp.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct SmsFakeAccount {
  QString id;
  QString password;
  bool suspended = false;
  double balance = 0;
  double priceSms = 18, priceLms = 45, priceMms = 110;
  int freeCount = 0;
  QString cid;  // given by the latest login
};

// One request as it arrived.
struct SmsFakeRequest {
  QByteArray raw;           // request line, headers and body, byte for byte
  QByteArray method, path;  // path without the query and the leading "/"
  QByteArray version;       // "HTTP/1.0"
  QByteArray query;
  QList<QPair<QByteArray, QByteArray>> headers;  // in order, names as sent
  QByteArray body;
  QByteArray header(const QByteArray& name) const;  // first match, case-insensitive
  // The form of a urlencoded body: keys in order, values decoded to bytes.
  QList<QPair<QByteArray, QByteArray>> form() const;
  QByteArray formValue(const QByteArray& key) const;
};

// One message taken (a group batch gives one per number).
struct SmsFakeMessage {
  QDateTime at;
  QString account, kind, from, to, title, content, file, reserve;
};

struct SmsFakeScript {
  enum Kind {
    Answer,   // answer `body` with `status`
    Drop,     // read the request, then close without answering
    Cut,      // announce the ordinary answer's length + 100, send half of it, close
    Huge,     // a 200 answer of `size` bytes of "9"
    Delay,    // wait `delayMs`, then the ordinary answer
  };
  Kind kind = Answer;
  QByteArray body;
  int status = 200;
  int delayMs = 0;
  qsizetype size = 0;
  bool handle = false;  // Answer/Status: still carry the request out (take the messages) first
};

class SmsFakeServer {
 public:
  SmsFakeServer();
  ~SmsFakeServer();
  SmsFakeServer(const SmsFakeServer&) = delete;
  SmsFakeServer& operator=(const SmsFakeServer&) = delete;

  // Listens on 127.0.0.1:port (0: an ephemeral port) and serves on its own thread.
  bool start(quint16 port = 0);
  void stop() { listener_.stop(); }
  quint16 port() const { return listener_.port(); }
  QString baseUrl() const { return listener_.baseUrl(); }  // "http://127.0.0.1:<port>/"

  void addAccount(const SmsFakeAccount& account);
  SmsFakeAccount account(const QString& id) const;
  void setBalance(const QString& id, double balance);

  // The next request whose path ends with pathEnd (empty: any path) gets the script
  // instead of (or, for Delay, before) the ordinary answer. Scripts queue.
  void script(const QByteArray& pathEnd, const SmsFakeScript& s);
  void answerNext(const QByteArray& pathEnd, const QByteArray& body, int status = 200) {
    SmsFakeScript s;
    s.body = body;
    s.status = status;
    script(pathEnd, s);
  }

  std::vector<SmsFakeRequest> requests() const;
  std::vector<SmsFakeRequest> requests(const QByteArray& pathEnd) const;
  std::vector<SmsFakeMessage> messages() const;
  QByteArray uploadedFile(const QString& storedName) const;
  void clearRecords();

  // The page of messages taken, as HTML.
  QByteArray sentListPage() const;

 private:
  void handleConnection(int fd);
  QByteArray ordinaryAnswer(const SmsFakeRequest& request);
  QByteArray login(const SmsFakeRequest& r);
  QByteArray balance(const SmsFakeRequest& r);
  QByteArray send(const SmsFakeRequest& r, bool group);
  QByteArray upload(const SmsFakeRequest& r);
  // Service 4.
  QByteArray login4(const SmsFakeRequest& r);
  QByteArray balance4(const SmsFakeRequest& r);
  QByteArray prices4(const SmsFakeRequest& r);
  QByteArray send4(const SmsFakeRequest& r, bool mms);

  mutable std::mutex mutex_;
  QMap<QString, SmsFakeAccount> accounts_;
  std::deque<std::pair<QByteArray, SmsFakeScript>> scripts_;
  std::vector<SmsFakeRequest> requests_;
  std::vector<SmsFakeMessage> messages_;
  QMap<QString, QByteArray> files_;
  int nextId_ = 1;

  loopbackhttp::Listener listener_;  // last: stops before the rest goes
};
