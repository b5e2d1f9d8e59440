#!/usr/bin/env bash
# Publishes the packages with a throwaway key to a new apt repository, serves it on 127.0.0.1 only,
# and takes a player's part in a clean minimal Debian release, 12 unless another is named (its
# package must be among them): trusts the key for that source alone,
# finds the game in the software centre's catalog before installing it, installs it and sees it
# start, then upgrades to a later build. apt must refuse a tampered InRelease and a copy of the
# repository signed by another key.
#   repository_test.sh SOURCE_ROOT PACKAGE_DIRECTORY WORK_DIRECTORY [CLIENT_RELEASE]
# Needs root, debootstrap and Debian's archive; exits 77 (skipped) where it cannot publish.
set -euo pipefail
root=$(realpath "$1")
packages=$(realpath "$2")
work=$(realpath -m "$3")
release=${4:-bookworm}
source "$root/script/lib/release-root.sh"
source "$root/script/lib/repository.sh"
client_root=$RELEASE_ROOTS/client-$release

if [ "$(. /etc/os-release && echo "$VERSION_CODENAME")" != bookworm ] || [ "$(id -u)" -ne 0 ]; then
    echo "skipped: the repository is published from Debian 12, and its client needs root"
    exit 77
fi
"$root/script/bootstrap" publish debootstrap busybox gpg libxml2-utils
mapfile -t debs < <(find "$packages" -maxdepth 1 -name '*.deb' | sort)
for deb in "${debs[@]}"; do [ "$(suite_of "$deb")" = "$release" ] && break; done
[ "$(suite_of "$deb")" = "$release" ] || { echo "no package for $release in $packages"; exit 1; }
# The client's mounts and the server live in namespaces of their own, gone when the test ends.
# The kept client and its downloaded packages serve one run at a time.
if [ -z "${PLIMBS_REPOSITORY_TEST_NAMESPACE:-}" ]; then
    mkdir -p "$RELEASE_ROOTS"
    exec {lock}>"$client_root.lock"
    if ! flock --nonblock "$lock"; then
        echo "waiting for another run with the Debian $release client to end"
        flock "$lock"
    fi
    exec env PLIMBS_REPOSITORY_TEST_NAMESPACE=1 unshare --mount --propagation private --pid \
        --fork --kill-child -- "$0" "$@"
fi

SECONDS=0
step() {  # what was done
    echo "[$(printf '%3d' $SECONDS) s] $*"
}
rm -rf "$work"
mkdir -p "$work/www"
cd "$work"

# Two throwaway keys: the archive's, kept behind a passphrase as the README advises, and another
# that must not be trusted.
(umask 077 && head -c 24 /dev/urandom | base64 >passphrase)
sqop generate-key --with-key-password passphrase \
    "Plimb's Clock test archive <archive@test.invalid>" >archive.key
sqop generate-key "Someone else <other@test.invalid>" >other.key
fingerprint() {  # key file: its primary key's fingerprint, from gpg's machine format
    gpg --show-keys --with-colons "$1" 2>/dev/null | awk -F: '$1 == "fpr" {print $10; exit}'
}

# The server: busybox's, on a free port of 127.0.0.1.
for port in $(shuf -i 20000-60000 -n 20); do
    busybox httpd -f -p "127.0.0.1:$port" -h "$work/www" &
    server=$!
    sleep 0.2
    kill -0 $server 2>/dev/null && break
done
kill -0 $server
address=http://127.0.0.1:$port

publish() {  # directory key deb...
    local directory=$1 key=$2 password=()
    shift 2
    [ "$key" != archive.key ] || password=(PLIMBS_ARCHIVE_KEY_PASSWORD=passphrase)
    env "${password[@]}" PLIMBS_REPOSITORY_URL="$address/$directory/" PLIMBS_ARCHIVE_KEY="$key" \
        "$root/script/publish" "www/$directory" "$@" >/dev/null
}
publish good archive.key "${debs[@]}"
publish other-key other.key "${debs[@]}"
# The same packages give the same indexes and catalog, icons included; only what names the key,
# the address and the time differs.
diff -r --exclude='*Release*' --exclude='*.sources' --exclude='*.pgp' www/good www/other-key
cp -a www/good www/tampered
sed -i 's/^Label: .*/Label: Not the archive/' www/tampered/dists/$release/InRelease
step "published $(basename -a "${debs[@]}" | xargs), a copy signed by another key with the same indexes, and a tampered copy"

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
    [[ $image == "$repository"* ]] && [ -f "www/good/${image#"$repository"}" ] ||
        { echo "the metainfo names $image, which the repository at $repository does not hold"; exit 1; }
done
step "the metainfo's $images screenshots are in the published tree"

