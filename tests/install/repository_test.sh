#!/usr/bin/env bash
# Publishes the packages with throwaway keys to a new apt repository, serves it on 127.0.0.1 only,
# and takes a player's part in a clean minimal Debian release, 12 unless another is named: installs
# as the README says (the archive's keys and the apt source for this release, then the game with
# the keyring package), finding the game in the software centre's catalog before installing it,
# and sees it start. Then the player keeps updating for years: the key's expiry is extended and
# published before it runs out, and the client still takes updates once the first expiry is past
# (its clock moved there; it refuses the key as first published); a planned change to a new key,
# announced first, is followed too. apt must refuse a tampered InRelease and a copy of the
# repository signed by another key.
#   repository_test.sh SOURCE_ROOT WORK_DIRECTORY CLIENT_RELEASE PACKAGE_DIRECTORY...
# The packages hold one for the client's release, and for Debian 13, which a Debian 12 client
# upgrades to.
# Needs root, debootstrap and Debian's archive; exits 77 (skipped) where it cannot publish or
# make its client, and after the rest where a Debian 12 client has no Debian 13 package to upgrade to.
set -eEuo pipefail
# A check that fails says where, in functions too.
trap 'echo "$(basename "$0"): failed at line $LINENO: $BASH_COMMAND" >&2' ERR
root=$(realpath "$1")
work=$(realpath -m "$2")
release=$3
shift 3
source "$root/script/lib/release-root.sh"
source "$root/tests/support/archive.sh"
source "$root/tests/support/needs.sh"
source "$root/tests/support/serve.sh"
client_root=$RELEASE_ROOTS/client-$release

if [ "$(. /etc/os-release && echo "$VERSION_CODENAME")" != bookworm ]; then
    echo "skipped: the repository is published from Debian 12"
    exit 77
fi
# The client's mounts are kept private.
needs_private_mounts
needs_installed publish site debootstrap
# A Debian 12 client upgrades to Debian 13 with its package where the package tests could build it
# (in a clean root), and is tried without the upgrade where not.
if [ "$release" = bookworm ]; then needs_packages "${@:1:1}"; else needs_packages "$@"; fi
# The client's mounts and the server live in namespaces of their own, gone when the test ends.
# The kept client and its downloaded packages serve one run at a time.
if [ -z "${PLIMBS_REPOSITORY_TEST_NAMESPACE:-}" ]; then
    rm -rf "$work"
    mkdir -p "$work/packages"
    for directory in "$@"; do
        [ ! -d "$directory" ] || find "$directory" -maxdepth 1 -name 'plimbs-clock_*.deb' -exec cp {} "$work/packages/" \;
    done
    mkdir -p "$RELEASE_ROOTS"
    exec {lock}>"$client_root.lock"
    if ! flock --nonblock "$lock"; then
        echo "waiting for another run with the Debian $release client to end"
        flock "$lock"
    fi
    exec env PLIMBS_REPOSITORY_TEST_NAMESPACE=1 unshare --mount --propagation private --pid \
        --fork --kill-child -- "$0" "$root" "$work" "$release"
fi
# libfaketime names its shared clock after the pid that makes it, in /dev/shm; the runs for other
# releases, in PID namespaces of their own, count the same pids, and one's exit removed the other's
# clock. Each run gets a /dev/shm of its own, which also goes with the run.
mount -t tmpfs -o mode=1777 tmpfs /dev/shm
mapfile -t debs < <(find "$work/packages" -maxdepth 1 -name 'plimbs-clock_*.deb' | sort)
package_for() {  # release: the path of its package among the debs
    local deb
    for deb in "${debs[@]}"; do
        if [ "$(suite_of "$deb")" = "$1" ]; then echo "$deb"; return; fi
    done
    echo "no package for Debian $1 among $(basename -a "${debs[@]}" | xargs)" >&2
    return 1
}
deb=$(package_for "$release")
cd "$work"
source "$root/tests/support/step.sh"
mkdir -p www
version=$(dpkg-deb -f "$deb" Version)

# Over HTTPS, as the site is served, from a throwaway authority that the client trusts.
serve_https_on_loopback "$work/www" "$work/https" "$work/authority.crt"

