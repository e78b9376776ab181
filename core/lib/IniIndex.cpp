#include "core/lib/IniIndex.h"

#include "core/lib/Cp949.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// One line of the file, without its '\n' and a '\r' before it.
struct Line {
  const char* begin;
  const char* end;
};

// The line starting at `at`, and where the next one starts.
Line lineAt(const QByteArray& bytes, qsizetype at, qsizetype* next) {
  const char* data = bytes.constData();
  const char* b = data + at;
  const char* stop = data + bytes.size();
  const char* nl = static_cast<const char*>(std::memchr(b, '\n', static_cast<size_t>(stop - b)));
  const char* e = nl ? nl : stop;
  *next = nl ? nl + 1 - data : bytes.size();
  if (e > b && e[-1] == '\r') --e;
  return {b, e};
}

Line trimmed(Line l) {
  while (l.begin < l.end && isBlank(*l.begin)) ++l.begin;
  while (l.end > l.begin && isBlank(l.end[-1])) --l.end;
  return l;
}

QString decodeTrimmed(Line l) {
  l = trimmed(l);
  return cp949::decode(QByteArray(l.begin, l.end - l.begin));
}

// "[name]" (anything after the closing bracket ignored): the name's bytes.
std::optional<Line> headerName(Line l) {
  l = trimmed(l);
  if (l.begin == l.end || *l.begin != '[') return std::nullopt;
  const char* close = static_cast<const char*>(std::memchr(l.begin, ']', static_cast<size_t>(l.end - l.begin)));
  if (!close) return std::nullopt;
  return Line{l.begin + 1, close};
}

// A key line's name bytes (before the first '='); nullopt for comments and lines
// without '='.
std::optional<Line> keyName(Line l) {
  const Line t = trimmed(l);
  if (t.begin < t.end && *t.begin == ';') return std::nullopt;
  const char* eq = static_cast<const char*>(std::memchr(l.begin, '=', static_cast<size_t>(l.end - l.begin)));
  if (!eq) return std::nullopt;
  return Line{l.begin, eq};
}

