# Qt for WebAssembly, built from Debian 13's own source with Debian's Emscripten
# (script/lib/debian-qt.sh), for script/web: static and single-threaded, as a page that is not
# cross-origin isolated runs it. OpenGL stays on: the platform plugin is built with Qt's texture
# blitter.
source "$(dirname "${BASH_SOURCE[0]}")/debian-qt.sh"
export EMSDK=/usr/share/emscripten

# Prints the folder Qt for WebAssembly is installed in, building it first if need be.
web_qt() {
    debian_qt web "$(emcc --version | head -n 1)" "${BASH_SOURCE[0]}" -- \
        -DCMAKE_TOOLCHAIN_FILE="$EMSDK/cmake/Modules/Platform/Emscripten.cmake" \
        -DBUILD_SHARED_LIBS=OFF -DFEATURE_thread=OFF
}
