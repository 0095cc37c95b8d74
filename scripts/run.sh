#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, builds, and starts Yarnloom: the window where there
# is a display, otherwise a story printed to the terminal.
#
# Only the story goes to standard output: installation and build messages, with the build's
# progress, go to standard error, so `bash scripts/run.sh --seed 5 > story.txt` keeps the story.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

{
  install_missing_packages "${YARNLOOM_PACKAGES[@]}"
  configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g"
} >&2

if [ -x build/app/yarnloom ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec build/app/yarnloom "$@"
fi
if [ -x build/app/yarnloom ]; then
  echo "(No display here: printing a story to the terminal instead of opening the window.)" >&2
fi
exec build/cli/yarnloom-cli run "$@"
