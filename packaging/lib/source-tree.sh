# The source as a release holds it, sourced by script/package and its test.

# Copies into DESTINATION the files git tracks, as they stand in the work tree; without git (a
# release's tarball, or a source inside another checkout's tree), every file but version control's
# and what .gitignore names as the builds' (the build folders at the top, caches, packages), and
# never the destination itself.
export_source() {  # source destination
    if [ "$(git -C "$1" rev-parse --show-toplevel 2>/dev/null)" = "$(realpath "$1")" ]; then
        git -C "$1" ls-files -z | while IFS= read -r -d '' path; do
            if [ -e "$1/$path" ]; then printf '%s\0' "$path"; fi
        done | tar -C "$1" --null --files-from=- -cf -
    else
        local inside
        inside=$(realpath -m --relative-base="$1" "$2")
        tar -C "$1" --exclude-vcs --exclude-tag-all=CMakeCache.txt --exclude='./build*' \
            --exclude=./.cache --exclude=__pycache__ --exclude='*.deb' --exclude=compile_commands.json \
            ${inside:+"--exclude=./$inside"} -cf - .
    fi | tar -C "$2" -xf - --touch
}
