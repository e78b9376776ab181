// Filter evaluation over 1,000,000 in-memory records of a site-table layout:
// the time of a plain pass over the records (copy each into a record buffer and
// look at its delete flag, as a cursor does) against the same pass with a filter
// tested on every record, and the heap allocations made while filtering (the
// evaluator must make none).
//
// The case timed is the engine's own work on records already in memory (no window, no
// file): a pass over a million records with a compiled filter beside the bare pass,
// the two taken in turns, medians of seven each (after a first pass that counts the
// allocations), so that the figure is the evaluator's cost per record.

#include "bench/BenchTiming.h"
#include "engine/xbase/Expression.h"
#include "engine/xbase/Schema.h"

#include <iconv.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

static std::atomic<long> g_allocations{0};
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::string cp949(const std::string& utf8) {
  iconv_t cd = iconv_open("CP949", "UTF-8");
  std::string in = utf8, out(utf8.size() * 2 + 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  std::size_t sl = in.size(), dl = out.size();
  iconv(cd, &src, &sl, &dst, &dl);
  iconv_close(cd);
  out.resize(out.size() - dl);
  return out;
}

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

}  // namespace

constexpr int kRuns = 7;

int main() {
  using namespace xbase;
  const std::vector<FieldDef> fields = {
      {"KVM05", FieldType::Character, 10, 0}, {"KVM07", FieldType::Character, 10, 0},
      {"PJS01", FieldType::Character, 40, 0}, {"KVM32", FieldType::Character, 40, 0},
      {"KVM33", FieldType::Character, 50, 0}, {"KVM39", FieldType::Character, 1, 0},
      {"KVM55", FieldType::Character, 140, 0}, {"KVM66", FieldType::Character, 80, 0},
      {"KVM99", FieldType::Character, 4, 0},
  };
  const std::vector<int> off = fieldOffsets(fields);
  const int len = recordLength(fields);
  const std::size_t count = 1000000;
  std::vector<unsigned char> data(count * static_cast<std::size_t>(len), ' ');
  const std::string names[] = {cp949("현대건설"), cp949("오가상사"), cp949("삼성물산"), cp949("대림산업")};
  const std::string towns[] = {cp949("서울강남구역삼동"), cp949("경기성남시분당구"), cp949("인천남동구구월동")};
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char* r = &data[i * static_cast<std::size_t>(len)];
    char buf[200];
    std::snprintf(buf, sizeof buf, "%10zu", i + 1);
    std::memcpy(r + off[0], buf, 10);
    std::memcpy(r + off[1], "2024.03.01", 10);
    const std::string& name = names[i % 4];
    std::memcpy(r + off[2], name.data(), name.size());
    std::string k55 = "2024.03.01," + name + ",02" + std::to_string(5550000 + i % 9999) + ",010" +
                      std::to_string(10000000 + (i * 7919) % 89999999);
    std::memcpy(r + off[6], k55.data(), std::min<std::size_t>(k55.size(), 140));
    const std::string k66 = towns[i % 3] + std::to_string(i % 500) + "-" + std::to_string(i % 7);
    std::memcpy(r + off[7], k66.data(), k66.size());
    r[off[5]] = i % 3 ? '2' : '0';
    if (i % 50 == 0) r[0] = '*';
  }

  std::vector<unsigned char> recordBuffer(static_cast<std::size_t>(len));
  auto pass = [&](const Expression* filter, long* matches) {
    long n = 0;
    RecordRef ref;
    ref.bytes = recordBuffer.data();
    ref.size = recordBuffer.size();
    for (std::size_t i = 0; i < count; ++i) {
      std::memcpy(recordBuffer.data(), &data[i * static_cast<std::size_t>(len)], recordBuffer.size());
      if (recordBuffer[0] == '*') continue;
      ref.recno = static_cast<std::uint32_t>(i + 1);
      if (filter == nullptr || filter->test(ref)) ++n;
    }
    *matches = n;
  };

  long plainMatches = 0;
  pass(nullptr, &plainMatches);  // warm up
  auto t0 = Clock::now();
  pass(nullptr, &plainMatches);
  const double plain = seconds(t0, Clock::now());
  std::printf("plain pass: %zu records, %.1f ms (%.1f ns/record)\n", count, plain * 1e3, plain * 1e9 / count);

  const std::string filters[] = {  // UTF-8 here, compiled as CP949
      "\"5550246\" $ KVM55",
      "\"01012345678\" $ KVM55 .and. !deleted()",
      "( \"오가\" $ KVM55 )",
      "( \"분당\" $ KVM66 ) .and. ( KVM39 <> \"0\" )",
      " ( KVM05 >= \"         1\" ) .and. ( KVM05 <= \"    500000\") .and. ( ( \"구월\" $ KVM32 ) .or. "
      "( \"구월\" $ KVM66 ) )",
      "upper(substr(KVM66,1,4)) = \"AB\" .or. trim(KVM99) == \"\"",
  };
  bool allocationFree = true;
  for (const std::string& text : filters) {
    const Expression e = Expression::compile(cp949(text), fields);
    long matches = 0;
    const long before = g_allocations.load();
    pass(&e, &matches);
    const long allocations = g_allocations.load() - before;
    // The filtered pass and the plain pass taken in turns, medians of several.
    long plainAgain = 0;
    const auto [filteredMs, plainMs] =
        bench::medianPairMs(kRuns, [&] { pass(&e, &matches); }, [&] { pass(nullptr, &plainAgain); });
    const double t = filteredMs / 1e3;
    allocationFree = allocationFree && allocations == 0;
    std::printf("filter %-50.50s %8ld matches  %5.1f ns/record  allocations %ld\n", text.c_str(), matches,
                t * 1e9 / count, allocations);
    // Aim: a filter tested on every record costs under three plain passes.
    bench::ratio("filter " + text.substr(0, 40), filteredMs, "plain pass, taken in turns", plainMs, 3);
  }
  std::printf("allocation-free evaluation: %s\n", allocationFree ? "yes" : "NO");
  return allocationFree ? 0 : 1;
}
