#!/usr/bin/env bash
# Splits each format's bench album with the split program of two trees and compares the
# outputs byte for byte, one line per format. What a writer draws anew for every output is
# masked first: an Ogg page's stream serial and its checksum (which covers the serial), and
# the file ID and creation date of a WMA header.
# Usage: bench/compare-outputs.sh OLD_TREE NEW_TREE [FORMAT...]   (default: all nine)
# The albums are bench/run.sh's, made once in this tree's build-bench/. Each tree's Release
# bench build is configured and brought up to date first. The split folders are removed
# after the comparison unless KORVALIN_KEEP_OUTPUTS=1 (build-bench/FORMAT/compare/).
set -euo pipefail
usage_compare() { echo "usage: bench/compare-outputs.sh OLD_TREE NEW_TREE [FORMAT...]" >&2; exit 2; }
[ $# -ge 2 ] && [ -d "$1" ] && [ -d "$2" ] || usage_compare
old=$(cd "$1" && pwd)
new=$(cd "$2" && pwd)
shift 2
formats=("$@")
[ ${#formats[@]} -gt 0 ] || formats=(wave mp3 flac mpc ogg wma tta wv ape)
# shellcheck source=bench/run.sh
source "$(dirname "${BASH_SOURCE[0]}")/run.sh"
for format in "${formats[@]}"; do
  declare -F "album_$format" >/dev/null || usage_compare
done

# Splits the album's sheet with TREE's split program into FOLDER; its report goes to LOG.
split_with() {  # tree folder log
  local env=()
  [ "$format" != ape ] || env=("KORVALIN_BENCH_APE_FOLDER=$1/$build/bin")
  env "${env[@]}" "$1/$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$2" >"$3" 2>&1
}

# Compares two split folders file by file, the drawn fields masked; prints the verdict.
compare_folders() {  # format old-folder new-folder
  python3 - "$@" <<'EOF'
import os, sys

fmt, old, new = sys.argv[1:4]
HEADER = bytes.fromhex("3026b2758e66cf11a6d900aa0062ce6c")
FILE_PROPERTIES = bytes.fromhex("a1dcab8c47a9cf118ee400c00c205365")
DATA = bytes.fromhex("3626b2758e66cf11a6d900aa0062ce6c")

def mask_ogg(d):
    i = 0
    while i + 27 <= len(d) and d[i:i + 4] == b"OggS":
        lacing = d[i + 27:i + 27 + d[i + 26]]
        d[i + 14:i + 18] = bytes(4)  # stream serial
        d[i + 22:i + 26] = bytes(4)  # page checksum
        i += 27 + len(lacing) + sum(lacing)

def mask_wma(d):
    if d[:16] != HEADER:
        return
    end = min(int.from_bytes(d[16:24], "little"), len(d))
    i = 30
    while i + 24 <= end:
        if d[i:i + 16] == FILE_PROPERTIES:
            d[i + 24:i + 40] = bytes(16)  # file ID
            d[i + 48:i + 56] = bytes(8)  # creation date
        size = int.from_bytes(d[i + 16:i + 24], "little")
        if size < 24:
            break
        i += size
    if d[end:end + 16] == DATA:
        d[end + 24:end + 40] = bytes(16)  # file ID

def read(path):
    with open(path, "rb") as f:
        d = bytearray(f.read())
    {"ogg": mask_ogg, "wma": mask_wma}.get(fmt, lambda d: None)(d)
    return d

def first_difference(x, y):
    n, step = min(len(x), len(y)), 1 << 16
    for i in range(0, n, step):
        if x[i:i + step] != y[i:i + step]:
            return next(j for j in range(i, min(i + step, n)) if x[j] != y[j])
    return n

names = sorted(set(os.listdir(old)) | set(os.listdir(new)))
faults = []
for name in names:
    a, b = os.path.join(old, name), os.path.join(new, name)
    if not os.path.exists(b) or not os.path.exists(a):
        faults.append(f"{name} only {'old' if os.path.exists(a) else 'new'}")
        continue
    x, y = read(a), read(b)
    if x != y:
        faults.append(f"{name} at byte {first_difference(x, y)} (sizes {len(x)}, {len(y)})")
masked = {"ogg": ", serials and checksums masked", "wma": ", file IDs and dates masked"}.get(fmt, "")
if faults:
    print(f"differs: {'; '.join(faults)} ({len(faults)} of {len(names)} files{masked})")
else:
    print(f"identical ({len(names)} files{masked})")
EOF
}

# The split's report line, or the failure it told.
split_report() {  # log status
  if [ "$2" -eq 0 ]; then
    grep -o '^tracks [0-9]* failed [0-9]*' "$1" || true
  else
    echo "exit $2: $(grep -v '^tracks ' "$1" | tr '\n' ' ')$(grep -o '^tracks [0-9]* failed [0-9]*' "$1" || true)"
  fi
}

started=$SECONDS
targets=(korvalin_bench_split)
[[ " ${formats[*]} " != *" ape "* ]] || targets+=(MACDll)
# This tree too: the albums of some formats are made by its own programs.
mapfile -t trees < <(printf '%s\n' "$old" "$new" "$root" | sort -u)
for tree in "${trees[@]}"; do
  build_bench "$tree" "${targets[@]}"
done
echo "built in $((SECONDS - started)) s"

for format in "${formats[@]}"; do
  started=$SECONDS
  dir="" source="" pcm="" codec=""
  "album_$format" >&2
  out="$dir/compare"
  rm -rf "$out"
  mkdir -p "$out"
  status_old=0 status_new=0
  split_with "$old" "$out/old" "$out/old.log" || status_old=$?
  split_with "$new" "$out/new" "$out/new.log" || status_new=$?
  mkdir -p "$out/old" "$out/new"
  verdict=$(compare_folders "$format" "$out/old" "$out/new")
  reports=""
  if [ $status_old -ne 0 ] || [ $status_new -ne 0 ]; then
    reports="; old: $(split_report "$out/old.log" $status_old); new: $(split_report "$out/new.log" $status_new)"
  fi
  [ "${KORVALIN_KEEP_OUTPUTS:-0}" = 1 ] || rm -rf "$out"
  echo "$format: $verdict$reports [$((SECONDS - started)) s]"
done
