#include "core/lib/IniFile.h"

#include "core/lib/Cp949.h"
#include "core/lib/FileReplace.h"
#include "core/lib/IniIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstring>
#include <ctime>
#include <list>
#include <mutex>
#include <optional>
#include <vector>

#include <sys/stat.h>

namespace {

std::atomic<long long> g_fileReads{0};
std::atomic<long long> g_fileParses{0};


std::vector<QByteArray> readLines(const QString& path) {
  std::vector<QByteArray> lines;
  std::optional<QByteArray> read = filereplace::readWhole(path);
  if (!read) return lines;
  ++g_fileReads;
  QByteArray all = std::move(*read);
  if (all.startsWith("\xEF\xBB\xBF")) all.remove(0, 3);  // a UTF-8 mark left by an editor
  qsizetype start = 0;
  while (start < all.size()) {
    qsizetype nl = all.indexOf('\n', start);
    qsizetype end = nl < 0 ? all.size() : nl;
    QByteArray line = all.mid(start, end - start);
    if (line.endsWith('\r')) line.chop(1);
    lines.push_back(line);
    if (nl < 0) break;
    start = nl + 1;
  }
  return lines;
}

QString trimmedText(const QByteArray& bytes) { return cp949::decode(bytes.trimmed()); }

// "[name]" (with anything after the closing bracket ignored) gives name.
std::optional<QString> sectionName(const QByteArray& line) {
  QByteArray t = line.trimmed();
  if (!t.startsWith('[')) return std::nullopt;
  qsizetype close = t.indexOf(']');
  if (close < 0) return std::nullopt;
  return trimmedText(t.mid(1, close - 1));
}

bool isComment(const QByteArray& line) {
  QByteArray t = line.trimmed();
  return t.startsWith(';');
}

// "key=value" gives key; a line without '=' names no key.
std::optional<QString> keyName(const QByteArray& line) {
  if (isComment(line)) return std::nullopt;
  qsizetype eq = line.indexOf('=');
  if (eq < 0) return std::nullopt;
  return trimmedText(line.left(eq));
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Index range [begin, end) of the body of the first section named name; begin is the
// header's index + 1. Not found: nullopt.
std::optional<std::pair<size_t, size_t>> findSection(const std::vector<QByteArray>& lines, const QString& name) {
  for (size_t i = 0; i < lines.size(); ++i) {
    auto s = sectionName(lines[i]);
    if (s && same(*s, name)) {
      size_t end = i + 1;
      while (end < lines.size() && !sectionName(lines[end])) ++end;
      return std::make_pair(i + 1, end);
    }
  }
  return std::nullopt;
}

std::optional<size_t> findKey(const std::vector<QByteArray>& lines, size_t begin, size_t end, const QString& key) {
  for (size_t i = begin; i < end; ++i) {
    auto k = keyName(lines[i]);
    if (k && same(*k, key)) return i;
  }
  return std::nullopt;
}

void forget(const QString& path);

bool writeLines(const QString& path, const std::vector<QByteArray>& lines) {
  // Whatever happens, the next read reads the file.
  struct Forget {
    const QString& path;
    ~Forget() { forget(path); }
  } forgetAfter{path};
  QFileInfo info(path);
  if (!QDir().mkpath(info.absolutePath())) return false;
  QByteArray out;
  for (const QByteArray& l : lines) {
    out += l;
    out += "\r\n";
  }
  // In place on a file server, where a holder of the file would make a renamed-over
  // file vanish (core/lib/FileReplace).
  return filereplace::write(path, out);
}

// Parsed settings files, kept while the file on disk stays as it was: same device,
// inode, size, modification and change times. A second write within the same tick of
// the file system's clock would leave those times as they were, so they alone are
// trusted only for a file whose last change lies a second back. The change time says
// when that was (the file system sets it at every change, also when a program sets
// the modification time, which may lie anywhere): a change time a second behind this
// computer's clock when the file is read settles the file at once. Otherwise (a file
// just written, or one whose file server's clock runs ahead) each use reads the file
// again and compares its bytes with the kept ones, and the first use a second or more
// after the read that finds them the same settles it. So a file is parsed once while
// it is unchanged, whatever its dates.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modified = 0;  // nanoseconds
  long long changed = 0;
  bool operator==(const FileStamp&) const = default;
};

constexpr long long kSettleNs = 1000LL * 1000 * 1000;
// Files kept at most, and the bytes they may hold together (the newest is always kept).
constexpr size_t kCachedFiles = 8;
constexpr qint64 kCachedBytes = 128LL * 1024 * 1024;

struct CachedFile {
  QString path;
  FileStamp stamp;
  qint64 bytes = 0;
  std::shared_ptr<const IniIndex> index;
  bool settled = false;    // the stamp alone tells any later change
  long long readAt = 0;    // steady clock, nanoseconds: when the stamp was taken before the read
};

std::mutex g_cacheMutex;
std::list<CachedFile> g_cache;  // the most recently used first

long long nowNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

long long steadyNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

std::optional<FileStamp> stampOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  FileStamp s;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  s.modified = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  s.changed = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
  return s;
}