# The client: a minimal Debian, laid over the kept one afresh for every run; the packages it
# downloads are kept for the next.
make_release_root "$release" "$client_root"
archives=$client_root.archives
mkdir -p upper overlay client "$archives/partial"
# Only Debian's packages are worth keeping: this run's own bear the names of an earlier run's, with
# other keys in them, and apt would take a kept file of the same name and size.
rm -f "$archives"/plimbs-clock*.deb
mount -t overlay overlay -o "lowerdir=$client_root,upperdir=upper,workdir=overlay" client
mount_release_root client
mount --bind "$archives" client/var/cache/apt/archives
# The client's clock is moved past the key's expiry with libfaketime, not waited for: this
# machine's library, bound into the client, serves every release's C library.
faketime_library=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
mkdir -p "client${faketime_library%/*}"
mount --bind -o ro "${faketime_library%/*}" "client${faketime_library%/*}"
clock=()
in_client() {  # shell command, run at the client's time
    in_release_root client env "${clock[@]}" /bin/sh -ec "$1"
}
installed() {  # package: its version on the client
    in_client "dpkg-query -W -f '\${Version}' $1"
}
move_clock() {  # seconds ahead of the real time
    clock=(LD_PRELOAD="$faketime_library" FAKETIME="+$1" FAKETIME_DONT_FAKE_MONOTONIC=1)
}
quietly() {  # shell command: its output is kept in client.log
    in_client "$1" >>client.log 2>&1
}
# As the README tells a player: the software centre's catalog and icons come with AppStream and
# apt-config-icons, which GNOME Software and Discover depend on.
quietly "apt-get update && apt-get install -y --no-install-recommends appstream apt-config-icons"
step "client ready: a minimal Debian $release"

# The archive's key, made with gpg as the README says, behind a passphrase, and short-lived: it
# expires a day after it is made, where the client's clock is moved. Another key, which no client
# may trust.
# gpg keeps its sockets in its home folder, whose path must stay short.
GNUPGHOME=$(mktemp -d)
export GNUPGHOME
trap 'rm -rf "$GNUPGHOME"' EXIT
(umask 077 && head -c 24 /dev/urandom | base64 >passphrase)
gpg_batch=(gpg --batch --quiet --pinentry-mode loopback --passphrase-file passphrase)
lifetime=$((24 * 3600))
"${gpg_batch[@]}" --quick-generate-key "Plimb's Clock test archive <archive@test.invalid>" \
    ed25519 sign "seconds=$lifetime" 2>/dev/null
first_expiry=$(($(date +%s) + lifetime))
archive_fingerprint=$(gpg --with-colons --list-secret-keys | awk -F: '$1 == "fpr" {print $10; exit}')
export_key() {
    (umask 077 && "${gpg_batch[@]}" --export-secret-keys --armor "$archive_fingerprint" >archive.key)
}
export_key
sqop generate-key "Someone else <other@test.invalid>" >other.key

publish() {  # directory key [option...] -- [deb...]
    local directory=$1 key=$2 password=() options=()
    shift 2
    while [ "$1" != -- ]; do
        options+=("$1")
        shift
    done
    shift
    [ "$key" != archive.key ] || password=(PLIMBS_ARCHIVE_KEY_PASSWORD=passphrase)
    env "${clock[@]}" "${password[@]}" PLIMBS_REPOSITORY_URL="$address/$directory/apt/" PLIMBS_ARCHIVE_KEY="$key" \
        "$root/script/publish" "${options[@]}" "www/$directory" "$@" >>publish.log
}
# Later builds, as stable updates are versioned: the same package under a higher version.
dpkg-deb -R "$deb" unpacked
update() {  # number: the package's path
    local later=${version}u$1
    sed -i "s/^Version: .*/Version: $later/" unpacked/DEBIAN/control
    dpkg-deb --root-owner-group -b unpacked "plimbs-clock_${later}_amd64.deb" >/dev/null
    echo "plimbs-clock_${later}_amd64.deb"
}
publish good archive.key -- "${debs[@]}"
publish other-key other.key -- "${debs[@]}"
# The same packages give the same catalog, icons included, whoever signs it.
diff -r --exclude=by-hash "www/good/apt/dists/$release/main/dep11" \
    "www/other-key/apt/dists/$release/main/dep11"
cp -a www/good www/tampered
sed -i 's/^Label: .*/Label: Not the archive/' "www/tampered/apt/dists/$release/InRelease"
step "published $(basename -a "${debs[@]}" | xargs), a copy signed by another key with the same catalog, and a tampered copy"

