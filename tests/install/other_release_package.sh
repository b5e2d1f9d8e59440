#!/usr/bin/env bash
# Builds the game's package for another Debian release with script/on, once for the tests that
# publish it.
#   other_release_package.sh SOURCE_ROOT RELEASE OUTPUT_DIRECTORY
# OUTPUT_DIRECTORY lies within the checkout, which script/on binds into the release's root.
# Needs root and Debian's archive; exits 77 (skipped) where it cannot run, as they do.
set -euo pipefail
root=$(realpath "$1")
release=$2
out=$(realpath -m "$3")
source "$root/tests/support/needs.sh"
source "$root/tests/support/step.sh"

if [ "$(. /etc/os-release && echo "$VERSION_CODENAME")" != bookworm ]; then
    echo "skipped: the repository is published from Debian 12"
    exit 77
fi
needs_private_mounts
needs_installed debootstrap
rm -rf "$out"
mkdir -p "$out"
"$root/script/on" "$release" package "$(realpath --relative-to="$root" "$out")" >"$out.log" 2>&1 ||
    { cat "$out.log"; exit 1; }
step "built $(find "$out" -name "*.deb" -printf "%f ") on Debian $release"