void forget(const QString& path) {
  std::lock_guard lock(g_cacheMutex);
  g_cache.remove_if([&](const CachedFile& c) { return c.path == path; });
}

// The file's bytes; nullopt when it cannot be read.
std::optional<QByteArray> readBytes(const QString& path) {
  std::optional<QByteArray> bytes = filereplace::readWhole(path);
  if (bytes) ++g_fileReads;
  return bytes;
}

// True when the index was parsed from these bytes (it keeps them without a UTF-8 mark).
bool parsedFrom(const IniIndex& index, const QByteArray& bytes) {
  const qsizetype skip = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  const QByteArray& kept = index.bytes();
  return kept.size() == bytes.size() - skip && std::memcmp(kept.constData(), bytes.constData() + skip, size_t(kept.size())) == 0;
}

void keep(CachedFile entry) {
  std::lock_guard lock(g_cacheMutex);
  g_cache.remove_if([&](const CachedFile& c) { return c.path == entry.path; });
  g_cache.push_front(std::move(entry));
  qint64 held = 0;
  size_t kept = 0;
  for (auto it = g_cache.begin(); it != g_cache.end();) {
    held += it->bytes;
    if (kept > 0 && (kept >= kCachedFiles || held > kCachedBytes)) {
      it = g_cache.erase(it);
    } else {
      ++kept;
      ++it;
    }
  }
}

// The file parsed, from the cache while it is unchanged on disk.
std::shared_ptr<const IniIndex> indexOf(const QString& path) {
  static const auto empty = std::make_shared<const IniIndex>(QByteArray());
  const long long now = nowNs();
  const long long steady = steadyNs();
  const std::optional<FileStamp> stamp = stampOf(path);
  if (!stamp) {
    forget(path);
    return empty;
  }
  std::optional<CachedFile> unsettled;
  {
    std::lock_guard lock(g_cacheMutex);
    for (auto it = g_cache.begin(); it != g_cache.end(); ++it) {
      if (it->path != path) continue;
      if (it->stamp == *stamp) {
        g_cache.splice(g_cache.begin(), g_cache, it);
        if (g_cache.front().settled) return g_cache.front().index;
        unsettled = g_cache.front();
      } else {
        g_cache.erase(it);
      }
      break;
    }
  }
  const std::optional<QByteArray> bytes = readBytes(path);
  if (!bytes) return empty;
  if (unsettled && parsedFrom(*unsettled->index, *bytes)) {
    // Unchanged: the parsed file serves; a second after its read it is settled.
    if (steady - unsettled->readAt >= kSettleNs) {
      std::lock_guard lock(g_cacheMutex);
      for (CachedFile& c : g_cache)
        if (c.path == path && c.stamp == *stamp && c.readAt == unsettled->readAt) c.settled = true;
    }
    return unsettled->index;
  }
  CachedFile entry;
  entry.path = path;
  entry.stamp = *stamp;
  entry.bytes = bytes->size();
  entry.index = std::make_shared<const IniIndex>(*bytes);
  ++g_fileParses;
  entry.settled = stamp->changed < now - kSettleNs;
  entry.readAt = steady;
  auto index = entry.index;
  keep(std::move(entry));
  return index;
}

}  // namespace

long long IniFile::fileReads() { return g_fileReads.load(); }

long long IniFile::fileParses() { return g_fileParses.load(); }

IniFile::IniFile(QString path) : path_(std::move(path)) {}

bool IniFile::exists() const { return QFileInfo(path_).isFile(); }

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
  const std::optional<QByteArray> v = indexOf(path_)->value(section, key);
  return v ? cp949::decode(*v) : defaultValue;
}

