# Minimal root file systems of Debian releases, made with debootstrap and kept for later runs,
# sourced by script/on and the repository test. Needs root.

# Where they are kept.
readonly RELEASE_ROOTS=${PLIMBS_CHROOTS:-${XDG_CACHE_HOME:-$HOME/.cache}/plimbs-clock}

# The archive that this machine's apt sources name for its own release.
archive_mirror() {
    local host mirror
    host=$(. /etc/os-release && echo "$VERSION_CODENAME")
    mirror=$(apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 'Created-By: Packages' |
        awk -v release="$host" '$1 == release {print $2; exit}')
    [ -n "$mirror" ] || { echo "no archive for '$host' in this machine's apt sources" >&2; return 1; }
    echo "$mirror"
}

# Makes a minimal Debian RELEASE in DIR, unless it is there, from the archive that this machine's
# apt sources name for its own release.
make_release_root() {  # release dir
    local release=$1 dir=$2 mirror log
    [ -d "$dir" ] && return 0
    [ -e "/usr/share/debootstrap/scripts/$release" ] ||
        { echo "this machine's debootstrap does not know the release '$release'" >&2; return 1; }
    mirror=$(archive_mirror) || return 1
    echo "making a minimal Debian $release in $dir from $mirror"
    rm -rf "$dir.partial"
    log=$dir.log
    debootstrap --variant=minbase "$release" "$dir.partial" "$mirror" >"$log" ||
        { echo "debootstrap failed; see $log" >&2; return 1; }
    # Testing and unstable sign their Release files valid for a week only. An archive that is a
    # snapshot of an older day has an expired one, which apt refuses; for such a suite, and for
    # this root file system alone, apt may take it as it is.
    if grep -q '^Valid-Until:' "$dir.partial"/var/lib/apt/lists/*_Release; then
        sed -i 's/^deb /deb [check-valid-until=no] /' "$dir.partial/etc/apt/sources.list"
    fi
    mv "$dir.partial" "$dir"
}

# Mounts what programs in the root file system DIR need: /proc, /sys, /dev, and the host's /tmp,
# so that X display numbers are free on both sides. Call it in a mount namespace of its own
# (unshare --mount), which the kernel drops, mounts and all, when the run ends.
mount_release_root() {  # dir
    mount -t proc proc "$1/proc"
    mount -t sysfs sysfs "$1/sys"
    mount --bind /dev "$1/dev"
    mount --bind /dev/pts "$1/dev/pts"
    # A bind of /dev does not carry the /dev/shm mount.
    mount -t tmpfs -o mode=1777 tmpfs "$1/dev/shm"
    mount --bind /tmp "$1/tmp"
    cp /etc/resolv.conf "$1/etc/resolv.conf"
}

# Runs a command in the root file system DIR with a clean environment, the proxies kept.
in_release_root() {  # dir command...
    local dir=$1 name environment=(HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}")
    shift
    for name in http_proxy https_proxy no_proxy; do
        if [ -n "${!name:-}" ]; then environment+=("$name=${!name}"); fi
    done
    chroot "$dir" /usr/bin/env -i "${environment[@]}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

# Free space on the file system of a folder, in KiB.
free_kib() {  # folder
    df --output=avail -k "$1" | tail -n 1 | tr -d ' '
}

# The clean root that sbuild builds packages in and autopkgtest tests them in, for RELEASE: a
# tarball of Debian's build-essential set that mmdebstrap makes once and keeps, which each build
# unpacks afresh in a user namespace of its own; its path is printed. It is made under a lock, as
# a partial file renamed into place, and recorded as whole by its checksum, written last; one that
# is not whole (cut by a kill or a full disk) is named, removed and made again. Root's subordinate
# IDs, which the namespace maps, are set up where the machine has none.
build_root_tarball() {  # release
    local release=$1 tarball sums mirror lock
    tarball=$RELEASE_ROOTS/build-$release.tar
    sums=$tarball.sha256
    if ! grep -q '^root:' /etc/subuid 2>/dev/null || ! grep -q '^root:' /etc/subgid 2>/dev/null; then
        echo "giving root subordinate user and group IDs (/etc/subuid, /etc/subgid) for its build roots" >&2
        grep -q '^root:' /etc/subuid 2>/dev/null || echo "root:100000:65536" >>/etc/subuid
        grep -q '^root:' /etc/subgid 2>/dev/null || echo "root:100000:65536" >>/etc/subgid
    fi
    mkdir -p "$RELEASE_ROOTS"
    # One maker at a time: another run waits, then takes what the first made.
    exec {lock}>"$tarball.lock"
    if ! flock --nonblock "$lock"; then
        echo "waiting for another run making the clean build root for Debian $release" >&2
        flock "$lock"
    fi
    if [ -e "$tarball" ] && ! (cd "$RELEASE_ROOTS" && sha256sum --check --status "$sums" 2>/dev/null); then
        echo "the clean build root $tarball is not whole (cut short by a kill or a full disk):" \
            "removing it and making it again" >&2
        rm -f "$tarball" "$sums"
    fi
    if [ ! -e "$tarball" ]; then
        mirror=$(archive_mirror) || return 1
        echo "making a clean build root for Debian $release in $tarball from $mirror" >&2
        rm -f "$tarball.partial"
        if ! mmdebstrap --quiet --variant=buildd --mode=unshare --format=tar "$release" \
            "$tarball.partial" "$mirror" >"$tarball.log" 2>&1 </dev/null; then
            local free
            free=$(free_kib "$RELEASE_ROOTS")
            rm -f "$tarball.partial"
            if [ "$free" -lt 1024 ]; then
                echo "the file system of $RELEASE_ROOTS is full ($free KiB free): no room for the" \
                    "clean build root for Debian $release" >&2
            else
                echo "mmdebstrap failed; see $tarball.log" >&2
            fi
            return 1
        fi
        mv "$tarball.partial" "$tarball"
        (cd "$RELEASE_ROOTS" && sha256sum "$(basename "$tarball")" >"$sums.partial") &&
            mv "$sums.partial" "$sums" || { rm -f "$sums.partial"; return 1; }
    fi
    echo "$tarball"
}

# A folder of the run's own for temporary files (sbuild unpacks its root there), held by a lock
# while its run lives: a run killed outright leaves one, which the next run removes. Open to all,
# as /tmp is, for the IDs that unpacked roots map to. Sets TMPDIR; call it in the shell of the
# run, which holds the lock. Runs sweep and make their folders one at a time, so that none takes
# a folder that another has made but not yet locked for one left by a kill.
private_tmpdir() {
    local scratch=${TMPDIR:-/tmp} folder held sweeping
    exec {sweeping}>>"$scratch/plimbs-clock-runs.lock"
    flock "$sweeping"
    for folder in "$scratch"/plimbs-clock-run.*/; do
        [ -d "$folder" ] || continue
        exec {held}<"$folder"
        if flock --nonblock "$held"; then rm -rf "$folder"; fi
        exec {held}<&-
    done
    TMPDIR=$(mktemp -d "$scratch/plimbs-clock-run.XXXXXX")
    chmod 755 "$TMPDIR"
    exec {private_tmpdir_lock}<"$TMPDIR"
    flock "$private_tmpdir_lock"
    exec {sweeping}>&-
    export TMPDIR
}
