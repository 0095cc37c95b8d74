# Shared by run.sh and test.sh: installing what is missing, configuring and building.

# Debian packages the build, the window and the tests need.
YARNLOOM_PACKAGES=(
  cmake ninja-build g++ pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev
  qt6-base-dev fonts-ipafont-gothic
  clang libclang-rt-14-dev clang-format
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

# configure_and_build DIR [CMAKE ARGS...]: configures DIR with Ninja and builds everything in it.
configure_and_build() {
  local dir=$1
  shift
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B "$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}

# Our own C++ files, for the formatting check.
our_sources() {
  git ls-files '*.cpp' '*.h' | grep -v -E '^(build|third_party)/'
}
