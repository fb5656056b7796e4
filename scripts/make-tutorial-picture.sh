#!/usr/bin/env bash
# Makes the file-mask tutorial's picture, resources/Tutorial.png: the main window with the
# example album open under a virtual X display, each mask code drawn at the field it
# stands for. With a second argument it also saves the plain screenshot there.
#
#   bash scripts/make-tutorial-picture.sh [PICTURE.png [SCREENSHOT.png]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
picture=${1:-$root/resources/Tutorial.png}
screenshot=${2:-}

bash scripts/install-packages.sh scripts/packages/build.txt scripts/packages/run.txt scripts/packages/test-tools.txt
jobs=${KORVALIN_JOBS:-$(nproc)}
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVALIN_SANITIZE=ON
cmake --build build -j "$jobs" --target main_window_picture

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sheet=$(bash scripts/make-example-album.sh "$work/example")
mkdir -p "$(dirname "$picture")"
ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x800x24' \
  build/helpers/main_window_picture "$sheet" "${screenshot:-$work/screenshot.png}" "$picture"
echo "$picture"
