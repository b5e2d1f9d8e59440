# What a player's system sees of the published repository, for tests that take a player's part:
# the keyring package and where it puts the keys, each key's fingerprint, each package's suite.
# Sourced.

readonly KEYRING_PACKAGE=plimbs-clock-archive-keyring
readonly INSTALLED_KEYRING=/usr/share/keyrings/$KEYRING_PACKAGE.pgp

# The primary keys' fingerprints in an OpenPGP key file or keyring, one a line, sorted, from gpg's
# colon listing in a home folder of its own.
fingerprints() {  # file
    local home
    home=$(mktemp -d)
    GNUPGHOME=$home gpg --batch --with-colons --show-keys "$1" 2>/dev/null |
        awk -F: '$1 == "pub" {primary = 1; next} $1 == "fpr" && primary {print $10; primary = 0}' | sort
    rm -rf "$home"
}

# The codename of the Debian release a package is for, from its version: 3.0+deb12 and
# 3.0+deb12u1 are bookworm's.
suite_of() {  # deb
    local version
    version=$(dpkg-deb -f "$1" Version)
    [[ $version =~ \+deb([0-9]+)(u[0-9]+)?$ ]] || return 1
    awk -F, -v number="${BASH_REMATCH[1]}" '$1 == number {print $3; found = 1} END {exit !found}' \
        /usr/share/distro-info/debian.csv
}

# The README's block of install commands.
install_commands() {  # README
    awk '/^## Install/ {section = 1} section && /^```sh$/ {block = 1; next}
        block && /^```$/ {exit} block {print}' "$1"
}
