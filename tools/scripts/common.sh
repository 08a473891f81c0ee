# Shared by ./run and ./test: installs the Debian packages that are missing, then configures
# and builds into build/ (or $TAVLON_BUILD_DIR).

TAVLON_PACKAGES=(
  build-essential cmake clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libboost-locale-dev gettext libicu-dev
  nlohmann-json3-dev libfast-float-dev
  xvfb xauth imagemagick fonts-dejavu-core
)

tavlon_install_missing() {
  local missing=()
  for p in "${TAVLON_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

tavlon_build() {
  local dir="$1"
  shift
  cmake -S "$TAVLON_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}
