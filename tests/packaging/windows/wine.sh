# Without a Windows build, ends the test as skipped, whatever else it would need.
needs_windows_build() {  # zip
    if [ ! -f "$1" ]; then
        echo "skipped: no Windows build ($1): script/windows makes one"
        exit 77
    fi
}

# Starts a test in a fresh WORK_DIRECTORY, the current folder from then on, with the zip unpacked
# in it; sets PORTABLE to the unpacked folder. Without a Windows build, ends the test as skipped.
unpack_windows_build() {  # zip work_directory
    needs_windows_build "$1"
    rm -rf "$2"
    mkdir -p "$2"
    cd "$2"
    unzip -q "$1" -d unpacked
    PORTABLE=$PWD/$(find unpacked -mindepth 1 -maxdepth 1 -type d)
}

# A clean Wine prefix for the Windows build's tests, on the X display the test runs on; sourced
# after script/lib/game.sh. Nothing reaches the user's menus (the menu builder is off), and Wine
# asks for no Mono or Gecko download. Sets WINEPREFIX; the prefix's Wine server ends with the script.
new_wine_prefix() {  # folder
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
    rm -rf "$WINEPREFIX"
    # The picture tool, a Qt program of this machine, wants a runtime folder.
    export XDG_RUNTIME_DIR=$WINEPREFIX.runtime
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    at_exit "wineserver -k 2>/dev/null || true"
    wineboot --init >/dev/null 2>&1
    wineserver --wait
    # Wine links the user's Documents, Desktop and the like to the Unix home; as on Windows, each
    # is a folder of its own here, and what a test writes there stays in the prefix.
    local folder
    for folder in "$WINEPREFIX/drive_c/users/$(id -un)"/*; do
        if [ -L "$folder" ]; then
            rm "$folder"
            mkdir "$folder"
        fi
    done
}

# The prefix's C: drive, and its own system folder, where Windows' DLLs lie.
wine_drive() { echo "$WINEPREFIX/drive_c"; }
wine_system() { echo "$WINEPREFIX/drive_c/windows/system32"; }

# A registry key as Windows' own export format, decoded to UTF-8; fails when there is no such key.
registry_key() {  # key file
    wine reg export "$1" "$2.utf16" /y >/dev/null 2>&1 || return 1
    iconv -f UTF-16 -t UTF-8 "$2.utf16" | tr -d '\r' >"$2"
    rm "$2.utf16"
}

# A value of an exported key, as the export writes it: "text" or dword:hex.
registry_value() {  # file name
    sed -n "s/^\"$2\"=//p" "$1"
}

# What a prefix holds of what an installer writes: every file of its C: drive with its checksum and
# every folder (the temporary ones aside), and the names of the registry keys of the machine's and
# the user's software, Wine's own aside. (Wine adds keys of its devices elsewhere in the machine's
# registry, and of its settings under Software\Wine, while it finishes starting, which no installer
# makes.)
prefix_state() {  # file
    local drive hive
    drive=$(wine_drive)
    (cd "$drive" && find . -path ./users/root/Temp -prune -o -type f -print0 | sort -z |
        xargs -0 sha256sum) >"$1"
    (cd "$drive" && find . -path ./users/root/Temp -prune -o -type d -print | sort) >>"$1"
    for hive in 'HKLM\Software' 'HKCU\Software'; do
        wine reg export "$hive" "$1.keys" /y >/dev/null 2>&1
        iconv -f UTF-16 -t UTF-8 "$1.keys" | tr -d '\r' | grep '^\[' |
            grep -v -E '^\[HKEY_[A-Z_]+\\Software\\(Wow6432Node\\)?Wine[]\\]' | sort >>"$1"
        rm "$1.keys"
    done
}
