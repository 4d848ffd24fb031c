#pragma once
// Timing shared by the benchmark programs.
#include <algorithm>
#include <chrono>

namespace bench {

// The shortest of runs timings of f, in seconds: the least disturbed run.
template <typename F>
double BestSeconds(int runs, F&& f) {
  double best = 1e30;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  return best;
}

}  // namespace bench
