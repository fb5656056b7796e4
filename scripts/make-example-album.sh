#!/usr/bin/env bash
# Makes the small example album in the folder given (default build-run/example): twelve
# seconds of generated tones in one WAVE file, a pitch for each of three tracks, and the
# cue sheet that describes them. Nothing here is committed audio.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-run/example}
mkdir -p "$out"
audio="$out/Three Short Tones.wav"
sheet="$out/Three Short Tones.cue"

# One tone of four seconds per track, joined into the album's one file.
parts=()
for pitch in 330 440 550; do
  part="$out/.tone-$pitch.wav"
  sox -q -n -r 44100 -b 16 -c 2 "$part" synth 4 sine "$pitch" vol 0.4
  parts+=("$part")
done
sox -q "${parts[@]}" "$audio"
rm -f "${parts[@]}"

printf '%s\r\n' \
  'REM GENRE Ambient' \
  'REM DATE 2026' \
  'PERFORMER "The Example Ensemble"' \
  'TITLE "Three Short Tones"' \
  'FILE "Three Short Tones.wav" WAVE' \
  '  TRACK 01 AUDIO' \
  '    TITLE "Low Tone"' \
  '    PERFORMER "The Example Ensemble"' \
  '    INDEX 01 00:00:00' \
  '  TRACK 02 AUDIO' \
  '    TITLE "Middle Tone"' \
  '    PERFORMER "Ada Example"' \
  '    INDEX 00 00:03:60' \
  '    INDEX 01 00:04:00' \
  '  TRACK 03 AUDIO' \
  '    TITLE "High Tone & Echo"' \
  '    PERFORMER "The Example Ensemble"' \
  '    INDEX 01 00:08:00' >"$sheet"
echo "$sheet"