QByteArray IniFile::readBytes(const QString& section, const QString& key, const QByteArray& defaultValue) const {
  const std::optional<QByteArray> v = indexOf(path_)->value(section, key);
  return v ? *v : defaultValue;
}

int IniFile::readInt(const QString& section, const QString& key, int defaultValue) const {
  const std::optional<QByteArray> bytes = indexOf(path_)->value(section, key);
  if (!bytes) return defaultValue;
  QString v = cp949::decode(*bytes).trimmed();
  bool ok = false;
  int result = 0;
  if (v.startsWith('$'))
    result = v.mid(1).toInt(&ok, 16);
  else if (v.startsWith("0x", Qt::CaseInsensitive) || v.startsWith("-0x", Qt::CaseInsensitive))
    result = v.toInt(&ok, 16);
  else
    result = v.toInt(&ok, 10);
  return ok ? result : defaultValue;
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
  return indexOf(path_)->value(section, key).has_value();
}

bool IniFile::hasSection(const QString& section) const { return indexOf(path_)->hasSection(section); }

QStringList IniFile::sections() const { return indexOf(path_)->sections(); }

QStringList IniFile::keys(const QString& section) const { return indexOf(path_)->keys(section); }

namespace {

// A line break inside a name or value would split it into lines of their own (even
// a section header): it is kept on its one line.
QString oneLine(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace('\r', ' ').replace('\n', ' ');
  return text;
}

}  // namespace

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
  return writeBytes(section, key, cp949::encode(value));
}

namespace {

// Puts key=value into its section of lines (replacing the key's line, or adding it
// after the section's last non-blank line, or adding the section at the end).
void applyEntry(std::vector<QByteArray>& lines, const QString& section, const QString& key, const QByteArray& value) {
  QByteArray oneLineValue = value;
  oneLineValue.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
  // A reader takes a pair of matching quotes off a value: a value that itself begins
  // and ends with the same quote gets one more pair, so that it reads back as written.
  if (oneLineValue.size() >= 2 && (oneLineValue.front() == '"' || oneLineValue.front() == '\'') &&
      oneLineValue.back() == oneLineValue.front())
    oneLineValue = oneLineValue.front() + oneLineValue + oneLineValue.back();
  const QByteArray entry = cp949::encode(oneLine(key)) + '=' + oneLineValue;
  auto sec = findSection(lines, section);
  if (!sec) {
    if (!lines.empty() && !lines.back().trimmed().isEmpty()) lines.push_back({});
    lines.push_back('[' + cp949::encode(section) + ']');
    lines.push_back(entry);
    return;
  }
  if (auto k = findKey(lines, sec->first, sec->second, key)) {
    lines[*k] = entry;
  } else {
    // After the section's last non-blank line, as the profile functions do.
    size_t at = sec->second;
    while (at > sec->first && lines[at - 1].trimmed().isEmpty()) --at;
    lines.insert(lines.begin() + static_cast<long>(at), entry);
  }
}

}  // namespace

bool IniFile::writeBytes(const QString& section, const QString& key, const QByteArray& value) {
  auto lines = readLines(path_);
  applyEntry(lines, section, key, value);
  return writeLines(path_, lines);
}

bool IniFile::writeEntries(const std::vector<IniEntry>& entries) {
  if (entries.empty()) return true;
  auto lines = readLines(path_);
  for (const IniEntry& e : entries) applyEntry(lines, e.section, e.key, e.raw ? e.bytes : cp949::encode(e.value));
  return writeLines(path_, lines);
}

bool IniFile::writeInt(const QString& section, const QString& key, int value) {
  return writeString(section, key, QString::number(value));
}

bool IniFile::removeKey(const QString& section, const QString& key) {
  auto lines = readLines(path_);
  auto sec = findSection(lines, section);
  if (!sec) return true;
  auto k = findKey(lines, sec->first, sec->second, key);
  if (!k) return true;
  lines.erase(lines.begin() + static_cast<long>(*k));
  return writeLines(path_, lines);
}

bool IniFile::removeSection(const QString& section) {
  auto lines = readLines(path_);
  auto sec = findSection(lines, section);
  if (!sec) return true;
  lines.erase(lines.begin() + static_cast<long>(sec->first - 1), lines.begin() + static_cast<long>(sec->second));
  return writeLines(path_, lines);
}
