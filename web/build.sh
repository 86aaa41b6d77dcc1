#!/usr/bin/env bash
# Builds the browser edition into build-web/site/: the core with Debian's emscripten, then
# the page with esbuild (npm packages from web/package-lock.json).
#   web/build.sh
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
  (cd web && npm ci --no-audit --no-fund)
fi
node web/build.mjs build-web/site
