# Qt for Windows, built from Debian 13's own source with MinGW-w64 (packaging/lib/debian-qt.sh), for
# script/windows: Core, Gui and Widgets, the windows platform plugin, the Windows styles and PNG.
source "$(dirname "${BASH_SOURCE[0]}")/debian-qt.sh"

# Prints the folder Qt for Windows is installed in, building it first if need be.
windows_qt() {  # checkout
    # Off: what the game does not use. Debian's source lacks the tablet library (wintab), so
    # tablet events go too. DirectWrite's font code needs Direct2D, but not its platform plugin
    # (Direct2D 1.1).
    debian_qt windows "$(x86_64-w64-mingw32-g++-posix --version | head -n 1)" \
        "${BASH_SOURCE[0]}" "$1/cmake/MinGW-w64.cmake" -- \
        -DCMAKE_TOOLCHAIN_FILE="$1/cmake/MinGW-w64.cmake" -DBUILD_SHARED_LIBS=ON \
        -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF -DFEATURE_openssl=OFF \
        -DFEATURE_freetype=OFF -DFEATURE_tabletevent=OFF \
        -DFEATURE_direct2d=ON -DFEATURE_direct2d1_1=OFF
}
