// Timing helpers shared by the benchmark programs: the median of measured values and the
// wall-clock time of one piece of work.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// The median of `values` (the mean of the middle two for an even count); 0 when empty.
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Milliseconds of wall-clock time that `work()` takes.
template <typename Work>
double TimeMs(Work work) {
  auto start = std::chrono::steady_clock::now();
  work();
  std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  return spent.count();
}
