# Shared by ./run and ./test: installs the Debian packages that are missing, then configures
# and builds into build/ (or $TAVLON_BUILD_DIR).

# What building and running the program needs.
TAVLON_PACKAGES=(
  build-essential cmake qt6-base-dev gettext libicu-dev nlohmann-json3-dev fonts-dejavu-core
)
# What the tests need besides: GoogleTest and Google Benchmark, clang with libFuzzer, the
# validators of the desktop files and the package tools, the Python module's build and test
# packages (Dask's distributed for its cluster runs).
TAVLON_TEST_PACKAGES=(
  libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
  desktop-file-utils appstream libxml2-utils ccache
  pybind11-dev python3-numpy python3-pytest python3-dev python3-distributed poppler-utils
)

# tavlon_install_missing [test]: installs what is missing (with "test": the test tools too).
tavlon_install_missing() {
  local wanted=("${TAVLON_PACKAGES[@]}")
  [ "${1:-}" = "test" ] && wanted+=("${TAVLON_TEST_PACKAGES[@]}")
  local missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Objects are shared between the builds of one checkout and between checkouts of the same
# tree through ccache when it is there: paths below the checkout are hashed relative to it.
TAVLON_LAUNCHER=()
tavlon_use_ccache() {
  if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="$TAVLON_ROOT" CCACHE_NOHASHDIR=1
    TAVLON_LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
}

tavlon_build() {
  local dir="$1"
  shift
  tavlon_use_ccache
  cmake -S "$TAVLON_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${TAVLON_LAUNCHER[@]}" "$@" \
    >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}
