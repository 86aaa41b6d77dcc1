#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root), builds and then starts the program or
# runs every test:
#   ./vorlux-dev.sh start   build and start the desktop program
#   ./vorlux-dev.sh test    build and run all tests (release build, sanitizer build, fuzzing)
#   ./vorlux-dev.sh package [cmake options]   build the Debian package in build-deb/
#   ./vorlux-dev.sh web     build the browser edition (build-web/site/) and serve it on localhost
set -euo pipefail
cd "$(dirname "$0")"

# Every Debian package the commands below use, one a line.
PACKAGES=(
  cmake
  ninja-build
  g++
  pkg-config
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  qt6-base-dev
  libgl-dev
  qt6-qpa-plugins
  libqt6svg6
  qt6-translations-l10n
  fonts-liberation2
  fonts-dejavu-core
  dpkg-dev
  file
  desktop-file-utils
  appstream
  man-db
  poppler-utils
  clang
  libclang-rt-14-dev
  libsodium-dev
  libtomlplusplus-dev
  emscripten
  node-acorn
  nodejs
  chromium
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # npm for the browser edition's packages; a node of its own may bring its own npm.
  command -v npm > /dev/null 2>&1 || missing+=(npm)
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installiere: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

jobs=$(nproc 2>/dev/null || echo 2)

build() {  # build PRESET [cmake options...]: configure and build with CMakePresets.json
  local preset=$1; shift
  cmake --preset "$preset" "$@"
  cmake --build --preset "$preset" -j "$jobs"
}

# The browser edition (web/build.sh): false, after its warning, when its npm packages
# cannot be had on this machine.
build_web() {
  local rc=0
  web/build.sh || rc=$?
  [ "$rc" = 0 ] && return 0
  [ "$rc" = 75 ] && return 1
  exit "$rc"
}

case "${1:-}" in
  start)
    install_missing
    build release
    exec ./build/app/vorlux
    ;;
  test)
    install_missing
    build release
    ctest --preset release -j "$jobs"
    if build_web; then (cd web && node --test tests/); fi  # the browser edition in headless Chromium
    build sanitize
    ctest --preset sanitize -j "$jobs"
    fuzz/run.sh 20  # each fuzz harness briefly; fuzz/run.sh 600 for a long run
    ;;
  package)
    install_missing
    shift
    build_web || true  # the browser edition, shipped in /usr/share/vorlux/web
    build deb "$@"  # the deb preset's build makes the target "package"
    ;;
  web)
    install_missing
    build_web || exit 1
    exec node web/serve.mjs build-web/site
    ;;
  *)
    echo "Aufruf: $0 start | test | package [CMake-Optionen] | web" >&2
    exit 64
    ;;
esac
