#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, checks formatting, builds, and runs every test:
# the normal build, a Release build with the default options (as users and packagers build), then
# the same tests under AddressSanitizer and UndefinedBehaviorSanitizer. Warnings are errors in
# every build here.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

install_missing_packages "${YARNLOOM_PACKAGES[@]}"

echo "== Checking formatting"
our_sources | xargs clang-format --dry-run --Werror

echo "== Checking the layer order of includes"
python3 scripts/check_layers.py

export QT_QPA_PLATFORM=offscreen

echo "== Normal build"
configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" \
  -DYARNLOOM_WERROR=ON
ctest --test-dir build --output-on-failure --parallel "$(nproc)"

# What users and packagers build; -O3 finds warnings (and faults) that -O2 does not.
echo "== Release build (default options)"
configure_and_build build-release -DCMAKE_BUILD_TYPE=Release -DYARNLOOM_WERROR=ON
ctest --test-dir build-release --output-on-failure --parallel "$(nproc)"

echo "== Sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer)"
configure_and_build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DYARNLOOM_SANITIZE=ON \
  -DCMAKE_CXX_COMPILER=clang++ -DYARNLOOM_WERROR=ON
ctest --test-dir build-sanitize --output-on-failure --parallel "$(nproc)"

echo "== Fuzzing (each libFuzzer target for 60 s)"
fuzz/run_all.sh 60
