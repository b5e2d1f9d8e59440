#!/usr/bin/env bash
# The committed images must be what the image tool renders from today's clock widget.
#   images_test.sh RENDER_TOOL COMMITTED_DIRECTORY WORK_DIRECTORY
set -euo pipefail
tool=$1
committed=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
"$tool" "$work"
count=0
for fresh in "$work"/*.png; do
    name=$(basename "$fresh")
    [ -f "$committed/$name" ] || { echo "$name is rendered but not committed"; exit 1; }
    # Exact here; a sliver of tolerance for another CPU's rounding in smooth scaling.
    differing=$(compare -metric AE -fuzz 1% "$fresh" "$committed/$name" null: 2>&1 || true)
    echo "$name: $differing pixels differ"
    [ "$differing" = 0 ] || exit 1
    count=$((count + 1))
done
[ "$count" -gt 0 ]
echo "$count images match; run script/images after changing the drawing"
