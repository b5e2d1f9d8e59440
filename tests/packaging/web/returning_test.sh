#!/usr/bin/env bash
# A returning player's visits as hosts and publishes go wrong and are put right (returning_test.py).
#   returning_test.sh SOURCE_DIRECTORY SITE WORK_DIRECTORY
set -euo pipefail
source "$(dirname "$0")/../../support/needs.sh"
if [ ! -f "$2/index.html" ]; then
    echo "skipped: no web build ($2): script/web makes one"
    exit 77
fi
needs_installed chromium chromium-driver python3-selenium cmake
exec /usr/bin/python3 "$(dirname "$0")/returning_test.py" "$@"