QString folded(Line name) {
  name = trimmed(name);
  bool ascii = true;
  for (const char* p = name.begin; p < name.end && ascii; ++p) ascii = static_cast<unsigned char>(*p) < 0x80;
  if (ascii) return QString::fromLatin1(name.begin, name.end - name.begin).toCaseFolded();
  return cp949::decode(QByteArray(name.begin, name.end - name.begin)).toCaseFolded();
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A-Z lowered, as folding does (whatever the C library's locale says).
unsigned char lowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Two ASCII names that differ in the case of letters at most; false also when either
// is not ASCII (they are then compared by their folded text).
bool asciiSameButCase(Line a, Line b) {
  if (a.end - a.begin != b.end - b.begin) return false;
  for (const char *p = a.begin, *q = b.begin; p < a.end; ++p, ++q) {
    const auto x = static_cast<unsigned char>(*p), y = static_cast<unsigned char>(*q);
    if (x >= 0x80 || y >= 0x80) return false;
    if (x != y && lowerAscii(x) != lowerAscii(y)) return false;
  }
  return true;
}

// The hash of a name by its folded text, seeded per process (a file cannot be written
// so that its names all share one hash). Folded ASCII is hashed as its bytes, so that
// the names of a file, mostly ASCII, are hashed without a copy of their text.
// Eight bytes at a time, each step mixing the seed's word in again, so that no pair
// of names collides but by the seed's chance; a section of millions of keys hashes in
// one quick pass.
size_t asciiHash(QByteArrayView lowered) {
  static const std::uint64_t seed = std::uint64_t(QHashSeed::globalSeed()) * 0x9E3779B97F4A7C15ULL ^ 0xD6E8FEB86659FD93ULL;
  const char* p = lowered.data();
  qsizetype n = lowered.size();
  std::uint64_t h = seed ^ (std::uint64_t(n) * 0xFF51AFD7ED558CCDULL);
  auto mix = [&](std::uint64_t w) {
    h ^= w + seed;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 29;
  };
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    mix(w);
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, p, size_t(n));
  mix(tail);
  h ^= h >> 32;
  h *= 0xFF51AFD7ED558CCDULL;
  return size_t(h ^ (h >> 33));
}
size_t nameHash(const QString& folded) {
  for (QChar c : folded)
    if (c.unicode() >= 0x80) return qHash(folded, QHashSeed::globalSeed());
  return asciiHash(folded.toLatin1());
}
// The same for a name in the file; scratch holds the lowered bytes of an ASCII name.
size_t nameHash(Line name, QByteArray& scratch) {
  name = trimmed(name);
  const qsizetype n = name.end - name.begin;
  scratch.resize(n);
  for (qsizetype i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(name.begin[i]);
    if (c >= 0x80) return nameHash(folded(name));
    scratch[i] = char(lowerAscii(c));
  }
  return asciiHash(scratch);
}

// Sorts the references by hash, those of one hash kept in the order of their lines (a
// stable sort): a byte of the hash at a time from the lowest, the counts of every
// byte taken in one pass, a byte that all share skipped. Linear in the keys: a
// section of millions of keys sorts in a few passes over them.
template <class Ref>
void sortByHash(std::vector<Ref>& refs) {
  constexpr int kBytes = int(sizeof(size_t));
  std::vector<std::array<std::uint32_t, 256>> counts(kBytes, std::array<std::uint32_t, 256>{});
  for (const Ref& r : refs)
    for (int b = 0; b < kBytes; ++b) ++counts[size_t(b)][(r.hash >> (8 * b)) & 0xFF];
  std::vector<Ref> spare(refs.size());
  for (int b = 0; b < kBytes; ++b) {
    std::array<std::uint32_t, 256>& at = counts[size_t(b)];
    if (std::find(at.begin(), at.end(), std::uint32_t(refs.size())) != at.end()) continue;  // one byte for all
    std::uint32_t sum = 0;
    for (std::uint32_t& a : at) sum += std::exchange(a, sum);
    for (const Ref& r : refs) spare[at[(r.hash >> (8 * b)) & 0xFF]++] = r;
    refs.swap(spare);
  }
}

}  // namespace

IniIndex::IniIndex(QByteArray bytes) : bytes_(std::move(bytes)) {
  if (bytes_.startsWith("\xEF\xBB\xBF")) bytes_.remove(0, 3);  // a UTF-8 mark left by an editor
  for (qsizetype at = 0, next = 0; at < bytes_.size(); at = next) {
    const Line l = lineAt(bytes_, at, &next);
    if (headerName(l)) headers_.push_back({at, next});
  }
}

qsizetype IniIndex::bodyEnd(int header) const {
  return size_t(header) + 1 < headers_.size() ? headers_[size_t(header) + 1].lineBegin : bytes_.size();
}

int IniIndex::sectionAt(const QString& name) const {
  const QString key = name.toCaseFolded();
  std::lock_guard lock(mutex_);
  const auto memo = sectionMemo_.constFind(key);
  if (memo != sectionMemo_.cend()) return *memo;
  int found = -1;
  for (size_t i = 0; i < headers_.size() && found < 0; ++i) {
    qsizetype next = 0;
    if (same(decodeTrimmed(*headerName(lineAt(bytes_, headers_[i].lineBegin, &next))), name)) found = int(i);
  }
  // Only names asked for are remembered: a handful per program.
  if (sectionMemo_.size() < 4096) sectionMemo_.insert(key, found);
  return found;
}

