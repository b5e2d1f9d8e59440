#!/usr/bin/env bash
# script/publish as a transaction, as an operator runs it, with a throwaway key locked by a
# passphrase: a publish stopped or killed at any of several points leaves the served tree byte for
# byte as it was, with no stray files left once the next publish has run; and a client reading the
# tree throughout never finds an index that InRelease names, or a package that an index names,
# missing or with another hash. The indexes list the current and the previous build only; the pool
# keeps what some index names. Windows files go to windows/, the newest two versions' with their
# checksums clear-signed. (What a publish refuses is tests/packaging/publisher's table.)
#   publish_test.sh SOURCE_ROOT PACKAGE_DIRECTORY WORK_DIRECTORY
# Needs Debian 12, where script/publish runs; exits 77 (skipped) elsewhere.
set -eEuo pipefail
# A check that fails says where, in functions too.
trap 'echo "$(basename "$0"): failed at line $LINENO: $BASH_COMMAND" >&2' ERR
root=$(realpath "$1")
packages=$(realpath -m "$2")
work=$(realpath -m "$3")
source "$root/tests/support/needs.sh"
source "$root/tests/support/step.sh"
source "$root/tests/support/windows_build.sh"

if [ "$(. /etc/os-release && echo "$VERSION_CODENAME")" != bookworm ]; then
    echo "skipped: the repository is published from Debian 12"
    exit 77
fi
needs_installed publish
needs_packages "$packages"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
deb=$(find "$packages" -maxdepth 1 -name 'plimbs-clock_*.deb' | head -n 1)
version=$(dpkg-deb -f "$deb" Version)

# Later builds, as stable updates are versioned (3.0+deb12u1, u2, ...): the same package under
# higher versions.
dpkg-deb -R "$deb" unpacked
update() {  # number [extra line in the copyright file]: the package's path
    local later=${version}u$1
    sed -i "s/^Version: .*/Version: $later/" unpacked/DEBIAN/control
    if [ -n "${2:-}" ]; then echo "$2" >>unpacked/usr/share/doc/plimbs-clock/copyright; fi
    mkdir -p "builds/$later"
    dpkg-deb --root-owner-group -b unpacked "builds/$later/plimbs-clock_${later}_amd64.deb" >/dev/null
    echo "builds/$later/plimbs-clock_${later}_amd64.deb"
}

(umask 077 && head -c 24 /dev/urandom | base64 >passphrase)
sqop generate-key --with-key-password passphrase "Test archive <archive@test.invalid>" >archive.key
sqop extract-cert <archive.key >archive.cert
publish() {  # key passphrase_file_or_empty deb...
    PLIMBS_ARCHIVE_KEY=$1 PLIMBS_ARCHIVE_KEY_PASSWORD=$2 "$root/script/publish" www "${@:3}"
}
publish archive.key passphrase "$deb" "$(update 1)" $(stand_in_windows_build windows 3.0) >/dev/null
sqop inline-verify archive.cert <www/windows/SHA256SUMS >sums.txt
(cd www/windows && sha256sum --quiet -c "$OLDPWD/sums.txt")
step "windows/: $(awk '{print $2}' sums.txt | xargs), whose SHA256SUMS verifies with the key"

# The served tree, the site with its home page and its apt repository, byte for byte: every path
# with its type, link target and mode, and every file's hash.
snapshot() {
    (cd www && find . -printf '%p %y %l %m\n' | LC_ALL=C sort &&
        find . -type f -exec sha256sum {} + | LC_ALL=C sort)
}
stray() {  # a publish's folder left beside the served tree
    find "$work" -mindepth 1 -maxdepth 1 -name '.www.publish.*'
}
# A client, as apt reads the tree: each suite's InRelease, then each index it names by its hash
# (the Release says Acquire-By-Hash), and each package the Packages indexes name; until told to
# stop, counting rounds and faults.
poll() {  # stop_file report_file
    local rounds=0 faults=0 inrelease suite hash size path file windows
    while [ ! -e "$1" ]; do
        for inrelease in www/apt/dists/*/InRelease; do
            suite=$(basename "$(dirname "$inrelease")")
            content=$(cat "www/apt/dists/$suite/InRelease" 2>/dev/null) || true
            if ! grep -q '^-----END PGP SIGNATURE-----$' <<<"$content"; then
                faults=$((faults + 1)); echo "InRelease of $suite incomplete" >&2; continue
            fi
            while read -r hash size path; do
                file=www/apt/dists/$suite/$(dirname "$path")/by-hash/SHA256/$hash
                if [ "$(sha256sum <"$file" 2>/dev/null | cut -d' ' -f1)" != "$hash" ]; then
                    faults=$((faults + 1)); echo "$suite: $path by hash $hash: missing or other" >&2
                elif [[ $path == */Packages ]]; then
                    while read -r hash path; do
                        [ "$(sha256sum <"www/apt/$path" 2>/dev/null | cut -d' ' -f1)" = "$hash" ] ||
                            { faults=$((faults + 1)); echo "$path: missing or other" >&2; }
                    done < <(awk '/^Filename: / {path = $2} /^SHA256: / {print $2, path}' "$file")
                fi
            done < <(sed -n '/^SHA256:$/,/^[^ ]/{/^ /p}' <<<"$content")
        done
        # windows/ switches whole, as one link, and a download reads the generation it found: its
        # SHA256SUMS, then the files that names (a version that a publish drops stays in the
        # generation before, which outlives the next publish).
        windows=www/$(readlink www/windows)
        content=$(cat "$windows/SHA256SUMS" 2>/dev/null) || true
        if ! grep -q '^-----END PGP SIGNATURE-----$' <<<"$content"; then
            faults=$((faults + 1)); echo "windows/SHA256SUMS incomplete" >&2
        fi
        while read -r hash path; do
            [ "$(sha256sum <"$windows/$path" 2>/dev/null | cut -d' ' -f1)" = "$hash" ] ||
                { faults=$((faults + 1)); echo "windows/$path: missing or other" >&2; }
        done < <(grep -E '^[0-9a-f]{64}  ' <<<"$content")
        for file in apt/plimbs-clock-archive-keyring.pgp index.html; do
            [ -s "www/$file" ] || { faults=$((faults + 1)); echo "$file missing or empty" >&2; }
        done
        rounds=$((rounds + 1))
    done
    echo "$rounds $faults" >"$2"
}
poll stop poll.txt 2>poll.log &
poller=$!
trap 'kill $poller 2>/dev/null || true' EXIT

