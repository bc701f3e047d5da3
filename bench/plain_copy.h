// The floor the per-frame paths are measured against: copying `count` values into storage that is
// already there.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace quillora::bench {

template <class T>
void TimePlainCopy(benchmark::State& state, std::size_t count) {
  const std::vector<T> source(count);
  std::vector<T> target(source.size());
  for (auto _ : state) {
    std::copy(source.begin(), source.end(), target.begin());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace quillora::bench