const std::vector<IniIndex::KeyRef>& IniIndex::keyIndex(int header) const {
  {
    std::lock_guard lock(mutex_);
    if (auto it = keyIndexes_.constFind(header); it != keyIndexes_.cend()) return **it;
  }
  auto index = std::make_shared<std::vector<KeyRef>>();
  const qsizetype end = bodyEnd(header);
  QByteArray scratch;
  for (qsizetype at = headers_[size_t(header)].bodyBegin, next = 0; at < end; at = next) {
    const Line l = lineAt(bytes_, at, &next);
    if (const auto name = keyName(l)) index->push_back({nameHash(*name, scratch), at});
  }
  sortByHash(*index);
  // Of the lines whose names are the same but for case only the first can ever be
  // found: the others are dropped. Each name of a run of one hash is compared once with
  // the run's first (without a copy when both are ASCII) and, when it differs, by its
  // folded text with the other names kept: a file of many spellings of one key costs
  // no more than one of as many different keys.
  std::vector<KeyRef> kept;
  kept.reserve(index->size());
  for (size_t i = 0; i < index->size();) {
    size_t j = i + 1;
    while (j < index->size() && (*index)[j].hash == (*index)[i].hash) ++j;
    kept.push_back((*index)[i]);
    if (j > i + 1) {
      qsizetype next = 0;
      const Line first = trimmed(*keyName(lineAt(bytes_, (*index)[i].line, &next)));
      std::optional<QString> firstFolded;
      QSet<QString> others;  // folded names of the run kept besides the first (collisions of the hash)
      for (size_t k = i + 1; k < j; ++k) {
        const Line name = trimmed(*keyName(lineAt(bytes_, (*index)[k].line, &next)));
        if (asciiSameButCase(name, first)) continue;
        if (!firstFolded) firstFolded = folded(first);
        const QString f = folded(name);
        if (f == *firstFolded || others.contains(f)) continue;
        others.insert(f);
        kept.push_back((*index)[k]);
      }
    }
    i = j;
  }
  kept.shrink_to_fit();
  *index = std::move(kept);
  std::lock_guard lock(mutex_);
  auto it = keyIndexes_.constFind(header);
  if (it == keyIndexes_.cend()) it = keyIndexes_.insert(header, std::move(index));
  return **it;
}

std::optional<QByteArray> IniIndex::value(const QString& section, const QString& key) const {
  const int header = sectionAt(section);
  if (header < 0) return std::nullopt;
  const std::vector<KeyRef>& index = keyIndex(header);
  const size_t hash = nameHash(key.toCaseFolded());
  auto it = std::lower_bound(index.begin(), index.end(), hash, [](const KeyRef& r, size_t h) { return r.hash < h; });
  for (; it != index.end() && it->hash == hash; ++it) {
    qsizetype next = 0;
    const Line l = lineAt(bytes_, it->line, &next);
    if (!same(decodeTrimmed(*keyName(l)), key)) continue;
    const char* eq = static_cast<const char*>(std::memchr(l.begin, '=', size_t(l.end - l.begin)));
    const Line v = trimmed(Line{eq + 1, l.end});
    QByteArray out(v.begin, v.end - v.begin);
    if (out.size() >= 2 && (out.front() == '"' || out.front() == '\'') && out.back() == out.front()) out = out.mid(1, out.size() - 2);
    return out;
  }
  return std::nullopt;
}

QStringList IniIndex::sections() const {
  QStringList out;
  QSet<QString> seen;
  for (const Header& h : headers_) {
    qsizetype next = 0;
    const QString name = decodeTrimmed(*headerName(lineAt(bytes_, h.lineBegin, &next)));
    if (!seen.contains(name.toCaseFolded())) {
      seen.insert(name.toCaseFolded());
      out << name;
    }
  }
  return out;
}

QStringList IniIndex::keys(const QString& section) const {
  QStringList out;
  const int header = sectionAt(section);
  if (header < 0) return out;
  QSet<QString> seen;
  const qsizetype end = bodyEnd(header);
  for (qsizetype at = headers_[size_t(header)].bodyBegin, next = 0; at < end; at = next) {
    const auto name = keyName(lineAt(bytes_, at, &next));
    if (!name) continue;
    const QString k = decodeTrimmed(*name);
    if (!seen.contains(k.toCaseFolded())) {
      seen.insert(k.toCaseFolded());
      out << k;
    }
  }
  return out;
}
