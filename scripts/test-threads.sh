#!/usr/bin/env bash
# Builds the split and reader tests (the audio and sheetwork test programs) with
# ThreadSanitizer in build-threads/ and runs them: a race or a lock-order inversion that the
# sanitizer sees fails its test, with the sanitizer's report in the output. Kept out of
# scripts/test.sh, since the sanitizer slows the split tests several times over.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-packages.sh

jobs=${KORVALIN_JOBS:-$(nproc)}
programs=(korvalin_audio_tests korvalin_sheetwork_tests)
cmake -S . -B build-threads -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVALIN_BUILD_APP=OFF \
  -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread
cmake --build build-threads -j "$jobs" --target "${programs[@]}"

export TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
labels=$(IFS='|'; echo "^(${programs[*]})\$")
# Without address-space randomisation: the sanitizer's fixed shadow layout then always fits.
cd build-threads
setarch "$(uname -m)" -R ctest --output-on-failure -j "$jobs" -L "$labels"
