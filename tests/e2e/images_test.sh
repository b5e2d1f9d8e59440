#!/usr/bin/env bash
# The committed images and icons must be what the image tool renders from today's clock widget.
#   images_test.sh RENDER_TOOL PICTURE_TOOL SOURCE_ROOT WORK_DIRECTORY
set -euo pipefail
tool=$1
picture=$2
source_root=$3
work=$4
rm -rf "$work"
mkdir -p "$work"
"$tool" "$work"
count=0
while IFS= read -r fresh; do
    path=${fresh#"$work"/}
    [ -f "$source_root/$path" ] || { echo "$path is rendered but not committed"; exit 1; }
    # Exact here; two levels in 255 of tolerance for another CPU's rounding in smooth scaling.
    differing=$("$picture" compare --tolerance 2 "$fresh" "$source_root/$path")
    echo "$path: $differing pixels differ"
    [ "$differing" = 0 ] || exit 1
    count=$((count + 1))
done < <(find "$work" -name '*.png' -o -name '*.bmp' | sort)
[ "$count" -eq 13 ]
echo "$count images match; run script/images after changing the drawing"
