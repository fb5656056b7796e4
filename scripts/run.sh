#!/usr/bin/env bash
# Installs what is missing, builds the program (a normal build without the sanitizers,
# in build-run/; the tests keep build/), makes a small example album in
# build-run/example/ and starts the program with its cue sheet. Arguments, when given,
# are passed to the program instead of the example sheet.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-packages.sh scripts/packages/build.txt scripts/packages/run.txt

jobs=${KORVALIN_JOBS:-$(nproc)}
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALIN_SANITIZE=OFF -DKORVALIN_BUILD_TESTS=OFF
cmake --build build-run -j "$jobs" --target korvalin

if [ $# -gt 0 ]; then
  exec build-run/bin/korvalin "$@"
fi
sheet=$(bash scripts/make-example-album.sh "$root/build-run/example")
exec build-run/bin/korvalin "$sheet"
