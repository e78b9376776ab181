/*
 * Keeps one small file per request key as the sign that a request is under way, and a lock on that
 * file as the sign that its sender still holds it. gate() calls take(), which locks the file,
 * reads an earlier mark and writes the new one; the caller then ends with settle(), which removes
 * the mark, or leave(), which keeps it as unanswered. The lock lasts while fd_ is open, so closing
 * it without either call leaves the text for the next take() to find.
 */
#include "core/data/RequestMark.h"

#include "core/lib/Clock.h"
#include "core/lib/Cp949.h"
#include "core/lib/FileReplace.h"
#include "core/lib/Paths.h"
#include "core/lib/TextHelpers.h"
#include "engine/xbase/Error.h"
#include "engine/xbase/FileIo.h"
#include "engine/xbase/OfdLock.h"

#include <QCryptographicHash>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace requestmark {

namespace {

// The locked byte lies far behind the few lines of text. A lock may cover bytes past the end of a
// file, so a new, empty file can be held too.
constexpr std::int64_t kHolderByte = 0x7FFF0000;
const QString kGoing = QStringLiteral("전송중");
const QString kSilent = QStringLiteral("응답없음");

// The mark file's text; empty when it cannot be read (no mark to go by).
QByteArray readAllOf(int fd) {
  QByteArray out;
  filereplace::readAll(fd, out);
  return out;
}

bool parse(const QByteArray& bytes, RequestMark* out) {
  if (bytes.trimmed().isEmpty()) return false;
  RequestMark m;
  for (const QString& line : cp949::decode(bytes).split(QStringLiteral("\r\n"))) {
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    // The first "=" divides the line, so a value may hold more of them: "WHAT=a=b" gives "a=b".
    const QString key = line.left(eq), value = line.mid(eq + 1);
    if (key == QLatin1String("WHAT")) m.what = value;
    else if (key == QLatin1String("HOLDER")) m.holder = value;
    else if (key == QLatin1String("STAMP")) m.stamp = value;
    else if (key == QLatin1String("STATE")) m.silent = value == kSilent;
  }
  if (out) *out = m;
  return true;
}

QByteArray format(const RequestMark& m) {
  QString text;
  // Line breaks in the request's text become blanks; a CR LF left in it would end the WHAT line
  // early for parse().
  text += QStringLiteral("WHAT=") + QString(m.what).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')) +
          QStringLiteral("\r\n");
  text += QStringLiteral("HOLDER=") + m.holder + QStringLiteral("\r\n");
  text += QStringLiteral("STAMP=") + m.stamp + QStringLiteral("\r\n");
  text += QStringLiteral("STATE=") + (m.silent ? kSilent : kGoing) + QStringLiteral("\r\n");
  return cp949::encode(text);
}

// Replaces the file's contents in place (never by rename) and syncs them.
void writeContents(int fd, const QByteArray& bytes) {
  // Written from offset 0 and then cut to length, so no tail of a longer earlier text remains.
  // Empty bytes skip the write and leave a file of length 0, which parse() takes as no mark.
  if (!bytes.isEmpty()) xbase::fileio::writeAll(fd, bytes.constData(), std::size_t(bytes.size()), 0, "전송 표시 파일");
  if (::ftruncate(fd, off_t(bytes.size())) != 0)
    throw xbase::Error(xbase::Error::Kind::Io,
                       "전송 표시 파일에 쓸 수 없습니다: " + xbase::fileio::reason(errno));
  if (::fdatasync(fd) != 0)
    throw xbase::Error(xbase::Error::Kind::Io,
                       "전송 표시 파일을 디스크에 기록하지 못했습니다: " + xbase::fileio::reason(errno) + ".");
}

void closeFd(int& fd) {
  if (fd < 0) return;
  // Forgotten before the close, because the system may give the same number to the next file
  // opened.
  xbase::ofd::forget(fd);
  ::close(fd);
  fd = -1;
}

}  // namespace

QString StampText(const QString& stamp) {
  if (stamp.size() != 14) return stamp;
  return stamp.mid(0, 4) + QLatin1Char('.') + stamp.mid(4, 2) + QLatin1Char('.') + stamp.mid(6, 2) +
         QLatin1Char(' ') + stamp.mid(8, 2) + QLatin1Char(':') + stamp.mid(10, 2) + QLatin1Char(':') +
         stamp.mid(12, 2);
}

QString StampNow() { return appclock::get().now().toString(QStringLiteral("yyyyMMddHHmmss")); }

QString WorkstationName() {
  return QStringLiteral("컴퓨터 %1, 프로그램 폴더 %2").arg(QSysInfo::machineHostName(), paths::programFolder());
}

QString UnansweredQuestion(const QString& subject, const QString& request, const QString& when,
                           const QString& outcome, const QString& yes) {
  // The four texts go in with one arg() call, so a "%2" inside the subject is not taken for a
  // placeholder.
  return QStringLiteral("%1 %2에 %3 보낸 뒤 응답을 받지 못해 (프로그램이 끝났거나 서비스가 응답하지 않았습니다), "
                        "%4 알 수 없습니다.")
             .arg(WithParticle(subject, QStringLiteral("은"), QStringLiteral("는")), when,
                  WithParticle(request, QStringLiteral("을"), QStringLiteral("를")), outcome) +
         QStringLiteral("\r\r[예]를 누르면 %1.\r[아니오]를 누르면 이번에는 보내지 않습니다.").arg(yes);
}

