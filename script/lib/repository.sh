# The parts of an apt repository of the game, sourced by script/publish. Debian's tools write
# them: apt-ftparchive the indexes and the Release file, appstream-generator the DEP-11 catalog.

readonly POOL=pool/main/p/plimbs-clock
# The package that carries the archive's keys to players, so that a renewed or a new key reaches
# them as an ordinary update.
readonly KEYRING_PACKAGE=plimbs-clock-archive-keyring
readonly KEYRING_POOL=pool/main/p/$KEYRING_PACKAGE
readonly KEYRING=$KEYRING_PACKAGE.pgp
# Where players' apt finds the keys: the package's file, which the install instructions put there
# first.
readonly INSTALLED_KEYRING=/usr/share/keyrings/$KEYRING
# Where the keyring package lists the suites that the repository serves, one a line.
readonly KEYRING_SUITES=/usr/share/$KEYRING_PACKAGE/suites
# How many versions of each package an index lists: the current one and the one before.
readonly KEPT_VERSIONS=2

# The codename of the Debian release a package is for, from its version: 3.0+deb12 is bookworm's,
# and so is an update of it, 3.0+deb12u1.
suite_of() {  # deb
    local version number
    version=$(dpkg-deb -f "$1" Version)
    [[ $version =~ \+deb([0-9]+)(u[0-9]+)?$ ]] || return 1
    number=${BASH_REMATCH[1]}
    # "number,Name,codename,dates...", a release a line
    awk -F, -v number="$number" '$1 == number {print $3; found = 1} END {exit !found}' \
        /usr/share/distro-info/debian.csv
}

