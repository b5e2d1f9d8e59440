#!/usr/bin/env bash
# The committed images and icons must be what the image tool renders from today's clock widget.
#   images_test.sh RENDER_TOOL SOURCE_ROOT WORK_DIRECTORY
set -euo pipefail
tool=$1
source_root=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
"$tool" "$work"
count=0
while IFS= read -r fresh; do
    path=${fresh#"$work"/}
    [ -f "$source_root/$path" ] || { echo "$path is rendered but not committed"; exit 1; }
    # Exact here; a sliver of tolerance for another CPU's rounding in smooth scaling.
    differing=$(compare -metric AE -fuzz 1% "$fresh" "$source_root/$path" null: 2>&1 || true)
    echo "$path: $differing pixels differ"
    [ "$differing" = 0 ] || exit 1
    count=$((count + 1))
done < <(find "$work" -name '*.png' | sort)
[ "$count" -eq 9 ]
echo "$count images match; run script/images after changing the drawing"
