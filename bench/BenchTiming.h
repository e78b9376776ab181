#pragma once
// What the benchmarks share: the median time of a few runs, text as the CP949 bytes
// a table stores, and the one way a figure is stated.
//
// Every figure a benchmark stands by is stated through bench::ratio() or
// bench::limit(): one line with the figure, its baseline measured in the same run and
// its aim. A figure that misses its aim (or whose baseline measured nothing) is also
// written, one line each, to the file named by QV_BENCH_MISSES, which `./dev bench`
// prints at its end.
//
// An aim is met with room to spare: a figure within kAimMargin (10 %) of its aim counts
// as a miss. A quiet machine's spread from run to run is about 5 %, and a busy one's
// more: a figure closer than that would meet its aim on one run and miss it on the
// next.

#if __has_include(<QString>)  // the engine's benchmarks are built without Qt
#include "core/lib/Cp949.h"

#include <QString>
#define QV_BENCH_WITH_QT 1
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <errno.h>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The share of an aim that a figure must stay clear of (see above).
inline constexpr double kAimMargin = 0.10;

// Whether value meets an aim of "under aim" with the margin.
inline bool meets(double value, double aim) { return value < aim * (1 - kAimMargin); }

// The median of `runs` timings of f, in milliseconds.
template <typename F>
double medianMs(int runs, F&& f) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    const auto a = std::chrono::steady_clock::now();
    f();
    t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// The medians of `runs` timings of a figure and of its baseline taken in turns, so
// that a change in the machine's load between them weighs on both alike.
template <typename F, typename B>
std::pair<double, double> medianPairMs(int runs, F&& figure, B&& baseline) {
  std::vector<double> a, b;
  for (int i = 0; i < runs; ++i) {
    auto t = std::chrono::steady_clock::now();
    baseline();
    b.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count());
    t = std::chrono::steady_clock::now();
    figure();
    a.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count());
  }
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return {a[a.size() / 2], b[b.size() / 2]};
}

// Timings of a figure and its baseline taken in turns (their order alternating), as
// medians, and the median of the ratio figure / baseline of each turn: a burst of a
// shared machine's load that slows one turn moves that turn's ratio, not the median.
struct Turns {
  double figureMs = 0, baselineMs = 0, ratio = 0;
};
template <typename F, typename B>
Turns medianTurns(int runs, F&& figure, B&& baseline) {
  std::vector<double> a, b, r;
  auto time = [](auto&& f) {
    const auto t = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
  };
  for (int i = 0; i < runs; ++i) {
    double x, y;
    if (i % 2) {
      x = time(figure);
      y = time(baseline);
    } else {
      y = time(baseline);
      x = time(figure);
    }
    a.push_back(x);
    b.push_back(y);
    r.push_back(y > 0 ? x / y : 0);
  }
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  std::sort(r.begin(), r.end());
  return {a[a.size() / 2], b[b.size() / 2], r[r.size() / 2]};
}

#ifdef QV_BENCH_WITH_QT
inline std::string cp(const QString& s) {
  const QByteArray b = cp949::encode(s);
  return std::string(b.constData(), std::size_t(b.size()));
}
#endif

namespace detail {

inline void noteMiss(const std::string& line) {
  const char* file = std::getenv("QV_BENCH_MISSES");
  if (!file || !*file) return;
  if (FILE* f = std::fopen(file, "a")) {
    std::fprintf(f, "%s: %s\n", program_invocation_short_name, line.c_str());
    std::fclose(f);
  }
}

inline std::string number(double v) {
  char b[32];
  if (v >= 100 || v <= -100) std::snprintf(b, sizeof b, "%.1f", v);
  else if (v >= 1 || v <= -1) std::snprintf(b, sizeof b, "%.2f", v);
  else std::snprintf(b, sizeof b, "%.3g", v);
  return b;
}

// An aim as written: 3, 0.05, 1.5.
inline std::string aim(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// How close to its aim a figure that misses it only by the margin came: "within 10 %".
inline std::string withinMargin() { return "within " + aim(kAimMargin * 100) + " %"; }

inline bool statedRatio(const std::string& figure, double value, const std::string& baselineName, double baseline,
                        double r, double aim, const char* unit) {
  const bool measured = baseline > 0;
  const bool met = measured && meets(r, aim);
  const std::string note = met         ? ""
                           : !measured ? "  ** baseline measured nothing"
                           : r < aim   ? "  ** " + withinMargin() + " of its aim"
                                       : "  ** misses its aim";
  std::printf("  %-52s %10s %s | %s %s %s | ratio %s (aim < %s)%s\n", figure.c_str(), detail::number(value).c_str(),
              unit, baselineName.c_str(), detail::number(baseline).c_str(), unit,
              measured ? detail::number(r).c_str() : "-", detail::aim(aim).c_str(), note.c_str());
  if (!met)
    detail::noteMiss(figure + ": " + (measured ? "ratio " + detail::number(r) : std::string("no baseline")) +
                     " to " + baselineName + " (aim < " + detail::aim(aim) +
                     (measured && r < aim ? ", " + withinMargin() + " of it" : "") + ")");
  std::fflush(stdout);
  return met;
}

}  // namespace detail

// A figure whose aim is a ratio: value / baseline under `aim`. value and baseline are
// in `unit`. Prints
//   <figure>  <value> <unit> | <baseline name> <baseline> <unit> | ratio R (aim < A)
// and returns whether the aim is met.
inline bool ratio(const std::string& figure, double value, const std::string& baselineName, double baseline,
                  double aim, const char* unit = "ms") {
  return detail::statedRatio(figure, value, baselineName, baseline, baseline > 0 ? value / baseline : 0, aim, unit);
}

// The same for timings taken in turns (medianTurns): the medians of both are shown,
// times `scale` (e.g. per item, in `unit`), and the ratio is the median of the turns'
// ratios. A baseline that measured nothing (0) is said so.
inline bool ratio(const std::string& figure, const Turns& turns, double scale, const std::string& baselineName,
                  double aim, const char* unit) {
  const double baseline = turns.baselineMs > 0 ? turns.baselineMs * scale : 0;
  return detail::statedRatio(figure, turns.figureMs * scale, baselineName, baseline, turns.ratio, aim, unit);
}

// A figure whose aim is a limit in its own unit: value under `aim`, shown beside a
// baseline of the same run (its starting point, or what it is compared with).
inline bool limit(const std::string& figure, double value, const std::string& baselineName, double baseline,
                  double aim, const char* unit) {
  const bool met = meets(value, aim);
  const std::string note = met ? "" : value < aim ? "  ** " + detail::withinMargin() + " of its aim" : "  ** misses its aim";
  std::printf("  %-52s %10s %s | %s %s %s | aim < %s %s%s\n", figure.c_str(), detail::number(value).c_str(), unit,
              baselineName.c_str(), detail::number(baseline).c_str(), unit, detail::number(aim).c_str(), unit,
              note.c_str());
  if (!met)
    detail::noteMiss(figure + ": " + detail::number(value) + " " + unit + " (aim < " + detail::number(aim) + " " +
                     unit + (value < aim ? ", " + detail::withinMargin() + " of it" : "") + ")");
  std::fflush(stdout);
  return met;
}

}  // namespace bench
