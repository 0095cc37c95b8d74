# libFuzzer options per target, shared by run_all.sh and campaign.sh (sourced, not run).
#
# Inputs are kept small: every target builds what it tests from a few hundred bytes (the story
# target a whole scenario of up to 32 scenes), and longer inputs only cost time per execution.

# Callers run from the repository's root.
source scripts/common.sh

# Every target, in the order the scripts run them: the names in fuzz/targets.txt.
mapfile -t YARNLOOM_ALL_FUZZ_TARGETS < <(grep -v -E '^(#|$)' fuzz/targets.txt)

# fuzz_options TARGET: prints the target's own options, one per line.
fuzz_options() {
  case "$1" in
    line) printf '%s\n' -dict=fuzz/markup.dict -max_len=4096 ;;
    story) printf '%s\n' -dict=fuzz/markup.dict -max_len=1024 ;;
    counts) printf '%s\n' -dict=fuzz/counts.dict -max_len=1024 ;;
    counts_merge) printf '%s\n' -dict=fuzz/counts.dict -max_len=1024 ;;
    codec) printf '%s\n' -max_len=4096 ;;
    compiler) printf '%s\n' -dict=fuzz/compiler.dict -max_len=4096 ;;
  esac
}

# fuzz_configure_and_build BUILD TARGET...: the clang, ASan and UBSan build of the targets.
fuzz_configure_and_build() {
  local build=$1
  shift
  cmake -S . -B "$build" -G Ninja "${YARNLOOM_LAUNCHER[@]}" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DYARNLOOM_SANITIZE=ON -DYARNLOOM_BUILD_FUZZ=ON \
    -DYARNLOOM_BUILD_TESTS=OFF -DYARNLOOM_BUILD_WINDOW=OFF -DYARNLOOM_WERROR=ON >/dev/null
  local names=("$@")
  cmake --build "$build" --target "${names[@]/#/fuzz_}"
}
