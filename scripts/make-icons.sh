#!/usr/bin/env bash
# Makes the program's icon pictures, resources/icons/korvalin-N.png, from the drawing
# resources/icons/korvalin.svg, in the sizes the windows, the notification area and the
# desktop's icon theme use. Run it after changing the drawing and commit the pictures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-packages.sh scripts/packages/icons.txt
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" resources/icons/korvalin.svg -o "resources/icons/korvalin-$size.png"
done
