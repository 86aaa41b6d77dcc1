#!/usr/bin/env bash
# Builds the browser edition into build-web/site/: the core with Debian's emscripten, then
# the page with esbuild (npm packages from web/package-lock.json).
#   web/build.sh
# Exits 75 after a warning when the npm packages cannot be had (no access to the npm
# registry, say on an offline machine), unless CI is true, where that is a failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# Debian's emscripten runs its tools with node; where node is not Debian's, its modules
# (acorn) come from Debian's folder.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=$(nproc 2>/dev/null || echo 2)
emcmake cmake -S web -B build-web/core -G Ninja > /dev/null
cmake --build build-web/core -j "$jobs"
if [ ! -d web/node_modules ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  if ! (cd web && npm ci --no-audit --no-fund); then
    [ "${CI:-}" = true ] && exit 1
    echo "Warnung: Die npm-Pakete der Browser-Ausgabe sind nicht zu bekommen (keine Verbindung zur npm-Registry); die Browser-Ausgabe wird nicht gebaut." >&2
    exit 75
  fi
fi
node web/build.mjs build-web/site
