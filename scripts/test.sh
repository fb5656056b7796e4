#!/usr/bin/env bash
# Installs what the build and the tests need, builds with the sanitizers, runs every test
# and then every fuzz target for a short, bounded time. The build tree stays in build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-packages.sh

# A German locale lets the tests prove that numbers never follow the user's locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

jobs=${KORVALIN_JOBS:-$(nproc)}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVALIN_SANITIZE=ON
cmake --build build -j "$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)

# The layers below the application build and pass their tests where no Qt is found: a tree
# of its own in build/noqt/ with Qt hidden from CMake. It is a step of its own after the
# unit tests, with a generous limit of its own, since its build takes long on a busy machine.
echo "Building and testing the layers below the application without Qt"
timeout 45m cmake -DSOURCE_DIR="$root" -DBINARY_DIR="$root/build/noqt" -DGENERATOR=Ninja \
  -DJOBS="$jobs" -P tests/noqt/BuildWithoutQt.cmake

bash scripts/fuzz.sh "${KORVALIN_FUZZ_SECONDS:-20}"
