#!/usr/bin/env bash
# What the page loads stays within its budget, as a server sends it with brotli: a phone on a slow
# network waits for every byte. The program leaves Qt's fonts and standard icons out by Qt's own
# internal names (app/QtResourcesLeftOut.cpp); a Qt that renamed either would bring back about
# 400 KB, which this catches.
#   size_test.sh SITE
set -euo pipefail
site=$1
if [ ! -f "$site/index.html" ]; then
    echo "skipped: no web build ($site): script/web makes one"
    exit 77
fi
readonly PAGE_BUDGET=1800000 PROGRAM_BUDGET=1700000
total=0
for file in index.html play.js plimbs-clock.js qtloader.js plimbs-clock.wasm service-worker.js \
    manifest.webmanifest favicon.png icon.png; do
    sent=$site/$file
    [ -f "$sent.br" ] && sent=$sent.br
    [ -f "$sent" ] || { echo "the build has no $file"; exit 1; }
    size=$(stat -c %s "$sent")
    echo "$file: $size bytes as sent"
    total=$((total + size))
done
program=$(stat -c %s "$site/plimbs-clock.wasm.br")
echo "all the page loads: $total bytes (budget $PAGE_BUDGET); the program: $program (budget $PROGRAM_BUDGET)"
[ "$total" -le $PAGE_BUDGET ] && [ "$program" -le $PROGRAM_BUDGET ] ||
    { echo "the page has grown past its budget"; exit 1; }
