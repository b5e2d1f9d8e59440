# The archive's keys, sourced by script/publish: the keyring that players trust, and the package
# that carries it to them. Reads keys with gpg in a home folder of its own, never the user's.

# The primary keys' fingerprints in gpg's colon listing, one a line, sorted.
primary_fingerprints() {
    awk -F: '$1 == "pub" {primary = 1; next} $1 == "fpr" && primary {print $10; primary = 0}' | sort
}

# gpg with a home folder of its own; what it says on stderr is shown only when it fails.
home_gpg() {  # home argument...
    local home=$1 status=0
    shift
    GNUPGHOME=$home gpg --batch "$@" 2>"$home/errors" || status=$?
    if [ $status -ne 0 ]; then
        echo "gpg $*: status $status" >&2
        cat "$home/errors" >&2
    fi
    return $status
}

# The primary keys' fingerprints in an OpenPGP key file or keyring, one a line, sorted.
fingerprints() {  # file
    local home
    home=$(mktemp -d)
    home_gpg "$home" --show-keys --with-colons "$1" | primary_fingerprints
    rm -rf "$home"
}

# A keyring of the keys in the files given, less those dropped: each key once, its signatures from
# every file merged (so a key whose expiry was extended carries the extension), in the order of
# their fingerprints, so that the same keys give the same bytes.
make_keyring() {  # output drop_fingerprints file...
    local output=$1 drop=$2 home fingerprint
    shift 2
    # gpg keeps its sockets in its home folder, whose path must stay short.
    home=$(mktemp -d)
    home_gpg "$home" --quiet --import "$@"
    for fingerprint in $drop; do
        home_gpg "$home" --yes --quiet --delete-keys "$fingerprint"
    done
    : >"$output"
    for fingerprint in $(home_gpg "$home" --with-colons --list-keys | primary_fingerprints); do
        home_gpg "$home" --export "$fingerprint" >>"$output"
    done
    gpgconf --homedir "$home" --kill all 2>/dev/null || true
    rm -rf "$home"
}

# The version of a new keyring package: the day's date, numbered on from the day's earlier ones,
# and after every version already made.
keyring_version() {  # newest_version_or_empty
    local day newest=$1
    day=$(date -u +%Y.%m.%d)
    if [ -z "$newest" ] || dpkg --compare-versions "$day" gt "$newest"; then
        echo "$day"
    elif [[ $newest =~ ^$day(\.([0-9]+))?$ ]]; then
        echo "$day.$((${BASH_REMATCH[2]:-0} + 1))"
    else
        echo "$newest.1"  # the newest is dated after today: the clock went back
    fi
}

# The keyring package of a version, carrying the keyring where players' apt reads it and the
# suites the repository serves, with the game package's maintainer, home page and copyright. Its
# files are dated the version's day. When Debian is upgraded to another release, its script moves
# the game's apt source to that release's suite where the repository serves one: Debian's upgrade
# leaves other sources as they are, and the player would stay on the old release's build.
make_keyring_package() {  # keyring suites_file version game_deb output_dir work_dir
    local keyring=$1 suites=$2 version=$3 game=$4 out=$5 tree=$6/keyring-package doc epoch
    doc=$tree/usr/share/doc/$KEYRING_PACKAGE
    epoch=$(date -u -d "$(cut -d. -f1-3 <<<"$version" | tr . -)" +%s)
    rm -rf "$tree"
    mkdir -p "$tree/DEBIAN" "$tree/usr/share/keyrings" "$doc"
    install -m 644 "$keyring" "$tree$INSTALLED_KEYRING"
    install -D -m 644 "$suites" "$tree$KEYRING_SUITES"
    # base-files installs os-release anew with every release.
    echo "interest-noawait /usr/lib/os-release" >"$tree/DEBIAN/triggers"
    install -m 755 /dev/stdin "$tree/DEBIAN/postinst" <<POSTINST
#!/bin/sh
# Keeps the game's apt source at the suite of the release that the system runs.
set -e
sources=/etc/apt/sources.list.d/plimbs-clock.sources
[ "\$1" = configure ] || [ "\$1" = triggered ] || exit 0
[ -f "\$sources" ] || exit 0
codename=\$(. /etc/os-release && echo "\$VERSION_CODENAME")
current=\$(sed -n 's/^Suites: *//p' "\$sources")
case "\$codename" in "\$current" | *[!a-z]* | "") exit 0 ;; esac
if grep -qx "\$codename" $KEYRING_SUITES; then
    sed -i "s/^Suites: .*/Suites: \$codename/" "\$sources"
    echo "Plimb's Clock: the game's apt source now follows Debian \$codename, as the system does;"
    echo "Plimb's Clock: 'apt update' and 'apt full-upgrade' bring the game's build for it."
else
    echo "Plimb's Clock: its repository has no build for Debian \$codename; the game's apt source"
    echo "Plimb's Clock: stays at \$current, and the game at its build for that release."
fi
POSTINST
    dpkg-deb --fsys-tarfile "$game" | tar -xO ./usr/share/doc/plimbs-clock/copyright >"$doc/copyright"
    printf '%s (%s) unstable; urgency=medium\n\n  * %s\n\n -- %s  %s\n' \
        "$KEYRING_PACKAGE" "$version" "The archive's keys as of this day." \
        "$(dpkg-deb -f "$game" Maintainer)" "$(date -u -R -d "@$epoch")" | gzip -9n >"$doc/changelog.gz"
    cat >"$tree/DEBIAN/control" <<CONTROL
Package: $KEYRING_PACKAGE
Version: $version
Architecture: all
Multi-Arch: foreign
Maintainer: $(dpkg-deb -f "$game" Maintainer)
Section: misc
Priority: optional
Homepage: $(dpkg-deb -f "$game" Homepage)
Description: OpenPGP keys of Plimb's Clock's apt repository
 The keys that sign the apt repository of the game Plimb's Clock, which its
 apt source trusts for that repository alone. Updates of this package bring a
 key's extended expiry, or the next key of a planned change, before the
 repository needs them.
CONTROL
    (cd "$tree" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$tree/DEBIAN/md5sums"
    chmod -R u=rwX,go=rX "$tree"
    find "$tree" -exec touch -h -d "@$epoch" {} +
    SOURCE_DATE_EPOCH=$epoch dpkg-deb --root-owner-group -Zxz -b "$tree" \
        "$out/${KEYRING_PACKAGE}_${version}_all.deb" >/dev/null
}