# The client: a minimal Debian 12, laid over the kept one afresh for every run; the packages it
# downloads are kept for the next.
make_release_root $release "$client_root"
archives=$client_root.archives
mkdir -p upper overlay client "$archives/partial"
mount -t overlay overlay -o "lowerdir=$client_root,upperdir=upper,workdir=overlay" client
mount_release_root client
mount --bind "$archives" client/var/cache/apt/archives
in_client() {  # shell command
    in_release_root client /bin/sh -ec "$1"
}
quietly() {  # shell command: its output is kept in client.log
    in_client "$1" >>client.log 2>&1
}
step "client ready"

# As the README tells a player: the software centre's catalog and icons come with AppStream and
# apt-config-icons, which GNOME Software and Discover depend on.
quietly "apt-get update && apt-get install -y --no-install-recommends appstream apt-config-icons"
keyring=/etc/apt/keyrings/plimbs-clock-archive-keyring.pgp
quietly "mkdir -p /etc/apt/keyrings
    /usr/lib/apt/apt-helper download-file $address/good/plimbs-clock-archive-keyring.pgp $keyring
    /usr/lib/apt/apt-helper download-file $address/good/dists/$release/plimbs-clock.sources \
        /etc/apt/sources.list.d/plimbs-clock.sources"
[ "$(fingerprint "client$keyring")" = "$(fingerprint archive.key)" ]
quietly "apt-get update"
step "client trusts the archive's key for its source, and apt-get update took it"

# The catalog names the package before it is installed: after, the installed metainfo would
# name the game as well.
in_client "appstreamcli dump org.example.PlimbsClock" >catalog.xml
grep -q '<pkgname>plimbs-clock</pkgname>' catalog.xml
grep -q '<icon type="cached"' catalog.xml
ls client/var/lib/apt/lists/*_good_dists_${release}_main_dep11_icons-64x64.tar* >/dev/null
step "the catalog lists the game with package plimbs-clock and its icons"

version=$(dpkg-deb -f "$deb" Version)
quietly "apt-get install -y --no-install-recommends plimbs-clock"
[ "$(in_client "dpkg-query -W -f '\${Version}' plimbs-clock")" = "$version" ]
# Started on Qt's offscreen platform, the game runs until it is stopped.
status=0
in_client "QT_QPA_PLATFORM=offscreen timeout 3 /usr/games/plimbs-clock" >>client.log 2>&1 || status=$?
[ $status -eq 124 ]
step "installed $version, and it started"

# A later build, as a stable update is versioned: the same package under a higher version.
later=${version}u1
dpkg-deb -R "$deb" later
sed -i "s/^Version: .*/Version: $later/" later/DEBIAN/control
dpkg-deb --root-owner-group -b later "plimbs-clock_${later}_amd64.deb" >/dev/null
packages_index=www/good/dists/$release/main/binary-amd64
first_index=$(sha256sum "$packages_index/Packages" | cut -d' ' -f1)
publish good archive.key "plimbs-clock_${later}_amd64.deb"
# A client that fetched the InRelease just before may still ask for the index it names.
[ -f "$packages_index/by-hash/SHA256/$first_index" ]
# A publish without the key, with a passphrase file it cannot read, or that would put other
# bytes under a name in the pool, must leave the repository as it was, byte for byte.
mkdir rebuilt
echo "rebuilt" >>later/usr/share/doc/plimbs-clock/copyright
dpkg-deb --root-owner-group -b later "rebuilt/plimbs-clock_${later}_amd64.deb" >/dev/null
cp -a www/good before-refusals
if PLIMBS_ARCHIVE_KEY= "$root/script/publish" www/good "$deb" 2>/dev/null ||
    PLIMBS_ARCHIVE_KEY=archive.key PLIMBS_ARCHIVE_KEY_PASSWORD=no-such-passphrase-file \
        "$root/script/publish" www/good "$deb" 2>/dev/null ||
    publish good archive.key "rebuilt/plimbs-clock_${later}_amd64.deb" 2>/dev/null; then
    echo "script/publish took a package without the key or its passphrase, or other bytes" \
        "under a name in its pool"
    exit 1
fi
diff -r before-refusals www/good
quietly "apt-get update && apt-get upgrade -y"
[ "$(in_client "dpkg-query -W -f '\${Version}' plimbs-clock")" = "$later" ]
step "published $later, and apt-get upgrade took it"

# A copy whose InRelease was changed, and a copy signed by another key: apt must take neither.
for copy in tampered other-key; do
    sed -i "s|^URIs: .*|URIs: $address/$copy/|" client/etc/apt/sources.list.d/plimbs-clock.sources
    status=0
    in_client "apt-get update" >"refused-$copy.log" 2>&1 || status=$?
    grep -E '^(E|W): ' "refused-$copy.log" | sed "s|^|    $copy: |" || true
    [ $status -eq 100 ] || { echo "apt-get update took the $copy copy: status $status"; exit 1; }
done
step "apt refused the tampered copy and the copy signed by another key"
