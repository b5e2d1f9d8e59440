#!/usr/bin/env bash
# The game's autopkgtests (debian/tests) as Debian's CI runs them: apt installs the package that the
# package test built, with what it depends on, in a clean root of the release, where each test
# runs; every one must pass.
#   autopkgtest_test.sh SOURCE_ROOT RELEASE PACKAGE_DIRECTORY WORK_DIRECTORY
set -euo pipefail
root=$1
release=$2
packages=$3
work=$4
source "$root/tests/support/needs.sh"
source "$root/tests/support/step.sh"
source "$root/script/lib/release-root.sh"
needs_user_namespaces
needs_installed autopkgtest
tarball=$(build_root_tarball "$release")
rm -rf "$work" "$work.log"
status=0
autopkgtest --apt-upgrade --output-dir "$work" "$packages"/plimbs-clock_*.deb \
    "$packages"/source/plimbs-clock_*.dsc -- unshare --release "$release" --tarball "$tarball" \
    >"$work.log" 2>&1 || status=$?
while read -r test result _; do
    step "$test: $result"
done <"$work/summary"
[ $status -eq 0 ] || { tail -n 40 "$work.log"; echo "autopkgtest ended with status $status"; exit 1; }