# The newest COUNT of the packages given, newest version first, as dpkg orders versions. It takes
# the count itself: a reader that stops early, as head does, would fail its writer in a pipeline.
newest_first() {  # count deb...
    local count=$1 sorted=() deb i
    shift
    for deb in "$@"; do
        i=${#sorted[@]}
        while [ "$i" -gt 0 ] && dpkg --compare-versions "$(dpkg-deb -f "$deb" Version)" gt \
            "$(dpkg-deb -f "${sorted[i - 1]}" Version)"; do
            sorted[i]=${sorted[i - 1]}
            i=$((i - 1))
        done
        sorted[i]=$deb
    done
    printf '%s\n' "${sorted[@]:0:count}"
}

# What a suite's index lists: the kept versions of the game built for it, and of the keyring.
suite_packages() {  # repo suite
    local deb game=() keyring=()
    for deb in "$1/$POOL"/*.deb; do
        if [ "$(suite_of "$deb")" = "$2" ]; then game+=("$deb"); fi
    done
    for deb in "$1/$KEYRING_POOL"/*.deb; do
        if [ -e "$deb" ]; then keyring+=("$deb"); fi
    done
    newest_first $KEPT_VERSIONS "${game[@]}"
    if [ ${#keyring[@]} -gt 0 ]; then newest_first $KEPT_VERSIONS "${keyring[@]}"; fi
}

# The architectures of a suite's game packages.
suite_architectures() {  # repo suite
    local deb
    for deb in "$1/$POOL"/*.deb; do
        [ "$(suite_of "$deb")" = "$2" ] && dpkg-deb -f "$deb" Architecture
    done | sort -u
}

# Packages and Contents of a suite, each also compressed; the uncompressed files stay, since apt
# fetches an optional index only if the Release file lists its uncompressed name.
write_indexes() {  # repo suite work
    local repo=$1 suite=$2 tree=$3/$2 deb arch dir
    # apt-ftparchive indexes a directory, so the suite's packages get a pool of their own to walk,
    # at the same paths as in the repository.
    mkdir -p "$tree"
    suite_packages "$repo" "$suite" | while IFS= read -r deb; do
        mkdir -p "$tree/$(dirname "${deb#"$repo/"}")"
        cp "$deb" "$tree/${deb#"$repo/"}"
    done
    for arch in $(suite_architectures "$repo" "$suite"); do
        dir=$repo/dists/$suite/main/binary-$arch
        mkdir -p "$dir"
        (cd "$tree" && apt-ftparchive --arch "$arch" packages pool) >"$dir/Packages"
        (cd "$tree" && apt-ftparchive --arch "$arch" contents pool) \
            >"$repo/dists/$suite/main/Contents-$arch"
        compress "$dir/Packages" gzip xz
        compress "$repo/dists/$suite/main/Contents-$arch" gzip
    done
}

compress() {  # file compressor...
    local compressor
    for compressor in "${@:2}"; do
        case $compressor in
        gzip) gzip -9n <"$1" >"$1.gz" ;;
        xz) xz -9 -T1 <"$1" >"$1.xz" ;;
        esac
    done
}

# The DEP-11 catalog of every suite, with its icons, as software centres read it.
write_catalog() {  # repo work suite...
    local repo=$1 workspace=$2/catalog suite suites data arch tarball size icons
    shift 2
    mkdir -p "$workspace"
    suites=$(for suite in "$@"; do
        jq -n --arg suite "$suite" --args \
            '{($suite): {sections: ["main"], architectures: $ARGS.positional}}' \
            $(suite_architectures "$repo" "$suite")
    done | jq -s add)
    # The project's name becomes the catalog's Origin, plimbs-clock-CODENAME-main. Offline, the
    # generator would drop screenshots it cannot download; without downloads it keeps their own
    # addresses, which are the repository's.
    jq -n --arg root "$repo" --argjson suites "$suites" '{
        ProjectName: "plimbs-clock", ArchiveRoot: $root, Backend: "debian", MetadataType: "YAML",
        Features: {noDownloads: true, optimizePNGSize: false, metadataTimestamps: false,
                   processFonts: false, processGStreamer: false, processLocale: false,
                   immutableSuites: false},
        Icons: {"48x48": {cached: true, remote: false}, "128x128": {cached: true, remote: false}},
        Suites: $suites}' >"$workspace/asgen-config.json"
    for suite in "$@"; do
        appstream-generator process --workspace "$workspace" "$suite" >"$workspace/$suite.log" 2>&1 ||
            { cat "$workspace/$suite.log" >&2; return 1; }
        data=$workspace/export/data/$suite/main
        mkdir -p "$repo/dists/$suite/main/dep11"
        for arch in $(suite_architectures "$repo" "$suite"); do
            zcat "$data/Components-$arch.yml.gz" \
                >"$repo/dists/$suite/main/dep11/Components-$arch.yml"
            compress "$repo/dists/$suite/main/dep11/Components-$arch.yml" gzip
        done
        # The generator stamps its icon tarballs with the time of the run: packed again with a
        # fixed time, owner and order, the same catalog gives the same bytes.
        for tarball in "$data"/icons-*.tar.gz; do
            size=$(basename "$tarball" .tar.gz)
            icons=$workspace/$suite-$size
            mkdir -p "$icons"
            tar -C "$icons" -xzf "$tarball"
            # Sizes the game has no icon for get none.
            [ -n "$(ls -A "$icons")" ] || continue
            find "$icons" -type f -printf '%P\n' | LC_ALL=C sort |
                tar -C "$icons" --mtime=@0 --owner=0 --group=0 --numeric-owner --mode=0644 \
                    --no-recursion --files-from=- -cf "$repo/dists/$suite/main/dep11/$size.tar"
            compress "$repo/dists/$suite/main/dep11/$size.tar" gzip
        done
    done
}

# The suite's Release file, listing and hashing every index, with by-hash copies: apt-ftparchive
# keeps those of the last three publishes, for clients that fetched an InRelease just before a
# publish and ask for its indexes after it. Its Date moves on with every publish, or apt would keep
# the lists it has.
write_release() {  # repo suite
    local dir=$1/dists/$2 date previous release
    date=$(date -u +%s)
    if [ -f "$dir/Release" ]; then
        previous=$(date -u -d "$(sed -n 's/^Date: //p' "$dir/Release")" +%s)
        [ "$date" -gt "$previous" ] || date=$((previous + 1))
    fi
    # The last publish's signed files are no index of this one.
    rm -f "$dir/Release" "$dir/InRelease" "$dir/Release.gpg"
    release=$(mktemp)
    apt-ftparchive \
        -o APT::FTPArchive::Release::Origin="Plimb's Clock" \
        -o APT::FTPArchive::Release::Label="Plimb's Clock" \
        -o APT::FTPArchive::Release::Suite="$2" \
        -o APT::FTPArchive::Release::Codename="$2" \
        -o APT::FTPArchive::Release::Architectures="$(suite_architectures "$1" "$2" | xargs)" \
        -o APT::FTPArchive::Release::Components=main \
        -o APT::FTPArchive::Release::Description="Plimb's Clock for Debian's $2" \
        -o APT::FTPArchive::Release::Date="$(date -u -R -d "@$date")" \
        -o APT::FTPArchive::DoByHash=true \
        release "$dir" >"$release"
    install -m 644 "$release" "$dir/Release"
    rm "$release"
}

# The apt source a player installs: this suite of the repository, trusted with its own keys alone.
write_sources() {  # address suite
    cat <<SOURCES
Types: deb
URIs: $1
Suites: $2
Components: main
Signed-By: $INSTALLED_KEYRING
SOURCES
}