QString HeldElsewhereText(const RequestMark& mark) {
  return QStringLiteral("%1 지금 다른 작업자가 보내고 있습니다.\r\r보내는 곳: %2\r시작: %3\r\r"
                        "이 컴퓨터에서는 보내지 않았습니다. 그쪽 전송이 끝난 뒤 결과를 확인하십시오.")
      .arg(WithParticle(mark.what, QStringLiteral("은"), QStringLiteral("는")), mark.holder, StampText(mark.stamp));
}

RequestMarks::RequestMarks(QString dataFolder) : folder_(std::move(dataFolder)) {}

RequestMarks::~RequestMarks() { release(); }

QString RequestMarks::fileOf(const QString& key) const {
  // The hash gives a file name of 20 hex digits whatever characters the key holds, and the same
  // key leads to the same file on each workstation.
  const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(20).toUpper();
  return paths::resolvePath(folder_, QStringLiteral("LOG\\SENDMARK\\") + QString::fromLatin1(hash) +
                                         QStringLiteral(".MRK"));
}

void RequestMarks::release() { closeFd(fd_); }

RequestMarks::Take RequestMarks::take(const QString& key, const QString& what, bool again, RequestMark* found,
                                      QString* error) {
  release();
  const QString file = fileOf(key);
  file_ = file;
  const auto fail = [&](const QString& why) {
    if (error) *error = why;
    closeFd(fd_);
    return Take::Failed;
  };
  const QString folder = file.left(file.lastIndexOf(QLatin1Char('/')));
  if (!paths::ensureFolder(folder)) return fail(QStringLiteral("전송 표시 폴더를 만들 수 없습니다: ") + folder);
  const QByteArray local = file.toLocal8Bit();
  try {
    // A settled mark's file goes: the one locked must still be the file of the key.
    for (int round = 0;; ++round) {
      // No O_TRUNC: the text of an earlier mark must survive the opening, as it is read below once
      // the lock is held.
      fd_ = ::open(local.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      if (fd_ < 0)
        return fail(QStringLiteral("전송 표시 파일을 열 수 없습니다: %1 (%2)")
                        .arg(file, QString::fromStdString(xbase::fileio::reason(errno))));
      xbase::ofd::remember(fd_);
      if (!xbase::ofd::tryLock(fd_, kHolderByte, 1, xbase::ofd::LockType::Write)) {
        RequestMark m;
        // The holder may have locked the file and not yet written it; the caller's own text then
        // names the request.
        if (!parse(readAllOf(fd_), &m)) m.what = what;
        if (m.what.isEmpty()) m.what = what;
        if (found) *found = m;
        closeFd(fd_);
        return Take::HeldElsewhere;
      }
      // Between open and lock the former holder may have settled and unlinked the file. The lock
      // would then be on a file that the path no longer names, and another workstation could lock
      // a new one for the same key. Device and inode must agree; otherwise it starts over, six
      // rounds (0 to 5) at the most.
      struct stat byPath {}, byFd {};
      if (::stat(local.constData(), &byPath) == 0 && ::fstat(fd_, &byFd) == 0 && byPath.st_ino == byFd.st_ino &&
          byPath.st_dev == byFd.st_dev)
        break;
      closeFd(fd_);
      if (round == 5) return fail(QStringLiteral("전송 표시 파일을 잡을 수 없습니다: ") + file);
    }
    RequestMark earlier;
    // Read under the lock, so a mark found here has no holder any more. With again set it is
    // overwritten below.
    if (parse(readAllOf(fd_), &earlier) && !again) {
      if (earlier.what.isEmpty()) earlier.what = what;
      if (found) *found = earlier;
      closeFd(fd_);
      return Take::Unanswered;
    }
    writeContents(fd_, format({what, WorkstationName(), StampNow(), false}));
  } catch (const xbase::Error& e) {
    return fail(QString::fromUtf8(e.what()));
  }
  return Take::Taken;
}

void RequestMarks::settle() {
  if (fd_ < 0) return;
  try {
    // Emptied before the unlink: if the file cannot be removed, what stays behind still counts as
    // no mark. The lock is let go last.
    writeContents(fd_, {});
    ::unlink(file_.toLocal8Bit().constData());  // still held: nobody else has taken it
  } catch (const xbase::Error&) {
    // The mark stays: the next try asks, which is the safe side.
  }
  release();
}

void RequestMarks::leave() {
  if (fd_ < 0) return;
  try {
    RequestMark m;
    if (parse(readAllOf(fd_), &m)) {
      // Only the state changes; request, holder and time stay those of the sending, for the later
      // question.
      m.silent = true;
      writeContents(fd_, format(m));
    }
  } catch (const xbase::Error&) {
    // It says "전송중" still: asked about all the same.
  }
  release();
}

bool RequestMarks::gate(const QString& key, const QString& what, const QString& request, const QString& outcome,
                        const QString& yes, const std::function<bool(const QString&)>& ask,
                        const std::function<void(const QString&)>& tell, bool confirmed) {
  RequestMark found;
  QString error;
  bool again = confirmed;
  for (int round = 0; round < 2; ++round) {
    switch (take(key, what, again, &found, &error)) {
      case Take::Taken:
        return true;
      case Take::HeldElsewhere:
        if (tell) tell(HeldElsewhereText(found));
        return false;
      case Take::Failed:
        if (tell) tell(error + QStringLiteral("\r\r보내지 않았습니다."));
        return false;
      case Take::Unanswered:
        // take() has already let the file go, so no lock is held while the user decides. After a
        // yes, the second round takes it with again set; if another workstation was quicker, that
        // round ends in HeldElsewhere. Without an ask function the answer counts as no.
        if (round > 0 || !ask || !ask(UnansweredQuestion(found.what, request, StampText(found.stamp), outcome, yes)))
          return false;
        again = true;
        break;
    }
  }
  return false;
}

}  // namespace requestmark