# Software centres fetch what the game's metainfo names in the repository, its screenshots, from
# the published tree: every such address lies under the repository's, taken as the directory
# that apt takes it for, and names a file there.
repository=$(cmake -DPRINT=PLIMBS_REPOSITORY -P "$root/cmake/Addresses.cmake")
repository=${repository%/}/
dpkg-deb --fsys-tarfile "$deb" |
    tar -xO ./usr/share/metainfo/org.example.PlimbsClock.metainfo.xml >metainfo.xml
images=$(xmllint --xpath 'count(//screenshot/image)' metainfo.xml)
[ "$images" -ge 2 ]
for ((i = 1; i <= images; i++)); do
    image=$(xmllint --xpath "string((//screenshot/image)[$i])" metainfo.xml)
    [[ $image == "$repository"* ]] && [ -f "www/good/apt/${image#"$repository"}" ] ||
        { echo "the metainfo names $image, which the repository at $repository does not hold"; exit 1; }
done
step "the metainfo's $images screenshots are in the published tree"

# The README's commands, as they stand there but for the repository's address and apt's
# questions, on the player's release; and on a release the game is not packaged for, where they
# must stop at once and change nothing.
install_commands "$root/README.md" |
    sed -e "s|^\( *site=\).*|\1$address/good/apt|" \
        -e 's|apt-get install |apt-get install -y --no-install-recommends |' >install.sh
grep -q "site=$address/good/apt" install.sh
cp install.sh client/root/install.sh
sed 's/^VERSION_CODENAME=.*/VERSION_CODENAME=sid/' client/etc/os-release >os-release.sid
mount --bind os-release.sid client/etc/os-release
(cd client && find etc/apt usr/share/keyrings | sort) >files-before.txt
in_client "sh /root/install.sh" >other-release.log 2>&1
(cd client && find etc/apt usr/share/keyrings | sort) | diff files-before.txt -
grep -q "not for this system" other-release.log
umount client/etc/os-release
step "on another release, the README's commands said so and changed nothing"

# A minimal Debian has no certificates for HTTPS; the README's commands install them, and with
# them this test's authority.
[ ! -e client/usr/sbin/update-ca-certificates ] || { echo "the client has ca-certificates already"; exit 1; }
mkdir -p client/usr/local/share/ca-certificates
cp authority.crt client/usr/local/share/ca-certificates/plimbs-clock-test.crt
quietly "sh /root/install.sh"
[ "$(fingerprints "client$INSTALLED_KEYRING")" = "$archive_fingerprint" ]
[ "$(dpkg-query --admindir=client/var/lib/dpkg -S "$INSTALLED_KEYRING" | cut -d: -f1)" = "$KEYRING_PACKAGE" ]
[ "$(installed plimbs-clock)" = "$version" ]
# Started on Qt's offscreen platform, the game runs until it is stopped.
game_starts() {
    local status=0
    in_client "QT_QPA_PLATFORM=offscreen timeout 3 /usr/games/plimbs-clock" >>client.log 2>&1 || status=$?
    [ $status -eq 124 ]
}
game_starts
step "the README's commands installed $version with $KEYRING_PACKAGE $(installed $KEYRING_PACKAGE), trusting the archive's key for its source; the game started"

