#!/usr/bin/env bash
# Makes the file-mask tutorial's picture, resources/Tutorial.png: the main window as it is
# now, with the example album open under a virtual X display, and a label for each mask
# code beside the field it stands for, over no other text or control. With a second
# argument it also saves the plain screenshot there; with a third, the program is built
# again with the new picture and the tutorial window, open over the main window, is saved
# there as the screen shows it.
#
#   bash scripts/make-tutorial-picture.sh [PICTURE.png [SCREENSHOT.png [TUTORIAL-WINDOW.png]]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
picture=${1:-$root/resources/Tutorial.png}
screenshot=${2:-}
tutorial_window=${3:-}

bash scripts/install-packages.sh scripts/packages/build.txt scripts/packages/run.txt scripts/packages/test-tools.txt
jobs=${KORVALIN_JOBS:-$(nproc)}
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVALIN_SANITIZE=ON
cmake --build build -j "$jobs" --target main_window_picture

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sheet=$(bash scripts/make-example-album.sh "$work/example")
mkdir -p "$(dirname "$picture")"
run_helper() {
  ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x800x24' build/helpers/main_window_picture "$@"
}
run_helper "$sheet" "${screenshot:-$work/screenshot.png}" "$picture"
if [ -n "$tutorial_window" ]; then
  # The program shows the picture it was built with, resources/Tutorial.png.
  if [ "$(realpath "$picture")" != "$root/resources/Tutorial.png" ]; then
    echo "the tutorial window shows resources/Tutorial.png only: make the picture there" >&2
    exit 1
  fi
  cmake --build build -j "$jobs" --target main_window_picture
  run_helper --tutorial-window "$sheet" "$tutorial_window"
fi
echo "$picture"
