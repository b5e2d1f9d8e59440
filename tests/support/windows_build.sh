# Stand-ins for what script/windows makes, for tests of publishing that need no Windows build: a
# zip and a Windows program whose bytes name the version. Sourced.

# Makes them under DIR/VERSION and prints their two paths.
stand_in_windows_build() {  # dir version
    local dir=$1/$2 name=plimbs-clock-$2-win64
    mkdir -p "$dir/$name"
    echo "the game $2" >"$dir/$name/readme.txt"
    (cd "$dir" && cmake -E tar cf "$name.zip" --format=zip "$name")
    printf 'MZ the installer of %s' "$2" >"$dir/$name-setup.exe"
    echo "$dir/$name.zip $dir/$name-setup.exe"
}
