# Shared by the scripts here and those in bench/ and fuzz/ (sourced, not run): the package lists,
# installing what is missing, the compiler launcher, configuring and building.

# Debian packages the programs' build needs (the package script installs only these), and what
# the window needs at run time.
YARNLOOM_BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libcli11-dev qt6-base-dev scdoc
)
YARNLOOM_RUNTIME_PACKAGES=(fonts-ipafont-gothic qt6-translations-l10n)

# Everything the build, the window, the tests and the package need.
YARNLOOM_PACKAGES=(
  "${YARNLOOM_BUILD_PACKAGES[@]}" "${YARNLOOM_RUNTIME_PACKAGES[@]}"
  python3 libgtest-dev libgmock-dev libbenchmark-dev
  # The fuzz targets link clang's libFuzzer runtime, which Debian 12 ships for clang 14 only in
  # this separate package.
  clang libclang-rt-14-dev clang-format
  dpkg-dev file desktop-file-utils appstream man-db
)

# Installs, non-interactively, only the packages that are not installed yet.
install_missing_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The CMake option that compiles through ccache when it is installed (a rebuild of unchanged
# sources then takes seconds), as an array every configure step here and in bench/ and fuzz/
# passes on: "${YARNLOOM_LAUNCHER[@]}".
YARNLOOM_LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  YARNLOOM_LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# configure_and_build DIR [CMAKE ARGS...]: configures DIR with Ninja and builds everything in it.
# Progress goes to standard output; callers that print results there send it to standard error.
configure_and_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "${YARNLOOM_LAUNCHER[@]}" "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}

# Our own C++ files, for the formatting check.
our_sources() {
  git ls-files '*.cpp' '*.h' | grep -v -E '^(build|third_party)/'
}
