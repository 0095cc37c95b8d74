// Speed of the code page 932 codec on a megabyte of story text: decoding, encoding, and the
// UTF-8 conversions at the command line's and the compiler's edges.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/bench_support.h"
#include "codec/cp932.h"

namespace yarnloom::bench {
namespace {

constexpr size_t kMegabyte = 1 << 20;

// The full-scale scenario's lines, one after another, to a megabyte.
const std::string& Megabyte(benchmark::State& state) {
  static std::string text;
  if (text.empty()) {
    std::string error;
    if (!ActivateScenario(Scenario::kFullScale, error)) {
      state.SkipWithError(error.c_str());
      return text;
    }
    const std::vector<Line> lines = ScenarioLines();
    for (size_t i = 0; text.size() < kMegabyte; i = (i + 1) % lines.size()) {
      text.append(lines[i]).append("\r\n");
    }
    text.resize(kMegabyte);
  }
  return text;
}

void BM_Decode(benchmark::State& state) {
  const std::string& bytes = Megabyte(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(codec::DecodeCp932(bytes));
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

void BM_Encode(benchmark::State& state) {
  const std::u32string text = codec::DecodeCp932(Megabyte(state));
  for (auto _ : state) {
    benchmark::DoNotOptimize(codec::EncodeCp932(text, codec::Unmappable::kStop));
  }
  state.SetBytesProcessed(static_cast<int64_t>(kMegabyte) * state.iterations());
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);

void BM_ToUtf8(benchmark::State& state) {
  const std::string& bytes = Megabyte(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(codec::Cp932ToUtf8(bytes));
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes.size()) * state.iterations());
}
BENCHMARK(BM_ToUtf8)->Unit(benchmark::kMillisecond);

void BM_FromUtf8(benchmark::State& state) {
  const std::string utf8 = codec::Cp932ToUtf8(Megabyte(state));
  for (auto _ : state) {
    benchmark::DoNotOptimize(codec::Utf8ToCp932(utf8, codec::Unmappable::kStop));
  }
  state.SetBytesProcessed(static_cast<int64_t>(kMegabyte) * state.iterations());
}
BENCHMARK(BM_FromUtf8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace yarnloom::bench

BENCHMARK_MAIN();
