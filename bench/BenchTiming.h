#pragma once
// What the benchmarks share: the median time of a few runs, and text as the CP949
// bytes a table stores.

#include "core/lib/Cp949.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace bench {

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

inline std::string cp(const QString& s) {
  const QByteArray b = cp949::encode(s);
  return std::string(b.constData(), std::size_t(b.size()));
}

}  // namespace bench
