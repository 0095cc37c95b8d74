// Speed of the scenario compiler on the full-scale scenario: reading, parsing, checking and
// converting every file, as yarnloom-cli --scenario and the build's table generator do.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "compiler/compiler.h"

namespace yarnloom::bench {
namespace {

void BM_CompileFullScale(benchmark::State& state) {
  const std::string path = FullScaleSourcePath();
  size_t scenes = 0;
  for (auto _ : state) {
    const compiler::CompileResult result = compiler::CompileFiles({path});
    if (!result.ok()) {
      state.SkipWithError(result.FormatMessages().c_str());
      return;
    }
    scenes = result.scenes.size();
  }
  state.counters["scenes"] = static_cast<double>(scenes);
  state.counters["peak_kb"] = static_cast<double>(PeakMemoryKilobytes());
}
BENCHMARK(BM_CompileFullScale)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace yarnloom::bench

BENCHMARK_MAIN();