# The catalog that apt fetched for software centres names the package, with its icons.
zcat client/var/lib/apt/lists/*_good_apt_dists_${release}_main_dep11_Components-amd64.yml.gz |
    grep -qx 'Package: plimbs-clock'
in_client "appstreamcli dump org.example.PlimbsClock" >catalog.xml
grep -q '<pkgname>plimbs-clock</pkgname>' catalog.xml
grep -q '<icon type="cached"' catalog.xml
ls client/var/lib/apt/lists/*_good_apt_dists_${release}_main_dep11_icons-64x64.tar* >/dev/null
step "the catalog lists the game with package plimbs-clock and its icons"

upgrade() {  # what the client should have after it: the game's version and the keys' fingerprints
    quietly "apt-get update && apt-get upgrade -y"
    [ "$(installed plimbs-clock)" = "$1" ] ||
        { echo "the client has $(installed plimbs-clock), not $1"; tail -n 20 client.log; exit 1; }
    [ "$(fingerprints "client$INSTALLED_KEYRING" | xargs)" = "$2" ] ||
        { echo "the client trusts $(fingerprints "client$INSTALLED_KEYRING" | xargs), not $2"; exit 1; }
}
packages_index=www/good/apt/dists/$release/main/binary-amd64
first_index=$(sha256sum "$packages_index/Packages" | cut -d' ' -f1)

point_client_at() {  # directory of www
    sed -i "s|^URIs: .*|URIs: $address/$1/apt/|" client/etc/apt/sources.list.d/plimbs-clock.sources
}
refused() {  # name: whether the client's apt refuses the repository it points at, its output kept
    local status=0
    in_client "apt-get update --error-on=any" >"refused-$1.log" 2>&1 || status=$?
    [ $status -eq 100 ]
}

# The key's expiry extended before it runs out. A player who missed the publish that brought it
# refuses what is signed after the first expiry: with the publisher's and the client's clocks an
# hour past it, the client still trusts the key only as first published.
"${gpg_batch[@]}" --quick-set-expire "$archive_fingerprint" 1y
export_key
past_first_expiry=$((first_expiry - $(date +%s) + 3600))
move_clock $past_first_expiry
[ "$(in_client 'date +%s')" -gt "$first_expiry" ]
publish late archive.key -- "${debs[@]}"
point_client_at late
refused late || { echo "the client took what the key signed after it expired"; exit 1; }
point_client_at good
clock=()
step "past the key's first expiry by the clocks, a client without the extension refused it"

# Players who update in time take the renewed key with their next update.
publish good archive.key -- "$(update 1)"
# A client that fetched the InRelease just before may still ask for the index it names.
[ -f "$packages_index/by-hash/SHA256/$first_index" ]
upgrade "${version}u1" "$archive_fingerprint"
step "extended the key, published ${version}u1 and $KEYRING_PACKAGE $(installed $KEYRING_PACKAGE): the client took both"

# Past the first expiry again, the client that took the extension takes what was refused before,
# and later publishes.
move_clock $past_first_expiry
point_client_at late
! refused late || { echo "with the extension, the client still refused what the key signed"; exit 1; }
point_client_at good
publish good archive.key -- "$(update 2)"
upgrade "${version}u2" "$archive_fingerprint"
step "past the key's first expiry by the clocks, the client took what it refused before, and ${version}u2"

# A change of keys: announced with the old key, which players' next update brings, then made.
sqop generate-key "Plimb's Clock next archive key <next@test.invalid>" >next.key
sqop extract-cert <next.key >next.cert
next_fingerprint=$(fingerprints next.cert)
publish good archive.key --add-key next.cert --
upgrade "${version}u2" "$(printf '%s\n' "$archive_fingerprint" "$next_fingerprint" | sort | xargs)"
publish good next.key --drop-key "$archive_fingerprint" -- "$(update 3)"
upgrade "${version}u3" "$next_fingerprint"
step "announced the next key, then signed ${version}u3 with it alone: the client followed"

# Debian 12 upgraded as Debian's release notes tell: Debian's own source moved to Debian 13, then a
# full upgrade, which leaves other sources as they are. The keyring package moves the game's
# source along, so that the player's next update brings the build for Debian 13.
if [ "$release" = bookworm ] && ! package_for trixie >/dev/null 2>&1; then
    not_tried="the upgrade to Debian 13, which needs its package"
elif [ "$release" = bookworm ]; then
    next=trixie
    next_version=$(dpkg-deb -f "$(package_for $next)" Version)
    sed -i "s/ $release / $next /" client/etc/apt/sources.list
    upgrade_system() {
        quietly "export DEBIAN_FRONTEND=noninteractive && apt-get update &&
            apt-get full-upgrade -y -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold"
    }
    upgrade_system
    [ "$(. client/etc/os-release && echo "$VERSION_CODENAME")" = $next ]
    sources=client/etc/apt/sources.list.d/plimbs-clock.sources
    [ "$(sed -n 's/^Suites: //p' $sources)" = $next ] ||
        { echo "the game's source stayed at $(sed -n 's/^Suites: //p' $sources)"; exit 1; }
    upgrade_system
    [ "$(installed plimbs-clock)" = "$next_version" ] ||
        { echo "after the upgrade the client has $(installed plimbs-clock), not $next_version"; exit 1; }
    game_starts
    step "upgraded to Debian $next, the client moved the game's source along and took $next_version, which started"
fi

# A copy whose InRelease was changed, and a copy signed by another key: apt must take neither.
for copy in tampered other-key; do
    point_client_at $copy
    refused $copy || { echo "apt-get update took the $copy copy"; exit 1; }
done
step "apt refused the tampered copy and the copy signed by another key"
if [ -n "${not_tried:-}" ]; then
    echo "skipped: $not_tried; everything before and after it passed"
    exit 77
fi
