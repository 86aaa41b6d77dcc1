#!/usr/bin/env bash
# Installs what is missing (Debian 12, as root), builds and then starts the program or
# runs every test:
#   ./vorlux-dev.sh start   build and start the desktop program
#   ./vorlux-dev.sh test    build and run all tests (release build, sanitizer build, fuzzing)
#   ./vorlux-dev.sh package [cmake options]   build the Debian package in build-deb/
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev pkg-config
  qt6-base-dev libgl-dev qt6-qpa-plugins qt6-translations-l10n fonts-liberation2
  dpkg-dev desktop-file-utils appstream poppler-utils clang libclang-rt-14-dev)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installiere: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

jobs=$(nproc 2>/dev/null || echo 2)

build() {  # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$jobs"
}

case "${1:-}" in
  start)
    install_missing
    build build -DCMAKE_BUILD_TYPE=Release
    exec ./build/app/vorlux
    ;;
  test)
    install_missing
    build build -DCMAKE_BUILD_TYPE=Release
    (cd build && ctest --output-on-failure -j "$jobs")
    build build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLUX_SANITIZE=ON
    (cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --output-on-failure -j "$jobs")
    fuzz/run.sh 20  # each fuzz harness briefly; fuzz/run.sh 600 for a long run
    ;;
  package)
    install_missing
    shift
    build build-deb -DCMAKE_BUILD_TYPE=Release -DVORLUX_BUILD_TESTS=OFF -DVORLUX_BUILD_BENCH=OFF "$@"
    cmake --build build-deb --target package
    ;;
  *)
    echo "Aufruf: $0 start | test | package [CMake-Optionen]" >&2
    exit 64
    ;;
esac
