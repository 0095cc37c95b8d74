// yarnloom-stories: runs many stories in one process and prints figures about them. The workload
// behind bench/callgrind.sh (instructions per story, step and output byte), bench/soak.sh (a
// million runs with flat memory) and the per-story timing (median and tail).
//
//   yarnloom-stories [--scenario built-in|full-scale] [--runs K] [--seed S] [--fresh] [--timing]
//
// Without --fresh the stories follow each other as in the window or `yarnloom-cli run --runs K`:
// one seeding, visit counts growing. With --fresh, story i starts afresh from seed S + i, so each
// story is the same whatever ran before it. --timing times every story on its own, in the CPU time
// of the thread, so that other processes sharing the machine count as little as they can.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/state.h"
#include "engine/story.h"

namespace {

using namespace yarnloom;

struct Options {
  bench::Scenario scenario = bench::Scenario::kBuiltIn;
  int64_t runs = 1;
  uint32_t seed = 1;
  bool fresh = false;
  bool timing = false;
};

[[noreturn]] void Usage(const char* problem) {
  std::fprintf(stderr,
               "yarnloom-stories: %s\nusage: yarnloom-stories [--scenario built-in|full-scale] "
               "[--runs K] [--seed S] [--fresh] [--timing]\n",
               problem);
  std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        Usage(("missing value after " + option).c_str());
      }
      return argv[++i];
    };
    if (option == "--scenario") {
      const std::string name = value();
      if (name == "built-in") {
        options.scenario = bench::Scenario::kBuiltIn;
      } else if (name == "full-scale") {
        options.scenario = bench::Scenario::kFullScale;
      } else {
        Usage(("unknown scenario " + name).c_str());
      }
    } else if (option == "--runs") {
      options.runs = std::strtoll(value().c_str(), nullptr, 10);
    } else if (option == "--seed") {
      options.seed = static_cast<uint32_t>(std::strtoul(value().c_str(), nullptr, 10));
    } else if (option == "--fresh") {
      options.fresh = true;
    } else if (option == "--timing") {
      options.timing = true;
    } else {
      Usage(("unknown option " + option).c_str());
    }
  }
  if (options.runs < 1) {
    Usage("--runs needs a positive number");
  }
  return options;
}

// Resident memory now, in kilobytes (peak memory cannot show a later leak once it is reached).
int64_t ResidentKilobytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  long pages = 0;
  long resident = 0;
  if (statm != nullptr) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
      resident = 0;
    }
    std::fclose(statm);
  }
  return resident * 4;
}

double ThreadMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// A story is whole lines within its buffer: empty, or ended by CR LF before its terminator.
bool StoryIsWhole() {
  return StoryLength >= 0 && StoryLength < kStoryTextBytes && StoryText[StoryLength] == '\0' &&
         (StoryLength == 0 || std::memcmp(StoryText + StoryLength - 2, "\r\n", 2) == 0);
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  std::string error;
  if (!bench::ActivateScenario(options.scenario, error)) {
    std::fprintf(stderr, "yarnloom-stories: %s\n", error.c_str());
    return 1;
  }
  ResetEngineState();
  SeedRandom(options.seed);

  constexpr int64_t kWarmRuns = 1000;  // memory is compared from here on
  int64_t warmResident = 0;
  int64_t outputBytes = 0;
  int32_t shortest = kStoryTextBytes;
  int32_t longest = 0;
  std::vector<double> microseconds;
  for (int64_t run = 0; run < options.runs; ++run) {
    if (options.fresh) {
      bench::PrepareStory(options.seed + static_cast<uint32_t>(run));
    }
    const double start = ThreadMicroseconds();
    RunStory("");
    if (options.timing) {
      microseconds.push_back(ThreadMicroseconds() - start);
    }
    if (!StoryIsWhole()) {
      std::fprintf(stderr, "yarnloom-stories: run %lld left a broken story\n",
                   static_cast<long long>(run));
      return 1;
    }
    outputBytes += StoryLength;
    shortest = std::min(shortest, StoryLength);
    longest = std::max(longest, StoryLength);
    if (run + 1 == std::min(kWarmRuns, options.runs)) {
      warmResident = ResidentKilobytes();
    }
  }

  std::printf("runs: %lld\n", static_cast<long long>(options.runs));
  std::printf("output bytes: %lld\n", static_cast<long long>(outputBytes));
  std::printf("story bytes (shortest, mean, longest): %d %.0f %d\n", shortest,
              static_cast<double>(outputBytes) / static_cast<double>(options.runs), longest);
  std::printf("resident kb after %lld runs: %lld\n",
              static_cast<long long>(std::min(kWarmRuns, options.runs)),
              static_cast<long long>(warmResident));
  std::printf("resident kb at the end: %lld\n", static_cast<long long>(ResidentKilobytes()));
  std::printf("peak kb: %lld\n", static_cast<long long>(bench::PeakMemoryKilobytes()));
  if (options.timing) {
    double total = 0;
    for (const double value : microseconds) {
      total += value;
    }
    std::printf("story CPU microseconds (median, 90th percentile, max): %.1f %.1f %.1f\n",
                Percentile(microseconds, 0.5), Percentile(microseconds, 0.9),
                Percentile(microseconds, 1.0));
    std::printf("stories per second: %.0f\n", static_cast<double>(options.runs) * 1e6 / total);
    std::printf("output bytes per second: %.0f\n", static_cast<double>(outputBytes) * 1e6 / total);
  }
  return 0;
}
