// Benchmarks of the DBF engine. Each figure is printed beside a reference measured
// in the same run. --small runs on a tenth of the data.

#include "bench/BenchTiming.h"
#include "engine/xbase/Cursor.h"
#include "engine/xbase/IoCounters.h"
#include "engine/xbase/Table.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using namespace xbase;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point a) { return std::chrono::duration<double>(Clock::now() - a).count(); }

std::vector<FieldDef> callLogFields() {
  return {{"CIDDATE", FieldType::Character, 10, 0}, {"CIDTIME", FieldType::Character, 5, 0},
          {"CIDTELE", FieldType::Character, 20, 0}, {"CIDSERI", FieldType::Character, 10, 0},
          {"CIDNAME", FieldType::Character, 30, 0}, {"CIDADDR", FieldType::Character, 60, 0},
          {"CIDMODE", FieldType::Character, 1, 0},  {"CIDLINE", FieldType::Character, 10, 0},
          {"CIDDATA", FieldType::Character, 20, 0}, {"CIDMEMO", FieldType::Character, 40, 0},
          {"CIDBUFF", FieldType::Character, 1, 0},  {"CIDSTAT", FieldType::Character, 1, 0},
          {"CIDSNUM", FieldType::Character, 23, 0}};
}

// An empty call log with the three tags of the real one; returns its record length.
int createTaggedCallLog(const std::string& path) {
  auto t = Table::create(path, callLogFields());
  t->buildTags({{"CIDDATE", "CIDDATE+CIDTIME", false}, {"CIDSERI", "CIDSERI+CIDDATE+CIDTIME", false},
                {"CIDSNUM", "CIDSNUM", false}});
  return t->recordLength();
}

// The fields an appended call sets, resolved once.
struct CallFields {
  explicit CallFields(Cursor& c) : date(c.field("CIDDATE")), time(c.field("CIDTIME")), snum(c.field("CIDSNUM")) {}
  Field date, time, snum;
};

// One call appended the call log's way (a new record of three fields, written whole
// at the unlock), committed first when asked.
void appendCall(Cursor& c, const CallFields& f, int i, bool commit) {
  char b[32];
  std::snprintf(b, sizeof b, "c%09d", i);
  c.appendOnPost();
  c.setString(f.date, "2024.05.01");
  c.setString(f.time, "12:00");
  c.setString(f.snum, b);
  if (commit) c.commit();
  c.unlockRecord();
}

