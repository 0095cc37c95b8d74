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

// Converts input once per iteration; throughput is counted in code page 932 bytes, a megabyte
// for every conversion.
template <typename Input, typename Convert>
void MeasureConversion(benchmark::State& state, const Input& input, Convert convert) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(convert(input));
  }
  state.SetBytesProcessed(static_cast<int64_t>(kMegabyte) * state.iterations());
}

void BM_Decode(benchmark::State& state) {
  MeasureConversion(state, Megabyte(state),
                    [](const std::string& bytes) { return codec::DecodeCp932(bytes); });
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

void BM_Encode(benchmark::State& state) {
  MeasureConversion(state, codec::DecodeCp932(Megabyte(state)), [](const std::u32string& text) {
    return codec::EncodeCp932(text, codec::Unmappable::kStop);
  });
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);

void BM_ToUtf8(benchmark::State& state) {
  MeasureConversion(state, Megabyte(state),
                    [](const std::string& bytes) { return codec::Cp932ToUtf8(bytes); });
}
BENCHMARK(BM_ToUtf8)->Unit(benchmark::kMillisecond);

void BM_FromUtf8(benchmark::State& state) {
  MeasureConversion(state, codec::Cp932ToUtf8(Megabyte(state)), [](const std::string& utf8) {
    return codec::Utf8ToCp932(utf8, codec::Unmappable::kStop);
  });
}
BENCHMARK(BM_FromUtf8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace yarnloom::bench

BENCHMARK_MAIN();
