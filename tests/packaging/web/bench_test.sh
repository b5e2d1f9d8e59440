#!/usr/bin/env bash
# The page's benchmarks (script/bench-web) start: each takes the tests' browser driver, which lives
# here, and says how it is run.
#   bench_test.sh SOURCE_DIRECTORY
set -euo pipefail
source "$(dirname "$0")/../../support/needs.sh"
needs_installed python3-selenium
for bench in web_startup web_network; do
    /usr/bin/python3 "$1/bench/$bench.py" --help | head -n 1
done
