# Qt for Windows, built from Debian's own qt6-base source with MinGW-w64, for script/windows; run on
# Debian 13, whose Qt tools (moc, rcc, uic) it builds against. Only what the game uses is built:
# Core, Gui and Widgets, the windows platform plugin, the Windows styles and PNG. Built once per
# machine, and kept outside the checkout under a key of the source's version, the compiler's version
# and the bytes of this file and the toolchain file: change any and it is built anew. Debian's
# source builds as it is, without a patch.

readonly WINDOWS_QT_CACHE=${PLIMBS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/plimbs-clock}/qt-windows

# apt fetches source packages from deb-src lines, which a minimal Debian lacks: adds one for each
# archive that apt takes binary packages from.
add_source_lines() {
    apt-get indextargets --format '$(REPO_URI)' 'Created-By: Sources' | grep -q . && return
    apt-get indextargets --format 'deb-src $(REPO_URI) $(RELEASE) $(COMPONENT)' \
        'Created-By: Packages' | sort -u >/etc/apt/sources.list.d/plimbs-clock-sources.list
    apt-get update -qq
}

# Prints the folder Qt for Windows is installed in, building it first if need be.
windows_qt() {  # checkout
    local checkout=$1 version key prefix work started
    version=$(apt-cache policy qt6-base-dev | awk '/Installed:/ {print $2}')
    key=$( {
        echo "$version"
        x86_64-w64-mingw32-g++-posix --version | head -n 1
        cat "$checkout/script/lib/windows-qt.sh" "$checkout/cmake/MinGW-w64.cmake"
    } | sha256sum | cut -c 1-16)
    prefix=$WINDOWS_QT_CACHE/$version-$key
    if [ -f "$prefix/.complete" ]; then
        echo "$prefix"
        return
    fi
    work=$WINDOWS_QT_CACHE/work
    rm -rf "$work" "$prefix"
    mkdir -p "$work"
    started=$(date +%s)
    echo "windows: building Qt $version for Windows in $work (once per machine)" >&2
    add_source_lines
    (cd "$work" && apt-get source --only-source "qt6-base=$version" >/dev/null 2>&1) ||
        { echo "windows: could not fetch Qt's source (is there a deb-src line?)" >&2; return 1; }
    local source
    source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*')
    # Off: what the game does not use. Debian's source lacks the tablet library (wintab), so
    # tablet events go too. DirectWrite's font code needs Direct2D, but not its platform plugin
    # (Direct2D 1.1). Qt's own zlib, libpng, PCRE2 and HarfBuzz are built in, as on Windows
    # there are no system ones.
    cmake -S "$source" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$checkout/cmake/MinGW-w64.cmake" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DQT_UNITY_BUILD=ON -DQT_GENERATE_SBOM=OFF \
        -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_testlib=OFF -DFEATURE_xml=OFF \
        -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
        -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF -DFEATURE_openssl=OFF \
        -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF \
        -DFEATURE_freetype=OFF -DFEATURE_tabletevent=OFF \
        -DFEATURE_direct2d=ON -DFEATURE_direct2d1_1=OFF \
        -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF \
        -DFEATURE_pdf=OFF -DFEATURE_sessionmanager=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_pcre2=OFF \
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF \
        >"$work/configure.log" 2>&1 ||
        { echo "windows: Qt's configuration failed; see $work/configure.log" >&2; return 1; }
    cmake --build "$work/build" >"$work/build.log" 2>&1 ||
        { echo "windows: Qt's build failed; see $work/build.log" >&2; return 1; }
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
    find "$WINDOWS_QT_CACHE" -mindepth 1 -maxdepth 1 ! -path "$prefix" -exec rm -rf {} +
    echo "windows: built Qt for Windows in $(($(date +%s) - started)) s" >&2
    echo "$prefix"
}
