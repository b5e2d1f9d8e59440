# Qt for WebAssembly, built from Debian 13's own source with Debian's Emscripten
# (packaging/lib/debian-qt.sh), for script/web: static and single-threaded, as a page that is not
# cross-origin isolated runs it. A phone downloads all of Qt that the program links, so Qt is built
# for this game alone: small (-Oz) rather than fast, with link-time optimisation, and with every
# feature the game does not use off. OpenGL stays on: the platform plugin is built with Qt's
# texture blitter. Accessibility stays on: it is what a screen reader reads in the page.
source "$(dirname "${BASH_SOURCE[0]}")/debian-qt.sh"
export EMSDK=/usr/share/emscripten

# Off as well as what every platform leaves out. Qt 6.8 cannot build or start without itemviews
# (the style sheet style), draganddrop (the platform plugin), regularexpression (its key events)
# or the CBOR stream classes, so those stay. HarfBuzz goes: the game's texts are ASCII, which
# FreeType's own kerning sets as well.
readonly WEB_QT_FEATURES_OFF=(
    # Widgets
    listview tableview treeview treewidget listwidget tablewidget columnview datawidgetmapper
    undoview completer fscompleter combobox fontcombobox datetimeedit calendarwidget spinbox
    lcdnumber dial mdiarea dockwidget mainwindow toolbar toolbox menubar statusbar statustip tabbar
    tabwidget splitter splashscreen graphicsview graphicseffect keysequenceedit wizard filedialog
    colordialog fontdialog inputdialog progressdialog errormessage syntaxhighlighter textbrowser
    commandlinkbutton groupbox sizegrip scroller progressbar stackedwidget radiobutton formlayout
    effects menu contextmenu toolbutton lineedit tooltip
    # Gui
    textodfwriter movie imageformat_bmp imageformat_ppm imageformat_xbm image_heuristic_mask
    image_text picture systemtrayicon whatsthis tabletevent validator standarditemmodel
    filesystemmodel undocommand undostack undogroup vnc imageformatplugin harfbuzz
    # Core
    mimetype mimetype_database xmlstream xmlstreamreader xmlstreamwriter process
    processenvironment sharedmemory systemsemaphore settings filesystemwatcher proxymodel
    sortfilterproxymodel identityproxymodel transposeproxymodel concatenatetablesproxymodel
    stringlistmodel gestures jalalicalendar hijricalendar islamiccivilcalendar timezone
    timezone_locale datetimeparser commandlineparser permissions translation
)

# Prints the folder Qt for WebAssembly is installed in, building it first if need be.
web_qt() {
    local off=("${WEB_QT_FEATURES_OFF[@]/#/-DFEATURE_}")
    debian_qt web "$(emcc --version | head -n 1)" "${BASH_SOURCE[0]}" -- \
        -DCMAKE_TOOLCHAIN_FILE="$EMSDK/cmake/Modules/Platform/Emscripten.cmake" \
        -DBUILD_SHARED_LIBS=OFF -DFEATURE_thread=OFF \
        -DFEATURE_optimize_size=ON -DCMAKE_C_FLAGS=-flto -DCMAKE_CXX_FLAGS=-flto \
        "${off[@]/%/=OFF}"
}
