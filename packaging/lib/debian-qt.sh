# Qt built from Debian 13's own qt6-base source for another platform, for script/windows
# (packaging/lib/windows-qt.sh) and script/web (packaging/lib/web-qt.sh); run on Debian 13, whose Qt
# tools (moc, rcc, uic) it builds against. Only what the game uses is built. Built once per machine
# and platform, and kept outside the checkout under a key of the source's version, the compiler's
# version and the bytes of this file and the platform's own files: change any and it is built
# anew. Debian's source builds as it is, without a patch. It builds on every core unless
# CMAKE_BUILD_PARALLEL_LEVEL says how many jobs to run.

readonly QT_CACHE=${PLIMBS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/plimbs-clock}

# Fetches a source package into the current folder with an apt of its own, whose deb-src lines
# name each archive that the machine's apt takes binary packages from: a minimal Debian has none,
# and the machine's sources, lists and locks are left as they are.
fetch_source() {  # package=version
    local state
    state=$(mktemp -d)
    apt-get indextargets --format 'deb-src $(REPO_URI) $(RELEASE) $(COMPONENT)' \
        'Created-By: Packages' | sort -u >"$state/sources.list"
    # Its files are this user's: apt's own unprivileged user, which root's apt fetches as, may not
    # reach them.
    local apt=(-o "Dir::Etc::SourceList=$state/sources.list" -o Dir::Etc::SourceParts=/dev/null
        -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache"
        -o "APT::Sandbox::User=$(id -un)")
    mkdir -p "$state/lists/partial" "$state/cache/archives/partial"
    apt-get "${apt[@]}" update -qq && apt-get "${apt[@]}" source --only-source "$1" >/dev/null
    local status=$?
    rm -rf "$state"
    return $status
}

# Prints the folder Qt for PLATFORM is installed in, building it first if need be with the CMake
# options given, after those that every platform shares.
debian_qt() {  # platform compiler_version platform_file... -- cmake_option...
    local platform=$1 compiler=$2 files=() version key cache prefix work started source
    shift 2
    while [ "$1" != -- ]; do
        files+=("$1")
        shift
    done
    shift
    version=$(apt-cache policy qt6-base-dev | awk '/Installed:/ {print $2}')
    key=$( {
        echo "$version"
        echo "$compiler"
        cat "${BASH_SOURCE[0]}" "${files[@]}"
    } | sha256sum | cut -c 1-16)
    cache=$QT_CACHE/qt-$platform
    prefix=$cache/$version-$key
    # One build at a time in a cache: a second script waits for the first's, then takes it. The
    # lock goes with the process that prints the folder.
    mkdir -p "$QT_CACHE"
    local lock
    exec {lock}>"$cache.lock"
    if ! flock --nonblock "$lock"; then
        echo "$platform: waiting for another build of Qt for $platform to end" >&2
        flock "$lock"
    fi
    if [ -f "$prefix/.complete" ]; then
        echo "$prefix"
        return
    fi
    work=$cache/work
    rm -rf "$work" "$prefix"
    mkdir -p "$work"
    started=$(date +%s)
    echo "$platform: building Qt $version for $platform in $work (once per machine)" >&2
    (cd "$work" && fetch_source "qt6-base=$version" 2>"$work/fetch.log") ||
        { echo "$platform: could not fetch Qt's source; see $work/fetch.log" >&2; return 1; }
    source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*')
    # Off on every platform: what the game does not use. Qt's own zlib, libpng, PCRE2 and HarfBuzz
    # are built in, as there are no system ones to take.
    cmake -S "$source" -B "$work/build" -G Ninja \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DQT_UNITY_BUILD=ON -DQT_GENERATE_SBOM=OFF \
        -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_testlib=OFF -DFEATURE_xml=OFF \
        -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
        -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF \
        -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF \
        -DFEATURE_pdf=OFF -DFEATURE_sessionmanager=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF \
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF \
        "$@" >"$work/configure.log" 2>&1 ||
        { echo "$platform: Qt's configuration failed; see $work/configure.log" >&2; return 1; }
    cmake --build "$work/build" >"$work/build.log" 2>&1 ||
        { echo "$platform: Qt's build failed; see $work/build.log" >&2; return 1; }
    cmake --install "$work/build" >/dev/null
    # What the game's packages carry of Qt's licences: Debian's account of every file's copyright
    # and licence, the licence texts it names, and where the source is.
    local licences=$prefix/licenses/qt6-base
    mkdir -p "$licences"
    cp "$source/debian/copyright" "$licences/copyright"
    cp -r "$source/LICENSES" "$licences/"
    printf '%s\n' "Qt's base module, as Debian's source package qt6-base $version:" \
        "  apt-get source qt6-base=$version" "  https://sources.debian.org/src/qt6-base/$version/" \
        >"$licences/SOURCE.txt"
    touch "$prefix/.complete"
    # A build under an older key is no longer used.
    find "$cache" -mindepth 1 -maxdepth 1 ! -path "$prefix" -exec rm -rf {} +
    echo "$platform: built Qt for $platform in $(($(date +%s) - started)) s" >&2
    echo "$prefix"
}