// A call-log table of n records written in bulk (the fixture, not a measurement).
void makeCallLog(const std::string& path, std::uint32_t n) {
  std::filesystem::remove(path);
  std::filesystem::remove(std::filesystem::path(path).replace_extension(".NSX"));
  int recLen;
  std::uint32_t hdr;
  {
    auto t = Table::create(path, callLogFields());
    recLen = t->recordLength();
  }
  hdr = std::uint32_t(std::filesystem::file_size(path)) - 1;
  int fd = ::open(path.c_str(), O_RDWR);
  std::mt19937 rng(1);
  std::vector<char> buf;
  std::vector<char> rec(std::size_t(recLen), ' ');
  auto put = [&](int at, const char* s) { std::memcpy(&rec[std::size_t(at)], s, std::strlen(s)); };
  off_t at = hdr;
  for (std::uint32_t i = 0; i < n; ++i) {
    std::fill(rec.begin(), rec.end(), ' ');
    char b[64];
    std::snprintf(b, sizeof b, "20%02u.%02u.%02u", 10 + i / 400000, i / 30000 % 12 + 1, i / 1000 % 28 + 1);
    put(1, b);
    std::snprintf(b, sizeof b, "%02u:%02u", i / 60 % 24, i % 60);
    put(11, b);
    std::snprintf(b, sizeof b, "010-%04u-%04u", unsigned(rng() % 10000), unsigned(rng() % 10000));
    put(16, b);
    put(46, "\xC8\xAB\xB1\xE6\xB5\xBF");  // a Korean name
    std::snprintf(b, sizeof b, "c%09u-%06u", i, unsigned(rng() % 1000000));
    put(209, b);
    buf.insert(buf.end(), rec.begin(), rec.end());
    if (buf.size() > (1 << 22) || i + 1 == n) {
      if (pwrite(fd, buf.data(), buf.size(), at) != ssize_t(buf.size())) std::perror("pwrite");
      at += off_t(buf.size());
      buf.clear();
    }
  }
  char end = 0x1A;
  if (pwrite(fd, &end, 1, at) != 1) std::perror("pwrite");
  unsigned char c[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                        static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
  if (pwrite(fd, c, 4, 4) != 4) std::perror("pwrite");
  ::close(fd);
}

double plainReadLoop(const std::string& path) {
  auto start = Clock::now();
  int fd = ::open(path.c_str(), O_RDONLY);
  std::vector<char> buf(64 * 1024);
  long sum = 0;
  ssize_t n;
  while ((n = ::read(fd, buf.data(), buf.size())) > 0) sum += buf[std::size_t(n - 1)];
  ::close(fd);
  double s = seconds(start);
  if (sum == 42) std::puts("");
  return s;
}

// A scan that reads two fields of every record through handles (views: nothing
// allocated per record).
double engineScanTwoFields(const std::string& path, std::uint32_t* counted, std::size_t* bytes) {
  auto t = Table::open(path, OpenMode::Shared);
  Cursor c(t);
  const Field tele = c.field("CIDTELE"), snum = c.field("CIDSNUM");
  auto start = Clock::now();
  std::uint32_t n = 0;
  std::size_t sum = 0;
  for (c.first(); !c.eof(); c.next()) {
    sum += std::size_t(c.view(tele)[4]) + std::size_t(c.view(snum)[1]);
    ++n;
  }
  double s = seconds(start);
  *counted = n;
  *bytes = sum;
  return s;
}

double engineScan(const std::string& path, std::uint32_t* counted) {
  auto t = Table::open(path, OpenMode::Shared);
  Cursor c(t);
  auto start = Clock::now();
  std::uint32_t n = 0;
  for (c.first(); !c.eof(); c.next()) ++n;
  double s = seconds(start);
  *counted = n;
  return s;
}

// What this process has written so far: write calls and bytes (/proc/self/io).
struct WriteCounts {
  std::uint64_t calls = 0, bytes = 0;
  WriteCounts operator-(const WriteCounts& o) const { return {calls - o.calls, bytes - o.bytes}; }
};
WriteCounts writeCounts() {
  WriteCounts w;
  FILE* f = std::fopen("/proc/self/io", "r");
  char line[128];
  while (f && std::fgets(line, sizeof line, f)) {
    unsigned long long v = 0;
    if (std::sscanf(line, "syscw: %llu", &v) == 1) w.calls = v;
    if (std::sscanf(line, "wchar: %llu", &v) == 1) w.bytes = v;
  }
  if (f) std::fclose(f);
  return w;
}

// A loop that writes as an append did: per append as many write calls with as many
// bytes as counted, the whole pages among them to one file at the same few places
// (as index pages are written), the rest to another, the first of those at its end
// (as a record grows the table); with sync, that file is synced after each append.
class SameWrites {
 public:
  SameWrites(const std::string& dir, const WriteCounts& made, int appends)
      : calls_(made.calls / std::uint64_t(appends)), bytes_(made.bytes / std::uint64_t(appends)) {
    pages_ = std::min<std::uint64_t>(bytes_ / 4096, calls_);
    rest_ = calls_ - pages_;
    restBytes_ = rest_ ? std::size_t((bytes_ - pages_ * 4096) / rest_) : 0;
    table_ = ::open((dir + "/SAMET.BIN").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    index_ = ::open((dir + "/SAMEI.BIN").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    page_.assign(4096, 'p');
    part_.assign(std::max<std::size_t>(restBytes_, 1), 'x');
  }
  ~SameWrites() {
    ::close(table_);
    ::close(index_);
  }
  void run(int appends, bool sync) {
    for (int k = 0; k < appends; ++k) {
      bool ok = true;
      for (std::uint64_t w = 0; w < rest_; ++w) {
        ok = ok && pwrite(table_, part_.data(), restBytes_, w == 0 ? end_ : 1) == ssize_t(restBytes_);
        if (w == 0) end_ += off_t(restBytes_);
      }
      for (std::uint64_t w = 0; w < pages_; ++w)
        ok = ok && pwrite(index_, page_.data(), page_.size(), off_t(w * 4096)) == ssize_t(page_.size());
      if (sync) ok = ok && fdatasync(table_) == 0;
      if (!ok) std::perror("same writes");
    }
  }
  bool counted() const { return calls_ > 0; }  // /proc/self/io answered
  std::string describe() const {
    char b[160];
    std::snprintf(b, sizeof b, "%llu bytes in %llu calls: %llu pages and %llu of %zu bytes",
                  static_cast<unsigned long long>(bytes_), static_cast<unsigned long long>(calls_),
                  static_cast<unsigned long long>(pages_), static_cast<unsigned long long>(rest_), restBytes_);
    return b;
  }

 private:
  std::uint64_t calls_, bytes_, pages_ = 0, rest_ = 0;
  std::size_t restBytes_ = 0;
  int table_ = -1, index_ = -1;
  off_t end_ = 0;
  std::vector<char> page_, part_;
};

long residentKb(const char* key) {
  FILE* f = std::fopen("/proc/self/status", "r");
  char line[256];
  long v = 0;
  while (f && std::fgets(line, sizeof line, f))
    if (std::strncmp(line, key, std::strlen(key)) == 0) v = std::atol(line + std::strlen(key));
  if (f) std::fclose(f);
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  bool small = argc > 1 && std::string(argv[1]) == "--small";
  const std::uint32_t big = small ? 100000 : 1000000;
  char tmpl[] = "/tmp/qv-bench-xbase-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  const std::string log = dir + "/KVCIDT.DBF";

  // Memory: scan a large table (1 GB; 100 MB with --small) in record order.
  {
    const std::uint32_t n = small ? 400000 : 4200000;
    const std::string path = dir + "/BIG.DBF";
    makeCallLog(path, n);
    long before = residentKb("VmRSS:");
    std::uint32_t counted = 0;
    double s = engineScan(path, &counted);
    long peak = residentKb("VmHWM:");
    std::printf("memory: scanned %u records (%.0f MB) in %.2f s\n", counted,
                double(std::filesystem::file_size(path)) / 1e6, s);
    bench::limit("peak resident during a scan", double(peak) / 1024, "before it", double(before) / 1024, 64, "MB");
    std::filesystem::remove(path);
  }

  makeCallLog(log, big);
  // Full scan against a plain read() loop (both warm).
  {
    plainReadLoop(log);
    std::uint32_t counted = 0;
    engineScan(log, &counted);
    double ref = 1e9, eng = 1e9;
    for (int i = 0; i < 3; ++i) {
      ref = std::min(ref, plainReadLoop(log));
      eng = std::min(eng, engineScan(log, &counted));
    }
    bench::ratio("full scan of " + std::to_string(counted) + " records", eng, "read() loop", ref, 2, "s");
    double two = 1e9, ref2 = 1e9;
    std::size_t bytes = 0;
    for (int i = 0; i < 3; ++i) {
      ref2 = std::min(ref2, plainReadLoop(log));
      two = std::min(two, engineScanTwoFields(log, &counted, &bytes));
    }
    bench::ratio(std::string("scan reading two fields per record") + (bytes == 1 ? " " : ""), two, "read() loop", ref2,
                 2, "s");

    // $ filter count against the full scan.
    auto t = Table::open(log, OpenMode::Shared);
    Cursor c(t);
    c.setFilter("\"1234\" $ CIDTELE");
    auto start = Clock::now();
    std::uint32_t hits = c.filteredCount();
    double f = seconds(start);
    bench::ratio("$ filter count (" + std::to_string(hits) + " of " + std::to_string(counted) + ")", f, "full scan",
                 eng, 3, "s");
  }
  // Building one tag.
  {
    auto t = Table::open(log, OpenMode::Exclusive);
    auto start = Clock::now();
    t->buildTags({{"CIDDATE", "CIDDATE+CIDTIME", false}});
    double s = seconds(start);
    double ref = plainReadLoop(log);
    bench::limit("build one tag over " + std::to_string(big) + " records", s, "reading the file", ref,
                 2.0 * big / 1000000, "s");
  }
  // 10,000 random seeks on 1,000,000 records (a tag over CIDSNUM) against 10,000
  // random pread()s of one record of the same file, on a shared open and on an
  // exclusive one (which no other process can change: no generation to check).
  {
    auto x = Table::open(log, OpenMode::Exclusive);
    x->buildTags({{"CIDSNUM", "CIDSNUM", false}});
  }
  for (OpenMode mode : {OpenMode::Shared, OpenMode::Exclusive}) {
    const bool shared = mode == OpenMode::Shared;
    auto t = Table::open(log, mode);
    Cursor c(t);
    std::mt19937 rng(7);
    const int n = 10000;
    std::vector<std::uint32_t> picks;
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) {
      picks.push_back(std::uint32_t(rng() % big + 1));
      c.go(picks.back());
      keys.push_back(c.getString("CIDSNUM"));
    }
    c.setOrder(1);
    const int recLen = t->recordLength();
    const off_t header = off_t(std::filesystem::file_size(log)) - off_t(big) * recLen - 1;
    int fd = ::open(log.c_str(), O_RDONLY);
    std::vector<char> rec(static_cast<std::size_t>(recLen));
    double eng = 1e9, ref = 1e9;
    int found = 0;
    for (int round = 0; round < 5; ++round) {  // the best of five: a shared machine's load comes and goes
      auto start = Clock::now();
      found = 0;
      for (const auto& k : keys) found += c.seek(k);
      eng = std::min(eng, seconds(start));
      start = Clock::now();
      for (std::uint32_t r : picks)
        if (pread(fd, rec.data(), rec.size(), header + off_t(r - 1) * recLen) != ssize_t(rec.size())) std::perror("pread");
      ref = std::min(ref, seconds(start));
    }
    ::close(fd);
    bench::ratio(std::string("10,000 random seeks, ") + (shared ? "shared" : "exclusive") + " open (" +
                     std::to_string(found) + " found)",
                 eng, "10,000 random pread()s", ref, shared ? 4 : 3, "s");
  }
  // Seek on 100,000 records.
  {
    const std::string path = dir + "/SEEK.DBF";
    makeCallLog(path, 100000);
    {
      auto t = Table::open(path, OpenMode::Exclusive);
      t->buildTags({{"CIDSNUM", "CIDSNUM", false}});
    }
    auto t = Table::open(path, OpenMode::Shared);
    Cursor c(t);
    c.setOrder(1);
    std::mt19937 rng(3);
    std::vector<std::string> keys;
    for (int i = 0; i < 2000; ++i) {
      c.go(rng() % 100000 + 1);
      keys.push_back(c.getString("CIDSNUM").substr(0, 10));
    }
    for (const auto& k : keys) c.seek(k);  // warm
    std::vector<double> us;
    int found = 0;
    for (const auto& k : keys) {
      auto start = Clock::now();
      found += c.seek(k);
      us.push_back(seconds(start) * 1e6);
    }
    std::sort(us.begin(), us.end());
    // Reference: a binary search over the same keys in memory.
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    auto start = Clock::now();
    std::size_t pos = 0;
    for (const auto& k : keys) pos += std::size_t(std::lower_bound(sorted.begin(), sorted.end(), k) - sorted.begin());
    double ref = seconds(start) * 1e6 / double(keys.size());
    bench::limit("seek on 100,000 records, median (" + std::to_string(found) + " found)", us[us.size() / 2],
                 "in-memory binary search" + std::string(pos == 0 ? " " : ""), ref, 20, "us");
  }
  // Appends with 3 tags (a new record, three fields, unlock: the call log's way) against
  // the writes they must make: the record, the count, and the index's header, journal
  // and key pages; under full commit also the sync of the table. The
  // engine's own locks, reads and work are what the ratio weighs. Rounds of each in
  // turns (a shared disk's load weighs on both alike); the ratio is the median of the
  // turns' ratios.
  for (CommitLevel level : {CommitLevel::Full, CommitLevel::Normal}) {
    const bool full = level == CommitLevel::Full;
    const std::string path = dir + (full ? "/APP.DBF" : "/APPN.DBF");
    const int rounds = full ? 31 : 21, each = full ? (small ? 50 : 150) : (small ? 200 : 1000);
    createTaggedCallLog(path);
    auto t = Table::open(path, OpenMode::Shared);
    t->setCommitLevel(level);
    Cursor c(t);
    const CallFields fields(c);
    int i = 0;
    auto appendRound = [&] {
      for (int k = 0; k < each; ++k) appendCall(c, fields, i++, full);
    };
    appendRound();  // warm: the tags' pages are cached as in any later round
    const WriteCounts before = writeCounts();
    const IoCounts engineBefore = ioCounts();
    appendRound();
    SameWrites same(dir, writeCounts() - before, each);
    // The bytes an append wrote, as the engine's file layer counted them, against the
    // least it can write: the record, the table's record count (4 bytes) and the leaf
    // page its key goes into in each of the three tags.
    {
      const IoCounts d = ioCounts() - engineBefore;
      const double written = double(d.tableBytesWritten + d.indexBytesWritten + d.memoBytesWritten) / each;
      const double least = double(t->recordLength()) + 4 + 3.0 * 4096;
      std::printf("  (of which the table %.0f bytes in %.1f writes, the index %.0f bytes in %.1f writes)\n",
                  double(d.tableBytesWritten) / each, double(d.tableWrites) / each,
                  double(d.indexBytesWritten) / each, double(d.indexWrites) / each);
      bench::ratio(std::string("bytes written per append, ") + (full ? "full" : "normal") + " commit, 3 tags", written,
                   "record, count, a leaf per tag", least, 1.25, "B");
    }
    bench::Turns turns = bench::medianTurns(rounds, appendRound, [&] { same.run(each, full); });
    if (!same.counted()) turns.baselineMs = 0;  // /proc/self/io said nothing: no baseline
    std::printf("  (each append wrote %s)\n", same.describe().c_str());
    // Under full commit at least 0.8 of the rate of its writes and sync.
    bench::ratio(std::string("append with ") + (full ? "full" : "normal") + " commit and 3 tags, each (" +
                     std::to_string(rounds) + " turns)",
                 turns, 1000.0 / each, full ? "the same writes and sync" : "the same writes", full ? 1.25 : 3, "us");
  }
  std::filesystem::remove_all(dir);
  return 0;
}
