# Sourced by the scripts that build the game in the shared build directory.

# Qt warns on every start where no locale is set, and takes C.UTF-8 itself: the scripts take it first.
if [ -z "${LC_ALL:-}${LC_CTYPE:-}${LANG:-}" ]; then
    export LC_ALL=C.UTF-8
fi

# Configures build directory $1 with the given extra options. A new one is configured for the game
# alone, without tests or manual page, so that nothing else needs installing; one that script/test
# configured keeps its settings.
configure_game() {  # build directory, extra CMake options...
    local build=$1 options=()
    shift
    [ -f "$build/CMakeCache.txt" ] || options=(-DBUILD_TESTING=OFF -DPLIMBS_BUILD_MANPAGE=OFF)
    cmake -S . -B "$build" -G Ninja "${options[@]}" "$@" >/dev/null
}