# Killed at several points of its work, with a signal it can catch and with one it cannot, a
# publish leaves the tree as it was; one it catches leaves nothing beside it either.
reached() {  # point: the publish at work has reached it
    local stage
    for stage in .www.publish.*; do
        case $1 in
        copy) [ -d "$stage/new/dists/bookworm" ] && return 0 ;;
        catalog) [ -d "$stage/catalog" ] && return 0 ;;
        signing) [ "$stage/new/dists/bookworm/InRelease" -nt www/apt/dists/bookworm/InRelease ] && return 0 ;;
        esac
    done
    return 1
}
number=1
for point in copy catalog signing; do
    for signal in TERM KILL; do
        snapshot >before.txt
        number=$((number + 1))
        later=$(update $number)
        # Started as a command of its own, so that the signal reaches script/publish itself.
        PLIMBS_ARCHIVE_KEY=archive.key PLIMBS_ARCHIVE_KEY_PASSWORD=passphrase \
            "$root/script/publish" www "$later" >killed.log 2>&1 &
        publisher=$!
        # A loaded machine may take long to get there: wait while the publish runs.
        while kill -0 $publisher 2>/dev/null && ! reached $point; do
            sleep 0.01
        done
        reached $point || { cat killed.log; echo "the publish never reached $point"; exit 1; }
        kill -$signal $publisher
        wait $publisher 2>/dev/null && { echo "killed at $point, it still ended well"; exit 1; }
        # What it started holds the lock until it ends.
        flock "$work" true
        snapshot | diff before.txt - >/dev/null || { echo "killed ($signal) at $point, it changed the tree"; exit 1; }
        if [ $signal = TERM ] && [ -n "$(stray)" ]; then echo "stopped at $point, it left $(stray)"; exit 1; fi
        step "killed ($signal) at $point: the tree as it was"
    done
done

# Publishes go on beside the client, two at a time as well, with Windows builds.
for round in 1 2 3; do
    first=$(update $((number + 1)))
    second=$(update $((number + 2)))
    publish archive.key passphrase "$first" $(stand_in_windows_build windows "3.$round") >/dev/null &
    publish archive.key passphrase "$second" >/dev/null
    wait $!
    number=$((number + 2))
done
[ -z "$(stray)" ] || { echo "left $(stray)"; exit 1; }
touch stop
wait $poller
read -r rounds faults <poll.txt
step "a client read the tree $rounds times during 6 killed and 6 whole publishes: $faults faults"
[ "$faults" -eq 0 ] || { sort poll.log | uniq -c | head; exit 1; }
[ "$rounds" -ge 10 ]

# The index lists the last two builds; the pool holds no more than the indexes name.
listed=$(awk '/^Package: plimbs-clock$/ {game = 1; next} /^Package: / {game = 0}
    game && /^Version: / {print $2}' www/apt/dists/bookworm/main/binary-amd64/Packages | sort -V | xargs)
[ "$listed" = "${version}u$((number - 1)) ${version}u$number" ] || { echo "the index lists $listed"; exit 1; }
find www/apt/dists/ -path '*/binary-*/*' -type f -exec grep -h --binary-files=without-match \
    '^Filename: ' {} + | cut -d' ' -f2 | sort -u >named.txt
(cd www/apt && find pool -type f | sort) >pool.txt
diff named.txt pool.txt
step "the index lists $listed; the pool holds the $(wc -l <pool.txt) files that some index names"
sqop inline-verify archive.cert <www/windows/SHA256SUMS >sums.txt
(cd www/windows && LC_ALL=C ls | grep -v '^SHA256SUMS$') >windows.txt
awk '{print $2}' sums.txt | diff - windows.txt
[ "$(xargs <windows.txt)" = "$(echo plimbs-clock-3.{2,3}-win64{-setup.exe,.zip})" ] ||
    { echo "windows/ holds $(xargs <windows.txt)"; exit 1; }
step "windows/ holds the newest two versions' files, all that its signed SHA256SUMS names"
