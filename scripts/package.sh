#!/usr/bin/env bash
# Builds the Debian package: installs what the build needs, builds the programs and manual pages
# in Release (no tests), and runs CPack. Prints the package's path last, on standard output.
#
#   bash scripts/package.sh [BUILD_DIR]      default build-package
#   sudo apt install ./build-package/yarnloom_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

build=${1:-build-package}
{
  install_missing_packages "${YARNLOOM_BUILD_PACKAGES[@]}" dpkg-dev file
  configure_and_build "$build" -DCMAKE_BUILD_TYPE=Release -DYARNLOOM_BUILD_TESTS=OFF
  rm -f "$build"/yarnloom_*.deb
  (cd "$build" && cpack -G DEB)
} >&2
ls "$(cd "$build" && pwd)"/yarnloom_*.deb
