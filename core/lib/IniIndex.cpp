#include "core/lib/IniIndex.h"

#include "core/lib/Cp949.h"

#include <QSet>

#include <algorithm>
#include <cstring>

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
  for (qsizetype at = headers_[size_t(header)].bodyBegin, next = 0; at < end; at = next) {
    const Line l = lineAt(bytes_, at, &next);
    if (const auto name = keyName(l)) index->push_back({qHash(folded(*name)), at});
  }
  std::stable_sort(index->begin(), index->end(), [](const KeyRef& a, const KeyRef& b) { return a.hash < b.hash; });
  // Lines of a name spelt byte for byte as an earlier one can never be found: dropped.
  std::vector<KeyRef> kept;
  kept.reserve(index->size());
  for (size_t i = 0; i < index->size();) {
    size_t j = i;
    const size_t runStart = kept.size();
    for (; j < index->size() && (*index)[j].hash == (*index)[i].hash; ++j) {
      qsizetype next = 0;
      const Line name = trimmed(*keyName(lineAt(bytes_, (*index)[j].line, &next)));
      bool repeat = false;
      for (size_t k = runStart; k < kept.size() && !repeat; ++k) {
        const Line other = trimmed(*keyName(lineAt(bytes_, kept[k].line, &next)));
        repeat = other.end - other.begin == name.end - name.begin &&
                 std::memcmp(other.begin, name.begin, size_t(name.end - name.begin)) == 0;
      }
      if (!repeat) kept.push_back((*index)[j]);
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
  const size_t hash = qHash(key.toCaseFolded());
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
