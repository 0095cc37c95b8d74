# Sourced by the bench scripts: build_workload builds yarnloom-stories in $build (build-bench
# unless YARNLOOM_BENCH_BUILD names another folder; an existing folder keeps its other settings).
# A new folder is configured with the CMake options in the array workload_options, if set.
source scripts/common.sh

build=${YARNLOOM_BENCH_BUILD:-build-bench}

build_workload() {
  if [ -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DYARNLOOM_BUILD_BENCH=ON >/dev/null
  else
    cmake -S . -B "$build" -G Ninja "${YARNLOOM_LAUNCHER[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" -DYARNLOOM_BUILD_BENCH=ON \
      -DYARNLOOM_BUILD_TESTS=OFF -DYARNLOOM_BUILD_WINDOW=OFF \
      ${workload_options[@]+"${workload_options[@]}"} >/dev/null
  fi
  cmake --build "$build" --target "$@" >/dev/null
}
