#include "core/print/XlsChildRead.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace xls {

namespace {

// What the child sends: a status byte; for a sound sheet then its name and the cells,
// each 'C' [u32 row][u16 column][u8 type][value], and 'Z' at the end.
constexpr char kSound = 'S', kDamaged = 'D', kEncrypted = 'E', kTooLarge = 'L', kCell = 'C', kEnd = 'Z';
// The most bytes the parent takes from the child.
constexpr qint64 kMaxAnswerBytes = 512LL * 1024 * 1024;

class ChildWriter {
 public:
  explicit ChildWriter(int fd) : fd_(fd) {}
  void byte(char c) { buffer_.push_back(c); }
  void u16(unsigned v) { put(&v, 2); }
  void u32(quint32 v) { put(&v, 4); }
  void bytes(const char* p, size_t n) {
    u32(static_cast<quint32>(n));
    buffer_.append(p, n);
    if (buffer_.size() > (1 << 16)) flush();
  }
  void put(const void* p, size_t n) {
    buffer_.append(static_cast<const char*>(p), n);
    if (buffer_.size() > (1 << 16)) flush();
  }
  bool flush() {
    for (size_t at = 0; at < buffer_.size();) {
      const ssize_t n = ::write(fd_, buffer_.data() + at, buffer_.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      at += size_t(n);
    }
    buffer_.clear();
    return true;
  }

 private:
  int fd_;
  std::string buffer_;
};

// In the child: reads the sheet, writes it to fd, and ends the process.
[[noreturn]] void childRead(const QByteArray& path, qint64 maxCells, int fd) {
  std::signal(SIGPIPE, SIG_IGN);
  // Whatever the library (or a checker watching it) says about a damaged file is no
  // message for the user: the parent tells the file is damaged.
  const int quiet = ::open("/dev/null", O_WRONLY);
  if (quiet >= 0) ::dup2(quiet, STDERR_FILENO);
  ChildWriter w(fd);
  auto end = [&](char status) {
    w.byte(status);
    w.flush();
    _exit(0);
  };
  const void* handle = nullptr;
  if (freexl_open(path.constData(), &handle) != FREEXL_OK) end(kDamaged);
  unsigned int info = 0;
  if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) end(kEncrypted);
  // The library does not tell which sheet was active when the file was saved: the first.
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK || freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
    end(kDamaged);
  if (qint64(rows) * columns > maxCells) end(kTooLarge);
  const char* name = nullptr;
  freexl_get_worksheet_name(handle, 0, &name);
  w.byte(kSound);
  w.bytes(name ? name : "", name ? std::strlen(name) : 0);
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) end(kDamaged);
      switch (v.type) {
        case FREEXL_CELL_INT: {
          w.byte(kCell), w.u32(r), w.u16(c), w.byte(RawValue::Integer);
          const qint64 i = v.value.int_value;
          w.put(&i, sizeof i);
          break;
        }
        case FREEXL_CELL_DOUBLE:
          w.byte(kCell), w.u32(r), w.u16(c), w.byte(RawValue::Double);
          w.put(&v.value.double_value, sizeof(double));
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          if (!v.value.text_value || !*v.value.text_value) break;
          w.byte(kCell), w.u32(r), w.u16(c), w.byte(RawValue::Text);
          w.bytes(v.value.text_value, std::strlen(v.value.text_value));
          break;
        default: break;
      }
    }
  }
  w.byte(kEnd);
  w.flush();
  _exit(0);
}

// Reads what the child sent.
class AnswerReader {
 public:
  explicit AnswerReader(const QByteArray& a) : a_(a) {}
  bool byte(char* c) { return take(c, 1); }
  bool u16(quint16* v) { return take(v, 2); }
  bool u32(quint32* v) { return take(v, 4); }
  bool take(void* p, qsizetype n) {
    if (at_ + n > a_.size()) return false;
    std::memcpy(p, a_.constData() + at_, size_t(n));
    at_ += n;
    return true;
  }
  bool bytes(QByteArray* out) {
    quint32 n = 0;
    if (!u32(&n) || at_ + qsizetype(n) > a_.size()) return false;
    *out = a_.mid(at_, n);
    at_ += n;
    return true;
  }
  bool atEnd() const { return at_ == a_.size(); }

 private:
  const QByteArray& a_;
  qsizetype at_ = 0;
};

ChildRead parseAnswer(const QByteArray& answer, qint64 maxCells) {
  ChildRead out;
  AnswerReader r(answer);
  char status = 0;
  if (!r.byte(&status)) return out;
  if (status == kEncrypted) out.status = ChildRead::Encrypted;
  if (status == kTooLarge) out.status = ChildRead::TooLarge;
  if (status != kSound) return out;
  QByteArray name;
  if (!r.bytes(&name)) return out;
  out.sheetName = QString::fromUtf8(name);
  char tag = 0;
  while (r.byte(&tag) && tag == kCell) {
    RawValue v;
    quint32 row = 0;
    quint16 column = 0;
    char type = 0;
    if (!r.u32(&row) || !r.u16(&column) || !r.byte(&type) || row > 65535 * 16u) return {};
    v.row = int(row);
    v.column = int(column);
    if (type == RawValue::Integer) {
      v.type = RawValue::Integer;
      if (!r.take(&v.integer, sizeof v.integer)) return {};
    } else if (type == RawValue::Double) {
      v.type = RawValue::Double;
      if (!r.take(&v.number, sizeof v.number)) return {};
    } else if (type == RawValue::Text) {
      v.type = RawValue::Text;
      if (!r.bytes(&v.text)) return {};
    } else {
      return {};
    }
    if (qint64(out.values.size()) >= maxCells) return {};
    out.values.push_back(std::move(v));
  }
  if (tag != kEnd || !r.atEnd()) return {};
  out.status = ChildRead::Sound;
  return out;
}

}  // namespace

ChildRead readFirstSheetInChild(const QString& path, qint64 maxCells, int timeoutMs) {
  const QByteArray file = QFile::encodeName(path);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return {};
  }
  if (pid == 0) {
    ::close(fds[0]);
    childRead(file, maxCells, fds[1]);
  }
  ::close(fds[1]);
  QByteArray answer;
  QElapsedTimer clock;
  clock.start();
  bool complete = false;
  char buffer[65536];
  for (;;) {
    const qint64 left = timeoutMs - clock.elapsed();
    if (left <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, int(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      complete = n == 0;
      break;
    }
    answer.append(buffer, n);
    if (answer.size() > kMaxAnswerBytes) break;
  }
  ::close(fds[0]);
  if (!complete) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Only a child that ended on its own, having sent all, is believed.
  if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return parseAnswer(answer, maxCells);
}

}  // namespace xls
