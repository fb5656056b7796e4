#!/usr/bin/env bash
# Benchmarks one format's split against references measured in the same run.
# Usage: bench/run.sh FORMAT        (FORMAT: wave, mp3, flac, mpc, ogg, wma, tta, wv, ape)
# A format adds an album_FORMAT function (its input), a bench_FORMAT function (its
# references) and a case below. Sourced, the script only defines its functions
# (bench/compare-outputs.sh splits the same albums).
# Builds a Release tree in build-bench/, generates its input there once, and ends with one
# line per reference: "ratio REFERENCE VALUE" (our wall time / the reference's). A split is
# also run through the window's split job, with "ratio job/ours" and "ratio job/REFERENCE".
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=build-bench
rounds=${KORVALIN_BENCH_ROUNDS:-5}

usage() { echo "usage: bench/run.sh FORMAT   (wave, mp3, flac, mpc, ogg, wma, tta, wv, ape)" >&2; exit 2; }

# Configures the Release bench tree of TREE (this one by default) and builds the targets.
build_bench() {  # [tree [target...]]
  local tree=${1:-$root}
  local targets=("${@:2}")
  [ ${#targets[@]} -gt 0 ] || targets=(korvalin_bench_split korvalin_bench_split_job)
  cmake -S "$tree" -B "$tree/$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVALIN_BUILD_BENCH=ON \
    -DKORVALIN_BUILD_APP=OFF -DKORVALIN_BUILD_TESTS=OFF >/dev/null
  cmake --build "$tree/$build" -j "${KORVALIN_JOBS:-4}" --target "${targets[@]}" >/dev/null
}

# The sheet that the next compare also splits through the window's split job ("job"): the
# path a user's split takes, beside the splitter alone ("ours"). Each compare forgets it.
job_sheet=""
with_job() { job_sheet=$1; }  # sheet

# A cue sheet of COUNT tracks spread over SECONDS of FILE, on CD frames that are not round.
write_sheet() {  # file seconds count sheet [file-type]
  local file=$1 seconds=$2 count=$3 sheet=$4 type=${5:-WAVE}
  {
    echo "FILE \"$file\" $type"
    local i frames
    for ((i = 0; i < count; i++)); do
      frames=$(( i == 0 ? 0 : i * seconds * 75 / count + 37 ))
      printf '  TRACK %02d AUDIO\n    INDEX 01 %02d:%02d:%02d\n' $((i + 1)) \
        $((frames / 4500)) $((frames / 75 % 60)) $((frames % 75))
    done
  } >"$sheet"
}

# Wall time of a command in seconds; its output is dropped, a failure stops the run.
wall() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

# Stops the run unless every named tool is installed.
need() {
  local tool
  for tool; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/install-packages.sh)" >&2; exit 1; }
  done
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Runs ours and each reference in turn, ROUNDS times, and prints the ratios of the medians.
# Each of the functions bench_ours and bench_REFERENCE runs one measured step; clean_outputs
# removes what they wrote (unmeasured).
compare() {  # reference...
  local refs=("$@") r ref measured=(ours)
  declare -A times
  local job_out=""
  if [ -n "$job_sheet" ]; then
    job_out="$(dirname "$job_sheet")/job"
    bench_job() { "$build/bench/korvalin_bench_split_job" "$job_sheet" "$job_out"; }
    measured+=(job)
  fi
  for ((r = 0; r < rounds; r++)); do
    for ref in "${measured[@]}" "${refs[@]}"; do
      clean_outputs
      [ -z "$job_out" ] || rm -rf "$job_out"
      sync
      times[$ref]="${times[$ref]:-} $(wall "bench_$ref")"
    done
  done
  clean_outputs
  [ -z "$job_out" ] || rm -rf "$job_out"
  local ours
  ours=$(median ${times[ours]})
  for ref in "${measured[@]}" "${refs[@]}"; do
    echo "$ref $(median ${times[$ref]}) s"
  done
  for ref in "${refs[@]}"; do
    awk -v r="$ref" -v a="$ours" -v b="$(median ${times[$ref]})" 'BEGIN { printf "ratio %s %.2f\n", r, a / b }'
  done
  if [ -n "$job_sheet" ]; then
    local job
    job=$(median ${times[job]})
    awk -v a="$job" -v b="$ours" 'BEGIN { printf "ratio job/ours %.2f\n", a / b }'
    for ref in "${refs[@]}"; do
      awk -v r="$ref" -v a="$job" -v b="$(median ${times[$ref]})" 'BEGIN { printf "ratio job/%s %.2f\n", r, a / b }'
    done
  fi
  job_sheet=""
}

# album_FORMAT makes the format's source once and writes its sheet; it sets dir and source,
# which its caller declares local.
album_wave() {
  need sox
  dir="$root/$build/wave"
  source="$dir/source-60min.wav"
  mkdir -p "$dir"
  if [ ! -s "$source" ]; then
    echo "generating $source (once)"
    sox -R -n -r 44100 -b 16 -c 2 -t wav "$source.part" synth 3600 pinknoise
    mv "$source.part" "$source"
  fi
  write_sheet "$source" 3600 15 "$dir/sheet.cue"
}

bench_wave() {
  need shnsplit
  local dir source
  album_wave
  cat "$source" >/dev/null  # every run reads from the page cache

  bench_ours() { "$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$dir/ours"; }
  bench_copy() { cp "$source" "$dir/copy.wav"; }
  bench_shnsplit() { shnsplit -q -O always -f "$dir/sheet.cue" -o wav -d "$dir/shnsplit" "$source"; }
  clean_outputs() { rm -rf "$dir/ours" "$dir/copy.wav" "$dir/shnsplit"; mkdir -p "$dir/shnsplit"; }

  "$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$dir/ours"  # memory and track count
  with_job "$dir/sheet.cue"
  compare copy shnsplit
}

album_mp3() {
  need sox lame
  dir="$root/$build/mp3"
  source="$dir/source-60min-320k.mp3"
  mkdir -p "$dir"
  if [ ! -s "$source" ]; then
    echo "generating $source (once)"
    sox -R -n -r 44100 -b 16 -c 2 -t wav - synth 3600 pinknoise vol 0.5 | lame --quiet -b 320 - "$source.part"
    mv "$source.part" "$source"
  fi
  write_sheet "$source" 3600 15 "$dir/sheet.cue" MP3
}

bench_mp3() {
  need mp3splt
  local dir source
  album_mp3
  cat "$source" >/dev/null  # every run reads from the page cache

  bench_ours() { "$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$dir/ours"; }
  bench_copy() { cp "$source" "$dir/copy.mp3"; }
  bench_mp3splt() { mp3splt -q -c "$dir/sheet.cue" -d "$dir/mp3splt" "$source"; }
  clean_outputs() { rm -rf "$dir/ours" "$dir/copy.mp3" "$dir/mp3splt"; mkdir -p "$dir/mp3splt"; }

  "$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$dir/ours"  # memory and track count
  with_job "$dir/sheet.cue"
  compare copy mp3splt
  bench_mp3_zeros "$dir"
}

# Opening an MP3 whose frames are followed by 1 GiB of zeros (the search for the next frame
# runs through them) against reading the file once; then a stop 200 ms into the opening,
# which must return at once.
bench_mp3_zeros() {  # dir
  local dir=$1
  local zeros="$dir/zeros-1gib.mp3"
  cmake --build "$build" -j "${KORVALIN_JOBS:-4}" --target korvalin_bench_open >/dev/null
  if [ ! -s "$zeros" ]; then
    echo "generating $zeros (once)"
    sox -R -n -r 44100 -b 16 -c 2 -t wav - synth 10 pinknoise vol 0.5 | lame --quiet -b 128 - "$zeros.part"
    head -c 1073741824 /dev/zero >>"$zeros.part"
    mv "$zeros.part" "$zeros"
  fi
  cat "$zeros" >/dev/null  # every run reads from the page cache

  bench_ours() { "$build/bench/korvalin_bench_open" "$zeros"; }
  bench_cat() { cat "$zeros" >/dev/null; }
  clean_outputs() { :; }
  "$build/bench/korvalin_bench_open" "$zeros"  # the length found
  compare cat
  "$build/bench/korvalin_bench_open" "$zeros" 200
}

# Track starts in seconds as write_sheet puts them, one a line.
sheet_starts() {  # sheet
  awk '/INDEX 01/ { split($3, t, ":"); printf "%.6f\n", t[1] * 60 + t[2] + t[3] / 75 }' "$1"
}

album_flac() {
  need sox flac
  dir="$root/$build/flac"
  source="$dir/source-60min.flac"
  mkdir -p "$dir"
  if [ ! -s "$source" ]; then
    echo "generating $source (once)"
    sox -R -n -r 44100 -b 16 -c 2 -e signed -L -t raw - synth 3600 pinknoise vol 0.5 |
      flac -s -5 --force-raw-format --endian=little --sign=signed --channels=2 --bps=16 --sample-rate=44100 \
        - -o "$source.part.flac"
    mv "$source.part.flac" "$source"
  fi
  write_sheet "$source" 3600 15 "$dir/sheet.cue" WAVE
}

bench_flac() {
  need ffmpeg
  local dir source
  album_flac
  mapfile -t starts < <(sheet_starts "$dir/sheet.cue")
  cat "$source" >/dev/null  # every run reads from the page cache

  bench_ours() { "$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$dir/ours"; }
  bench_copy() { cp "$source" "$dir/copy.flac"; }
  bench_flac-t() { flac -s -t "$source" 2>/dev/null; }
  # One ffmpeg run per track, cutting whole frames without decoding, as users script it.
  bench_ffmpeg-copy() {
    local i to
    for ((i = 0; i < ${#starts[@]}; i++)); do
      to=()
      if ((i + 1 < ${#starts[@]})); then to=(-to "${starts[i + 1]}"); fi
      ffmpeg -v error -nostdin -y -ss "${starts[i]}" "${to[@]}" -i "$source" -c copy "$dir/ffmpeg/$i.flac"
    done
  }
  clean_outputs() { rm -rf "$dir/ours" "$dir/copy.flac" "$dir/ffmpeg"; mkdir -p "$dir/ffmpeg"; }

  "$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$dir/ours"  # memory and track count
  with_job "$dir/sheet.cue"
  compare copy flac-t ffmpeg-copy
}

album_mpc() {
  dir="$root/$build/mpc"
  source="$dir/source-60min.mpc"
  mkdir -p "$dir"
  cmake --build "$build" -j "${KORVALIN_JOBS:-4}" --target korvalin_bench_make_mpc >/dev/null
  if [ ! -s "$source" ]; then
    echo "generating $source (once)"
    "$build/bench/korvalin_bench_make_mpc" "$source.part" 3600
    mv "$source.part" "$source"
  fi
  write_sheet "$source" 3600 15 "$dir/sheet.cue"
}

bench_mpc() {
  need cp
  local dir source
  album_mpc
  cat "$source" >/dev/null  # every run reads from the page cache

  bench_ours() { "$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$dir/ours"; }
  bench_copy() { cp "$source" "$dir/copy.mpc"; }
  clean_outputs() { rm -rf "$dir/ours" "$dir/copy.mpc"; }

  "$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$dir/ours"  # memory and track count
  with_job "$dir/sheet.cue"
  compare copy
}

album_ogg() {
  need sox oggenc
  dir="$root/$build/ogg"
  source="$dir/source-60min.ogg"
  mkdir -p "$dir"
  if [ ! -s "$source" ]; then
    echo "generating $source (once)"
    sox -R -n -r 44100 -b 16 -c 2 -t wav - synth 3600 pinknoise vol 0.5 | oggenc -Q -q 3 -o "$source.part" -
    mv "$source.part" "$source"
  fi
  write_sheet "$source" 3600 15 "$dir/sheet.cue" WAVE
}

bench_ogg() {
  need mp3splt
  local dir source
  album_ogg
  cat "$source" >/dev/null  # every run reads from the page cache

  bench_ours() { "$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$dir/ours"; }
  bench_copy() { cp "$source" "$dir/copy.ogg"; }
  bench_mp3splt() { mp3splt -q -c "$dir/sheet.cue" -d "$dir/mp3splt" "$source"; }
  clean_outputs() { rm -rf "$dir/ours" "$dir/copy.ogg" "$dir/mp3splt"; mkdir -p "$dir/mp3splt"; }

  "$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$dir/ours"  # memory and track count
  with_job "$dir/sheet.cue"
  compare copy mp3splt
}

album_wma() {
  need sox ffmpeg
  dir="$root/$build/wma"
  source="$dir/source-60min.wma"
  mkdir -p "$dir"
  if [ ! -s "$source" ]; then
    echo "generating $source (once)"
    sox -R -n -r 44100 -b 16 -c 2 -t wav - synth 3600 pinknoise vol 0.5 |
      ffmpeg -v error -nostdin -y -f wav -i - -c:a wmav2 -b:a 128k -f asf "$source.part"
    mv "$source.part" "$source"
  fi
  write_sheet "$source" 3600 15 "$dir/sheet.cue" WAVE
}

bench_wma() {
  local dir source
  album_wma
  mapfile -t starts < <(sheet_starts "$dir/sheet.cue")
  local cuts
  cuts=$(IFS=,; echo "${starts[*]:1}")
  cat "$source" >/dev/null  # every run reads from the page cache

  bench_ours() { "$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$dir/ours"; }
  bench_copy() { cp "$source" "$dir/copy.wma"; }
  # One ffmpeg run cutting whole packets at the same times, without decoding.
  bench_ffmpeg-segment() {
    ffmpeg -v error -nostdin -y -i "$source" -map 0:a -c copy -f segment -segment_times "$cuts" \
      "$dir/ffmpeg/%02d.wma"
  }
  clean_outputs() { rm -rf "$dir/ours" "$dir/copy.wma" "$dir/ffmpeg"; mkdir -p "$dir/ffmpeg"; }

  "$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$dir/ours"  # memory and track count
  with_job "$dir/sheet.cue"
  compare copy ffmpeg-segment
}

album_tta() {
  need sox ffmpeg
  dir="$root/$build/tta"
  source="$dir/source-60min.tta"
  mkdir -p "$dir"
  if [ ! -s "$source" ]; then
    echo "generating $source (once)"
    sox -R -n -r 44100 -b 16 -c 2 -e signed -L -t raw - synth 3600 pinknoise vol 0.5 |
      ffmpeg -v error -nostdin -y -f s16le -ar 44100 -ac 2 -i - -c:a tta -f tta "$source.part"
    mv "$source.part" "$source"
  fi
  write_sheet "$source" 3600 15 "$dir/sheet.cue" WAVE
}

bench_tta() {
  local dir source
  album_tta
  local pcm="$dir/source-10min.pcm"
  cmake --build "$build" -j "${KORVALIN_JOBS:-4}" --target korvalin_bench_tta_encode >/dev/null
  if [ ! -s "$pcm" ]; then
    ffmpeg -v error -nostdin -y -t 600 -i "$source" -f s16le "$pcm.part"
    mv "$pcm.part" "$pcm"
  fi
  mapfile -t starts < <(sheet_starts "$dir/sheet.cue")
  cat "$source" "$pcm" >/dev/null  # every run reads from the page cache

  bench_ours() { "$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$dir/ours"; }
  # One ffmpeg run per track, decoding its time range and encoding it to TTA again.
  bench_ffmpeg-reencode() {
    local i to
    for ((i = 0; i < ${#starts[@]}; i++)); do
      to=()
      if ((i + 1 < ${#starts[@]})); then to=(-to "${starts[i + 1]}"); fi
      ffmpeg -v error -nostdin -y -ss "${starts[i]}" "${to[@]}" -i "$source" -c:a tta "$dir/ffmpeg/$i.tta"
    done
  }
  clean_outputs() { rm -rf "$dir/ours" "$dir/ffmpeg"; mkdir -p "$dir/ffmpeg"; }

  "$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$dir/ours"  # memory and track count
  bench_one-thread() { KORVALIN_BENCH_TRACK_THREADS=1 "$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$dir/ours"; }
  with_job "$dir/sheet.cue"
  compare ffmpeg-reencode one-thread

  echo "encoder alone, 10 minutes of the same PCM:"
  bench_ours() { "$build/bench/korvalin_bench_tta_encode" "$pcm" 2 44100 "$dir/encoded.tta"; }
  bench_ffmpeg-encode() {
    ffmpeg -v error -nostdin -y -f s16le -ar 44100 -ac 2 -i "$pcm" -c:a tta -f tta "$dir/ffmpeg-encoded.tta"
  }
  clean_outputs() { rm -f "$dir/encoded.tta" "$dir/ffmpeg-encoded.tta"; }
  compare ffmpeg-encode
}

wv_flags=(-m)  # the source's modes
album_wv() {
  need sox wavpack
  dir="$root/$build/wv"
  source="$dir/source-60min.wv"
  mkdir -p "$dir"
  if [ ! -s "$source" ]; then
    echo "generating $source (once)"
    sox -R -n -r 44100 -b 16 -c 2 -e signed -L -t raw - synth 3600 pinknoise vol 0.5 |
      wavpack -q -y "${wv_flags[@]}" --raw-pcm=44100,16,2 - -o "$source.part.wv"
    mv "$source.part.wv" "$source"
  fi
  write_sheet "$source" 3600 15 "$dir/sheet.cue" WAVE
}

# WavPack: our split re-encodes each track with the source's modes; the pipeline decodes each
# track's range with wvunpack and packs it with wavpack at the same flags, as users script it.
bench_wv() {
  need wvunpack
  local dir source
  album_wv
  mapfile -t starts < <(sheet_starts "$dir/sheet.cue")
  cat "$source" >/dev/null  # every run reads from the page cache

  bench_ours() { "$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$dir/ours"; }
  bench_pipeline() {
    local i first until
    for ((i = 0; i < ${#starts[@]}; i++)); do
      first=$(awk -v s="${starts[i]}" 'BEGIN { printf "%d", s * 44100 + 0.5 }')
      until=()
      if ((i + 1 < ${#starts[@]})); then
        until=("--until=$(awk -v s="${starts[i + 1]}" 'BEGIN { printf "%d", s * 44100 + 0.5 }')")
      fi
      wvunpack -q -y -r "--skip=$first" "${until[@]}" "$source" -o - |
        wavpack -q -y "${wv_flags[@]}" --raw-pcm=44100,16,2 - -o "$dir/pipeline/$i.wv"
    done
  }
  clean_outputs() { rm -rf "$dir/ours" "$dir/pipeline"; mkdir -p "$dir/pipeline"; }

  "$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$dir/ours"  # memory and track count
  bench_one-thread() { KORVALIN_BENCH_TRACK_THREADS=1 "$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$dir/ours"; }
  with_job "$dir/sheet.cue"
  compare pipeline one-thread
}

# The APE album is encoded by our own codec at Normal; its PCM stays beside it.
album_ape() {
  need sox
  dir="$root/$build/ape"
  source="$dir/source-60min.ape"
  pcm="$dir/source-60min.pcm"
  codec="$build/bench/korvalin_bench_ape_codec"
  mkdir -p "$dir"
  cmake --build "$build" -j "${KORVALIN_JOBS:-4}" --target korvalin_bench_ape_codec MACDll >/dev/null
  if [ ! -s "$pcm" ]; then
    echo "generating $pcm and $source at Normal (once)"
    sox -R -n -r 44100 -b 16 -c 2 -e signed -L -t raw "$pcm.part" synth 3600 pinknoise vol 0.5
    mv "$pcm.part" "$pcm"
    rm -f "$source"
  fi
  if [ ! -s "$source" ]; then
    "$codec" encode "$pcm" 2 44100 2000 "$source.part"
    mv "$source.part" "$source"
  fi
  write_sheet "$source" 3600 15 "$dir/sheet.cue" WAVE
}

# APE: our split decodes each track and encodes it again at the source's level, so its floor
# is our own codec: a decode of the whole file plus an encode of its whole PCM, measured
# apart in the same run; our decoder alone against ffmpeg's on the same file. Then our
# encoder alone at each level against flac -8 on the same 5 minutes of PCM.
bench_ape() {
  need flac ffmpeg
  local dir source pcm codec
  album_ape
  local short="$dir/source-5min.pcm"
  [ -s "$short" ] || head -c $((300 * 44100 * 4)) "$pcm" >"$short"
  cat "$source" "$pcm" >/dev/null  # every run reads from the page cache
  export KORVALIN_BENCH_APE_FOLDER="$root/$build/bin"

  bench_ours() { "$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$dir/ours"; }
  bench_codec-floor() {
    "$codec" decode "$source"
    "$codec" encode "$pcm" 2 44100 2000 "$dir/floor.ape"
  }
  clean_outputs() { rm -rf "$dir/ours" "$dir/floor.ape"; }

  "$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$dir/ours"  # memory and track count
  bench_one-thread() { KORVALIN_BENCH_TRACK_THREADS=1 "$build/bench/korvalin_bench_split" "$dir/sheet.cue" "$dir/ours"; }
  with_job "$dir/sheet.cue"
  compare codec-floor one-thread

  echo "decoder alone, the whole source:"
  bench_ours() { "$codec" decode "$source"; }
  bench_ffmpeg() { ffmpeg -v error -nostdin -i "$source" -f null -; }
  clean_outputs() { :; }
  compare ffmpeg

  local level
  for level in 1000 2000 3000 4000 5000; do
    echo "encoder alone at level $level, 5 minutes of the same PCM:"
    bench_ours() { "$codec" encode "$short" 2 44100 "$level" "$dir/encoded.ape"; }
    bench_flac-8() {
      flac -s -f -8 --force-raw-format --endian=little --sign=signed --channels=2 --bps=16 --sample-rate=44100 \
        "$short" -o "$dir/encoded.flac"
    }
    clean_outputs() { rm -f "$dir/encoded.ape" "$dir/encoded.flac"; }
    compare flac-8
  done
}

# Sourced, the functions are all it gives.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0
format=${1:-}
[ -n "$format" ] || usage
build_bench "$root"
case "$format" in
  wave) bench_wave ;;
  mp3) bench_mp3 ;;
  flac) bench_flac ;;
  mpc) bench_mpc ;;
  ogg) bench_ogg ;;
  wma) bench_wma ;;
  tta) bench_tta ;;
  ape) bench_ape ;;
  wv) bench_wv ;;
  *) usage ;;
esac
