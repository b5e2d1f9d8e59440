#!/usr/bin/env bash
# The game's page played with the keyboard alone and read from Chromium's accessibility tree, with
# its About box on a phone (accessibility_play.py); then Lighthouse's accessibility audits of the
# menu, a game and the About box (lighthouse.mjs), each at a score of 1.
#   accessibility_test.sh SITE PICTURE_TOOL MOVE_TOOL WORK_DIRECTORY
set -euo pipefail
here=$(realpath "$(dirname "$0")")
source "$here/../../../script/lib/game.sh"
source "$here/../../support/needs.sh"
source "$here/../../support/serve.sh"

site=$1
if [ ! -f "$site/index.html" ]; then
    echo "skipped: no web build ($site): script/web makes one"
    exit 77
fi
needs_installed chromium chromium-driver python3-selenium busybox jq nodejs
if [ -z "${PLIMBS_WEB_DRIVER:-}" ]; then
    echo "skipped: no Lighthouse from npm (PLIMBS_WEB_DRIVER), which script/test installs"
    exit 77
fi
rm -rf "$4"
mkdir -p "$4"
cd "$4"
serve_on_loopback "$site"
at_exit "kill $server 2>/dev/null || true"

/usr/bin/python3 "$here/accessibility_play.py" "$address/" "$2" "$3"
audits=$(node "$here/lighthouse.mjs" "$PLIMBS_WEB_DRIVER" "$address/")
jq -r '"Lighthouse, accessibility of the \(.step): \(.score)" +
    (.failed | map("; failed \(.id): \(.items | join(" "))") | join(""))' <<<"$audits"
jq -se 'length == 3 and all(.score == 1)' <<<"$audits" >/dev/null
