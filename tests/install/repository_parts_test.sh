#!/usr/bin/env bash
# The parts of an apt repository that script/publish writes, from small stand-in packages of the
# game: a suite names each architecture once, however many of its packages have it; a Release
# file's Date moves on with every publish, even within one second or after the publisher's clock
# went back; apt-ftparchive keeps by-hash copies of every index and says so.
#   repository_parts_test.sh SOURCE_ROOT WORK_DIRECTORY
set -euo pipefail
root=$(realpath "$1")
work=$(realpath -m "$2")
source "$root/script/lib/repository.sh"
rm -rf "$work"
mkdir -p "$work/repo/$POOL"
cd "$work"

stand_in() {  # version architecture
    mkdir -p "package-$1/DEBIAN"
    printf 'Package: plimbs-clock\nVersion: %s\nArchitecture: %s\nMaintainer: %s\nDescription: %s\n' \
        "$1" "$2" "Tests <tests@test.invalid>" "a stand-in" >"package-$1/DEBIAN/control"
    dpkg-deb --root-owner-group -b "package-$1" "repo/$POOL/plimbs-clock_$1_$2.deb" >/dev/null
}
stand_in 3.0+deb12 amd64
stand_in 3.0+deb12u1 amd64
stand_in 3.0+deb13 arm64

[ "$(suite_architectures repo bookworm | xargs)" = amd64 ]
[ "$(suite_architectures repo trixie | xargs)" = arm64 ]
write_indexes repo bookworm "$work"
release=repo/dists/bookworm/Release
date_of() {  # Release file: its Date, in seconds
    date -u -d "$(sed -n 's/^Date: //p' "$1")" +%s
}

write_release repo bookworm
grep -qx 'Architectures: amd64' "$release"
grep -qx 'Acquire-By-Hash: yes' "$release"
packages=$(sha256sum repo/dists/bookworm/main/binary-amd64/Packages | cut -d' ' -f1)
grep -q "^ $packages .* main/binary-amd64/Packages$" "$release"
cmp repo/dists/bookworm/main/binary-amd64/Packages \
    "repo/dists/bookworm/main/binary-amd64/by-hash/SHA256/$packages"
echo "bookworm: amd64 once for two packages; by-hash copies, announced"

first=$(date_of "$release")
write_release repo bookworm
second=$(date_of "$release")
[ "$second" -gt "$first" ] || { echo "Date stayed at $first"; exit 1; }
# A Release from a clock an hour ahead: the next publish still dates later.
ahead=$(($(date -u +%s) + 3600))
sed -i "s/^Date: .*/Date: $(date -u -R -d "@$ahead")/" "$release"
write_release repo bookworm
[ "$(date_of "$release")" -gt "$ahead" ] || { echo "Date went back from $ahead"; exit 1; }
echo "Date: later on every publish, within a second and after the clock went back"
